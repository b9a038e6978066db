// The response graph's geometry: the plot of a client area, frequency <-> column, gain <-> row
// both ways, the cursor's row, marker cells, the Q handles' places and the value text's place.
#include "controls/ScopeGeometry.h"
#include "device/ValueTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int PLOT_WIDTH = 774;
constexpr int PLOT_HEIGHT = 234;

TEST(ScopeGeometry, PlotOfClientSizeKeepsTheMarginsAndNeverTurnsOver)
{
    const struct {
        int width, height;
        int right, bottom, zero;
    } cases[] = {
        {804, 262, 786, 244, 127}, // the design size: 756 x 234, 0 dB 117 rows below the top
        {804, 261, 786, 243, 126}, // 233 rows: the middle, 126.5, truncated
        {402, 131, 384, 113, 61},
        {40, 20, 30, 10, 10}, // smaller than the margins: an empty plot at the top left
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const ScopeGeometry g = ScopeGeometry::OfClientSize(c.width, c.height);
        EXPECT_EQ(g.Left(), 30);
        EXPECT_EQ(g.Top(), 10);
        EXPECT_EQ(g.Right(), c.right);
        EXPECT_EQ(g.Bottom(), c.bottom);
        EXPECT_EQ(g.Width(), c.right - 30);
        EXPECT_EQ(g.Height(), c.bottom - 10);
        EXPECT_EQ(g.ZeroLine(), c.zero);
    }
}

TEST(ScopeGeometry, FrequencyAndColumnBothWays)
{
    const ScopeGeometry g = ScopeGeometry::OfPlot(0, 0, PLOT_WIDTH, PLOT_HEIGHT);
    EXPECT_DOUBLE_EQ(g.ColumnFrequency(0), 19.0);
    EXPECT_LT(g.ColumnFrequency(PLOT_WIDTH - 1), 20600.0);
    EXPECT_NEAR(g.ColumnFrequency(PLOT_WIDTH), 20600.0, 1e-6);
    EXPECT_EQ(g.FrequencyColumn(19.0), 0);
    EXPECT_EQ(g.FrequencyColumn(20600.0), PLOT_WIDTH);
    EXPECT_EQ(g.FrequencyColumn(1000.0), 438); // trunc(log10(1000 / 19) / log10(20600 / 19) · 774)
    // Every column's frequency (a hair above, against the truncation) leads back to the column.
    for (int i = 0; i <= PLOT_WIDTH; ++i)
        ASSERT_EQ(g.FrequencyColumn(g.ColumnFrequency(i) * 1.0000001), i) << i;
    // Columns outside the plot still have frequencies, and odd frequencies a column.
    EXPECT_LT(g.ColumnFrequency(-10), 19.0);
    EXPECT_GT(g.ColumnFrequency(PLOT_WIDTH + 10), 20600.0);
    EXPECT_EQ(g.FrequencyColumn(std::nan("")), 0);
    EXPECT_EQ(g.FrequencyColumn(0.0), -1000000000);

    const ScopeGeometry empty = ScopeGeometry::OfPlot(10, 10, 10, 10);
    EXPECT_EQ(empty.ColumnFrequency(5), 19.0);
    EXPECT_EQ(empty.FrequencyColumn(1000), 0);
}

