// Entry point of the console.
#include "app/CMVT330App.h"
#include "platform/ConsoleStyle.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The command line is read before QApplication opens the display, so --help and --version
    // work without one and a mistyped option is named instead of a missing display.
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    CMVT330App app;
    if (const std::optional<int> exitCode = app.ParseCommandLine(arguments))
        return *exitCode;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mvt330"));
    QApplication::setApplicationVersion(QStringLiteral(MVT330_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(MVT330_DESKTOP_ID));
    ApplyConsoleStyle();
    return app.InitInstance();
}
