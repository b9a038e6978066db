#include "acoustics/EqualiserFit.h"

#include "acoustics/Smoothing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>

namespace {

// 10·log10(x) = DB_PER_NEPER · ln x
constexpr double DB_PER_NEPER = 10.0 / std::numbers::ln10;
// The overlay's normalisation: the median level over this band.
constexpr double NORMALISE_LOW_HZ = 200;
constexpr double NORMALISE_HIGH_HZ = 2000;
// Free bands may sit from an octave below the range to an octave above it.
constexpr double BAND_REACH = 2.0;
// Descent passes are few in practice (tens); the cap only bounds a pathological case.
constexpr int DESCENT_PASS_LIMIT = 1000;

bool within(double value, double lo, double hi)
{
    return value >= lo && value <= hi; // false for NaN
}

bool usable(const Measurement &m)
{
    if (m.frequency.size() != m.level.size() || m.frequency.size() < 2)
        return false;
    for (size_t i = 0; i < m.frequency.size(); ++i) {
        const double hz = m.frequency[i];
        if (!within(hz, MEASUREMENT_LOWEST_HZ, MEASUREMENT_HIGHEST_HZ) || (i > 0 && !(hz > m.frequency[i - 1])) ||
            !std::isfinite(m.level[i]))
            return false;
    }
    return true;
}

FitStatus checkOptions(const FitOptions &o)
{
    if (!within(o.lowHz, 1, RESPONSE_SAMPLE_RATE / 2) || !within(o.highHz, 1, RESPONSE_SAMPLE_RATE / 2) ||
        !(o.lowHz < o.highHz) || o.smoothing < 0 || o.smoothing > 48 || !within(o.maxBoostDb, 0, BAND_GAIN_LIMIT) ||
        !within(o.maxCutDb, -BAND_GAIN_LIMIT, 0) || !within(o.maxQ, Q_STEPS.front(), Q_STEPS.back()))
        return FitStatus::BadOptions;
    const FitTarget &t = o.target;
    switch (t.kind) {
    case FitTargetKind::Flat:
        return FitStatus::Done;
    case FitTargetKind::HouseCurve:
        return within(t.tiltDbPerOctave, -6, 6) && within(t.shelfDb, -20, 20) && within(t.shelfCornerHz, 20, 2000)
                   ? FitStatus::Done
                   : FitStatus::BadTarget;
    case FitTargetKind::File:
        return usable(t.curve) ? FitStatus::Done : FitStatus::BadTarget;
    }
    return FitStatus::BadTarget;
}

// ---------------------------------------------------------------------------------------------
// Band sections on the grid

// |H|² of a second-order section as num/den, each a quadratic in φ = sin²(ω/2), the form the
// response graph evaluates.
struct Section {
    double n0, n1, n2, d0, d1, d2;

    double Db(double phi) const
    {
        const double num = n0 + phi * (n1 + phi * n2);
        const double den = d0 + phi * (d1 + phi * d2);
        if (!(num > 0) || !(den > 0))
            return num > 0 ? 0.0 : -300.0;
        return DB_PER_NEPER * std::log(num / den);
    }
};

// A second-order section's coefficients, or their derivatives along one parameter.
struct Biquad {
    double b0, b1, b2, a0, a1, a2;
};

// The section's quadratics from its coefficients.
Section quadratics(const Biquad &q)
{
    const double bSum = q.b0 + q.b1 + q.b2, aSum = q.a0 + q.a1 + q.a2;
    return {bSum * bSum, -4 * (q.b0 * q.b1 + 4 * q.b0 * q.b2 + q.b1 * q.b2), 16 * q.b0 * q.b2,
            aSum * aSum, -4 * (q.a0 * q.a1 + 4 * q.a0 * q.a2 + q.a1 * q.a2), 16 * q.a0 * q.a2};
}

// The derivatives of the quadratics' coefficients where the section's change by d.
Section quadraticsSlope(const Biquad &q, const Biquad &d)
{
    auto slope = [](double x0, double x1, double x2, double d0, double d1, double d2) {
        return std::array<double, 3>{2 * (x0 + x1 + x2) * (d0 + d1 + d2),
                                     -4 * (d0 * x1 + x0 * d1 + 4 * (d0 * x2 + x0 * d2) + d1 * x2 + x1 * d2),
                                     16 * (d0 * x2 + x0 * d2)};
    };
    const auto n = slope(q.b0, q.b1, q.b2, d.b0, d.b1, d.b2);
    const auto m = slope(q.a0, q.a1, q.a2, d.a0, d.a1, d.a2);
    return {n[0], n[1], n[2], m[0], m[1], m[2]};
}

// A peaking band after the Audio EQ Cookbook; a is 10^(gain/40), and a = 1 gives num = den.
Biquad peakingBiquad(double cosW0, double sinW0, double q, double a)
{
    const double alpha = sinW0 / (2 * q);
    return {1 + alpha * a, -2 * cosW0, 1 - alpha * a, 1 + alpha / a, -2 * cosW0, 1 - alpha / a};
}

Section peaking(double cosW0, double sinW0, double q, double a)
{
    return quadratics(peakingBiquad(cosW0, sinW0, q, a));
}

double omega(double hz)
{
    return 2 * std::numbers::pi * hz / RESPONSE_SAMPLE_RATE;
}

// A band in the continuous search: log2 of its frequency and Q, and its gain.
struct Band {
    double octave = 0;
    double logQ = 0;
    double gain = 0;