// A gain set by the owner is drawn on row -trunc(Hp / 400 · gain); a row the user drags to reads
// -row · 400 / (Hp - 1), plus one half, truncated towards zero. The two scales differ a little
// and both truncate, so a value comes back within a row's worth of gain and two tenths, and a
// row comes back within one row.
TEST(ScopeGeometry, GainAndRowBothWays)
{
    const struct {
        int height;
        int gain; // tenths of a dB
        int row;  // rows below the 0 dB line
        int readBack;
    } cases[] = {
        {234, 0, 0, 0},         {234, 75, -43, 74}, {234, -75, 43, -73},   {234, 200, -117, 200},
        {234, -200, 117, -200}, {234, 5, -2, 3},    {234, 172, -100, 172}, {234, -172, 100, -171},
        {233, 200, -116, 200},  {233, 30, -17, 29}, {103, 75, -19, 75},    {103, -200, 51, -200},
        {1, 200, 0, 200}, // a plot one row high has no scale: row 0 is its top
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "Hp " << c.height << ", gain " << c.gain);
        const ScopeGeometry g = ScopeGeometry::OfPlot(30, 10, 30 + PLOT_WIDTH, 10 + c.height);
        EXPECT_EQ(g.GainRow(c.gain), c.row);
        EXPECT_EQ(g.RowGain(c.row), c.readBack);
    }

    for (int height : {233, 234, 103}) {
        SCOPED_TRACE(height);
        const ScopeGeometry g = ScopeGeometry::OfPlot(30, 10, 30 + PLOT_WIDTH, 10 + height);
        const double tenthsPerRow = 400.0 / (height - 1);
        for (int gain = -200; gain <= 200; ++gain) {
            ASSERT_LE(std::abs(g.RowGain(g.GainRow(gain)) - gain), tenthsPerRow + 2) << gain;
            ASSERT_LE(g.GainRow(gain + 1), g.GainRow(gain)) << "higher gains stand higher";
        }
        for (int row = -height / 2; row <= height / 2; ++row) {
            ASSERT_LE(std::abs(g.GainRow(g.RowGain(row)) - row), 1) << row;
            ASSERT_GE(g.RowGain(row - 1), g.RowGain(row)) << "higher rows read more";
            ASSERT_EQ(static_cast<int>(std::trunc(g.RowGainExact(row))), -row * 400 / (height - 1)) << row;
        }
        EXPECT_EQ(g.RowGain(-height), 200);
        EXPECT_EQ(g.RowGain(height), -200);
    }
}

TEST(ScopeGeometry, CursorRowIsClampedAndCountsFromTheExactMiddle)
{
    const struct {
        int height, y, row;
    } cases[] = {
        {234, 127, 0},  {234, 10, -117}, {234, 0, -117}, {234, 244, 117}, {234, 400, 117},
        {234, 97, -30}, {233, 126, 0},   {233, 127, 0},  {233, 10, -116}, {233, 243, 116},
    };
    for (const auto &c : cases) {
        const ScopeGeometry g = ScopeGeometry::OfPlot(30, 10, 30 + PLOT_WIDTH, 10 + c.height);
        EXPECT_EQ(g.CursorRow(c.y), c.row) << "Hp " << c.height << ", y " << c.y;
    }
}

TEST(ScopeGeometry, MarkersCellsAndHandles)
{
    const ScopeGeometry g = ScopeGeometry::OfClientSize(804, 262);
    EXPECT_EQ(g.MarkerCentre(0, 0), (ScopeGeometry::Point{30, 127}));
    EXPECT_EQ(g.MarkerCentre(437, -43), (ScopeGeometry::Point{467, 84}));

    // The cell is 24 pixels square around its centre: left and top inside, right and bottom not.
    const ScopeGeometry::Cell cell = ScopeGeometry::CellAround({100, 50});
    EXPECT_EQ(cell.left, 88);
    EXPECT_EQ(cell.top, 38);
    EXPECT_EQ(cell.size, 24);
    EXPECT_TRUE(cell.Contains({88, 38}));
    EXPECT_TRUE(cell.Contains({111, 61}));
    EXPECT_FALSE(cell.Contains({112, 50}));
    EXPECT_FALSE(cell.Contains({100, 62}));
    EXPECT_FALSE(cell.Contains({87, 50}));

    EXPECT_EQ(ScopeGeometry::HandleCentre({100, 50}, 19, true), (ScopeGeometry::Point{-5, 50}));
    EXPECT_EQ(ScopeGeometry::HandleCentre({100, 50}, 19, false), (ScopeGeometry::Point{205, 50}));
    EXPECT_EQ(ScopeGeometry::HandleCentre({100, 50}, 500, false), (ScopeGeometry::Point{124, 50}));
}

