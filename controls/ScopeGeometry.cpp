// The response graph's plot, axes, cells and Q handles.
#include "controls/ScopeGeometry.h"

#include "device/ValueTables.h"

#include <algorithm>
#include <cmath>

namespace {

int truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

double frequencySpan()
{
    return std::log10(ScopeGeometry::HIGHEST_FREQUENCY / ScopeGeometry::LOWEST_FREQUENCY);
}

} // namespace

ScopeGeometry ScopeGeometry::OfClientSize(int width, int height)
{
    return OfPlot(MARGIN_LEFT, MARGIN_TOP, std::max(MARGIN_LEFT, width - MARGIN_RIGHT),
                  std::max(MARGIN_TOP, height - MARGIN_BOTTOM));
}

ScopeGeometry ScopeGeometry::OfPlot(int left, int top, int right, int bottom)
{
    ScopeGeometry g;
    g.left_ = left;
    g.top_ = top;
    g.right_ = right;
    g.bottom_ = bottom;
    g.width_ = std::max(0, right - left);
    g.height_ = std::max(0, bottom - top);
    g.zero_ = truncated(std::abs(TOP_GAIN) * g.height_ / GAIN_RANGE + top);
    return g;
}

double ScopeGeometry::ColumnFrequency(int column) const
{
    if (width_ <= 0)
        return LOWEST_FREQUENCY;
    return LOWEST_FREQUENCY * std::pow(10.0, static_cast<double>(column) / width_ * frequencySpan());
}

int ScopeGeometry::FrequencyColumn(double hz) const
{
    return Pixels(std::log10(hz / LOWEST_FREQUENCY) / frequencySpan() * width_);
}

int ScopeGeometry::GainRow(double tenths) const
{
    return -truncated(height_ / GAIN_RANGE * tenths);
}

double ScopeGeometry::RowGainExact(double row) const
{
    return height_ > 1 ? -row * GAIN_RANGE / (height_ - 1) : 0.0;
}

int ScopeGeometry::RowGain(double row) const
{
    if (row <= -height_ / 2)
        return static_cast<int>(TOP_GAIN);
    if (row >= height_ / 2)
        return static_cast<int>(BOTTOM_GAIN);
    return truncated(std::clamp(RowGainExact(row), BOTTOM_GAIN, TOP_GAIN) + 0.5);
}

int ScopeGeometry::CursorRow(int y) const
{
    return truncated(CursorRowExact(y));
}

double ScopeGeometry::CursorRowExact(double y) const
{
    return std::clamp(y, double(top_), double(bottom_)) - (top_ + std::abs(TOP_GAIN) * height_ / GAIN_RANGE);
}

int ScopeGeometry::QHandleOffset(int qIndex)
{
    return truncated(100 - std::clamp(qIndex, 0, Q_STEP_COUNT - 1) * 100.0 / 101 + 24);
}

ScopeGeometry::Point ScopeGeometry::HandleCentre(Point marker, int qIndex, bool left)
{
    const int d = QHandleOffset(qIndex);
    return {marker.x + (left ? -d : d), marker.y};
}

int ScopeGeometry::DraggedQIndex(int pressIndex, int distance, bool leftHandle)
{
    const int inwards = leftHandle ? distance : -distance;
    return std::clamp(pressIndex + truncated(inwards * 1.01), 0, Q_STEP_COUNT - 1);
}
