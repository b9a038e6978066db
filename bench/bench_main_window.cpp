// The main window's speed, offscreen:
//   (a) process start -> the first painted frame of the whole window (strips, delay page,
//       equaliser page), measured by starting this program again as a child that reports when
//       its first frame has been painted;
//   (b) one relayout and full repaint at 1920 x 1080 (the size alternates by a few pixels, so
//       every iteration lays the window out again);
//   (c) resident memory once connected to the simulated processor and read;
//   (d) a language change: the window's texts and pages in the next language (Simplified,
//       Traditional Chinese, English in turn) and the full repaint after it; then the same
//       change as the user makes it, picked in the System dialog's language list, until both
//       windows have painted (the choice stored in the settings file included).
//
//   bench_main_window [runs] [relayout]   (relayout: (b), (c) and (d) only, e.g. under a profiler)
#include "app/CMVT330Dlg.h"
#include "link/DeviceLink.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"
#include "presets/CSystem.h"
#include "presets/CWin_Mode.h"
#include "presets/Language.h"
#include "tuning/TuningPage.h"
#include "sim/SimulatedHidBackend.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Marks the end of the first paint: the first event-loop turn after the window's first paint.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %.3f\n", monotonicMs());
                std::fflush(stdout);
                std::_Exit(0); // what happens after the first frame is not measured
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

int child()
{
    SetMessageBoxHook([](const MessageBoxRequest &) { return IDOK; });
    CMVT330Dlg dialog;
    dialog.SetBackend(std::make_unique<SimulatedHidBackend>());
    if (!dialog.OnInitDialog())
        return 1;
    FirstPaint first;
    dialog.installEventFilter(&first);
    dialog.show();
    return QApplication::exec();
}

void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime and working directory: no lock or settings of a running console.
    QTemporaryDir scratch;
    qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--child")
        return child();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const bool relayoutOnly = argc > 2 && std::string(argv[2]) == "relayout";

    // (a) process start -> first frame
    std::vector<double> starts;
    for (int run = 0; run < runs && !relayoutOnly; ++run) {
        QProcess process;
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments({QStringLiteral("--child")});
        process.setWorkingDirectory(scratch.path());
        const double before = monotonicMs();
        process.start();
        if (!process.waitForFinished(30000)) {
            std::fprintf(stderr, "child did not finish\n");
            return 1;
        }
        const QByteArray out = process.readAllStandardOutput();
        const int at = out.indexOf("painted ");
        if (at < 0) {
            std::fprintf(stderr, "child said: %s\n", out.constData());
            return 1;
        }
        starts.push_back(out.mid(at + 8).trimmed().toDouble() - before);
    }

    // (b) relayout + repaint at 1920 x 1080, and (c) memory once connected
    SetMessageBoxHook([](const MessageBoxRequest &) { return IDOK; });
    CMVT330Dlg dialog;
    dialog.SetBackend(std::make_unique<SimulatedHidBackend>());
    if (!dialog.OnInitDialog())
        return 1;
    dialog.show();
    QElapsedTimer connecting;
    connecting.start();
    while ((dialog.ConnectionState() != LinkConnection::Connected || Registers().GetRegister(REG_PROBE) != 0x0FFF) &&
           connecting.elapsed() < 10000)
        spin(20);
    spin(2500); // the first read, the refresh and the mode names
    const long rss = residentKiB();

    std::vector<double> relayouts, layouts, paints;
    for (int i = 0; i < 15 * runs; ++i) {
        const int shrink = (i % 2) * 8;
        QElapsedTimer timer;
        timer.start();
        dialog.resize(1920 - shrink, 1080 - shrink);
        layouts.push_back(timer.nsecsElapsed() / 1e6);
        dialog.repaint();
        relayouts.push_back(timer.nsecsElapsed() / 1e6);
        paints.push_back(relayouts.back() - layouts.back());
    }

    // Every output's equaliser page built, as after an installer has visited them all.
    for (int channel = CHANNEL_COUNT - 1; channel >= 0; --channel)
        dialog.sendMessage(MSG_SELECT_CHANNEL, 0, channel);
    spin(200);
    std::vector<double> languageChanges, relabels;
    for (int i = 0; i < 6 * runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        SetCurrentLanguage(i % 3);
        dialog.sendMessage(MSG_RETRANSLATE, WPARAM(i % 3), i % 3);
        QCoreApplication::sendPostedEvents(); // the language-change events of Qt's translations
        relabels.push_back(timer.nsecsElapsed() / 1e6);
        dialog.repaint();
        languageChanges.push_back(timer.nsecsElapsed() / 1e6);
    }

    // The user's way: the System dialog open over the window, a language picked in its list.
    QDir::setCurrent(scratch.path());
    qputenv("XDG_DATA_HOME", scratch.path().toLocal8Bit());
    CSystem system(&dialog, nullptr);
    system.show();
    spin(200);
    std::vector<double> picks;
    for (int i = 0; i < 6 * runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        system.ModePage()->LanguageList()->setCurrentIndex(i % 3);
        QCoreApplication::sendPostedEvents();
        dialog.repaint();
        system.repaint();
        picks.push_back(timer.nsecsElapsed() / 1e6);
    }
    system.hide();

    std::printf("runs: %d\n", runs);
    if (!starts.empty())
        std::printf("(a) process start -> first painted frame: median %.1f ms (goal <= 150)\n", median(starts));
    std::printf("(b) relayout + repaint at 1920 x 1080:    median %.2f ms (goal <= 16)\n", median(relayouts));
    std::printf("    of which the layout %.2f ms, the repaint %.2f ms\n", median(layouts), median(paints));
    std::printf("(c) resident memory after connecting:     %.1f MB (goal <= 80)\n", rss / 1024.0);
    std::printf("(d) language change + repaint:            median %.1f ms (goal <= 100)\n", median(languageChanges));
    std::printf("    of which the new texts and values %.1f ms\n", median(relabels));
    std::printf("    the first change to each Chinese:    %.1f ms, %.1f ms\n", languageChanges[0], languageChanges[1]);
    std::printf("    picked in the System dialog:         median %.1f ms (goal <= 100)\n", median(picks));
    return 0;
}
