// The response graph while a band marker is dragged, at its design size of 804 x 262 (scale
// 1.0) with a busy channel: from the mouse move to the finished repaint of the graph. Two
// parts of that time are measured on their own for comparison: the move alone (new curve and
// report, no painting) and the frame alone (grid copy and dynamic layer, no move). A size change,
// which draws the grid again and recomputes every curve, is measured too; it never happens
// during a drag.
//
//   bench_scope --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "controls/CVox_Scope.h"
#include "device/ValueTables.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

namespace {

constexpr int DRAGGED_BAND = 5; // 1 kHz, in the middle of the axis

// The graph as the equaliser page sets it up, shown, with both crossovers active, every band
// away from 0 dB and the Q handles of the dragged band on.
struct Graph {
    MessageWindow owner;
    CVox_Scope *scope;

    Graph()
    {
        owner.resize(804, 262);
        scope = new CVox_Scope(&owner);
        scope->SetColours(0xFF00B400, 0xFF606060, 0xFFFFFFFF);
        scope->setGeometry(0, 0, 804, 262);
        scope->LoadBackground();
        scope->Setup();
        scope->SetCrossoverCode(22); // Bessel 24 dB/Oct
        scope->SetCrossoverFreq(0, 60);
        scope->SetCrossoverCode(31); // Linkwitz 48 dB/Oct
        scope->SetCrossoverFreq(1, 12000);
        for (int b = 0; b < BAND_COUNT; ++b) {
            scope->SetBandFreq(b, DEFAULT_BAND_FREQUENCIES[b]);
            scope->SetBandQ(b, 1.19 + 0.3 * b);
            scope->SetBandGain(b, (b % 2 ? -1 : 1) * (2.0 + b));
        }
        scope->SetBandGain(DRAGGED_BAND, 4);
        owner.show();
        // The window must be exposed before a repaint reaches the control.
        QCoreApplication::processEvents();
        scope->repaint();
    }

    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(pos), scope->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(scope, &event);
    }
    void press()
    {
        send(QEvent::MouseButtonPress, scope->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + DRAGGED_BAND), Qt::LeftButton,
             Qt::LeftButton);
    }
    void move(QPoint to) { send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    // Sideways across the whole plot and back, and up and down by 60 pixels, one pixel column a
    // move as a hand would drag: every move changes the curve.
    QPoint path(int step) const
    {
        const QRect plot = scope->PlotRect();
        const int span = plot.width() - 2;
        const int along = step % (2 * span);
        const int x = plot.left() + 1 + (along < span ? along : 2 * span - along);
        const int lift = step % 120;
        const int y = scope->ZeroLine() - 30 + (lift < 60 ? lift : 120 - lift);
        return QPoint(x, y);
    }
};

// One move along the path per iteration, with or without the repaint that follows it.
void drag(benchmark::State &state, bool repaint)
{
    Graph graph;
    graph.press();
    int step = 0;
    QPoint at;
    for (auto _ : state) {
        at = graph.path(step++);
        graph.move(at);
        if (repaint)
            graph.scope->repaint();
    }
    graph.release(at);
}

void BM_DragMoveAndRepaint(benchmark::State &state)
{
    drag(state, true);
}
BENCHMARK(BM_DragMoveAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_DragMoveOnly(benchmark::State &state)
{
    drag(state, false);
}
BENCHMARK(BM_DragMoveOnly)->Unit(benchmark::kMicrosecond);

// The frame the owner composes: the selected band's Q changes each time so that the frame is
// stale, and only the band's own curve is recomputed.
void BM_FrameOnly(benchmark::State &state)
{
    Graph graph;
    int step = 0;
    for (auto _ : state) {
        graph.scope->SetBandQ(DRAGGED_BAND, step++ % 2 ? 1.19 : 1.26);
        benchmark::DoNotOptimize(graph.scope->Frame().constBits());
    }
}
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMicrosecond);

void BM_ResizeAndRepaint(benchmark::State &state)
{
    Graph graph;
    int step = 0;
    for (auto _ : state) {
        graph.scope->resize(804 - (step++ % 2), 262);
        graph.scope->repaint();
    }
}
BENCHMARK(BM_ResizeAndRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
