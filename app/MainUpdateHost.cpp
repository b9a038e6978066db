#include "app/MainUpdateHost.h"

#include "platform/MessageBox.h"
#include "platform/ProgramProcess.h"
#include "platform/UiText.h"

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
        [answer] { answer->store(ShowMessage(UiText(TXT_UPDATE_QUESTION), UiText(TXT_TIP), MB_OKCANCEL)); });
    return asked && answer->load() == IDOK;
}

void MainUpdateHost::CannotReplaceProgram()
{
    ShowLinkMessage(UiText(TXT_UPDATE_NOT_ALLOWED), UiText(TXT_TIP));
}

bool MainUpdateHost::StartScript(const std::filesystem::path &script, const std::filesystem::path &workingDirectory)
{
    return StartDetachedScript(script, workingDirectory);
}

void MainUpdateHost::EndProgram()
{
    EndProcessNow(0);
}
