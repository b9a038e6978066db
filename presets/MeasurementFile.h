// A measured response read from the text that room-measurement programs export (".txt",
// ".frd"): one point per line, frequency and level and optionally phase, separated by commas,
// tabs or spaces. Lines starting with '*', '#' or ';' are comments; text lines before the first
// point (column titles) are skipped; after it, a line that is not a point is an error, named by
// its line number. C++ only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct Measurement {
    std::vector<double> frequency; // Hz, strictly increasing
    std::vector<double> level;     // dB
    std::vector<double> phase;     // degrees; empty when the file has no phase column
    std::size_t Size() const { return frequency.size(); }
};

enum class MeasurementProblem {
    None,
    CannotRead,          // the file cannot be opened or read
    TooLarge,            // more than MEASUREMENT_MAX_BYTES or MEASUREMENT_MAX_POINTS
    NotAPoint,           // a line after the first point that is neither a point nor a comment
    BadFrequency,        // a frequency that is not positive, or not above the one before
    FrequencyOutOfRange, // a frequency below MEASUREMENT_LOWEST_HZ or above MEASUREMENT_HIGHEST_HZ
    BadLevel,            // a level or phase that is not finite or beyond ±1000
    TooFewPoints,        // fewer than two points
};

inline constexpr std::size_t MEASUREMENT_MAX_BYTES = 16u << 20;
inline constexpr std::size_t MEASUREMENT_MAX_POINTS = 200000;
// What a measurement of sound can hold: beyond these the log-frequency arithmetic of the overlay
// and the fit loses every digit (1e-306 Hz next to 5 kHz spans more than a double holds).
inline constexpr double MEASUREMENT_LOWEST_HZ = 1;
inline constexpr double MEASUREMENT_HIGHEST_HZ = 100000;

struct MeasurementResult {
    Measurement measurement; // empty unless problem is None
    MeasurementProblem problem = MeasurementProblem::None;
    int line = 0; // 1-based line of the problem; 0 when it belongs to no line
    bool Ok() const { return problem == MeasurementProblem::None; }
};

MeasurementResult ParseMeasurement(std::string_view text);
MeasurementResult ReadMeasurementFile(const std::filesystem::path &file);

// The problem in English, for the command-line tools ("line 12 is not a frequency and level").
std::string MeasurementProblemText(const MeasurementResult &result);

// The level at a frequency, interpolated linearly over log frequency between the two points
// around it; the end points' levels beyond the ends. 0 for an empty measurement.
double LevelAt(const Measurement &measurement, double hz);
// The median level of the points from lo to hi Hz; when none lies there, the level at their
// geometric middle.
double MedianLevel(const Measurement &measurement, double lo, double hi);