// The handle place from the Q index, and the Q index from the cursor's distance: a handle
// dragged by some pixels lands within a pixel of the cursor, and a drag of no distance keeps
// the index.
TEST(ScopeGeometry, QHandleFollowsTheQIndexAndTheQIndexFollowsTheCursor)
{
    EXPECT_EQ(ScopeGeometry::QHandleOffset(0), 124);  // Q 0.4
    EXPECT_EQ(ScopeGeometry::QHandleOffset(19), 105); // Q 1.19
    EXPECT_EQ(ScopeGeometry::QHandleOffset(100), 24); // Q 128
    EXPECT_EQ(ScopeGeometry::QHandleOffset(101), 24); // Q 128 again
    for (int q = 1; q < Q_STEP_COUNT; ++q) {
        const int step = ScopeGeometry::QHandleOffset(q - 1) - ScopeGeometry::QHandleOffset(q);
        EXPECT_TRUE(step == 0 || step == 1) << q;
    }

    const int last = Q_STEP_COUNT - 1;
    for (bool left : {true, false}) {
        const int outwards = left ? -1 : 1;
        for (int start = 0; start <= last; ++start) {
            EXPECT_EQ(ScopeGeometry::DraggedQIndex(start, 0, left), start);
            for (int distance = -130; distance <= 130; ++distance) {
                const int q = ScopeGeometry::DraggedQIndex(start, distance, left);
                ASSERT_TRUE(q >= 0 && q <= last);
                const int place = outwards * ScopeGeometry::QHandleOffset(q);
                const int cursor = outwards * ScopeGeometry::QHandleOffset(start) + distance;
                if (q > 0 && q < last)
                    EXPECT_NEAR(place, cursor, 1) << start << " by " << distance;
                else if (q == 0) // the widest band: the handle stays, the cursor goes on outwards
                    EXPECT_GE(outwards * (cursor - place), -1) << start << " by " << distance;
                else
                    EXPECT_LE(outwards * (cursor - place), 1) << start << " by " << distance;
            }
        }
    }
}

// The value text (130 x 15 here) goes below its marker unless that covers a cell to avoid; then
// to the nearest place that covers none, inside the plot (30..786 x 10..244 for 804 x 262).
TEST(ScopeGeometry, ValueTextCoversNoMarkerWhereItCanHelpIt)
{
    using Box = ScopeGeometry::Box;
    using Cell = ScopeGeometry::Cell;
    const auto cell = [](int x, int y) { return ScopeGeometry::CellAround({x, y}); };
    const auto row = [&](int y, int from, int to) {
        std::vector<Cell> cells;
        for (int x = from; x <= to; x += 24)
            cells.push_back(cell(x, y));
        return cells;
    };
    const auto join = [](std::vector<Cell> a, const std::vector<Cell> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Cell own = cell(400, 127);
    const struct {
        const char *what;
        int height; // of the client area
        ScopeGeometry::Point marker;
        std::vector<Cell> avoid;
        Box expected;
    } cases[] = {
        {"usual place", 262, {400, 127}, {own}, {370, 139, 130, 15}},
        {"a marker lower right: above", 262, {400, 127}, {own, cell(420, 150)}, {370, 100, 130, 15}},
        {"below and above taken: beside on the right",
         262,
         {400, 127},
         {own, cell(420, 150), cell(420, 104), cell(330, 150), cell(330, 104)},
         {416, 120, 130, 15}},
        {"right side taken too: beside on the left",
         262,
         {400, 127},
         {own, cell(420, 150), cell(420, 104), cell(330, 150), cell(330, 104), cell(450, 127)},
         {254, 120, 130, 15}},
        {"every place covers some: the first that covers fewest (one, beside on the right)",
         262,
         {400, 127},
         join(join(row(150, 226, 574), {own, cell(400, 104), cell(440, 127), cell(360, 127)}), row(104, 226, 370)),
         {416, 120, 130, 15}},
        {"at the bottom: above", 262, {400, 236}, {}, {370, 209, 130, 15}},
        {"at the right edge: kept inside", 262, {780, 127}, {}, {644, 139, 130, 15}},
        {"at the left edge: kept inside", 262, {35, 127}, {}, {42, 139, 130, 15}},
        {"no place fits the plot's height", 40, {400, 16}, {}, {370, -11, 130, 15}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ScopeGeometry g = ScopeGeometry::OfClientSize(804, c.height);
        const Box box = g.ValueTextBox(c.marker, 130, 15, c.avoid);
        EXPECT_EQ(box, c.expected) << box.left << ", " << box.top;
    }
}

} // namespace
