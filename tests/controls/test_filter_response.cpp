// Filter response: sections checked against a direct evaluation of the cookbook biquads, the
// slope multiplier, flat cases, the Hp - 1 gain rule and the truncated display curves.
#include "controls/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

constexpr int PLOT_WIDTH = 774;
constexpr int PLOT_HEIGHT = 234;
constexpr double PIXELS_TOLERANCE = 1e-4; // single-precision steps, far below a pixel

// The response as the cookbook defines it, computed on its own: f0 from the column, |H| from
// the complex transfer function at double precision, scaled to pixels like the graph.
struct Reference {
    static double columnFrequency(int column)
    {
        return 19.0 * std::pow(10.0, column * std::log10(20600.0 / 19.0) / PLOT_WIDTH);
    }
    static double decibels(const double (&b)[3], const double (&a)[3], double hz)
    {
        const std::complex<double> z = std::polar(1.0, 2 * std::numbers::pi * hz / 48000.0);
        const std::complex<double> h = (b[0] * z * z + b[1] * z + b[2]) / (a[0] * z * z + a[1] * z + a[2]);
        return 20 * std::log10(std::abs(h));
    }
    // One section's decibels scaled by K / 20, then 20 dB to half the plot, downwards.
    static double pixels(double db, int multiplier) { return -db * multiplier / 20.0 * PLOT_HEIGHT / 40.0; }

    static double peaking(double f0, double q, double gainDb, double hz)
    {
        const double a = std::pow(10.0, gainDb / 40), w0 = 2 * std::numbers::pi * f0 / 48000.0;
        const double alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
        const double b[3] = {1 + alpha * a, -2 * c, 1 - alpha * a};
        const double den[3] = {1 + alpha / a, -2 * c, 1 - alpha / a};
        return decibels(b, den, hz);
    }
    static double pass(bool lowPass, double f0, double q, double hz)
    {
        const double w0 = 2 * std::numbers::pi * f0 / 48000.0, alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
        const double b[3] = {lowPass ? (1 - c) / 2 : (1 + c) / 2, lowPass ? 1 - c : -(1 + c),
                             lowPass ? (1 - c) / 2 : (1 + c) / 2};
        const double den[3] = {1 + alpha, -2 * c, 1 - alpha};
        return decibels(b, den, hz);
    }
};

const int SAMPLE_COLUMNS[] = {0, 60, 150, 250, 387, 500, 620, 700, 773};

class FilterResponseTest : public ::testing::Test {
protected:
    void SetUp() override { response.SetPlot(30, 10, 30 + PLOT_WIDTH, 10 + PLOT_HEIGHT); }

    // As the graph places a band: column from the frequency, row from the gain.
    void placeBand(int band, double hz, double q, double db)
    {
        ResponsePoint &p = response.points[FilterResponse::FIRST_BAND_POINT + band];
        p.frequency = hz;
        p.x = response.Plot().FrequencyColumn(hz);
        p.q = q;
        p.gain = static_cast<int>(db * 10);
        p.y = -static_cast<int>(PLOT_HEIGHT / 400.0 * db * 10);
    }
    void placeCorner(int k, double hz, int code)
    {
        ResponsePoint &p = response.points[k];
        p.frequency = hz;
        p.x = response.Plot().FrequencyColumn(hz);
        p.y = 67;
        (k == 0 ? response.highPassCode : response.lowPassCode) = static_cast<uint8_t>(code);
    }
    std::vector<double> row(int k) const { return {response.Row(k), response.Row(k) + PLOT_WIDTH}; }
    bool flat(int k) const
    {
        for (double v : row(k))
            if (v != 0.0)
                return false;
        return true;
    }

    FilterResponse response;
};

TEST_F(FilterResponseTest, BandMatchesTheCookbookPeakingFilter)
{
    placeBand(0, 1000, 1.41, 6.0);
    const ResponsePoint &p = response.points[2];
    ASSERT_EQ(p.y, -35);
    response.CalcPointCurve(2);

    // The marker's row reads back as trunc(35 · 400 / 233) = 60 tenths: +6.0 dB.
    const double f0 = Reference::columnFrequency(p.x);
    for (int i : SAMPLE_COLUMNS) {
        const double db = Reference::peaking(f0, 1.41, 6.0, Reference::columnFrequency(i));
        const double expected = Reference::pixels(db, 20);
        EXPECT_NEAR(response.Row(2)[i], expected, PIXELS_TOLERANCE) << "column " << i;
    }
    EXPECT_NEAR(response.Row(2)[p.x], -6.0 * PLOT_HEIGHT / 40.0, 0.05) << "the peak rises 6 dB";
    EXPECT_EQ(response.PointCurve()[p.x], static_cast<int>(response.Row(2)[p.x]));
}

