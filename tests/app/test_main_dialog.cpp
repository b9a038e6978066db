// Start-up of the main window: language from the settings file, single instance (in one
// process and with two real processes, and without a usable lock), the exit question.
#include "HangGuard.h"
#include "ConsoleTestFixture.h"
#include "UnusableRuntime.h"
#include "app/CMVT330Dlg.h"
#include "platform/MessageBox.h"
#include "presets/Language.h"
#include "presets/TextTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <QScreen>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The console in its private directories (see ConsoleTestFixture).
class MainDialogTest : public ConsoleTestFixture {
protected:
    // Writes into the directory the fixture has made current. Binary mode keeps the line ends as
    // given, so the LF and CR LF cases stay different in the file. The temporary stream closes the
    // file before the function returns.
    void writeLanguageFile(const char *contents)
    {
        std::ofstream(work_.filePath(QStringLiteral("Language.ini")).toStdString(), std::ios::binary) << contents;
    }
    // Runs events until the condition holds or the hang guard runs out, and does not report which:
    // the caller has to check the condition again.
    static void waitFor(const std::function<bool()> &condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < kHangGuard.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

} // namespace

TEST_F(MainDialogTest, StartsBorderlessTitledAndInitialised)
{
    CMVT330Dlg dialog;
    EXPECT_EQ(dialog.Initialised(), 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("DSP-Z3"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.geometry(), CMVT330Dlg::OpeningGeometry(dialog.screen()->availableGeometry()));
    EXPECT_EQ(dialog.Initialised(), 1);
    EXPECT_EQ(MainWindow(), &dialog);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainDialogTest, LanguageComesFromTheSettingsFile)
{
    struct Case {
        const char *file; // nullptr: no settings file
        int language;
    } cases[] = {
        {nullptr, LANG_ENGLISH},
        {"[CP950]\r\nLanguage=1\r\n", LANG_TRADITIONAL},
        {"[CP950]\nLanguage=0\n", LANG_SIMPLIFIED},
        {"[CP950]\r\nLanguage=-4\r\n", LANG_ENGLISH},
        {"[CP950]\r\nLanguage=9\r\n", LANG_ENGLISH},
        {"[Other]\r\nLanguage=1\r\n", LANG_ENGLISH},
    };
    for (const Case &c : cases) {
        QFile::remove(work_.filePath(QStringLiteral("Language.ini")));
        if (c.file)
            writeLanguageFile(c.file);
        // Each case starts from a language other than the expected one: Simplified, or English
        // where Simplified is expected. A start-up that leaves the language alone therefore fails
        // every case.
        SetCurrentLanguage(LANG_SIMPLIFIED == c.language ? LANG_ENGLISH : LANG_SIMPLIFIED);
        // Created anew in each round: a dialog still alive from the round before would hold the
        // single-instance lock, and OnInitDialog would return false.
        CMVT330Dlg dialog;
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(CurrentLanguage(), c.language) << (c.file ? c.file : "no file");
    }
}

TEST_F(MainDialogTest, ExitQuestionDecidesTheClose)
{
    CMVT330Dlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.show();

    // The hook answers while close() is running, so the answer has to be set first. A refused
    // close leaves the dialog usable, and the same one is closed again below.
    answer = IDNO;
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Whether to exit the program!"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Tip!"));
    // The low four bits of a message box type hold its set of buttons; the mask drops the icon and
    // other flags.
    EXPECT_EQ(boxes[0].type & 0x0F, unsigned(MB_YESNO));
    EXPECT_EQ(boxes[0].languageId, 1033);

    answer = IDYES;
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MainDialogTest, SecondCopyAsksTheFirstToComeForwardAndStops)
{
    writeLanguageFile("[CP950]\r\nLanguage=1\r\n");
    CMVT330Dlg first;
    ASSERT_TRUE(first.OnInitDialog());
    first.showMinimized();

    CMVT330Dlg second;
    EXPECT_FALSE(second.OnInitDialog());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(Text(TXT_PROGRAM_RUNNING, LANG_TRADITIONAL)));
    EXPECT_EQ(boxes[0].caption, QString());
    EXPECT_EQ(boxes[0].languageId, 1028);
    EXPECT_EQ(MainWindow(), &first) << "the second copy never publishes itself";

    // The first window needs its events run to act on the request. It was minimised beforehand so
    // that coming forward shows as a change of state.
    waitFor([&] { return !first.isMinimized(); });
    EXPECT_FALSE(first.isMinimized());
}

