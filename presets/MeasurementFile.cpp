/*
 * Turns exported measurement text into parallel frequency, level and phase arrays, and answers
 * level questions about them. The file reader checks file type and size, then hands the whole text
 * to the parser, which walks it line by line and stops at the first bad line. An error comes back
 * in a fresh result, so points gathered before it are not handed out. The lookups at the end rely
 * on what the parser establishes: positive, strictly rising frequencies with one level each.
 */
#include "presets/MeasurementFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>

namespace {

// Bound in dB on either side of zero. The phase check uses a hundred times this, so phase may run
// to 100000 degrees either way.
constexpr double LEVEL_LIMIT = 1000.0;

// CR counts as a separator, so the end of a CRLF line does not become part of the last number.
bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r';
}

// The numbers of a line, at most four; false when a field is not a whole number.
bool splitNumbers(std::string_view line, std::vector<double> &numbers)
{
    numbers.clear();
    size_t i = 0;
    while (i < line.size()) {
        // A run of separators counts as one, so "100,,5" gives the two numbers 100 and 5.
        while (i < line.size() && isSeparator(line[i]))
            ++i;
        if (i == line.size())
            break;
        size_t end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        const char *first = line.data() + i;
        const char *last = line.data() + end;
        // from_chars takes a minus sign but no plus, so the plus is stepped over. A lone "+"
        // leaves an empty range, which it rejects.
        if (*first == '+')
            ++first;
        double value = 0;
        const auto [stop, error] = std::from_chars(first, last, value);
        // The whole field must be used up: "12dB" stops after 12 and fails. "inf" and "nan" do
        // pass here, so the parser has to catch them.
        if (error != std::errc() || stop != last)
            return false;
        numbers.push_back(value);
        i = end;
    }
    return true;
}

MeasurementResult failure(MeasurementProblem problem, int line)
{
    MeasurementResult result;
    result.problem = problem;
    result.line = line;
    return result;
}

} // namespace

MeasurementResult ParseMeasurement(std::string_view text)
{
    if (text.size() > MEASUREMENT_MAX_BYTES)
        return failure(MeasurementProblem::TooLarge, 0);
    // Left in place, the mark would spoil the first field, and a first point on that line would be
    // skipped as a column title.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    MeasurementResult result;
    Measurement &m = result.measurement;
    std::vector<double> numbers;
    int lineNumber = 0;
    bool withPhase = false;
    while (!text.empty()) {
        // Without a final newline find gives npos; the two min calls then take the rest as the
        // line and leave the text empty.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank and comment lines are skipped, so the number matches the one an
        // editor shows.
        ++lineNumber;

        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        if (line[0] == '*' || line[0] == '#' || line[0] == ';')
            continue;
        // Columns past the third are not used but must still be numbers: "100 5 0 0.9" is a point,
        // "100 5 0 x" is not.
        const bool isPoint = splitNumbers(line, numbers) && numbers.size() >= 2;
        if (!isPoint) {
            if (m.frequency.empty())
                continue; // column titles above the first point
            return failure(MeasurementProblem::NotAPoint, lineNumber);
        }
        if (m.frequency.size() == MEASUREMENT_MAX_POINTS)
            return failure(MeasurementProblem::TooLarge, lineNumber);
        const double hz = numbers[0], db = numbers[1];
        // The negated comparisons also catch NaN, for which every ordering test is false. Equal
        // neighbours are refused because LevelAt divides by the logarithm of their ratio, which
        // would be zero.
        if (!(hz > 0) || !std::isfinite(hz) || (!m.frequency.empty() && !(hz > m.frequency.back())))
            return failure(MeasurementProblem::BadFrequency, lineNumber);
        if (hz < MEASUREMENT_LOWEST_HZ || hz > MEASUREMENT_HIGHEST_HZ)
            return failure(MeasurementProblem::FrequencyOutOfRange, lineNumber);
        if (!(std::abs(db) <= LEVEL_LIMIT))
            return failure(MeasurementProblem::BadLevel, lineNumber);
        // The phase column counts when the first point has one; a later point without it is
        // read as 0°.
        if (m.frequency.empty())
            withPhase = numbers.size() >= 3;
        double phase = 0;
        if (withPhase && numbers.size() >= 3) {
            phase = numbers[2];
            if (!(std::abs(phase) <= LEVEL_LIMIT * 100))
                return failure(MeasurementProblem::BadLevel, lineNumber);
        }
        m.frequency.push_back(hz);
        m.level.push_back(db);
        // Phase is stored for every point or for none, so the array is either empty or as long as
        // the frequencies.
        if (withPhase)
            m.phase.push_back(phase);
    }
    if (m.frequency.size() < 2)
        return failure(MeasurementProblem::TooFewPoints, 0);
    return result;
}