    double &operator[](int i) { return i == 0 ? octave : (i == 1 ? logQ : gain); }
    double operator[](int i) const { return i == 0 ? octave : (i == 1 ? logQ : gain); }
    Section section() const
    {
        const double w0 = omega(std::exp2(octave));
        return peaking(std::cos(w0), std::sin(w0), std::exp2(logQ), std::pow(10.0, gain / 40));
    }
    // The section, and the derivatives of its quadratics along octave, logQ and gain.
    std::array<Section, 4> sectionWithSlopes() const
    {
        const double w0 = omega(std::exp2(octave)), dw0 = w0 * std::numbers::ln2;
        const double c = std::cos(w0), s = std::sin(w0), q = std::exp2(logQ), a = std::pow(10.0, gain / 40);
        const double alpha = s / (2 * q);
        const Biquad section = peakingBiquad(c, s, q, a);
        // How the coefficients move with alpha, a and cos w0.
        auto along = [&](double dAlpha, double dA, double dCos) {
            const double db0 = dAlpha * a + alpha * dA, da0 = dAlpha / a - alpha * dA / (a * a);
            return quadraticsSlope(section, {db0, -2 * dCos, -db0, da0, -2 * dCos, -da0});
        };
        return {quadratics(section), along(c * dw0 / (2 * q), 0, -s * dw0), along(-alpha * std::numbers::ln2, 0, 0),
                along(0, a * std::numbers::ln10 / 40, 0)};
    }
};

// A band on the tables: indexes into FREQUENCY_STEPS and Q_STEPS, gain in tenths of a dB.
struct StepBand {
    int f = 0;
    int q = 0;
    int g = 0;
    bool operator==(const StepBand &) const = default;
};

struct Limits {
    int fLow = FREQUENCY_STEP_FIRST_BAND, fHigh = FREQUENCY_STEP_LAST; // frequency entries
    int qLow = 0, qHigh = Q_STEP_COUNT - 2;                            // Q entries
    int gLow = 0, gHigh = 0;                                           // gain tenths

