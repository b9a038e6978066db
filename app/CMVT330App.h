// The application object: options, the main window's start-up and the event loop.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class CMVT330App {
public:
    // Reads the command line as the program got it (Qt's own options such as -platform pass
    // through), before any window system is opened. Answers --help and --version and refuses
    // an option it does not know on the console: returns the exit code then, nothing to go on.
    std::optional<int> ParseCommandLine(const QStringList &arguments);

    // Runs the console with the options read; returns the process's exit code. A second copy
    // of the program returns 0 after telling the user.
    int InitInstance();

private:
    bool simulator_ = false;
    std::optional<QString> answer_, bridge_, open_;
};
