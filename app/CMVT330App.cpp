// Start-up: command line, main window, event loop; Qt's own texts in the console's language.
#include "app/CMVT330App.h"

#include "app/CMVT330Dlg.h"
#include "common/CommandLine.h"
#include "link/HidBackend.h"
#include "platform/ConsoleTrace.h"
#include "platform/MessageBox.h"
#include "presets/Language.h"
#include "sim/Bridge.h"
#include "sim/SimulatedHidBackend.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

// The help, also the source of the manual page (help2man reads it).
constexpr char HELP_TEXT[] =
    "Usage: mvt330 [options]\n"
    "Tuning console for the MVT330 car-audio processor.\n"
    "\n"
    "Without options it talks to the processor on USB (vendor 4084, product 4357) through\n"
    "hidraw; the udev rule 70-mvt330.rules lets the user logged in at the seat open it.\n"
    "\n"
    "Options:\n"
    "  --simulator          talk to the built-in simulated processor instead of USB\n"
    "  --bridge HOST:PORT   talk to a processor served over the report bridge (see mvt330-sim)\n"
    "  --open FILE.vxb      edit a preset file without a processor: the built-in simulated\n"
    "                       processor takes its values, and saving writes them back\n"
    "  --answer=ok|yes|no   write message boxes to standard output, one line each, instead of\n"
    "                       showing them, and answer them as given (for scripted runs)\n"
    "  -h, --help           show this text\n"
    "  -v, --version        show the version\n"
    "\n"
    "Qt's own options, such as -platform NAME, -style NAME or -display DISPLAY, are taken too.\n"
    "\n"
    "Files:\n"
    "  Language.ini         the settings: in the working directory, with a copy in\n"
    "                       $XDG_DATA_HOME/mvt330/CP950/ (~/.local/share/mvt330/CP950/), which\n"
    "                       is also where preset files go when the working directory cannot be\n"
    "                       written\n"
    "\n"
    "Exit status:\n"
    "  0                    the console was closed, or another copy was already running\n"
    "  2                    a command line it cannot take\n";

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

#if defined(_WIN32)
QString argumentText(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}
QByteArray argumentBytes(const QString &text)
{
    return text.toLocal8Bit();
}
#else
// An argument as text, UTF-8 decoded, each byte that is not part of valid UTF-8 kept as the lone
// surrogate U+DC80..U+DCFF, which valid text never holds: argumentBytes gives the same bytes
// back, so a file name that is not valid text still names that file and no other.
QString argumentText(const QByteArray &bytes)
{
    QString text;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        const unsigned char lead = data[at];
        int length = 0;
        char32_t code = 0, lowest = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, lowest = 0x10000;
        }
        bool valid = length > 0 && at + length <= size;
        for (int i = 1; valid && i < length; ++i) {
            valid = (data[at + i] & 0xC0) == 0x80;
            code = code << 6 | (data[at + i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are not valid UTF-8.
        valid = valid && code >= lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (valid) {
            text += QString::fromUcs4(&code, 1);
            at += length;
        } else {
            text += QChar(char16_t(0xDC00 + lead));
            ++at;
        }
    }
    return text;
}

QByteArray argumentBytes(const QString &text)
{
    QByteArray bytes;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            bytes += text.mid(at, 2).toUtf8();
            ++at;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            bytes += char(unit - 0xDC00);
        } else {
            bytes += QString(QChar(unit)).toUtf8();
        }
    }
    return bytes;
}
#endif

} // namespace

std::optional<int> CMVT330App::ParseCommandLine(const QList<QByteArray> &given)
{
    QStringList arguments;
    for (const QByteArray &argument : given)
        arguments << argumentText(argument);

    QCommandLineParser parser;
    // Qt's own options are single words after one dash ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption simulator(QStringLiteral("simulator"));
    const QCommandLineOption answer(QStringLiteral("answer"), {}, QStringLiteral("answer"));
    const QCommandLineOption bridge(QStringLiteral("bridge"), {}, QStringLiteral("address"));
    const QCommandLineOption open(QStringLiteral("open"), {}, QStringLiteral("file"));
    parser.addOptions({help, version, simulator, answer, bridge, open});
    // The options QGuiApplication and QApplication take themselves.
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "geometry",
                             "title", "icon", "name", "style", "stylesheet"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), {}, QStringLiteral("value")));
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    auto refuse = [](const QString &why) { return RefuseCommandLine("mvt330", why.toStdString()); };
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return refuse(parser.errorText().chopped(parser.errorText().endsWith(u'.') ? 1 : 0));
        // The option as it was written, with its dashes.
        const QString name = unknown.first();
        for (const QString &argument : arguments.mid(1)) {
            const QString written = argument.section(u'=', 0, 0);
            if (written == QStringLiteral("-") + name || written == QStringLiteral("--") + name)
                return RefuseUnknownOption("mvt330", written.toStdString());
        }
        return RefuseUnknownOption("mvt330", ("--" + name).toStdString());
    }
    if (parser.isSet(help)) {
        std::fputs(HELP_TEXT, stdout);
        return 0;
    }
    if (parser.isSet(version))
        return PrintProgramVersion("mvt330");
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    if (parser.isSet(answer)) {
        answer_ = parser.value(answer);
        if (*answer_ != u"ok" && *answer_ != u"yes" && *answer_ != u"no")
            return refuse(QStringLiteral("--answer takes ok, yes or no, not '%1'").arg(*answer_));
    }
    // "--open=" and "--bridge=" (or an empty word after them) name nothing: refused rather than
    // started as a search for a file or a server without a name.
    if (parser.isSet(bridge) && parser.value(bridge).isEmpty())
        return refuse(QStringLiteral("--bridge needs HOST:PORT"));
    if (parser.isSet(open) && parser.value(open).isEmpty())
        return refuse(QStringLiteral("--open needs a file"));
    simulator_ = parser.isSet(simulator);
    if (parser.isSet(bridge))
        bridge_ = parser.value(bridge);
    if (parser.isSet(open))
        open_ = std::filesystem::path(argumentBytes(parser.value(open)).toStdString());
    return std::nullopt;
}

int CMVT330App::InitInstance()
{
    if (answer_)
        answerMessagesOnConsole(*answer_);

    std::unique_ptr<HidBackend> backend;
    if (simulator_)
        backend = std::make_unique<SimulatedHidBackend>();
    else if (bridge_)
        backend = std::make_unique<BridgeBackend>(bridge_->toStdString());
    else
        backend = CreateHidApiBackend();

    CMVT330Dlg dialog;
    dialog.SetBackend(std::move(backend));
    if (open_)
        dialog.OpenOnStart(*open_);
    if (!dialog.OnInitDialog())
        return 0;
    dialog.show();
    return QApplication::exec();
}

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool UseQtTranslations(int language, const QString &folder)
{
    // The one translator of Qt's texts installed now, and what it was loaded for.
    static std::unique_ptr<QTranslator> installed;
    static int installedLanguage = LANG_ENGLISH;
    static QString installedFolder;
    if (installed && language == installedLanguage && folder == installedFolder)
        return true;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    installedLanguage = LANG_ENGLISH;
    if (language == LANG_ENGLISH)
        return true;
    auto translator = std::make_unique<QTranslator>();
    const QString name = language == LANG_TRADITIONAL ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
    if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    installed = std::move(translator);
    installedLanguage = language;
    installedFolder = folder;
    return true;
}
