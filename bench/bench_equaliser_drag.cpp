// A band marker dragged across the equaliser page's graph, offscreen, with the page in a
// 1229 x 680 window over the skin: for every synthetic mouse move, the time from sending the
// move to the end of the repaint it causes (the move handled by the graph and the page, then
// the posted update processed: paints and the flush of the window). Also split into the two
// parts, and the paints per move by kind of widget with the time they took.
//
//   bench_equaliser_drag [moves]
#include "controls/CVox_Scope.h"
#include "link/RegisterImage.h"
#include "platform/CMemDcClass.h"
#include "platform/WindowMessages.h"
#include "tuning/CWin_EQ.h"
#include "tuning/EditRoad.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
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

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

    MainWindowStandIn main;
    auto *page = new CWin_EQ(&main, 0);
    page->setGeometry(408, 172, 821, 508);
    page->SetBackground(&main.skin);
    page->Retranslate();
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

    std::vector<double> total, handled, painted;
    total.reserve(size_t(moves));
    handled.reserve(size_t(moves));
    painted.reserve(size_t(moves));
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
        handled.push_back(microseconds(t1 - t0));
        painted.push_back(microseconds(t2 - t1));
        total.push_back(microseconds(t2 - t0));
    }
    timer.counting = false;
    send(graph, QEvent::MouseButtonRelease, graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + band), Qt::LeftButton,
         Qt::NoButton);
    QCoreApplication::processEvents();

    std::printf("equaliser page drag, %d moves, page 821 x 508 in 1229 x 680, offscreen\n", moves);
    std::printf("  move -> repaint finished: median %.0f us, 90th percentile %.0f us\n", percentile(total, 0.5),
                percentile(total, 0.9));
    std::printf("    move handled (graph + page, synchronous): median %.0f us\n", percentile(handled, 0.5));
    std::printf("    update processed (paints + flush):        median %.0f us\n", percentile(painted, 0.5));
    std::printf("  reports to the main window per move: %.2f\n", double(main.reports - reportsBefore) / moves);
    std::printf("  paints per move by widget (count, mean us per move):\n");
    std::vector<std::pair<std::string, PaintTimer::Kind>> kinds(timer.kinds.begin(), timer.kinds.end());
    std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.second.us > b.second.us; });
    for (const auto &[name, k] : kinds)
        std::printf("    %-16s %6.2f  %8.1f\n", name.c_str(), double(k.paints) / moves, k.us / moves);
    return 0;
}
