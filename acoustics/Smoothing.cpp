#include "acoustics/Smoothing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<double> LogFrequencyGrid(double lo, double hi, int perOctave)
{
    if (!(lo > 0) || !std::isfinite(lo) || perOctave < 1)
        return {};
    if (!(hi > lo) || !std::isfinite(hi))
        return {lo};
    const double octaves = std::log2(hi / lo);
    const size_t steps = static_cast<size_t>(std::ceil(octaves * perOctave - 1e-9));
    std::vector<double> hz(steps + 1);
    for (size_t k = 0; k < steps; ++k)
        hz[k] = lo * std::exp2(octaves * static_cast<double>(k) / static_cast<double>(steps));
    hz[steps] = hi;
    return hz;
}

namespace {

constexpr double NEPERS_PER_DB = std::numbers::ln10 / 10.0; // power ratio exponent per decibel

// The mean of 10^(L/10) relative to a reference level over a stretch where L runs straight from
// l0 to l1: the logarithmic mean of the two ends' powers.
double meanPower(double l0, double l1)
{
    const double p0 = std::exp(l0 * NEPERS_PER_DB), p1 = std::exp(l1 * NEPERS_PER_DB);
    const double exponent = (l1 - l0) * NEPERS_PER_DB;
    if (std::abs(exponent) < 1e-6)
        return (p0 + p1) / 2;
    return (p1 - p0) / exponent;
}

} // namespace

std::vector<double> SmoothedLevels(const Measurement &m, int fraction, std::span<const double> hz)
{
    std::vector<double> out(hz.size());
    const size_t n = std::min(m.frequency.size(), m.level.size());
    if (fraction <= 0 || n < 2) {
        for (size_t k = 0; k < hz.size(); ++k)
            out[k] = LevelAt(m, hz[k]);
        return out;
    }

    // Octaves, and levels relative to the highest so that no power overflows.
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = std::log2(m.frequency[i]);
    const double top = *std::max_element(m.level.begin(), m.level.begin() + static_cast<std::ptrdiff_t>(n));
    const double half = 0.5 / fraction;

    for (size_t k = 0; k < hz.size(); ++k) {
        const double centre = std::log2(hz[k]);
        if (!(centre > x.front()) || !(centre < x.back())) {
            out[k] = LevelAt(m, hz[k]);
            continue;
        }
        const double a = std::max(centre - half, x.front()), b = std::min(centre + half, x.back());
        // The segment holding a, then every segment up to b.
        size_t i = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), a) - x.begin()) - 1;
        i = std::min(i, n - 2);
        double energy = 0;
        for (; i + 1 < n && x[i] < b; ++i) {
            const double x0 = x[i], x1 = x[i + 1];
            const double l0 = m.level[i] - top, l1 = m.level[i + 1] - top;
            const double s = std::max(a, x0), t = std::min(b, x1);
            if (!(t > s))
                continue;
            const double slope = (l1 - l0) / (x1 - x0);
            energy += (t - s) * meanPower(l0 + slope * (s - x0), l0 + slope * (t - x0));
        }
        const double mean = energy / (b - a);
        out[k] = mean > 0 ? top + 10 * std::log10(mean) : LevelAt(m, hz[k]);
    }
    return out;
}
