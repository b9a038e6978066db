// Second-order sections of the response graph, after the Audio EQ Cookbook (HPF, LPF,
// peakingEQ), evaluated column by column into pixel offsets.
#include "controls/FilterResponse.h"

#include "device/ChannelResponse.h"
#include "device/ValueTables.h"

#include <algorithm>
#include <cmath>

namespace {

// |H| of a section through the single-precision steps the graph has always drawn with:
// |H|² at double precision rounded to float, its square root rounded to float, and the
// base-10 logarithm of that rounded to float.
struct Section {
    double b0, b1, b2, a1, a2; // divided by a0

    Section(double b0_, double b1_, double b2_, double a0, double a1_, double a2_)
        : b0(b0_ / a0), b1(b1_ / a0), b2(b2_ / a0), a1(a1_ / a0), a2(a2_ / a0)
    {
    }

    // log10|H| at the column whose sin²(ω/2) is phi. The squared magnitude is taken in the
    // cookbook's form in phi, which keeps double precision where the section barely passes
    // anything (a high-pass far below its corner); expanding |b0·z² + b1·z + b2|² into cos ω
    // and cos 2ω cancels terms of size 8 down to ω⁴ there and loses five digits.
    float Log10Magnitude(double phi) const
    {
        const double bSum = b0 + b1 + b2, aSum = 1 + a1 + a2;
        const double num = bSum * bSum - 4 * (b0 * b1 + 4 * b0 * b2 + b1 * b2) * phi + 16 * b0 * b2 * phi * phi;
        const double den = aSum * aSum - 4 * (a1 + 4 * a2 + a1 * a2) * phi + 16 * a2 * phi * phi;
        const float squared = static_cast<float>(num / den);
        const float magnitude = static_cast<float>(std::sqrt(static_cast<double>(squared)));
        return static_cast<float>(std::log10(static_cast<double>(magnitude)));
    }
};

} // namespace

int FilterResponse::SlopeMultiplier(int code)
{
    const auto setting = SplitFilterCode(code);
    if (!setting)
        return 0;
    return SLOPE_DB_PER_OCTAVE[setting->slope] * 10 / 6;
}

void FilterResponse::SetPlot(const ScopeGeometry &plot)
{
    plot_ = plot;
    width_ = plot.Width();
    height_ = plot.Height();
    rows_.assign(static_cast<size_t>(POINT_COUNT) * width_, 0.0);
    pointCurve_.assign(width_, 0);
    sumCurve_.assign(width_, 0);
    columnPhi_.resize(width_);
    for (int i = 0; i < width_; ++i) {
        const double halfSine = std::sin(omega(plot_.ColumnFrequency(i)) / 2);
        columnPhi_[i] = halfSine * halfSine;
    }
}

bool FilterResponse::CrossoverOff(int k) const
{
    const int code = k == HIGH_PASS_POINT ? highPassCode : lowPassCode;
    if (SlopeMultiplier(code) == 0) // "OFF" codes and codes that are no filter
        return true;
    const FilterSetting setting = *SplitFilterCode(code);
    // The corner belongs to the code's side, whichever row holds the code: a low-pass code in
    // the high-pass register still turns at the low-pass point.
    const ResponsePoint &point = points[setting.lowPass ? LOW_PASS_POINT : HIGH_PASS_POINT];
    const double lowest = setting.lowPass ? lowPassLowest : highPassLowest;
    const double highest = setting.lowPass ? lowPassHighest : highPassHighest;
    // A corner parked at either end of the axis counts as off.
    return point.frequency <= lowest || point.frequency >= highest;
}

void FilterResponse::crossoverSection(int k, double *row) const
{
    if (CrossoverOff(k)) {
        std::fill(row, row + width_, 0.0);
        return;
    }
    const int code = k == HIGH_PASS_POINT ? highPassCode : lowPassCode;
    const FilterSetting setting = *SplitFilterCode(code);
    const int multiplier = SlopeMultiplier(code);
    const ResponsePoint &point = points[setting.lowPass ? LOW_PASS_POINT : HIGH_PASS_POINT];

    const double w0 = omega(plot_.ColumnFrequency(point.x));
    const double sinW0 = std::sin(w0);
    const double cosW0 = std::cos(w0);
    const double alpha = CrossoverAlpha(setting.type, sinW0);
    const double a0 = 1 + alpha, a1 = -2 * cosW0, a2 = 1 - alpha;
    const Section section = setting.lowPass ? Section((1 - cosW0) / 2, 1 - cosW0, (1 - cosW0) / 2, a0, a1, a2)
                                            : Section((1 + cosW0) / 2, -(1 + cosW0), (1 + cosW0) / 2, a0, a1, a2);

    for (int i = 0; i < width_; ++i) {
        const double lg = section.Log10Magnitude(columnPhi_[i]);
        row[i] = lg * multiplier * height_ * -10.0 / ScopeGeometry::GAIN_RANGE;
    }
}

void FilterResponse::bandSection(int k, double *row) const
{
    const ResponsePoint &point = points[k];
    // The gain the marker's row reads, truncated (not the rounded gain a drag reports).
    const int gain = static_cast<int>(std::trunc(plot_.RowGainExact(point.y)));
    // 0 dB is unity whatever the Q (b and a coincide); a Q that is not positive has no section.
    if (gain == 0 || !(point.q > 0)) {
        std::fill(row, row + width_, 0.0);
        return;
    }

    const double a = std::pow(10.0, gain / 400.0); // A = 10^(dB / 40), the gain in tenths
    const double w0 = omega(plot_.ColumnFrequency(point.x));
    const double cosW0 = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * point.q);
    const Section section(1 + alpha * a, -2 * cosW0, 1 - alpha * a, 1 + alpha / a, -2 * cosW0, 1 - alpha / a);

    for (int i = 0; i < width_; ++i) {
        const double lg = section.Log10Magnitude(columnPhi_[i]);
        row[i] = 20 * lg * height_ * -10.0 / ScopeGeometry::GAIN_RANGE;
    }
}

void FilterResponse::CalcPointCurve(int k)
{
    if (k < 0 || k >= POINT_COUNT || width_ == 0)
        return;
    double *row = rows_.data() + static_cast<size_t>(k) * width_;
    if (k < FIRST_BAND_POINT)
        crossoverSection(k, row);
    else
        bandSection(k, row);

    // The sum stays in pixels at full precision; only the drawn curves are truncated.
    for (int i = 0; i < width_; ++i) {
        double sum = 0;
        for (int r = 0; r < POINT_COUNT; ++r)
            sum += rows_[static_cast<size_t>(r) * width_ + i];
        // A value that is not a number draws on the 0 dB line, so a degenerate section cannot
        // make the conversion undefined.
        pointCurve_[i] = ScopeGeometry::Pixels(row[i]);
        sumCurve_[i] = ScopeGeometry::Pixels(sum);
    }
}

void FilterResponse::CalcAllCurves()
{
    for (int k = 0; k < POINT_COUNT; ++k)
        CalcPointCurve(k);
}