    Band lower() const { return {std::log2(FREQUENCY_STEPS[fLow]), std::log2(Q_STEPS[qLow]), gLow / 10.0}; }
    Band upper() const { return {std::log2(FREQUENCY_STEPS[fHigh]), std::log2(Q_STEPS[qHigh]), gHigh / 10.0}; }
};

// Nearest entries within the limits.
StepBand snap(const Band &b, const Limits &limits)
{
    const double gain = std::isfinite(b.gain) ? std::clamp(b.gain * 10, limits.gLow - 1.0, limits.gHigh + 1.0) : 0;
    return {std::clamp(NearestBandFrequencyStep(std::exp2(b.octave)), limits.fLow, limits.fHigh),
            std::clamp(NearestQStep(std::exp2(b.logQ)), limits.qLow, limits.qHigh),
            std::clamp(static_cast<int>(std::lround(gain)), limits.gLow, limits.gHigh)};
}

BandSetting setting(const StepBand &b)
{
    return {FREQUENCY_STEPS[static_cast<size_t>(b.f)], b.g / 10.0, Q_STEPS[static_cast<size_t>(b.q)]};
}

// Solves a·x = b for a symmetric positive definite a (n·n, row major) by Cholesky; false when a
// is not positive definite.
bool solveCholesky(std::vector<double> a, std::vector<double> &x, size_t n)
{
    for (size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (size_t k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        if (!(d > 0))
            return false;
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (size_t i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (size_t k = 0; k < j; ++k)
                s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / d;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        double s = x[i];
        for (size_t k = 0; k < i; ++k)
            s -= a[i * n + k] * x[k];
        x[i] = s / a[i * n + i];
    }
    for (size_t i = n; i-- > 0;) {
        double s = x[i];
        for (size_t k = i + 1; k < n; ++k)
            s -= a[k * n + i] * x[k];
        x[i] = s / a[i * n + i];
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The search

// How much the excess of the bands' sum over the limits weighs at a point, against its squared
// deviation from the goal: enough that the search ends within a few thousandths of a dB of the
// limits.
constexpr double LIMIT_WEIGHT = 1e5;

// The points the search works on, each with what the free bands should add up to there
// (counting in the deviation where counts is 1), and what they may add up to at the most and
// the least, in rising order.
struct SearchPoints {
    std::vector<double> hz, goal, counts, upper, lower;
};

class Search {
public:
    Search(SearchPoints points, const Limits &limits, const FitControl &control)
        : goal_(std::move(points.goal)), counts_(std::move(points.counts)), upper_(std::move(points.upper)),
          lower_(std::move(points.lower)), limits_(limits), control_(control), m_(points.hz.size())
    {
        const std::vector<double> &hz = points.hz;
        // The continuous search keeps half a gain step inside the limits, so that its bands
        // rounded to the tables still keep to them.
        innerUpper_ = upper_;
        innerLower_ = lower_;
        for (size_t i = 0; i < m_; ++i) {
            if (upper_[i] > 0)
                innerUpper_[i] = std::max(upper_[i] - ROUNDING_MARGIN, 0.0);
            if (lower_[i] < 0)
                innerLower_[i] = std::min(lower_[i] + ROUNDING_MARGIN, 0.0);
        }
        phi_.resize(m_);
        octave_.resize(m_);
        for (size_t i = 0; i < m_; ++i) {
            octave_[i] = std::log2(hz[i]);
            const double s = std::sin(std::numbers::pi * hz[i] / RESPONSE_SAMPLE_RATE);
            phi_[i] = s * s;
        }
        for (size_t f = 0; f < FREQUENCY_STEP_COUNT; ++f) {
            cosF_[f] = std::cos(omega(FREQUENCY_STEPS[f]));
            sinF_[f] = std::sin(omega(FREQUENCY_STEPS[f]));
        }
        for (int g = -GAIN_TENTHS; g <= GAIN_TENTHS; ++g)
            amplitude_[static_cast<size_t>(g + GAIN_TENTHS)] = std::pow(10.0, g / 400.0);
    }

    bool Cancelled()
    {
        if (!cancelled_ && control_.cancel && control_.cancel->load(std::memory_order_relaxed))
            cancelled_ = true;
        return cancelled_;
    }
    void Progress(double part)
    {
        if (control_.progress && part > reported_ && !cancelled_) {
            reported_ = part;
            control_.progress(part);
        }
    }

    // Bands placed one by one where they take most of the remaining deviation, refined
    // together after each; then each taken out in turn and the best band for what the others
    // leave put in its place when that ends closer. Ends early when another band would not
    // help. progressEnd: the part done at the end.
    std::vector<Band> Place(int count, double progressEnd);
    // Continuous bands rounded to the tables.
    std::vector<StepBand> Snap(const std::vector<Band> &bands) const
    {
        std::vector<StepBand> out;
        for (const Band &b : bands)
            out.push_back(snap(b, limits_));
        return out;
    }
    // Moves one table step at a time (a few at once along one axis) while the cost falls.
    void Descend(std::vector<StepBand> &bands, double progressStart);
    // The squared deviation from the goal over the grid, with the weighted excess over the
    // limits.
    double Cost(const std::vector<StepBand> &bands) const
    {
        std::vector<double> sum(m_, 0.0), r(m_);
        for (const StepBand &b : bands) {
            response(section(b), r.data());
            for (size_t i = 0; i < m_; ++i)
                sum[i] += r[i];
        }
        double cost = 0;
        for (size_t i = 0; i < m_; ++i)
            cost += pointCost(i, sum[i]);
        return cost;
    }

private:
    static constexpr int GAIN_TENTHS = 200;

    static constexpr double ROUNDING_MARGIN = 0.05;

    // How far a sum of the bands at point i lies beyond the limits (negative below them); inner:
    // the continuous search's limits.
    double excess(size_t i, double sum, bool inner = false) const
    {
        const double upper = inner ? innerUpper_[i] : upper_[i], lower = inner ? innerLower_[i] : lower_[i];
        return sum > upper ? sum - upper : (sum < lower ? sum - lower : 0.0);
    }
    double pointCost(size_t i, double sum, bool inner = false) const
    {
        const double d = sum - goal_[i], over = excess(i, sum, inner);
        return counts_[i] * d * d + LIMIT_WEIGHT * over * over;
    }
    Section section(const StepBand &b) const
    {
        return peaking(cosF_[static_cast<size_t>(b.f)], sinF_[static_cast<size_t>(b.f)],
                       Q_STEPS[static_cast<size_t>(b.q)], amplitude_[static_cast<size_t>(b.g + GAIN_TENTHS)]);
    }
    void response(const Section &s, double *out) const
    {
        for (size_t i = 0; i < m_; ++i)
            out[i] = s.Db(phi_[i]);
    }
    // The cost of a band added to others (the sum of the rest), given up once it reaches stop.
    double cost(const Section &s, const double *others, double stop) const
    {
        double total = 0;
        for (size_t i = 0; i < m_; ++i) {
            total += pointCost(i, others[i] + s.Db(phi_[i]));
            if ((i & 15) == 15 && total >= stop)
                return total;
        }
        return total;
    }
    std::vector<double> sumOf(const std::vector<Band> &bands) const
    {
        std::vector<double> sum(m_, 0.0), r(m_);
        for (const Band &b : bands) {
            response(b.section(), r.data());
            for (size_t i = 0; i < m_; ++i)
                sum[i] += r[i];
        }
        return sum;
    }
    Band clamp(Band b) const
    {
        const Band lo = limits_.lower(), hi = limits_.upper();
        for (int k = 0; k < 3; ++k)
            b[k] = std::clamp(b[k], lo[k], hi[k]);
        return b;
    }
    // Levenberg–Marquardt on the bands added to base (the sum of the bands that stay), within
    // the per-band limits, on the cost with the weighted excess. Returns the cost reached.
    double refine(std::vector<Band> &bands, const std::vector<double> &base, int iterations);
    // A first guess for a band at the extremum at grid index at of the deviation e.
    Band guess(const std::vector<double> &e, size_t at) const;
    // The one band that, added to base, helps most, tried at the largest extremes of what base
    // leaves; nothing when none helps.
    std::optional<Band> bestBand(const std::vector<double> &base);

    std::vector<double> goal_, counts_;
    std::vector<double> upper_, lower_, innerUpper_, innerLower_;
    Limits limits_;
    const FitControl &control_;
    size_t m_;
    std::vector<double> phi_;    // sin²(ω/2) of each grid frequency
    std::vector<double> octave_; // log2 of each grid frequency
    std::array<double, FREQUENCY_STEP_COUNT> cosF_{}, sinF_{};
    std::array<double, 2 * GAIN_TENTHS + 1> amplitude_{};
    bool cancelled_ = false;
    double reported_ = -1;
};

double Search::refine(std::vector<Band> &bands, const std::vector<double> &base, int iterations)
{
    const size_t nb = bands.size(), p = 3 * nb;
    std::vector<double> sum(m_), one(m_);
    auto evaluate = [&](const std::vector<Band> &set) {
        sum = base;
        for (const Band &band : set) {
            response(band.section(), one.data());
            for (size_t i = 0; i < m_; ++i)
                sum[i] += one[i];
        }
        double total = 0;
        for (size_t i = 0; i < m_; ++i)
            total += pointCost(i, sum[i], true);
        return total;
    };
    double cost = evaluate(bands);
    if (nb == 0)
        return cost;

    // Per point: the weight of its row (whether it counts, plus the limit's where the sum lies
    // beyond it) and the residual it pulls with.
    std::vector<double> weight(m_), pull(m_);
    std::vector<double> jacobian(p * m_), jtj(p * p), jtr(p), step(p);
    const Band lo = limits_.lower(), hi = limits_.upper();
    double lambda = 1e-3;
    for (int iteration = 0; iteration < iterations && !Cancelled(); ++iteration) {
        // The derivatives of each band's dB along its parameters: 10·log10 e times those of
        // ln num − ln den.
        for (size_t b = 0; b < nb; ++b) {
            const std::array<Section, 4> s = bands[b].sectionWithSlopes();
            double *column = &jacobian[3 * b * m_];
            for (size_t i = 0; i < m_; ++i) {
                const double phi = phi_[i];
                const double num = s[0].n0 + phi * (s[0].n1 + phi * s[0].n2);
                const double den = s[0].d0 + phi * (s[0].d1 + phi * s[0].d2);
                for (size_t k = 0; k < 3; ++k) {
                    const Section &d = s[k + 1];
                    const double dNum = d.n0 + phi * (d.n1 + phi * d.n2);
                    const double dDen = d.d0 + phi * (d.d1 + phi * d.d2);
                    column[k * m_ + i] = num > 0 && den > 0 ? DB_PER_NEPER * (dNum / num - dDen / den) : 0.0;
                }
            }
        }
        for (size_t i = 0; i < m_; ++i) {
            const double over = excess(i, sum[i], true);
            weight[i] = counts_[i] + (over != 0 ? LIMIT_WEIGHT : 0);
            pull[i] = counts_[i] * (sum[i] - goal_[i]) + LIMIT_WEIGHT * over;
        }
        for (size_t r = 0; r < p; ++r) {
            const double *cr = &jacobian[r * m_];
            double g = 0;
            for (size_t i = 0; i < m_; ++i)
                g += cr[i] * pull[i];
            jtr[r] = g;
            for (size_t c = 0; c <= r; ++c) {
                const double *cc = &jacobian[c * m_];
                double s = 0;
                for (size_t i = 0; i < m_; ++i)
                    s += weight[i] * cr[i] * cc[i];
                jtj[r * p + c] = jtj[c * p + r] = s;
            }
        }
        double largestDiagonal = 0;
        for (size_t r = 0; r < p; ++r)
            largestDiagonal = std::max(largestDiagonal, jtj[r * p + r]);
        const double floor = 1e-9 * largestDiagonal + 1e-12;

        bool improved = false;
        while (!improved && lambda < 1e10) {
            std::vector<double> a = jtj;
            for (size_t r = 0; r < p; ++r)
                a[r * p + r] += lambda * std::max(jtj[r * p + r], floor);
            for (size_t r = 0; r < p; ++r)
                step[r] = -jtr[r];
            if (!solveCholesky(std::move(a), step, p)) {
                lambda *= 4;
                continue;
            }
            std::vector<Band> trial = bands;
            for (size_t b = 0; b < nb; ++b)
                for (int k = 0; k < 3; ++k)
                    trial[b][k] = std::clamp(trial[b][k] + step[3 * b + static_cast<size_t>(k)], lo[k], hi[k]);
            const std::vector<double> kept = sum;
            const double trialCost = evaluate(trial);
            if (trialCost < cost) {
                improved = true;
                const double gained = cost - trialCost;
                bands = std::move(trial);
                cost = trialCost;
                lambda = std::max(lambda / 3, 1e-9);
                if (gained < 1e-10 * (cost + 1e-9))
                    return cost;
            } else {
                sum = kept;
                lambda *= 4;
            }
        }
        if (!improved)
            break;
    }
    return cost;
}

Band Search::guess(const std::vector<double> &e, size_t at) const
{
    const double peak = e[at];
    size_t left = at, right = at;
    while (left > 0 && std::abs(e[left - 1]) > std::abs(peak) / 2 && (e[left - 1] > 0) == (peak > 0))
        --left;
    while (right + 1 < m_ && std::abs(e[right + 1]) > std::abs(peak) / 2 && (e[right + 1] > 0) == (peak > 0))
        ++right;
    // Octaves between the half-gain points; the grid is even in log frequency.
    const double octaves = std::max<double>(right - left + 1, 2) / FIT_GRID_PER_OCTAVE;
    const double ratio = std::exp2(octaves);
    const double q = std::sqrt(ratio) / (ratio - 1);
    return clamp({octave_[at], std::log2(q), peak});
}

std::optional<Band> Search::bestBand(const std::vector<double> &base)
{
    constexpr size_t CANDIDATES = 8;
    std::vector<double> e(m_);
    double without = 0;
    for (size_t i = 0; i < m_; ++i) {
        e[i] = counts_[i] * (goal_[i] - base[i]);
        without += pointCost(i, base[i], true);
    }
    // The largest local extremes of e, tried one by one.
    std::vector<size_t> extremes;
    for (size_t i = 0; i < m_; ++i) {
        const double v = std::abs(e[i]);
        const bool sameLeft = i > 0 && (e[i - 1] > 0) == (e[i] > 0);
        const bool sameRight = i + 1 < m_ && (e[i + 1] > 0) == (e[i] > 0);
        if ((!sameLeft || v >= std::abs(e[i - 1])) && (!sameRight || v > std::abs(e[i + 1])))
            extremes.push_back(i);
    }
    std::sort(extremes.begin(), extremes.end(), [&](size_t a, size_t b) { return std::abs(e[a]) > std::abs(e[b]); });
    extremes.resize(std::min(extremes.size(), CANDIDATES));

    double bestCost = without;
    std::optional<Band> best;
    for (size_t at : extremes) {
        std::vector<Band> one{guess(e, at)};
        if (one[0].gain == 0)
            continue; // a limit of 0 dB on that side
        const double cost = refine(one, base, 25);
        if (cost < bestCost) {
            bestCost = cost;
            best = one[0];
        }
    }
    if (without - bestCost <= 1e-9 * (without + 1e-9))
        return std::nullopt;
    return best;
}

std::vector<Band> Search::Place(int count, double progressEnd)
{
    const std::vector<double> none(m_, 0.0);
    std::vector<Band> bands;
    for (int round = 0; round < count && !Cancelled(); ++round) {
        const std::optional<Band> best = bestBand(sumOf(bands));
        if (!best)
            break;
        bands.push_back(*best);
        refine(bands, none, 20);
        Progress(progressEnd * 0.6 * (round + 1) / count);
    }
    double cost = refine(bands, none, 200);
    for (size_t k = 0; k < bands.size() && !Cancelled(); ++k) {
        std::vector<Band> trial = bands;
        trial.erase(trial.begin() + static_cast<std::ptrdiff_t>(k));
        if (const std::optional<Band> other = bestBand(sumOf(trial)))
            trial.push_back(*other);
        const double trialCost = refine(trial, none, 60);
        if (trialCost < cost) {
            bands = std::move(trial);
            cost = trialCost;
        }
        Progress(progressEnd * (0.6 + 0.4 * (k + 1) / bands.size()));
    }
    Progress(progressEnd);
    return bands;
}

void Search::Descend(std::vector<StepBand> &bands, double progressStart)
{
    const size_t nb = bands.size();
    std::vector<std::vector<double>> resp(nb, std::vector<double>(m_));
    std::vector<double> sum(m_, 0.0), others(m_);
    for (size_t b = 0; b < nb; ++b) {
        response(section(bands[b]), resp[b].data());
        for (size_t i = 0; i < m_; ++i)
            sum[i] += resp[b][i];
    }
    // Every combination of one step along the three axes, and longer steps along one.
    std::vector<StepBand> moves;
    for (int f = -1; f <= 1; ++f)
        for (int q = -1; q <= 1; ++q)
            for (int g = -1; g <= 1; ++g)
                if (f || q || g)
                    moves.push_back({f, q, g});
    for (int s : {2, 3})
        for (int sign : {-1, 1})
            moves.insert(moves.end(), {{sign * s, 0, 0}, {0, sign * s, 0}, {0, 0, sign * s}});
    for (int s : {5, 10})
        for (int sign : {-1, 1})
            moves.push_back({0, 0, sign * s});

    for (int pass = 0; pass < DESCENT_PASS_LIMIT; ++pass) {
        bool moved = false;
        for (size_t b = 0; b < nb; ++b) {
            if (Cancelled())
                return;
            for (size_t i = 0; i < m_; ++i)
                others[i] = sum[i] - resp[b][i];
            const StepBand current = bands[b];
            const double now = cost(section(current), others.data(), std::numeric_limits<double>::infinity());
            double best = now;
            StepBand chosen = current;
            for (const StepBand &move : moves) {
                const StepBand next{current.f + move.f, current.q + move.q, current.g + move.g};
                if (next.f < limits_.fLow || next.f > limits_.fHigh || next.q < limits_.qLow ||
                    next.q > limits_.qHigh || next.g < limits_.gLow || next.g > limits_.gHigh)
                    continue;
                // A band at 0 dB is the same whatever its frequency and Q.
                if (next.g == 0 && current.g == 0)
                    continue;
                const double c = cost(section(next), others.data(), best);
                if (c < best) {
                    best = c;
                    chosen = next;
                }
            }
            if (chosen == current || !(best < now * (1 - 1e-12)))
                continue;
            bands[b] = chosen;
            response(section(chosen), resp[b].data());
            for (size_t i = 0; i < m_; ++i)
                sum[i] = others[i] + resp[b][i];
            moved = true;
        }
        if (!moved)
            return;
        Progress(progressStart + (1 - progressStart) * (1 - std::exp2(-0.25 * (pass + 1))));
    }
}

std::vector<double> targetLevels(const FitTarget &t, double level, std::span<const double> hz)
{
    std::vector<double> out(hz.size(), level);
    if (t.kind == FitTargetKind::HouseCurve) {
        for (size_t i = 0; i < hz.size(); ++i) {
            const double ratio = hz[i] / t.shelfCornerHz;
            out[i] += t.tiltDbPerOctave * std::log2(hz[i] / 1000) + t.shelfDb / (1 + ratio * ratio);
        }
    } else if (t.kind == FitTargetKind::File) {
        const double own = MedianLevel(t.curve, NORMALISE_LOW_HZ, NORMALISE_HIGH_HZ);
        for (size_t i = 0; i < hz.size(); ++i)
            out[i] += LevelAt(t.curve, hz[i]) - own;
    }
    return out;
}

bool allFinite(std::span<const double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool finite(const FitError &error)
{
    return std::isfinite(error.rms) && std::isfinite(error.largest);
}

} // namespace

std::string FitStatusText(FitStatus status)
{
    switch (status) {
    case FitStatus::Done:
        return "done";
    case FitStatus::Cancelled:
        return "cancelled";
    case FitStatus::BadMeasurement:
        return "the measurement needs at least two points at rising frequencies within 1 Hz to 100 kHz with "
               "finite levels";
    case FitStatus::BadTarget:
        return "the target is not usable: a house curve needs a tilt of -6..6 dB/octave and a shelf of "
               "-20..20 dB with its corner at 20..2000 Hz; a target file needs two points or more within "
               "1 Hz to 100 kHz";
    case FitStatus::BadOptions:
        return "the options are out of range: a range within 1..24000 Hz with its low end first, smoothing "
               "over 1/0..1/48 octave, a largest boost of 0..20 dB, a largest cut of -20..0 dB and a largest Q "
               "of 0.4..128";
    case FitStatus::OutsideRange:
        return "the measurement covers none of the frequency range";
    case FitStatus::NotComputable:
        return "the fit cannot be computed: the measurement or the target gives levels that are not finite";
    }
    return "";
}

FitStatus PrepareFitCurves(const Measurement &measurement, const FitOptions &options, FitCurves &curves)
{
    curves = {};
    if (const FitStatus status = checkOptions(options); status != FitStatus::Done)
        return status;
    if (!usable(measurement))
        return FitStatus::BadMeasurement;
    const double lo = std::max(options.lowHz, measurement.frequency.front());
    const double hi = std::min(options.highHz, measurement.frequency.back());
    if (!(lo < hi))
        return FitStatus::OutsideRange;
    curves.lowHz = lo;
    curves.highHz = hi;
    curves.hz = LogFrequencyGrid(lo, hi, FIT_GRID_PER_OCTAVE);
    curves.measured = SmoothedLevels(measurement, options.smoothing, curves.hz);
    const double level = MedianLevel(measurement, NORMALISE_LOW_HZ, NORMALISE_HIGH_HZ);
    curves.target = targetLevels(options.target, level, curves.hz);
    // Levels far beyond anything measured still pass as finite numbers until they are added up.
    if (!allFinite(curves.hz) || !allFinite(curves.measured) || !allFinite(curves.target)) {
        curves = {};
        return FitStatus::NotComputable;
    }
    return FitStatus::Done;
}

FitError PredictionError(const FitCurves &curves, const ChannelFilters &filters)
{
    const size_t n = std::min({curves.hz.size(), curves.measured.size(), curves.target.size()});
    if (n == 0)
        return {};
    double squares = 0, largest = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = curves.measured[i] + ResponseDb(filters, curves.hz[i]) - curves.target[i];
        squares += d * d;
        largest = std::max(largest, std::abs(d));
    }
    return {std::sqrt(squares / static_cast<double>(n)), largest};
}

FitResult FitEqualiser(const Measurement &measurement, const ChannelFilters &channel, const FitOptions &options,
                       const FitControl &control)
{
    FitResult result;
    result.filters = channel;
    result.status = PrepareFitCurves(measurement, options, result.curves);
    if (result.status != FitStatus::Done)
        return result;
    const FitCurves &curves = result.curves;
    result.before = PredictionError(curves, channel);
    if (!finite(result.before)) {
        result.status = FitStatus::NotComputable;
        return result;
    }

    // What the free bands should add up to: the target less the measurement and every filter
    // the fit keeps.
    ChannelFilters fixed = channel;
    std::vector<size_t> free;
    for (size_t b = 0; b < BAND_COUNT; ++b) {
        if (!options.locked[b]) {
            free.push_back(b);
            fixed.bands[b].gain = 0;
        }
    }
    std::vector<double> goal(curves.hz.size());
    for (size_t i = 0; i < goal.size(); ++i)
        goal[i] = curves.target[i] - curves.measured[i] - ResponseDb(fixed, curves.hz[i]);

    Limits limits;
    const auto first = std::lower_bound(FREQUENCY_STEPS.begin() + FREQUENCY_STEP_FIRST_BAND, FREQUENCY_STEPS.end(),
                                        curves.lowHz / BAND_REACH);
    const auto last = std::upper_bound(first, FREQUENCY_STEPS.end(), curves.highHz * BAND_REACH);
    limits.fLow = static_cast<int>(first - FREQUENCY_STEPS.begin());
    limits.fHigh = std::max(limits.fLow, static_cast<int>(last - FREQUENCY_STEPS.begin()) - 1);
    limits.fLow = std::min(limits.fLow, FREQUENCY_STEP_LAST);
    limits.fHigh = std::min(limits.fHigh, FREQUENCY_STEP_LAST);
    while (limits.qHigh > 0 && Q_STEPS[static_cast<size_t>(limits.qHigh)] > options.maxQ)
        --limits.qHigh;
    limits.gHigh = static_cast<int>(std::floor(options.maxBoostDb * 10 + 1e-9));
    limits.gLow = static_cast<int>(std::ceil(options.maxCutDb * 10 - 1e-9));

    // The search's points: the range's, where the deviation counts, continued over the
    // frequencies the free bands may take, where only the limits hold. The bands together,
    // locked ones included, keep to the limits at every point, but where the locked bands alone
    // go beyond a limit the free ones add nothing that way.
    SearchPoints points;
    const double spacing = std::exp2(1.0 / FIT_GRID_PER_OCTAVE);
    for (double hz = curves.lowHz / spacing; hz * spacing > FREQUENCY_STEPS[static_cast<size_t>(limits.fLow)];
         hz /= spacing)
        points.hz.push_back(hz);
    std::reverse(points.hz.begin(), points.hz.end());
    const size_t inRange = points.hz.size();
    points.hz.insert(points.hz.end(), curves.hz.begin(), curves.hz.end());
    for (double hz = curves.highHz * spacing; hz / spacing < FREQUENCY_STEPS[static_cast<size_t>(limits.fHigh)];
         hz *= spacing)
        points.hz.push_back(hz);
    points.goal.assign(points.hz.size(), 0.0);
    points.counts.assign(points.hz.size(), 0.0);
    std::copy(goal.begin(), goal.end(), points.goal.begin() + static_cast<std::ptrdiff_t>(inRange));
    std::fill_n(points.counts.begin() + static_cast<std::ptrdiff_t>(inRange), goal.size(), 1.0);
    for (double hz : points.hz) {
        double locked = 0;
        for (size_t b = 0; b < BAND_COUNT; ++b)
            if (options.locked[b])
                locked += BandResponseDb(channel.bands[b], hz);
        points.upper.push_back(std::max(limits.gHigh / 10.0 - locked, 0.0));
        points.lower.push_back(std::min(limits.gLow / 10.0 - locked, 0.0));
    }
    Search search(std::move(points), limits, control);
    search.Progress(0);
    const bool steps = options.method == FitMethod::DeviceSteps;
    const std::vector<Band> continuous = search.Place(static_cast<int>(free.size()), steps ? 0.6 : 1.0);
    std::vector<StepBand> fitted = search.Snap(continuous);
    if (steps && !search.Cancelled()) {
        // The bands as given, held to the limits, when they start closer.
        std::vector<StepBand> given;
        for (size_t b : free) {
            const BandSetting &band = channel.bands[b];
            given.push_back(snap({std::log2(band.frequency), std::log2(band.q), band.gain}, limits));
        }
        fitted.resize(free.size(), StepBand{limits.fLow, limits.qLow, 0});
        if (search.Cost(given) < search.Cost(fitted))
            fitted = given;
        search.Descend(fitted, 0.6);
    }
    if (search.Cancelled()) {
        result.status = FitStatus::Cancelled;
        return result;
    }

    // The bands in use go to the free places in order of frequency; the rest hold 0 dB.
    std::vector<BandSetting> used;
    for (const StepBand &b : fitted)
        if (b.g != 0)
            used.push_back(setting(b));
    std::sort(used.begin(), used.end(),
              [](const BandSetting &a, const BandSetting &b) { return a.frequency < b.frequency; });
    for (size_t k = 0; k < free.size(); ++k) {
        BandSetting &band = result.filters.bands[free[k]];
        if (k < used.size()) {
            band = used[k];
        } else {
            band.frequency = FREQUENCY_STEPS[static_cast<size_t>(NearestBandFrequencyStep(band.frequency))];
            band.q = Q_STEPS[static_cast<size_t>(NearestQStep(band.q))];
            band.gain = 0;
        }
    }
    result.after = PredictionError(curves, result.filters);
    if (!finite(result.after)) {
        result.status = FitStatus::NotComputable;
        result.filters = channel;
        return result;
    }
    search.Progress(1);
    return result;
}
