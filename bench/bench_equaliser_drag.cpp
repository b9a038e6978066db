// A band marker dragged across the equaliser page's graph, offscreen, with the page in a
// 1229 x 680 window over the skin: for every synthetic mouse move, the time from sending the
// move to the end of the repaint it causes (the move handled by the graph and the page, then
// the posted update processed: paints and the flush of the window). Also split into the two
// parts, and the paints per move by kind of widget with the time they took. The drag runs twice:
// on the plain graph, and with a 2000-point measurement overlay and its predicted curve shown.
//
//   bench_equaliser_drag [moves] [plain|overlay|both]
#include "controls/CVox_Scope.h"
#include "link/RegisterImage.h"
#include "platform/CMemDcClass.h"
#include "platform/WindowMessages.h"
#include "tuning/CWin_EQ.h"
#include "tuning/EditRoad.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

std::string typeName(const QObject *object)
{
    int status = 0;
    const char *mangled = typeid(*object).name();
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

// Delivers every paint event itself, so that it can time it.
class PaintTimer : public QObject {
public:
    struct Kind {
        long paints = 0;
        double us = 0;
    };
    std::map<std::string, Kind> kinds;
    bool counting = false;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const Clock::time_point start = Clock::now();
        watched->event(event);
        if (counting) {
            Kind &k = kinds[typeName(watched)];
            ++k.paints;
            k.us += microseconds(Clock::now() - start);
        }
        return true;
    }
};

// Stands in for the main window: the page's reports take the edit road into a register image,
// so that a move is measured up to the stored value.
class MainWindowStandIn : public MessageWindow {
public:
    MainWindowStandIn()
    {
        resize(1229, 680);
        road.SetSending(true);
    }
    CMemDcClass skin{CMemDcClass::Skin{}};
    RegisterImage image;
    EditRoad road{image};
    long reports = 0;

protected:
    LRESULT onMessage(unsigned message, WPARAM, LPARAM lParam) override
    {
        if (message == MSG_PARAMETER_CHANGED && lParam != 0) {
            ++reports;
            road.SetParameter(*reinterpret_cast<const ParameterEdit *>(lParam));
        }
        return 0;
    }
};

void send(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A measured response of `points` points from 20 Hz to 20 kHz, log-spaced, with a bass rise, a
// dip and some ripple, written as a room-measurement program's text export.
std::filesystem::path writeMeasurement(int points)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_equaliser_drag.txt";
    std::ofstream out(file);
    out << "* frequency, level, phase\n";
    for (int i = 0; i < points; ++i) {
        const double hz = 20.0 * std::pow(1000.0, double(i) / (points - 1));
        const double octaves = std::log2(hz / 1000.0);
        const double level = 75 + 8 / (1 + std::pow(hz / 90.0, 2)) -
                             6 * std::exp(-std::pow(std::log2(hz / 250.0) / 0.3, 2)) + 1.5 * std::sin(octaves * 9.0);
        out << hz << ' ' << level << ' ' << 0.0 << '\n';
    }
    return file;
}

struct Timings {
    std::vector<double> total, handled, painted;
    long reports = 0;
    std::map<std::string, PaintTimer::Kind> kinds;
};

Timings drag(QApplication &app, int moves, const std::filesystem::path &measurement)
{
    MainWindowStandIn main;
    auto *page = new CWin_EQ(&main, 0);
    page->setGeometry(408, 172, 821, 508);
    page->SetBackground(&main.skin);
    page->Retranslate();
    if (!measurement.empty() && !page->OpenMeasurement(QString::fromStdString(measurement.string())))
        std::fprintf(stderr, "the measurement could not be loaded\n");
    main.show();
    QCoreApplication::processEvents();
    // Parametric mode, so that the marker moves sideways as well; then settle every paint.
    page->sendMessage(13026, 2, 2);
    QCoreApplication::processEvents();

    PaintTimer timer;
    app.installEventFilter(&timer);
    CVox_Scope *graph = page->Graph();
    const int band = 4;
    const QRect plot = graph->PlotRect();
    const QPoint start = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + band);
    send(graph, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::processEvents();

    Timings t;
    t.total.reserve(size_t(moves));
    t.handled.reserve(size_t(moves));
    t.painted.reserve(size_t(moves));
    timer.counting = true;
    const long reportsBefore = main.reports;
    for (int i = 0; i < moves; ++i) {
        // Left to right and back across the plot, rising and falling through the gain range.
        const double phase = double(i) / 200.0;
        const double across = 0.5 - 0.5 * std::cos(phase * 3.14159265358979);
        const QPointF at(plot.left() + across * plot.width(),
                         plot.center().y() + 0.45 * plot.height() * std::sin(phase * 2.1));
        const Clock::time_point t0 = Clock::now();
        send(graph, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        const Clock::time_point t1 = Clock::now();
        QCoreApplication::processEvents();
        const Clock::time_point t2 = Clock::now();
        t.handled.push_back(microseconds(t1 - t0));
        t.painted.push_back(microseconds(t2 - t1));
        t.total.push_back(microseconds(t2 - t0));
    }
    timer.counting = false;
    send(graph, QEvent::MouseButtonRelease, graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + band), Qt::LeftButton,
         Qt::NoButton);
    QCoreApplication::processEvents();
    app.removeEventFilter(&timer);
    t.reports = main.reports - reportsBefore;
    t.kinds = timer.kinds;
    return t;
}

void print(const char *title, const Timings &t, int moves)
{
    std::printf("equaliser page drag%s, %d moves, page 821 x 508 in 1229 x 680, offscreen\n", title, moves);
    std::printf("  move -> repaint finished: median %.0f us, 90th percentile %.0f us\n", percentile(t.total, 0.5),
                percentile(t.total, 0.9));
    std::printf("    move handled (graph + page, synchronous): median %.0f us\n", percentile(t.handled, 0.5));
    std::printf("    update processed (paints + flush):        median %.0f us\n", percentile(t.painted, 0.5));
    std::printf("  reports to the main window per move: %.2f\n", double(t.reports) / moves);
    std::printf("  paints per move by widget (count, mean us per move):\n");
    std::vector<std::pair<std::string, PaintTimer::Kind>> kinds(t.kinds.begin(), t.kinds.end());
    std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.second.us > b.second.us; });
    for (const auto &[name, k] : kinds)
        std::printf("    %-16s %6.2f  %8.1f\n", name.c_str(), double(k.paints) / moves, k.us / moves);
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const std::string which = argc > 2 ? argv[2] : "both";
    // The page keeps its overlay in the settings of the working directory and the data folder:
    // both in a folder of the run, so that the user's own settings stay untouched.
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "bench_equaliser_drag";
    std::filesystem::create_directories(work);
    QDir::setCurrent(QString::fromStdString(work.string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((work / "data").string()));

    if (which != "overlay")
        print("", drag(app, moves, {}), moves);
    if (which != "plain") {
        const std::filesystem::path measurement = writeMeasurement(2000);
        print(" with a 2000-point measurement and its predicted curve", drag(app, moves, measurement), moves);
        std::filesystem::remove(measurement);
    }
    std::filesystem::remove_all(work);
    return 0;
}
