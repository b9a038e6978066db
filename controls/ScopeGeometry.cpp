// The response graph's plot, axes, cells and Q handles.
#include "controls/ScopeGeometry.h"

#include "device/ValueTables.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts between pixels and the graph's logarithmic frequency axis and linear gain axis, and
// places the Q handles and the value text. OfPlot derives the plot's size and 0 dB line once, and
// the conversions read the stored edges and size. Rows count from the 0 dB line, positive
// downwards, so gain and row have opposite signs. Whole-pixel results drop their fraction towards
// zero: -2.7 becomes -2.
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
    // The maxima keep the right and bottom edges from passing the left and top ones when the
    // client is smaller than its margins.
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

// Equal column steps multiply the frequency by equal factors: column 0 is the lowest, width_ the
// highest, and halfway is their geometric mean.
double ScopeGeometry::ColumnFrequency(int column) const
{
    if (width_ <= 0)
        return LOWEST_FREQUENCY;
    return LOWEST_FREQUENCY * std::pow(10.0, static_cast<double>(column) / width_ * frequencySpan());
}

// Not clamped: a frequency off the axis can give a column outside the plot.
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
    // Spreads the range over height_ - 1 steps: at height 101, row -10 is a tenth of GAIN_RANGE.
    // Height 1 would divide by zero.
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
    // Clamping first makes a cursor outside the plot read as its nearest edge. The unrounded 0 dB
    // position is subtracted, not zero_.
    return std::clamp(y, double(top_), double(bottom_)) - (top_ + std::abs(TOP_GAIN) * height_ / GAIN_RANGE);
}

int ScopeGeometry::QHandleOffset(int qIndex)
{
    // Index 0 lies 124 pixels from the marker; each further step comes about 0.99 pixels closer.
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
    // The factor 1.01 undoes QHandleOffset's 100/101 pixels per step: 100 pixels inwards add 101
    // steps before the clamp.
    return std::clamp(pressIndex + truncated(inwards * 1.01), 0, Q_STEP_COUNT - 1);
}

ScopeGeometry::Box ScopeGeometry::ValueTextBox(Point marker, int width, int height, std::span<const Cell> avoid) const
{
    constexpr int INSET = 12;      // kept inside the plot sideways
    constexpr int REACH = 30;      // the usual place starts this far left of the centre
    constexpr int HALF = CELL / 2; // from the centre to the marker cell's edge
    constexpr int BESIDE_GAP = 4;  // between the marker cell and a text beside it
    const int below = marker.y + HALF, above = marker.y - HALF - height, level = marker.y - height / 2;
    const int fromLeft = marker.x - REACH, toRight = marker.x + REACH - width, centred = marker.x - width / 2;
    const Point places[] = {
        {fromLeft, below},
        {fromLeft, above},
        {toRight, below},
        {toRight, above},
        {marker.x + HALF + BESIDE_GAP, level},
        {marker.x - HALF - BESIDE_GAP - width, level},
        {centred, below},
        {centred, above},
    };
    // Shifts a place sideways only; one too high or low is rejected in the loop instead.
    const auto inside = [&](Point at) {
        Box box{at.x, at.y, width, height};
        if (box.left < left_)
            box.left = left_ + INSET;
        if (box.left + width > right_)
            box.left = right_ - width - INSET;
        return box;
    };
    const Box *best = nullptr;
    size_t fewest = 0;
    Box boxes[std::size(places)];
    for (size_t i = 0; i < std::size(places); ++i) {
        boxes[i] = inside(places[i]);
        const Box &box = boxes[i];
        if (box.top < top_ || box.top + height > bottom_)
            continue;
        const size_t covered =
            size_t(std::count_if(avoid.begin(), avoid.end(), [&box](const Cell &cell) { return box.Overlaps(cell); }));
        // The strict comparison keeps the earlier place on a tie, so the order of places is the
        // order of preference.
        if (!best || covered < fewest) {
            best = &box;
            fewest = covered;
        }
        if (covered == 0)
            break;
    }
    if (best)
        return *best;
    // Reached when no place fits vertically. With marker.y 200 and height 20, a text passing the
    // bottom moves to top 168.
    Box usual = boxes[0];
    if (usual.top + height > bottom_)
        usual.top = marker.y - height - INSET;
    return usual;
}
