// Entry point of the console.
#include "app/CMVT330App.h"
#include "platform/ConsoleStyle.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mvt330"));
    QApplication::setApplicationVersion(QStringLiteral(MVT330_VERSION));
    ApplyConsoleStyle();
    CMVT330App app;
    return app.InitInstance(QApplication::arguments());
}
