#include "app/MainUpdateHost.h"

#include "platform/MessageBox.h"
#include "platform/ProgramProcess.h"
#include "platform/UiText.h"

namespace {
// Rows of the text table.
constexpr int kTextTip = 27;
constexpr int kTextUpdateQuestion = 61;
constexpr int kTextUpdateNotAllowed = 62;
} // namespace

MainUpdateHost::MainUpdateHost(MessageWindow *window, CJinDuTiao *progress) : progress_(window, progress) {}

void MainUpdateHost::StartupMessage(const std::string &text)
{
    ShowLinkMessage(QString::fromStdString(text));
}

bool MainUpdateHost::AskToUpdate()
{
    // The answer is held by a shared pointer: at shutdown the wait is let go while the box may
    // still be open.
    auto answer = std::make_shared<std::atomic<int>>(IDCANCEL);
    const bool asked = RunOnGuiThreadAndWait(
        [answer] { answer->store(ShowMessage(UiText(kTextUpdateQuestion), UiText(kTextTip), MB_OKCANCEL)); });
    return asked && answer->load() == IDOK;
}

void MainUpdateHost::CannotReplaceProgram()
{
    ShowLinkMessage(UiText(kTextUpdateNotAllowed), UiText(kTextTip));
}

bool MainUpdateHost::StartScript(const std::filesystem::path &script, const std::filesystem::path &workingDirectory)
{
    return StartDetachedScript(script, workingDirectory);
}

void MainUpdateHost::EndProgram()
{
    EndProcessNow(0);
}
