// Speaker distances to delays.
#include "tuning/SpeakerDistances.h"

#include "device/ValueTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// At 48 samples per millisecond one step is about 20.83 µs, so rounding to a whole sample moves a
// delay by at most about 10.4 µs.
constexpr double SAMPLES_PER_MS = 48.0;

// Zero counts as a distance, which is why an output left out is an empty optional and not 0.
bool isDistance(double cm)
{
    return std::isfinite(cm) && cm >= 0;
}

std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

double SpeedOfSound(double celsius)
{
    // Over the accepted temperatures this stays between 307.06 m/s at -40 °C and 367.66 m/s at 60
    // °C, so ComputeDelays never divides by zero.
    return 331.3 + 0.606 * celsius;
}

int DistanceDelays::First(DelayStatus status) const
{
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        if (speakers[size_t(c)].status == status)
            return c;
    return -1;
}

bool DistanceDelays::Applicable() const
{
    // Statuses are set even when the temperature is refused, so Ready alone does not prove that a
    // delay was computed. Outputs left out do not block the rest.
    return temperatureTaken && First(DelayStatus::Ready) >= 0 && First(DelayStatus::BadDistance) < 0 &&
           First(DelayStatus::BeyondLimit) < 0;
}

DistanceDelays ComputeDelays(const SpeakerDistances &centimetres, double celsius)
{
    DistanceDelays result;
    // Lies below every accepted distance, so the first Ready speaker replaces it. With no Ready
    // speaker it stays -1, but the second loop then skips every channel.
    double farthest = -1;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        const std::optional<double> &d = centimetres[size_t(c)];
        SpeakerDelay &speaker = result.speakers[size_t(c)];
        if (!d)
            speaker.status = DelayStatus::LeftOut;
        else if (!isDistance(*d))
            speaker.status = DelayStatus::BadDistance;
        else {
            speaker.status = DelayStatus::Ready;
            farthest = std::max(farthest, *d);
        }
    }
    // The comparison is written so that a not-a-number temperature is refused as well.
    result.temperatureTaken = celsius >= AIR_TEMPERATURE_MIN && celsius <= AIR_TEMPERATURE_MAX;
    if (!result.temperatureTaken)
        return result;
    result.speedOfSound = SpeedOfSound(celsius);

    const double cmPerMs = result.speedOfSound / 10.0; // m/s -> cm/ms
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        SpeakerDelay &speaker = result.speakers[size_t(c)];
        if (speaker.status != DelayStatus::Ready)
            continue;
        // Example at 20 °C: 343.42 m/s is 34.342 cm/ms. With the farthest speaker at 300 cm, one
        // at 200 cm gets 100 / 34.342 = 2.912 ms, or 139.77 samples, stored as 140 with an error
        // of about +4.8 µs.
        speaker.milliseconds = (farthest - *centimetres[size_t(c)]) / cmPerMs;
        // Decided before any conversion to an integer, so that a huge distance cannot overflow.
        const double samples = speaker.milliseconds * SAMPLES_PER_MS;
        // The half matches lround below, which rounds halves up here: anything under this bound
        // rounds to DELAY_SAMPLES_MAX at most. A refused delay keeps its milliseconds.
        if (samples >= DELAY_SAMPLES_MAX + 0.5) {
            speaker.status = DelayStatus::BeyondLimit;
            continue;
        }
        speaker.samples = int(std::lround(samples));
        speaker.errorMicroseconds = (speaker.samples - samples) * 1000.0 / SAMPLES_PER_MS;
    }
    return result;
}

std::optional<double> ParseDecimal(std::string_view text)
{
    // A copy, because the commas are replaced in place and the view's text must not change.
    std::string number(trimmed(text));
    if (number.empty() || number.size() > 64)
        return std::nullopt;
    for (char &c : number)
        if (c == ',')
            c = '.';
    // from_chars takes no leading '+', which people do type.
    std::string_view digits(number);
    // The emptiness check above makes front() valid. A lone "+" leaves no digits, which from_chars
    // reports as an error.
    if (digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing text, as in "12cm" or "1.234.5". from_chars also accepts
    // "inf" and "nan", hence the finite check.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatDecimal(double value, int decimals)
{
    char buffer[400]; // the longest fixed form of a double
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return {};
    std::string text(buffer, end);
    if (text.find('.') != std::string::npos) {
        // Zeros are dropped only behind a point, so "100" stays whole while "12.50" becomes "12.5"
        // and "120.00" becomes "120".
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A small negative such as -0.001 at two decimals prints as "-0.00", which the trimming turns
    // into "-0".
    if (text == "-0")
        text = "0";
    return text;
}

std::string FormatDistanceSetting(const SpeakerDistances &centimetres)
{
    std::string text;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        if (c > 0)
            text += ',';
        const std::optional<double> &d = centimetres[size_t(c)];
        // A refused distance is written as an empty field, so it reads back as left out.
        if (d && isDistance(*d))
            text += FormatDecimal(*d, 2);
    }
    return text;
}

SpeakerDistances ParseDistanceSetting(std::string_view text)
{
    SpeakerDistances distances{};
    for (int c = 0; c < CHANNEL_COUNT && !text.empty(); ++c) {
        const size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        // Without another comma the field is the whole rest, and emptying the text ends the loop.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Only '.' is the decimal point here: a comma separates the fields.
        const std::optional<double> d = ParseDecimal(field);
        if (d && isDistance(*d))
            distances[size_t(c)] = d;
    }
    return distances;
}

double ParseTemperatureSetting(std::string_view text)
{
    const std::optional<double> t = ParseDecimal(text);
    // ParseDecimal returns finite numbers only, so these two comparisons need no not-a-number
    // case.
    if (!t || *t < AIR_TEMPERATURE_MIN || *t > AIR_TEMPERATURE_MAX)
        return DEFAULT_AIR_TEMPERATURE;
    return *t;
}
