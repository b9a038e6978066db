#include "acoustics/EqualiserFit.h"

#include "HangGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

Measurement readShape(const std::string &name)
{
    const MeasurementResult read = ReadMeasurementFile(std::string(std::getenv("MVT330_TEST_DATA")) + "/" + name);
    EXPECT_TRUE(read.Ok()) << name << ": " << MeasurementProblemText(read);
    return read.measurement;
}

// 400 points from 20 Hz to 20 kHz: a level plus the response of the bands.
Measurement withBands(double level, std::initializer_list<BandSetting> bands)
{
    Measurement m;
    for (int i = 0; i < 400; ++i) {
        const double hz = 20 * std::pow(1000.0, i / 399.0);
        double db = level;
        for (const BandSetting &band : bands)
            db += BandResponseDb(band, hz);
        m.frequency.push_back(hz);
        m.level.push_back(db);
    }
    return m;
}

// Every free band on an entry of the frequency table (band range), a gain on a 0.1 dB step
// within the limits and an entry of the Q table.
void expectOnTheSteps(const FitResult &result, const FitOptions &options)
{
    for (size_t b = 0; b < BAND_COUNT; ++b) {
        if (options.locked[b])
            continue;
        const BandSetting &band = result.filters.bands[b];
        EXPECT_TRUE(std::find(FREQUENCY_STEPS.begin() + FREQUENCY_STEP_FIRST_BAND, FREQUENCY_STEPS.end(),
                              band.frequency) != FREQUENCY_STEPS.end())
            << "band " << b + 1 << " at " << band.frequency << " Hz";
        EXPECT_TRUE(std::find(Q_STEPS.begin(), Q_STEPS.end(), band.q) != Q_STEPS.end())
            << "band " << b + 1 << " Q " << band.q;
        EXPECT_EQ(band.gain, std::round(band.gain * 10) / 10) << "band " << b + 1;
        EXPECT_LE(band.gain, options.maxBoostDb) << "band " << b + 1;
        EXPECT_GE(band.gain, options.maxCutDb) << "band " << b + 1;
    }
}

} // namespace

// Flat less six bands on table steps: the fit comes within 0.1 dB RMS of the target, on the
// steps, with and without smoothing, and closer than the continuous fit rounded. (The bands
// move the median the target sits at, so the six bands alone do not reach it.)
TEST(EqualiserFit, FindsSixBandsOnTheTableSteps)
{
    const Measurement synthetic = readShape("synthetic.txt");
    for (int smoothing : {6, 0}) {
        FitOptions options;
        options.smoothing = smoothing;
        const FitResult result = FitEqualiser(synthetic, ChannelFilters{}, options);
        ASSERT_EQ(result.status, FitStatus::Done);
        EXPECT_GT(result.before.rms, 2.0);
        EXPECT_LT(result.after.rms, 0.1) << "1/" << smoothing;
        expectOnTheSteps(result, options);

        options.method = FitMethod::ContinuousSnapped;
        const FitResult snapped = FitEqualiser(synthetic, ChannelFilters{}, options);
        EXPECT_LT(result.after.rms, snapped.after.rms);
        expectOnTheSteps(snapped, options);
    }
}

// A notch deeper than the largest boost, a peak higher than the deepest cut, a roll-off at the
// range's top end: the bands stay within the limits, alone and together (bands stacked at one
// frequency would go beyond them), locked ones included, everywhere on the axis (bands beyond
// the range too), and reach them.
TEST(EqualiserFit, KeepsToTheLimits)
{
    const Measurement notch = withBands(75, {{1000, -20, 10}}), peak = withBands(75, {{1000, 20, 10}});
    Measurement rollOff = withBands(75, {});
    for (size_t i = 0; i < rollOff.Size(); ++i)
        rollOff.level[i] +=
            CrossoverResponseDb({EncodeFilterCode(FILTER_BUTTERWORTH, 7, true), 3000}, rollOff.frequency[i]);
    struct Case {
        const char *name;
        const Measurement &measurement;
        double boost, cut;
        double locked; // the gain of a locked band at 1 kHz, Q 2; 0: none
    };
    const Case cases[] = {
        {"notch", notch, 6, -20, 0},
        {"notch, +2.5 dB", notch, 2.5, -20, 0},
        {"peak, -3 dB", peak, 6, -3, 0},
        {"notch, +4 dB locked", notch, 6, -20, 4},
        {"peak, -2 dB locked", peak, 6, -3, -2},
        {"roll-off", rollOff, 6, -20, 0},
    };
    for (const Case &c : cases) {
        FitOptions options;
        options.smoothing = 0;
        options.maxBoostDb = c.boost;
        options.maxCutDb = c.cut;
        ChannelFilters channel;
        channel.bands[9] = {1000, c.locked, 2};
        options.locked[9] = c.locked != 0;
        const FitResult result = FitEqualiser(c.measurement, channel, options);
        ASSERT_EQ(result.status, FitStatus::Done) << c.name;
        expectOnTheSteps(result, options);
        double highest = -100, lowest = 100;
        for (int i = 0; i < 4000; ++i) {
            const double hz = 19.7 * std::pow(20600 / 19.7, i / 3999.0);
            double equaliser = 0;
            for (const BandSetting &band : result.filters.bands)
                equaliser += BandResponseDb(band, hz);
            highest = std::max(highest, equaliser);
            lowest = std::min(lowest, equaliser);
        }
        EXPECT_LE(highest, c.boost + 0.02) << c.name;
        EXPECT_GE(lowest, c.cut - 0.02) << c.name;
        EXPECT_NEAR(&c.measurement == &peak ? lowest : highest, &c.measurement == &peak ? c.cut : c.boost, 0.05)
            << c.name;
        EXPECT_LT(result.after.rms, result.before.rms) << c.name;
    }
}