TEST_F(FilterResponseTest, CrossoversMatchTheCookbookWithTheSlopeMultiplier)
{
    struct Case {
        int k;
        int code;
        double hz;
        double q;
        int multiplier;
    };
    const Case cases[] = {
        {0, 10, 80, 1 / std::sqrt(3.0), 20},   // Bessel high-pass 12 dB/Oct
        {1, 21, 2000, 1 / std::sqrt(2.0), 40}, // Butterworth low-pass 24 dB/Oct
        {0, 56, 300, 1 / std::sqrt(2.0), 60},  // Linkwitz high-pass 36 dB/Oct
        {1, 43, 5000, 1 / std::sqrt(3.0), 10}, // Bessel low-pass 6 dB/Oct
    };
    for (const Case &c : cases) {
        placeCorner(c.k, c.hz, c.code);
        response.CalcPointCurve(c.k);
        const double f0 = Reference::columnFrequency(response.points[c.k].x);
        for (int i : SAMPLE_COLUMNS) {
            const double db = Reference::pass(c.k == 1, f0, c.q, Reference::columnFrequency(i));
            EXPECT_NEAR(response.Row(c.k)[i], Reference::pixels(db, c.multiplier), PIXELS_TOLERANCE)
                << "code " << c.code << " column " << i;
        }
    }

    // The corner belongs to the code's side: a low-pass code in the high-pass row turns at the
    // low-pass point (1), even with the high-pass point parked at the axis' end.
    placeCorner(0, 19.0, 8);
    placeCorner(1, 2000, 21);
    response.highPassCode = 21;
    response.CalcPointCurve(0);
    response.CalcPointCurve(1);
    EXPECT_FALSE(flat(0));
    EXPECT_EQ(row(0), row(1));

    // The corner is the marker's column, not the stored frequency.
    placeCorner(0, 80, 10);
    response.CalcPointCurve(0);
    const std::vector<double> before = row(0);
    response.points[0].frequency = 85;
    response.CalcPointCurve(0);
    EXPECT_EQ(row(0), before);
}

TEST_F(FilterResponseTest, SlopeScalesOneSectionAndTypesThatShareAQDrawAlike)
{
    placeCorner(0, 120, 8);
    response.CalcPointCurve(0);
    const std::vector<double> butterworth12 = row(0);
    EXPECT_GT(butterworth12[0], 1.0) << "attenuation below the corner draws downwards";

    response.highPassCode = 12; // Linkwitz 12 dB/Oct
    response.CalcPointCurve(0);
    EXPECT_EQ(row(0), butterworth12);

    response.highPassCode = 40; // 6 dB/Oct
    response.CalcPointCurve(0);
    const std::vector<double> sixDb = row(0);
    response.highPassCode = 26; // 48 dB/Oct
    response.CalcPointCurve(0);
    const std::vector<double> fortyEight = row(0);
    for (int i = 0; i < PLOT_WIDTH; ++i) {
        ASSERT_EQ(sixDb[i], butterworth12[i] / 2) << i;
        ASSERT_EQ(fortyEight[i], butterworth12[i] * 4) << i;
    }

    const int multipliers[][2] = {{40, 10}, {9, 20}, {17, 30}, {23, 40}, {51, 50}, {52, 60}, {63, 70},
                                  {31, 80}, {64, 0}, {69, 0},  {7, 0},   {32, 0},  {70, 0}};
    for (auto [code, k] : multipliers)
        EXPECT_EQ(FilterResponse::SlopeMultiplier(code), k) << code;
}

TEST_F(FilterResponseTest, ParkedCornersOffCodesAndInvalidCodesDrawFlat)
{
    struct Case {
        int k;
        double hz;
        int code;
        bool flat;
    };
    const Case cases[] = {
        {0, 19.0, 8, true},     {0, 20600.0, 8, true}, {0, 19.7, 8, false}, {1, 20600.0, 9, true}, {1, 19.0, 9, true},
        {1, 20200.0, 9, false}, {0, 1000, 64, true},   {0, 1000, 66, true}, {0, 1000, 68, true},   {1, 1000, 65, true},
        {1, 1000, 67, true},    {1, 1000, 69, true},   {0, 1000, 0, true},  {0, 1000, 35, true},   {1, 1000, 255, true},
    };
    for (const Case &c : cases) {
        placeCorner(c.k, c.hz, c.code);
        response.CalcPointCurve(c.k);
        EXPECT_EQ(flat(c.k), c.flat) << "point " << c.k << " at " << c.hz << " code " << c.code;
    }
    placeCorner(0, 19.7, 8);
    response.CalcPointCurve(0);
    EXPECT_GT(response.Row(0)[0], 0.5) << "19.7 Hz is a real corner";
}

