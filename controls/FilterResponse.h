// Magnitude response of a channel's high-pass, low-pass and ten equaliser bands, as pixel
// offsets from the 0 dB line of the response graph. Draws nothing; the graph control owns one.
//
// Every filter is one second-order section at 48 kHz, evaluated at one frequency per pixel
// column. Crossover slopes other than 12 dB/Oct scale the decibels of that section by the slope
// multiplier K instead of cascading sections. Corners, centres and gains are taken from the
// points' pixel positions, so the curve follows the markers' pixel grid.
#pragma once

#include "controls/ScopeGeometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One marker of the graph.
struct ResponsePoint {
    int x = 0;            // pixels from the plot's left edge
    int y = 0;            // pixels from the 0 dB line, positive downwards
    double frequency = 0; // Hz
    int gain = 0;         // tenths of a dB (bands only)
    double q = 0;
};

class FilterResponse {
public:
    static constexpr int POINT_COUNT = 12;
    static constexpr int HIGH_PASS_POINT = 0;
    static constexpr int LOW_PASS_POINT = 1;
    static constexpr int FIRST_BAND_POINT = 2; // points 2..11 are bands 1..10
    static constexpr double SAMPLE_RATE = 48000.0;
    static constexpr double TWO_PI = 6.28318530717958;

    // Slope multiplier of a crossover code: the slope in dB/Oct times 10/6, so 20 is a plain
    // second-order section. 0 for the "OFF" codes 64..69 and for codes that are not filter codes.
    static int SlopeMultiplier(int code);

    // Sets the plot (W columns, Hp rows) and the frequency of every column. Every row and curve
    // is zeroed and must be recomputed.
    void SetPlot(const ScopeGeometry &plot);
    void SetPlot(int left, int top, int right, int bottom) { SetPlot(ScopeGeometry::OfPlot(left, top, right, bottom)); }
    // The plot with its axes: frequency <-> column and gain <-> row.
    const ScopeGeometry &Plot() const { return plot_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Recomputes row k (0 high-pass, 1 low-pass, 2..11 bands), then the point curve and the sum
    // curve. Nothing happens for k outside 0..11.
    void CalcPointCurve(int k);
    // All twelve rows in index order, as after a resize; the point curve then shows point 11.
    void CalcAllCurves();

    // Whether crossover k (0 high-pass, 1 low-pass) is off and its row flat: an "OFF" slope, no
    // filter code, or a corner parked at or beyond its side's limits.
    bool CrossoverOff(int k) const;

    // Row k: one pixel offset per column, kept at full precision.
    const double *Row(int k) const { return rows_.data() + static_cast<std::size_t>(k) * width_; }
    // The row computed last and the sum of all rows, truncated towards zero to whole pixels.
    const std::vector<int> &PointCurve() const { return pointCurve_; }
    const std::vector<int> &SumCurve() const { return sumCurve_; }

    // The graph's state that the arithmetic reads.
    std::array<ResponsePoint, POINT_COUNT> points{};
    uint8_t highPassCode = 8; // even codes: high-pass
    uint8_t lowPassCode = 9;  // odd codes: low-pass
    // A crossover corner at or beyond its limits counts as off.
    double highPassLowest = 19.0, highPassHighest = 20600.0;
    double lowPassLowest = 19.0, lowPassHighest = 20600.0;

private:
    void crossoverSection(int k, double *row) const;
    void bandSection(int k, double *row) const;
    double omega(double hz) const { return TWO_PI * hz / SAMPLE_RATE; }

    ScopeGeometry plot_;
    int width_ = 0;
    int height_ = 0;
    std::vector<double> rows_;      // POINT_COUNT rows of width_ pixel offsets
    std::vector<double> columnPhi_; // sin²(ω/2) of every column
    std::vector<int> pointCurve_;
    std::vector<int> sumCurve_;
};
