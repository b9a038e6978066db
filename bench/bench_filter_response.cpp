// Filter response timings on the equaliser graph's 774-column plot: one band recomputed per
// mouse move while dragging, and all twelve rows after a resize.
//
//   bench_filter --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "controls/FilterResponse.h"

#include "device/ValueTables.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A busy channel: both crossovers active and every band away from 0 dB.
void setUpChannel(FilterResponse &response)
{
    response.SetPlot(30, 10, 30 + 774, 10 + 234);
    const int height = response.Height();
    auto place = [&response](int k, double hz) {
        response.points[k].frequency = hz;
        response.points[k].x = response.Plot().FrequencyColumn(hz);
    };
    place(FilterResponse::HIGH_PASS_POINT, 60);
    place(FilterResponse::LOW_PASS_POINT, 12000);
    response.highPassCode = 22; // Bessel 24 dB/Oct
    response.lowPassCode = 31;  // Linkwitz 48 dB/Oct
    for (int b = 0; b < BAND_COUNT; ++b) {
        ResponsePoint &p = response.points[FilterResponse::FIRST_BAND_POINT + b];
        place(FilterResponse::FIRST_BAND_POINT + b, DEFAULT_BAND_FREQUENCIES[b]);
        p.q = 1.19 + 0.3 * b;
        const double db = (b % 2 ? -1 : 1) * (2.0 + b);
        p.gain = static_cast<int>(db * 10);
        p.y = -static_cast<int>(height / 400.0 * db * 10);
    }
}

void BM_CalcPointCurveOneBand(benchmark::State &state)
{
    FilterResponse response;
    setUpChannel(response);
    response.CalcAllCurves();
    int y = -40;
    for (auto _ : state) {
        // A drag moves the marker between calls; so does this loop.
        response.points[6].y = y;
        y = y == 40 ? -40 : y + 1;
        response.CalcPointCurve(6);
        benchmark::DoNotOptimize(response.SumCurve().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CalcPointCurveOneBand)->Unit(benchmark::kMicrosecond);

void BM_RecomputeAllRows(benchmark::State &state)
{
    FilterResponse response;
    setUpChannel(response);
    for (auto _ : state) {
        response.CalcAllCurves();
        benchmark::DoNotOptimize(response.SumCurve().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecomputeAllRows)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
