// Where things stand on the response graph, in client pixels: the plot inside the client area,
// the 0 dB line, frequency <-> column, gain <-> row, the marker cells and the Q handles. Pure
// arithmetic; the graph control paints with it and the filter response reads its axes.
//
// Columns count from the plot's left edge, rows from the 0 dB line (positive downwards). Every
// conversion truncates towards zero unless a function says otherwise.
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

class ScopeGeometry {
public:
    // The axes: 19 Hz at the plot's left edge to 20600 Hz at its right edge, logarithmic;
    // +20 dB on the top row to -20 dB on the bottom row, in tenths of a dB.
    static constexpr double LOWEST_FREQUENCY = 19.0;
    static constexpr double HIGHEST_FREQUENCY = 20600.0;
    static constexpr double TOP_GAIN = 200.0;
    static constexpr double BOTTOM_GAIN = -200.0;
    static constexpr double GAIN_RANGE = TOP_GAIN - BOTTOM_GAIN;

    // Room between the client area and the plot for the level labels (left) and the frequency
    // labels (below).
    static constexpr int MARGIN_LEFT = 30;
    static constexpr int MARGIN_TOP = 10;
    static constexpr int MARGIN_RIGHT = 18;
    static constexpr int MARGIN_BOTTOM = 18;

    // Markers and Q handles are drawn in, and answer presses in, a square cell around their centre.
    static constexpr int CELL = 24;

    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point &) const = default;
    };
    // A square cell: left and top inside, right and bottom just outside.
    struct Cell {
        int left = 0;
        int top = 0;
        int size = 0;
        bool Contains(Point p) const { return p.x >= left && p.x < left + size && p.y >= top && p.y < top + size; }
    };

    // A rectangle of text: left and top inside, width and height in pixels.
    struct Box {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Box &) const = default;
        bool Overlaps(const Cell &cell) const
        {
            return left < cell.left + cell.size && cell.left < left + width && top < cell.top + cell.size &&
                   cell.top < top + height;
        }
    };

    ScopeGeometry() = default;
    // The plot of a client area of the given size; it never ends before it starts.
    static ScopeGeometry OfClientSize(int width, int height);
    // A plot given by its edges (right and bottom just outside it).
    static ScopeGeometry OfPlot(int left, int top, int right, int bottom);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    // W columns and Hp rows; 0 for a plot that ends before it starts.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The row of 0 dB in client pixels: trunc(|top gain| · Hp / range + top), the middle.
    int ZeroLine() const { return zero_; }

    // f(i) = fmin · 10^(i / W · log10(fmax / fmin)): column 0 is 19 Hz, column W just 20600 Hz.
    // Defined for any i, so a marker outside the plot still has a frequency; 19 Hz without a plot.
    double ColumnFrequency(int column) const;
    // The column of a frequency, trunc(log10(f / fmin) / log10(fmax / fmin) · W); a frequency that
    // is not a number gives 0 and the result is held within ±10^9.
    int FrequencyColumn(double hz) const;

    // The row a gain (tenths of a dB) is drawn on: -trunc(Hp / range · gain).
    int GainRow(double tenths) const;
    // The gain a row reads, -row · range / (Hp - 1), neither clamped nor rounded; 0 on a plot
    // one row high. Against Hp - 1, so the plot's top row reads slightly more than +20 dB.
    // Rows may be fractional: a fine drag moves a marker by parts of a pixel.
    double RowGainExact(double row) const;
    // The gain a dragged marker's row reports: RowGainExact clamped to the axis and rounded half
    // up; at or beyond half the plot's height from the 0 dB line exactly +20 or -20 dB, which the
    // rounding alone would miss at the bottom (-19.9).
    int RowGain(double row) const;
    // The row of a cursor at client row y: clamped to the plot, then measured from the exact
    // (unrounded) 0 dB line. CursorRowExact keeps the fraction.
    int CursorRow(int y) const;
    double CursorRowExact(double y) const;

    // Whole pixels of an offset that may lie far outside the plot: truncated towards zero, held
    // within ±10^9 so that it fits an int, and 0 for a value that is not a number. Inline: the
    // curves take it once per column.
    static int Pixels(double value)
    {
        if (std::isnan(value))
            return 0;
        constexpr double limit = 1e9;
        return static_cast<int>(std::trunc(std::clamp(value, -limit, limit)));
    }

    // The client point of a marker at column x and row y.
    Point MarkerCentre(int x, int y) const { return {left_ + x, zero_ + y}; }
    static Cell CellAround(Point centre) { return {centre.x - CELL / 2, centre.y - CELL / 2, CELL}; }

    // Q handles stand the further out from their marker the wider the band: d pixels for a Q
    // index of the Q step table, from 124 at index 0 (Q 0.4) to 24 at 100 and 101 (Q 128), one
    // pixel for about one step.
    static int QHandleOffset(int qIndex);
    // The centre of the left or right Q handle of a band whose marker is at `marker`.
    static Point HandleCentre(Point marker, int qIndex, bool left);
    // A handle drag moves the Q index held at the press by the cursor's horizontal distance from
    // the press, at the rate that keeps the handle under the cursor: towards the marker the band
    // gets narrower (higher Q), away from it wider. Clamped to the table.
    static int DraggedQIndex(int pressIndex, int distance, bool leftHandle);

    // Where the value text of the marker centred at `marker` goes, a box of the given size that
    // covers none of the `avoid` cells (the markers, the marker's own included, and the Q
    // handles shown). The usual place is below the marker, starting 30 pixels left of its
    // centre; then above it, then ending 30 pixels right of the centre below and above, beside
    // it on the right and on the left, and centred below and above. Every place is kept 12
    // pixels inside the plot sideways and must lie within it from top to bottom. When each
    // covers some cell, the one that covers the fewest wins (the earlier on a tie); when none
    // fits the plot's height, the usual place, moved above the marker if it passes the bottom.
    Box ValueTextBox(Point marker, int width, int height, std::span<const Cell> avoid) const;

private:
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int width_ = 0, height_ = 0;
    int zero_ = 0;
};