// A lock that cannot be taken is no running copy: the console starts without it and says why.
TEST_F(MainDialogTest, StartsWithoutTheLockWhenTheRuntimeFolderIsUnusable)
{
    for (const UnusableRuntime::Case &c : UnusableRuntime::Cases()) {
        SCOPED_TRACE(c.name);
        UnusableRuntime runtime(c.kind);
        CapturedStderr standardError;
        CMVT330Dlg dialog;
        EXPECT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(MainWindow(), &dialog);
        const std::string said = standardError.Text();
        EXPECT_NE(said.find("mvt330: cannot use the single-instance lock "), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("; starting without it\n"), std::string::npos) << said;
    }
    EXPECT_TRUE(boxes.empty());
}

// The request comes through the single-instance channel: the window comes forward whatever its
// title has become (the link renames it at the start, an open file names it).
TEST_F(MainDialogTest, ComesForwardWhateverItsTitle)
{
    CMVT330Dlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    for (const char *title : {"DSP-Z3-USB", "DSP-Z3"}) {
        SCOPED_TRACE(title);
        dialog.setWindowTitle(QString::fromUtf8(title));
        // Minimised and hidden are separate states, and the window has to come back from each.
        // ComeForward is called directly, so no second copy is needed.
        dialog.showMinimized();
        dialog.ComeForward();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.isMinimized());
        dialog.hide();
        dialog.ComeForward();
        EXPECT_TRUE(dialog.isVisible());
    }
}

// Two real processes: the second start tells the user, exits with 0 and brings the first
// forward, also once the link has renamed it; the lock goes with the process that held it.
TEST_F(MainDialogTest, SingleInstanceAcrossProcesses)
{
    // The child inherits the fixture's private XDG directories through the system environment, so
    // these processes share one lock with each other and not with a console the user runs. The
    // offscreen platform needs no display, and the prepared answer lets a message box end without
    // a user.
    auto start = [&](QProcess &process) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(work_.path());
        process.start(QStringLiteral(MVT330_BINARY), {QStringLiteral("--answer=ok")});
        ASSERT_TRUE(process.waitForStarted(int(kHangGuard.count())));
    };
    const QString socket = runtime_.filePath(QStringLiteral("DSP-Z3.sock"));
    auto waitForSocket = [&] {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(socket) && timer.elapsed() < kHangGuard.count())
            QThread::msleep(20);
    };

    // Output is gathered across calls, since a line may arrive in pieces or together with another.
    // The search covers all of it, so a line awaited later must be one that cannot have appeared
    // earlier; the come-forward line qualifies because it takes the second start to cause it.
    QByteArray firstOutput;
    QElapsedTimer timer;
    auto readFirstUntil = [&](QProcess &first, const QByteArray &line) {
        timer.start();
        while (!firstOutput.contains(line) && timer.elapsed() < kHangGuard.count()) {
            first.waitForReadyRead(100);
            firstOutput += first.readAllStandardOutput();
        }
        return firstOutput.contains(line);
    };

    QProcess first;
    start(first);
    waitForSocket();
    ASSERT_TRUE(QFile::exists(socket));
    // The link has started and given the window its connected title.
    ASSERT_TRUE(readFirstUntil(first, "DSP-Z3-USB\n")) << firstOutput.constData();

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(int(kHangGuard.count())));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("message 1033 [] The Program is Running!"));

    EXPECT_TRUE(readFirstUntil(first, "come-forward DSP-Z3-USB\n")) << firstOutput.constData();

    // A killed process runs no clean-up of its own, so whatever it leaves in the runtime folder
    // must not stop the next start. The wait lets it be gone before the third copy tries the lock.
    first.kill();
    first.waitForFinished(5000);
    QProcess third;
    start(third);
    // Here the timeout is the success: a refused copy ends by itself, as the second did, while one
    // still running after 1500 ms was not turned away.
    EXPECT_FALSE(third.waitForFinished(1500)) << "after the first copy died the next one runs";
    third.kill();
    third.waitForFinished(5000);
}
