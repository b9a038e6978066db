// The equaliser fit on the measurement shapes kept with the tests (a car cabin, narrow peaks,
// flat less six bands), each read between its points at 2000 frequencies from 20 Hz to 20 kHz:
// ten free bands, a flat target from 30 Hz to 8 kHz, 1/6-octave smoothing, +6/-20 dB. For each
// shape the fit on the device's steps and the continuous fit rounded to the tables afterwards,
// each run several times: the median time, the error reached (RMS and largest, in dB) and the
// largest boost of the bands together, which the limit holds to +6 dB.
// A small driver; run from any folder.
#include "acoustics/EqualiserFit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RUNS = 7;
constexpr int POINTS = 2000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Outcome {
    double ms = 0;
    FitError error;
    double boost = 0;
};

Outcome run(const Measurement &measurement, FitMethod method)
{
    FitOptions options;
    options.method = method;
    std::vector<double> times;
    FitResult result;
    for (int i = 0; i < RUNS; ++i) {
        const auto start = Clock::now();
        result = FitEqualiser(measurement, ChannelFilters{}, options);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (result.status != FitStatus::Done)
        std::fprintf(stderr, "fit failed: %s\n", FitStatusText(result.status).c_str());
    double boost = -BAND_GAIN_LIMIT;
    for (double hz : result.curves.hz) {
        double sum = 0;
        for (const BandSetting &band : result.filters.bands)
            sum += BandResponseDb(band, hz);
        boost = std::max(boost, sum);
    }
    return {median(times), result.after, boost};
}

} // namespace

int main()
{
    std::printf("%-10s %35s %35s\n", "shape", "device steps", "continuous, then snapped");
    std::printf("%-10s %9s %8s %8s %8s %9s %8s %8s %8s\n", "", "ms", "RMS dB", "max dB", "boost", "ms", "RMS dB",
                "max dB", "boost");
    bool worse = false;
    for (const char *shape : {"car", "peaks", "synthetic"}) {
        const MeasurementResult read = ReadMeasurementFile(std::string(MVT330_SHAPES) + "/" + shape + ".txt");
        if (!read.Ok()) {
            std::fprintf(stderr, "%s: %s\n", shape, MeasurementProblemText(read).c_str());
            return 1;
        }
        Measurement dense;
        dense.frequency.resize(POINTS);
        for (int i = 0; i < POINTS; ++i) {
            dense.frequency[size_t(i)] = 20 * std::pow(1000.0, double(i) / (POINTS - 1));
            dense.level.push_back(LevelAt(read.measurement, dense.frequency[size_t(i)]));
        }
        const Outcome steps = run(dense, FitMethod::DeviceSteps);
        const Outcome snapped = run(dense, FitMethod::ContinuousSnapped);
        std::printf("%-10s %9.1f %8.3f %8.2f %8.2f %9.1f %8.3f %8.2f %8.2f\n", shape, steps.ms, steps.error.rms,
                    steps.error.largest, steps.boost, snapped.ms, snapped.error.rms, snapped.error.largest,
                    snapped.boost);
        worse = worse || steps.error.rms > snapped.error.rms;
    }
    if (worse)
        std::printf("the fit on the device's steps ended above the snapped fit on a shape\n");
    return 0;
}
