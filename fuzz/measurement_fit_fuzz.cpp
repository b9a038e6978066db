// libFuzzer target for the measurement reader and the fit on what it reads. Any bytes read
// without reading outside the input, and what reads holds rising frequencies within
// 1 Hz .. 100 kHz with levels within their limits. The fit then runs on it twice, as the
// measurement against a flat or house target and as the target file of a fixed measurement, with
// its work bounded so that one input takes milliseconds: one free band over at most an octave,
// stopped after a few dozen steps of progress (the descent reports one per pass). A fit that is done reports finite
// errors and bands on the device's tables within the limits; one that is not leaves the channel as given.
#include "acoustics/EqualiserFit.h"
#include "presets/MeasurementFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Progress reports after which a fit is stopped: the descent reports once per pass.
constexpr int PROGRESS_LIMIT = 40;
constexpr int FREE_BANDS = 1;

void checkMeasurement(const Measurement &m)
{
    if (m.level.size() != m.Size() || (!m.phase.empty() && m.phase.size() != m.Size()) || m.Size() < 2)
        std::abort();
    for (size_t i = 0; i < m.Size(); ++i) {
        if (!(m.frequency[i] >= MEASUREMENT_LOWEST_HZ && m.frequency[i] <= MEASUREMENT_HIGHEST_HZ) ||
            (i > 0 && !(m.frequency[i] > m.frequency[i - 1])) || !(std::abs(m.level[i]) <= 1000))
            std::abort();
    }
    for (const double hz :
         {0.5, m.frequency.front() * 1.01, std::sqrt(m.frequency.front() * m.frequency.back()), m.frequency.back() * 2})
        if (!std::isfinite(LevelAt(m, hz)))
            std::abort();
    if (!std::isfinite(MedianLevel(m, 200, 2000)))
        std::abort();
}

bool onTable(const BandSetting &band)
{
    return std::find(FREQUENCY_STEPS.begin(), FREQUENCY_STEPS.end(), band.frequency) != FREQUENCY_STEPS.end() &&
           std::find(Q_STEPS.begin(), Q_STEPS.end(), band.q) != Q_STEPS.end();
}

void fit(const Measurement &measurement, FitOptions options)
{
    ChannelFilters channel;
    channel.bands[0].gain = 3;
    for (int b = FREE_BANDS; b < BAND_COUNT; ++b)
        options.locked[size_t(b)] = true;
    std::atomic<bool> stop{false};
    int reports = 0;
    FitControl control;
    control.cancel = &stop;
    control.progress = [&](double) {
        if (++reports >= PROGRESS_LIMIT)
            stop = true;
    };
    const FitResult result = FitEqualiser(measurement, channel, options, control);
    if (result.status != FitStatus::Done) {
        if (result.filters != channel)
            std::abort();
        return;
    }
    if (!std::isfinite(result.before.rms) || !std::isfinite(result.before.largest) ||
        !std::isfinite(result.after.rms) || !std::isfinite(result.after.largest))
        std::abort();
    for (int b = 0; b < BAND_COUNT; ++b) {
        const BandSetting &band = result.filters.bands[size_t(b)];
        if (options.locked[size_t(b)]
                ? !(band == channel.bands[size_t(b)])
                : !onTable(band) || band.gain > options.maxBoostDb + 1e-9 || band.gain < options.maxCutDb - 1e-9)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const MeasurementResult read = ParseMeasurement(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!read.Ok()) {
        if (read.measurement.Size() != 0)
            std::abort();
        return 0;
    }
    const Measurement &m = read.measurement;
    checkMeasurement(m);

    // Options from the input itself, so that a mutation reaches each of them.
    FitOptions options;
    options.lowHz = std::clamp(m.frequency.front(), 1.0, 12000.0);
    options.highHz = std::min({options.lowHz * 2, m.frequency.back(), 24000.0});
    if (!(options.lowHz < options.highHz))
        options.highHz = options.lowHz * 2;
    options.smoothing = std::array{0, 3, 6, 12}[size % 4];
    options.maxBoostDb = double(size % 7);
    if (size % 3 == 1) {
        options.target.kind = FitTargetKind::HouseCurve;
        options.target.tiltDbPerOctave = -1;
        options.target.shelfDb = 6;
        options.target.shelfCornerHz = 120;
    }
    fit(m, options);

    // The same text as the target of a plain measurement over the same range.
    Measurement plain;
    plain.frequency = {options.lowHz, std::sqrt(options.lowHz * options.highHz), options.highHz};
    plain.level = {80, 76, 79};
    FitOptions target = options;
    target.target = {};
    target.target.kind = FitTargetKind::File;
    target.target.curve = m;
    fit(plain, target);
    return 0;
}