MeasurementResult ReadMeasurementFile(const std::filesystem::path &file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return failure(MeasurementProblem::CannotRead, 0);
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return failure(MeasurementProblem::CannotRead, 0);
    if (size > MEASUREMENT_MAX_BYTES)
        return failure(MeasurementProblem::TooLarge, 0);
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // A file that shrank since it was measured fails here. An empty one reads no bytes and ends as
    // TooFewPoints.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return failure(MeasurementProblem::CannotRead, 0);
    return ParseMeasurement(text);
}

std::string MeasurementProblemText(const MeasurementResult &result)
{
    const std::string line = "line " + std::to_string(result.line) + " ";
    switch (result.problem) {
    case MeasurementProblem::None:
        return "";
    case MeasurementProblem::CannotRead:
        return "the file cannot be read";
    case MeasurementProblem::TooLarge:
        return "the file is too large for a measurement";
    case MeasurementProblem::NotAPoint:
        return line + "is not a frequency and a level";
    case MeasurementProblem::BadFrequency:
        return line + "has a frequency that is not above the one before";
    case MeasurementProblem::FrequencyOutOfRange:
        return line + "has a frequency outside 1 Hz to 100 kHz";
    case MeasurementProblem::BadLevel:
        return line + "has a level that is not a number of decibels";
    case MeasurementProblem::TooFewPoints:
        return "the file holds fewer than two points";
    }
    return "";
}

double LevelAt(const Measurement &m, double hz)
{
    if (m.frequency.empty())
        return 0.0;
    // Negated so that NaN also ends here. Together with the next test this keeps upper_bound
    // strictly inside the array, so both i - 1 and i are valid.
    if (!(hz > m.frequency.front()))
        return m.level.front();
    if (!(hz < m.frequency.back()))
        return m.level.back();
    const auto above = std::upper_bound(m.frequency.begin(), m.frequency.end(), hz);
    const size_t i = static_cast<size_t>(above - m.frequency.begin());
    const double f0 = m.frequency[i - 1], f1 = m.frequency[i];
    // With 0 dB at 100 Hz and 6 dB at 400 Hz, 200 Hz gives t = 0.5 and so 3 dB.
    const double t = std::log(hz / f0) / std::log(f1 / f0);
    return m.level[i - 1] + t * (m.level[i] - m.level[i - 1]);
}

double MedianLevel(const Measurement &m, double lo, double hi)
{
    std::vector<double> levels;
    for (size_t i = 0; i < m.Size(); ++i) {
        if (m.frequency[i] >= lo && m.frequency[i] <= hi)
            levels.push_back(m.level[i]);
    }
    if (levels.empty())
        return LevelAt(m, std::sqrt(lo * hi));
    const size_t middle = levels.size() / 2;
    // Only the middle element needs its sorted place; nothing before it is greater.
    std::nth_element(levels.begin(), levels.begin() + middle, levels.end());
    if (levels.size() % 2 == 1)
        return levels[middle];
    const double upper = levels[middle];
    // With an even count the other middle value is the largest of the front part: 1, 3, 5, 9 gives
    // upper 5, lower 3 and a median of 4.
    const double lower = *std::max_element(levels.begin(), levels.begin() + middle);
    return (lower + upper) / 2;
}