// Locked bands keep their values, off the tables or not, and count in the prediction with the
// crossovers: the free bands answer them.
TEST(EqualiserFit, LockedBandsAndCrossoversStayAndCount)
{
    ChannelFilters channel;
    channel.highPass = {EncodeFilterCode(FILTER_BUTTERWORTH, 1, false), 25};
    channel.bands[1] = {1005, 6.0, 1.0};
    channel.bands[4] = {3333, -4.4, 2.22};
    channel.bands[6] = {400, 3.0, 2.0}; // free: the fit replaces it
    FitOptions options;
    options.maxBoostDb = 12; // room to fill the dip at 250 Hz
    options.locked[1] = options.locked[4] = true;
    const FitResult result = FitEqualiser(readShape("car.txt"), channel, options);
    ASSERT_EQ(result.status, FitStatus::Done);
    EXPECT_EQ(result.filters.bands[1], channel.bands[1]);
    EXPECT_EQ(result.filters.bands[4], channel.bands[4]);
    EXPECT_EQ(result.filters.highPass, channel.highPass);
    EXPECT_EQ(result.filters.lowPass, channel.lowPass);
    expectOnTheSteps(result, options);
    EXPECT_LT(result.after.rms, 0.3);
    // The same bands without the locked ones and the crossover are far off.
    ChannelFilters freeOnly = result.filters;
    freeOnly.highPass = ChannelFilters{}.highPass;
    freeOnly.bands[1].gain = freeOnly.bands[4].gain = 0;
    EXPECT_GT(PredictionError(result.curves, freeOnly).rms, 1.0);
}

// The progress rises to 1; a cancel stops the fit early and leaves the channel as it was.
TEST(EqualiserFit, ReportsProgressAndStopsWhenCancelled)
{
    const Measurement car = readShape("car.txt");
    ChannelFilters channel;
    channel.bands[3] = {315, 2.5, 1.19};

    std::vector<double> parts;
    FitControl watch;
    watch.progress = [&](double part) { parts.push_back(part); };
    ASSERT_EQ(FitEqualiser(car, channel, FitOptions{}, watch).status, FitStatus::Done);
    ASSERT_GE(parts.size(), 3u);
    EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end()));
    EXPECT_EQ(parts.front(), 0.0);
    EXPECT_EQ(parts.back(), 1.0);

    // As a dialog runs it: on a thread of its own, cancelled from another once it is under way
    // (the progress report waits for the cancel so that the fit cannot end first).
    std::atomic<bool> cancel = false, started = false;
    std::vector<double> cancelledParts;
    FitControl control;
    control.cancel = &cancel;
    control.progress = [&](double part) {
        cancelledParts.push_back(part);
        if (part > 0 && !started) {
            started = true;
            const auto giveUp = std::chrono::steady_clock::now() + kHangGuard;
            while (!cancel && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
        }
    };
    FitResult result;
    std::thread fit([&] { result = FitEqualiser(car, channel, FitOptions{}, control); });
    while (!started)
        std::this_thread::yield();
    cancel = true;
    fit.join();
    EXPECT_EQ(result.status, FitStatus::Cancelled);
    EXPECT_EQ(result.filters, channel);
    ASSERT_FALSE(cancelledParts.empty());
    EXPECT_LT(cancelledParts.back(), 0.5); // nothing reported after the cancel
    EXPECT_LT(cancelledParts.size(), 4u);
}

