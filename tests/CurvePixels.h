// Where the response graph's overlay curves cross a pixel column of its frame, found by their hue
// over the grey background, grid and markers (the light-blue measured curve, the orange predicted
// one, the violet proposal), and where they belong.
#pragma once

#include "controls/CVox_Scope.h"
#include "controls/ScopeGeometry.h"
#include "device/ChannelResponse.h"
#include "presets/MeasurementFile.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace curvepixels {

enum class Hue { Blue, Orange, Violet };

// The centre of the pixels of column x between rows top and bottom whose hue leans to the curve
// (blue above red, red above blue, or red and blue both above green), weighted by how far it leans: the curve's row
// within a fraction of a pixel, since anti-aliasing spreads a line over neighbouring rows by its coverage. NaN when no
// pixel of the column leans that way.
inline double CurveRow(const QImage &frame, int x, int top, int bottom, Hue hue)
{
    double weight = 0, sum = 0;
    for (int y = std::max(0, top); y <= std::min(bottom, frame.height() - 1); ++y) {
        const QColor c = frame.pixelColor(x, y);
        const int lean = hue == Hue::Blue     ? c.blue() - c.red()
                         : hue == Hue::Orange ? c.red() - c.blue()
                                              : std::min(c.red(), c.blue()) - c.green();
        const double w = std::max(0, lean - 30);
        weight += w;
        sum += w * (y + 0.5);
    }
    return weight > 20 ? sum / weight : std::nan("");
}

// The row of the 0 dB line plus a level, as the graph draws it: 40 dB over the plot's height.
inline double LevelRow(int zeroLine, int plotHeight, double db)
{
    return zeroLine - db * plotHeight / 40.0;
}

// The rows of the measured and the predicted curve at the pixel column of a frequency: where they
// belong (the measurement normalised by the graph's reference level and moved by the offset, and
// that plus the filters' response at the column's frequency) and where the frame has them, looked
// for within 8 rows of there.
struct OverlayRows {
    double measured, predicted, measuredDrawn, predictedDrawn;
};

inline OverlayRows OverlayRowsAt(CVox_Scope &scope, const Measurement &measurement, const ChannelFilters &filters,
                                 double hz)
{
    const QRect plot = scope.PlotRect();
    const ScopeGeometry axis =
        ScopeGeometry::OfPlot(plot.left(), plot.top(), plot.left() + plot.width(), plot.top() + plot.height());
    const int column = axis.FrequencyColumn(hz);
    const double f = axis.ColumnFrequency(column);
    const double level = LevelAt(measurement, f) - scope.MeasurementReference() + scope.MeasurementOffset();
    const auto row = [&](double db) { return LevelRow(scope.ZeroLine(), plot.height(), db); };
    const QImage &frame = scope.Frame();
    const auto drawn = [&](double expected, Hue hue) {
        return CurveRow(frame, plot.left() + column, int(expected) - 8, int(expected) + 8, hue);
    };
    const double measured = row(level), predicted = row(level + ResponseDb(filters, f));
    return {measured, predicted, drawn(measured, Hue::Blue), drawn(predicted, Hue::Orange)};
}

} // namespace curvepixels
