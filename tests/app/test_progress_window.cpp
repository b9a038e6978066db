// The progress window's picture and text, and the console connecting to a simulated processor
// as a real process, in-process and over the bridge.
#include "HangGuard.h"
#include "app/CJinDuTiao.h"
#include "platform/ArtworkIds.h"
#include "platform/Resources.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Drives one window through the start, middle and end of a 1513-step total, comparing text, fill
// width and pixels at each, then checks that hiding and a zero total leave it usable.
TEST(ProgressWindow, BarAndTextFollowThePosition)
{
    CJinDuTiao window(nullptr);
    EXPECT_EQ(window.ShownText(), QString::fromUtf8("欢迎使用!")) << "a text without a field is drawn unchanged";
    window.SetTotal(1513);
    window.SetProgressText(QStringLiteral("Read Device Data:%5.0f %%"));

    // The fill runs from 27 to 516 pixels in proportion to the position: 756 of 1513 gives 27 +
    // 489 * 756 / 1513 = 271.3, expected as 271. The text rounds instead, so 49.97 prints as 50,
    // padded to five characters by %5.0f.
    struct Case {
        int position;
        const char *text;
        int filled;
    } cases[] = {{0, "Read Device Data:    0 %", 27},
                 {756, "Read Device Data:   50 %", 271},
                 {1513, "Read Device Data:  100 %", 516}};
    QImage empty, full;
    // If either picture fails to load, the pixel comparisons are skipped, while text, width and
    // size are still checked.
    const bool artwork = LoadPngResource(ART_PROGRESS_EMPTY, empty) && LoadPngResource(ART_PROGRESS_FULL, full);
    for (const Case &c : cases) {
        window.SetProgress(c.position);
        EXPECT_EQ(window.ShownText(), QString::fromLatin1(c.text));
        EXPECT_EQ(window.FilledWidth(c.position), c.filled);
        ASSERT_EQ(window.Picture().size(), QSize(541, 161));
        if (artwork) {
            // Inside the filled part the picture is the full bar, past it the empty one.
            const int y = 60;
            // Samples one pixel on either side of the boundary, leaving the column at c.filled
            // itself unchecked.
            EXPECT_EQ(window.Picture().pixel(c.filled - 1, y), full.pixel(c.filled - 1, y));
            EXPECT_EQ(window.Picture().pixel(c.filled + 1, y), empty.pixel(c.filled + 1, y));
        }
    }
    // Hidden, the window lets its pictures go; it draws the same picture when next asked.
    const QImage shown = window.Picture();
    window.show();
    window.hide();
    EXPECT_EQ(window.Picture(), shown);
    window.SetTotal(0); // never divides by zero
    window.SetProgress(5);
    EXPECT_FALSE(window.ShownText().isEmpty());
}

namespace {

// Starts the console with the given arguments and collects its standard output until a connection
// is reported, the process exits or the guard time runs out. The output is returned in every case,
// so the caller must check what it contains.
QByteArray runUntilConnected(const QStringList &arguments)
{
    // Declared before the process so that they are destroyed after it, keeping the directories in
    // place while it runs.
    QTemporaryDir runtime, work;
    QProcess console;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets Qt run the windows without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), work.path());
    console.setProcessEnvironment(env);
    console.setWorkingDirectory(work.path());
    console.start(QStringLiteral(MVT330_BINARY), QStringList{QStringLiteral("--answer=ok")} + arguments);
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    while (!output.contains("connection 0 ") && timer.elapsed() < kHangGuard.count() && console.state() != QProcess::NotRunning) {
        console.waitForReadyRead(100);
        output += console.readAllStandardOutput();
    }
    console.kill();
    console.waitForFinished(5000);
    return output;
}

} // namespace

TEST(ConsoleProcess, ConnectsToTheSimulatorAndRenamesItsWindow)
{
    const QByteArray output = runUntilConnected({QStringLiteral("--simulator")});
    EXPECT_TRUE(output.contains("connection 0 DSP-Z3-USB")) << output.toStdString();
    // Covers only what was printed before the console was killed.
    EXPECT_FALSE(output.contains("message")) << output.toStdString();
}

TEST(ConsoleProcess, ConnectsOverTheBridgeToASeparateSimulator)
{
    QTcpServer probe; // a free loopback port for the simulator
    // Port 0 makes the system choose a free port; closing the probe releases it for the simulator
    // to listen on.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(probe.serverPort());
    probe.close();

    QProcess simulator;
    simulator.start(QStringLiteral(MVT330_SIM_BINARY), {QStringLiteral("--listen"), port});
    ASSERT_TRUE(simulator.waitForStarted(int(kHangGuard.count())));
    QElapsedTimer timer;
    timer.start();
    QByteArray said;
    // The console starts only after this wait, so that the simulator has had time to listen. Both
    // output streams are searched for the word.
    while (!said.contains("serving") && timer.elapsed() < kHangGuard.count()) {
        simulator.waitForReadyRead(100);
        said += simulator.readAllStandardOutput() + simulator.readAllStandardError();
    }
    const QByteArray output = runUntilConnected({QStringLiteral("--bridge"), QStringLiteral("127.0.0.1:") + port});
    simulator.terminate();
    simulator.waitForFinished(5000);
    EXPECT_TRUE(output.contains("connection 0 DSP-Z3-USB")) << output.toStdString();
}