TEST_F(FilterResponseTest, ZeroGainIsFlatWhateverTheQ)
{
    for (double q : {0.4, 1.19, 128.0, 0.0}) {
        placeBand(4, 1000, q, 0.0);
        response.CalcPointCurve(6);
        EXPECT_TRUE(flat(6)) << q;
    }
    // A positive gain with no usable Q must not produce numbers that cannot be drawn.
    placeBand(4, 1000, 0.0, 6.0);
    response.CalcPointCurve(6);
    EXPECT_TRUE(flat(6));
}

TEST_F(FilterResponseTest, BandGainReadsTheMarkerRowAgainstHpMinusOne)
{
    // 7 rows above the line: trunc(7 · 400 / 233) = 12 tenths, where 7 · 400 / 234 would give 11.
    ResponsePoint &p = response.points[5];
    p.frequency = 500;
    p.x = response.Plot().FrequencyColumn(500);
    p.q = 2.0;
    p.y = -7;
    response.CalcPointCurve(5);
    const double f0 = Reference::columnFrequency(p.x);
    for (int i : SAMPLE_COLUMNS) {
        const double hz = Reference::columnFrequency(i);
        const double expected = Reference::pixels(Reference::peaking(f0, 2.0, 1.2, hz), 20);
        EXPECT_NEAR(response.Row(5)[i], expected, PIXELS_TOLERANCE) << i;
    }
    const double at11 = Reference::pixels(Reference::peaking(f0, 2.0, 1.1, Reference::columnFrequency(p.x)), 20);
    EXPECT_GT(std::abs(response.Row(5)[p.x] - at11), 0.1);
}

TEST_F(FilterResponseTest, SumIsTruncatedOnlyAfterAdding)
{
    placeCorner(0, 40, 14);
    placeCorner(1, 15000, 27);
    // Two mild bands whose rows stay below a pixel somewhere, so the sum of truncated rows and
    // the truncated sum tell apart.
    placeBand(0, 1000, 0.7, 0.2);
    placeBand(1, 1100, 0.7, 0.2);
    placeBand(7, 8000, 4.0, -12.0);
    response.CalcAllCurves();

    bool sumOfTruncatedDiffers = false;
    for (int i = 0; i < PLOT_WIDTH; ++i) {
        double sum = 0;
        int truncatedSum = 0;
        for (int k = 0; k < FilterResponse::POINT_COUNT; ++k) {
            sum += response.Row(k)[i];
            truncatedSum += static_cast<int>(response.Row(k)[i]);
        }
        ASSERT_EQ(response.SumCurve()[i], static_cast<int>(sum)) << i;
        ASSERT_EQ(response.PointCurve()[i], static_cast<int>(response.Row(11)[i])) << i;
        sumOfTruncatedDiffers |= truncatedSum != response.SumCurve()[i];
    }
    EXPECT_TRUE(sumOfTruncatedDiffers);

    // A later recomputation of one point keeps the other rows and shows that point's curve.
    response.CalcPointCurve(3);
    for (int i = 0; i < PLOT_WIDTH; ++i)
        ASSERT_EQ(response.PointCurve()[i], static_cast<int>(response.Row(3)[i])) << i;
}

TEST_F(FilterResponseTest, NothingActiveSumsToZero)
{
    for (int b = 0; b < 10; ++b)
        placeBand(b, 100.0 * (b + 1), 1.19, 0.0);
    placeCorner(0, 19.0, 8);
    placeCorner(1, 20600.0, 9);
    response.CalcAllCurves();
    for (int i = 0; i < PLOT_WIDTH; ++i)
        ASSERT_EQ(response.SumCurve()[i], 0) << i;
}

TEST(FilterResponseGeometry, DegeneratePlots)
{
    FilterResponse response;
    // A plot one row high has no Hp - 1 to divide by; an empty one has no columns.
    response.SetPlot(0, 0, 100, 1);
    response.points[2] = ResponsePoint{50, -1, 1000, 0, 1.0};
    response.CalcPointCurve(2);
    for (int v : response.SumCurve())
        EXPECT_EQ(v, 0);
    response.SetPlot(10, 10, 10, 10);
    response.CalcAllCurves();
    EXPECT_TRUE(response.SumCurve().empty());
    response.CalcPointCurve(-1);
    response.CalcPointCurve(12);
}

} // namespace
