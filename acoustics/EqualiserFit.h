// Fits a channel's equaliser to a measured response: the free bands' frequencies, gains and Qs
// are chosen so that the predicted response (the smoothed measurement plus the response of the
// channel's whole filter set, crossovers and locked bands included) comes closest to a target
// over a frequency range, in the least-squares sense on a logarithmic grid.
//
// The search works on the device's own steps: every free band ends on an entry of the frequency
// table (band range), a gain in 0.1 dB steps within the limits and an entry of the Q table. It
// starts from a continuous fit (bands placed one by one where they take most of the remaining
// deviation, refined together by Levenberg–Marquardt, then each taken out in turn and put back
// where it helps most), rounds that to the tables and then descends over neighbouring table
// entries until no step improves, so the rounding cannot undo the fit. When the free bands as
// given start closer than the rounded fit, the descent starts from them instead. For comparison
// the continuous fit can also stop at the rounding.
//
// C++ only. A fit shares nothing with other threads but its FitControl: a dialog runs it on a
// thread of its own with copies of its inputs, watches the progress and may cancel it.
#pragma once

#include "device/ChannelResponse.h"
#include "presets/MeasurementFile.h"

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

enum class FitTargetKind {
    Flat,       // the normalised level everywhere
    HouseCurve, // the normalised level with a tilt and a low-frequency shelf
    File,       // a target curve read in the measurement text form
};

// Every target sits at the measurement's normalised level: its median level from 200 Hz to
// 2 kHz, as the overlay normalises it.
struct FitTarget {
    FitTargetKind kind = FitTargetKind::Flat;
    // House curve: level + tilt · log2(f / 1 kHz) + shelf / (1 + (f / corner)²), that is a
    // straight tilt in dB per octave through 1 kHz plus a smooth low-frequency step that adds
    // the whole shelf gain far below the corner, half of it at the corner and falls off above
    // it like a second-order shelf (a fifth of the gain one octave above).
    double tiltDbPerOctave = 0; // -6 .. 6
    double shelfDb = 0;         // -20 .. 20
    double shelfCornerHz = 100; // 20 .. 2000
    // File: the curve's shape, moved so that its own median from 200 Hz to 2 kHz lies on the
    // normalised level, and read between its points with LevelAt.
    Measurement curve;
};

enum class FitMethod {
    DeviceSteps,       // continuous start, rounding, descent over the tables' entries
    ContinuousSnapped, // continuous start, each value rounded to its table: for comparison
};

inline constexpr double FIT_DEFAULT_LOW_HZ = 30;
inline constexpr double FIT_DEFAULT_HIGH_HZ = 8000;
inline constexpr int FIT_GRID_PER_OCTAVE = 48;

struct FitOptions {
    FitTarget target;
    // The range the error is taken over, 1 .. 24000 Hz; the part the measurement covers is used.
    double lowHz = FIT_DEFAULT_LOW_HZ;
    double highHz = FIT_DEFAULT_HIGH_HZ;
    // The measurement is smoothed over 1/smoothing octave: 3, 6 or 12 (0 .. 48; 0 is none).
    int smoothing = 6;
    // The limits of every band's gain, which ends on a 0.1 dB step within them, and of the
    // bands' response together (locked ones included), so that bands stacked at one frequency
    // do not boost or cut beyond them either: held at the grid's points (FIT_GRID_PER_OCTAVE per
    // octave) over the range and the octave on either side where free bands may sit. Where the
    // locked bands alone go beyond a limit, the free bands add nothing more that way.
    double maxBoostDb = 6; // 0 .. 20
    double maxCutDb = -20; // -20 .. 0
    // The narrowest band the fit may use: Q entries above it are left out (Q_STEPS[0] .. 128).
    double maxQ = 20;
    // Locked bands keep their values; the rest are free and may sit anywhere from an octave below
    // the range to an octave above it.
    std::array<bool, BAND_COUNT> locked{};
    FitMethod method = FitMethod::DeviceSteps;
};

// Shared with the thread that watches the fit; both may be left empty.
struct FitControl {
    // Set to true from any thread: the fit stops soon after and reports Cancelled.
    const std::atomic<bool> *cancel = nullptr;
    // Called on the fitting thread with the part done, 0 .. 1, rising.
    std::function<void(double)> progress;
};

enum class FitStatus {
    Done,
    Cancelled,
    BadMeasurement, // fewer than two points, frequencies not rising within 1 Hz .. 100 kHz, or levels not finite
    BadTarget,      // a target file like that, or a house curve outside its ranges
    BadOptions,     // a range, limit, smoothing or Q outside what FitOptions allows
    OutsideRange,   // the measurement does not cover any of the range
    NotComputable,  // a curve or the error is not a finite number: levels too large to add up
};
// In English, for the command-line tool.
std::string FitStatusText(FitStatus status);

// The deviation of the predicted response from the target over the grid, in dB.
struct FitError {
    double rms = 0;
    double largest = 0; // the largest absolute deviation
};

// What the fit compares, on its grid: FIT_GRID_PER_OCTAVE points per octave from lowHz to
// highHz (the asked range within the measured span).
struct FitCurves {
    double lowHz = 0;
    double highHz = 0;
    std::vector<double> hz;
    std::vector<double> measured; // the smoothed measurement, dB
    std::vector<double> target;   // dB
};

// The curves for a measurement and options; Done or the reason there are none.
FitStatus PrepareFitCurves(const Measurement &measurement, const FitOptions &options, FitCurves &curves);
// The deviation of measured + ResponseDb(filters) from the target.
FitError PredictionError(const FitCurves &curves, const ChannelFilters &filters);

struct FitResult {
    FitStatus status = FitStatus::BadOptions;
    // The channel with its free bands fitted, its crossovers and locked bands as given. Free
    // bands the fit does not need hold 0 dB at the nearest table entries of their frequency and
    // Q. The channel as given unless status is Done; before and after are finite when it is.
    ChannelFilters filters;
    FitError before; // the channel as given
    FitError after;  // the fitted channel
    FitCurves curves;
};

FitResult FitEqualiser(const Measurement &measurement, const ChannelFilters &channel, const FitOptions &options,
                       const FitControl &control = {});
