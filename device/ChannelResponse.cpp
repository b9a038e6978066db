/*
 * Computes the level in dB that a channel's filters give at a frequency. Each crossover side and
 * each band is turned into the coefficients of a second-order section, whose level is evaluated
 * directly; the levels are then added, which equals multiplying the gains. Settings that are
 * switched off or out of range add 0 dB. Nothing is kept between calls, so the coefficients are
 * worked out again for each frequency.
 */
#include "device/ChannelResponse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// |H(e^jω)|² of a normalised section in terms of φ = sin²(ω/2), which keeps its precision far
// below a high-pass corner where the expanded form in cos ω cancels.
struct Section {
    double b0, b1, b2, a1, a2;

    Section(double b0_, double b1_, double b2_, double a0, double a1_, double a2_)
        : b0(b0_ / a0), b1(b1_ / a0), b2(b2_ / a0), a1(a1_ / a0), a2(a2_ / a0)
    {
    }

    double Db(double hz) const
    {
        const double halfSine = std::sin(std::numbers::pi * hz / RESPONSE_SAMPLE_RATE);
        const double phi = halfSine * halfSine;
        const double bSum = b0 + b1 + b2, aSum = 1 + a1 + a2;
        const double num = bSum * bSum - 4 * (b0 * b1 + 4 * b0 * b2 + b1 * b2) * phi + 16 * b0 * b2 * phi * phi;
        const double den = aSum * aSum - 4 * (a1 + 4 * a2 + a1 * a2) * phi + 16 * a2 * phi * phi;
        // Written as negated comparisons so that a value that is not a number is caught too and
        // the logarithm gets only positive operands.
        if (!(num > 0) || !(den > 0))
            return num > 0 ? 0.0 : -300.0; // a zero of the section: far below anything drawn
        return 10 * std::log10(num / den);
    }
};

double omega(double hz)
{
    return 2 * std::numbers::pi * hz / RESPONSE_SAMPLE_RATE;
}

} // namespace

double BandResponseDb(const BandSetting &band, double hz)
{
    if (band.gain == 0 || !(band.q > 0) || !(band.frequency > 0) || !std::isfinite(band.gain))
        return 0.0;
    // The square root of the linear gain: it multiplies alpha above and divides it below, so the
    // ratio at the band's frequency is a². A gain of 6 gives a = 1.413 and a² = 1.995, which is 6
    // dB.
    const double a = std::pow(10.0, band.gain / 40.0);
    const double w0 = omega(band.frequency);
    const double cosW0 = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * band.q);
    return Section(1 + alpha * a, -2 * cosW0, 1 - alpha * a, 1 + alpha / a, -2 * cosW0, 1 - alpha / a).Db(hz);
}

// alpha is sinW0 / 2Q. FILTER_BESSEL gives 0.866 · sinW0 (Q 0.577); FILTER_LINKWITZ and the
// default both come to 0.707 · sinW0 (Q 0.707).
double CrossoverAlpha(int type, double sinW0)
{
    switch (type) {
    case FILTER_BESSEL:
        return sinW0 / (2 / std::sqrt(3.0));
    case FILTER_LINKWITZ:
        return 0.5 * sinW0 / std::sqrt(0.5);
    default:
        return sinW0 / (2 / std::sqrt(2.0));
    }
}

double CrossoverResponseDb(const CrossoverSetting &crossover, double hz)
{
    const auto setting = SplitFilterCode(crossover.code);
    if (!setting || setting->slope == SLOPE_OFF)
        return 0.0;
    if (!(crossover.corner > DEFAULT_HIGH_PASS_CORNER) || !(crossover.corner < DEFAULT_LOW_PASS_CORNER))
        return 0.0;
    const double w0 = omega(crossover.corner);
    const double sinW0 = std::sin(w0), cosW0 = std::cos(w0);
    const double alpha = CrossoverAlpha(setting->type, sinW0);
    const double a0 = 1 + alpha, a1 = -2 * cosW0, a2 = 1 - alpha;
    const Section section = setting->lowPass ? Section((1 - cosW0) / 2, 1 - cosW0, (1 - cosW0) / 2, a0, a1, a2)
                                             : Section((1 + cosW0) / 2, -(1 + cosW0), (1 + cosW0) / 2, a0, a1, a2);
    // One section falls by 12 dB per octave, and other slopes scale its dB value: at 24, a level
    // of -3 dB at the corner becomes -6 dB.
    return section.Db(hz) * SLOPE_DB_PER_OCTAVE[setting->slope] / 12.0;
}

double ResponseDb(const ChannelFilters &filters, double hz)
{
    double sum = CrossoverResponseDb(filters.highPass, hz) + CrossoverResponseDb(filters.lowPass, hz);
    for (const BandSetting &band : filters.bands)
        sum += BandResponseDb(band, hz);
    return sum;
}

// With spans of different lengths the shorter one decides; any further elements of out keep their
// values.
void ResponseDb(const ChannelFilters &filters, std::span<const double> hz, std::span<double> out)
{
    const size_t n = std::min(hz.size(), out.size());
    for (size_t i = 0; i < n; ++i)
        out[i] = ResponseDb(filters, hz[i]);
}
