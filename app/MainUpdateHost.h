// The main window's side of the update check: the question and the messages are shown on the
// user-interface thread while the update thread waits (a cancel at shutdown lets it go), the
// progress window is driven by posted calls, and the replacement script is started by the
// platform layer.
#pragma once

#include "app/ProgressPoster.h"
#include "update/UpdateChecker.h"

class MainUpdateHost : public UpdateHost {
public:
    MainUpdateHost(MessageWindow *window, CJinDuTiao *progress);

    void StartupMessage(const std::string &text) override;
    bool AskToUpdate() override;
    ProgressSink &Progress() override { return progress_; }
    void CannotReplaceProgram() override;
    bool StartScript(const std::filesystem::path &script, const std::filesystem::path &workingDirectory) override;
    void EndProgram() override;

private:
    ProgressPoster progress_;
};