// What cannot be fitted is refused with its reason, the channel untouched.
TEST(EqualiserFit, RefusesWhatCannotBeFitted)
{
    const Measurement car = readShape("car.txt");
    Measurement falling = car;
    std::swap(falling.frequency[10], falling.frequency[11]);
    Measurement highOnly;
    highOnly.frequency = {10000, 20000};
    highOnly.level = {80, 80};
    struct Case {
        const char *name;
        Measurement measurement;
        FitOptions options;
        FitStatus status;
    };
    // Frequencies so far apart that interpolating between them divides infinity by infinity,
    // and levels that overflow once added up: neither may end in a fit of not-a-numbers.
    const Measurement vast{{1e-306, 5000, 1e10}, {80, 60, 80}, {}};
    const Measurement huge{{20, 1000, 20000}, {1e308, -1e308, 1e308}, {}};
    FitOptions vastTarget, hugeTarget;
    vastTarget.target.kind = hugeTarget.target.kind = FitTargetKind::File;
    vastTarget.target.curve = vast;
    hugeTarget.target.curve = huge;
    FitOptions reversed, noBoostSign, badTilt, badTarget, narrowQ;
    reversed.lowHz = 8000;
    reversed.highHz = 30;
    noBoostSign.maxBoostDb = -1;
    badTilt.target.kind = FitTargetKind::HouseCurve;
    badTilt.target.tiltDbPerOctave = 7;
    badTarget.target.kind = FitTargetKind::File;
    narrowQ.maxQ = 0.1;
    const Case cases[] = {
        {"frequencies not rising", falling, {}, FitStatus::BadMeasurement},
        {"one point", {{100}, {80}, {}}, {}, FitStatus::BadMeasurement},
        {"range reversed", car, reversed, FitStatus::BadOptions},
        {"boost below 0", car, noBoostSign, FitStatus::BadOptions},
        {"Q below the table", car, narrowQ, FitStatus::BadOptions},
        {"tilt beyond 6 dB/octave", car, badTilt, FitStatus::BadTarget},
        {"empty target file", car, badTarget, FitStatus::BadTarget},
        {"measured above the range", highOnly, {}, FitStatus::OutsideRange},
        {"frequencies beyond 1 Hz .. 100 kHz", vast, {}, FitStatus::BadMeasurement},
        {"target beyond 1 Hz .. 100 kHz", car, vastTarget, FitStatus::BadTarget},
        {"levels that overflow", huge, {}, FitStatus::NotComputable},
        {"target levels that overflow", car, hugeTarget, FitStatus::NotComputable},
    };
    ChannelFilters channel;
    channel.bands[0].gain = 3;
    for (const Case &c : cases) {
        const FitResult result = FitEqualiser(c.measurement, channel, c.options);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.filters, channel) << c.name;
        EXPECT_FALSE(FitStatusText(result.status).empty()) << c.name;
    }
}

// The targets: a house curve and a target file, both at the measurement's normalised level.
TEST(EqualiserFit, TargetsSitAtTheNormalisedLevel)
{
    const Measurement flat = withBands(70, {});
    FitCurves curves;
    // The grid from 31.25 Hz holds the octaves up from there.
    auto targetAt = [&](double hz) {
        for (size_t i = 0; i < curves.hz.size(); ++i)
            if (std::abs(curves.hz[i] / hz - 1) < 1e-9)
                return curves.target[i];
        ADD_FAILURE() << hz << " Hz is not on the grid";
        return 0.0;
    };
    FitOptions house;
    house.lowHz = 31.25;
    house.target.kind = FitTargetKind::HouseCurve;
    house.target.tiltDbPerOctave = -1;
    house.target.shelfDb = 8;
    house.target.shelfCornerHz = 125;
    ASSERT_EQ(PrepareFitCurves(flat, house, curves), FitStatus::Done);
    EXPECT_NEAR(targetAt(1000), 70 + 8 / 65.0, 1e-9);
    EXPECT_NEAR(targetAt(2000), 70 - 1 + 8 / 257.0, 1e-9);
    EXPECT_NEAR(targetAt(125), 70 + 3 + 4, 1e-9); // half the shelf at its corner
    EXPECT_NEAR(targetAt(31.25), 70 + 5 + 8 / (1 + 1 / 16.0), 1e-9);

    // A target file 6 dB up below 50 Hz, 0 dB from 150 Hz, 3 dB below the measurement's level.
    FitOptions file;
    file.lowHz = 31.25;
    file.target.kind = FitTargetKind::File;
    file.target.curve = {{20, 50, 150, 20000}, {3, 3, -3, -3}, {}};
    ASSERT_EQ(PrepareFitCurves(flat, file, curves), FitStatus::Done);
    EXPECT_NEAR(targetAt(1000), 70, 1e-9);
    EXPECT_NEAR(targetAt(31.25), 76, 1e-9);
    EXPECT_NEAR(targetAt(125), 70 + 6 * (1 - std::log(2.5) / std::log(3)), 1e-9);
    const FitResult fitted = FitEqualiser(flat, ChannelFilters{}, file);
    EXPECT_GT(fitted.before.rms, 2.0);
    EXPECT_LT(fitted.after.rms, 0.3);
}
