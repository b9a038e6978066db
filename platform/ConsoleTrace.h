// One-line reports on standard output for the tests that drive the real program; silent
// unless switched on by the program's test option.
#pragma once

#include <QString>

void EnableConsoleTrace();
bool ConsoleTraceEnabled();
void ConsoleTrace(const QString &line);
