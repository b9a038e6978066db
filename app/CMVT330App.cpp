// Start-up: command line, main window, event loop.
#include "app/CMVT330App.h"

#include "app/CMVT330Dlg.h"
#include "link/HidBackend.h"
#include "platform/ConsoleTrace.h"
#include "platform/MessageBox.h"
#include "sim/Bridge.h"
#include "sim/SimulatedHidBackend.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

// --answer=ok|yes|no: message boxes are not shown but written to standard output, one line
// each, and answered as given; a few events are reported the same way. Used by the tests that
// start the real program.
void answerMessagesOnConsole(const QString &answer)
{
    const int id = answer == u"yes" ? IDYES : answer == u"no" ? IDNO : IDOK;
    EnableConsoleTrace();
    SetMessageBoxHook([id](const MessageBoxRequest &request) {
        ConsoleTrace(QStringLiteral("message %1 [%2] %3").arg(request.languageId).arg(request.caption, request.text));
        return id;
    });
}

} // namespace

int CMVT330App::InitInstance(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tuning console for the MVT330 car-audio processor."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption answer(QStringLiteral("answer"), QStringLiteral("Answer message boxes on the console."),
                              QStringLiteral("ok|yes|no"));
    answer.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(answer);
    QCommandLineOption simulator(QStringLiteral("simulator"),
                                 QStringLiteral("Talk to the built-in simulated processor instead of USB."));
    parser.addOption(simulator);
    QCommandLineOption bridge(QStringLiteral("bridge"),
                              QStringLiteral("Talk to a processor served over the report bridge (see mvt330-sim)."),
                              QStringLiteral("host:port"));
    parser.addOption(bridge);
    QCommandLineOption open(QStringLiteral("open"),
                            QStringLiteral("Edit a preset file without a processor: the built-in simulated processor "
                                           "takes its values, and saving writes them back."),
                            QStringLiteral("file.vxb"));
    parser.addOption(open);
    parser.process(arguments);
    if (parser.isSet(answer))
        answerMessagesOnConsole(parser.value(answer));

    std::unique_ptr<HidBackend> backend;
    if (parser.isSet(simulator))
        backend = std::make_unique<SimulatedHidBackend>();
    else if (parser.isSet(bridge))
        backend = std::make_unique<BridgeBackend>(parser.value(bridge).toStdString());
    else
        backend = CreateHidApiBackend();

    CMVT330Dlg dialog;
    dialog.SetBackend(std::move(backend));
    if (parser.isSet(open))
        dialog.OpenOnStart(parser.value(open));
    if (!dialog.OnInitDialog())
        return 0;
    dialog.show();
    return QApplication::exec();
}
