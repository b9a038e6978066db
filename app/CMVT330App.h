// The application object: options, the main window's start-up and the event loop.
#pragma once

#include <QStringList>

class CMVT330App {
public:
    // Runs the console; returns the process's exit code. A second copy of the program
    // returns 0 after telling the user.
    int InitInstance(const QStringList &arguments);
};
