// The response graph: grid cache, sprites, curves, markers and the value text, and the editing
// of the filters with the mouse, the wheel and the keys.
#include "controls/CVox_Scope.h"

#include "controls/Fonts.h"
#include "controls/SkinFrame.h"
#include "device/ValueTables.h"
#include "platform/ArtworkIds.h"
#include "platform/CMemDcClass.h"
#include "platform/Resources.h"
#include "platform/WindowMessages.h"
#include "presets/MeasurementFile.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr int CELL = ScopeGeometry::CELL;     // marker and handle sprite cells
constexpr int SELECTED_COLUMN = 6;            // the selected marker while the animation is idle
constexpr int CROSSOVER_MARKER_ROW = 67;      // at scale 1.0
constexpr double BAND_LOWEST = 19.7;          // Hz
constexpr double FINE_DRAG_RATE = 0.25;       // marker pixels per cursor pixel with Shift held
constexpr int PAGE_STEPS = 10;                // Ctrl+wheel, Page Up/Down: 1 dB on a band
constexpr unsigned FILL_COLOUR = 0x32FFFFFFu; // the selected point's own curve
// The fill's outline: as much light as a 2-pixel line at 0x19, in one pixel, which the raster
// engine draws several times faster than a wider line.
constexpr unsigned OUTLINE_COLOUR = 0x32FFFFFFu;
// A curve's point between two kept ones is left out while it lies within this many pixels of
// the last one kept.
constexpr double OVERLAY_TOLERANCE = 0.2;
// The legend: inset from the plot's corner, padding, the length of a line sample, the gaps
// between a sample and its name and between entries.
constexpr double LEGEND_INSET = 6, LEGEND_PADDING = 5, LEGEND_SAMPLE = 16, LEGEND_GAP = 5, LEGEND_SPACING = 12;

// Vertical grid lines and their labels; the "20" line sits at 19 Hz, the plot's left edge.
struct GridLine {
    int hz;
    const char *label;
};
constexpr GridLine GRID_LINES[] = {
    {19, "20"},   {30, ""},     {40, ""},     {50, "50"},   {60, ""},     {70, ""},       {80, ""},
    {90, ""},     {100, "100"}, {200, "200"}, {300, ""},    {400, ""},    {500, "500"},   {600, ""},
    {700, ""},    {800, ""},    {900, ""},    {1000, "1K"}, {2000, "2K"}, {3000, ""},     {4000, ""},
    {5000, "5K"}, {6000, ""},   {7000, ""},   {8000, ""},   {9000, ""},   {10000, "10K"}, {20600, "20KHz"},
};

QColor argb(unsigned colour)
{
    return QColor::fromRgba(colour);
}

int truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

QImage spriteImage(int width, int height, qreal ratio)
{
    QImage image((QSizeF(width, height) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

QPoint qPoint(ScopeGeometry::Point p)
{
    return QPoint(p.x, p.y);
}

// The cell of a marker or handle around its centre: where its sprite is drawn and what answers a
// press.
QRect cellAround(const QPoint &centre)
{
    const ScopeGeometry::Cell cell = ScopeGeometry::CellAround({centre.x(), centre.y()});
    return QRect(cell.left, cell.top, cell.size, cell.size);
}

// Source rectangle of a sprite cell in device pixels.
QRectF cellSource(const QImage &sheet, int column, int row)
{
    const qreal r = sheet.devicePixelRatio();
    return QRectF(column * CELL * r, row * CELL * r, CELL * r, CELL * r);
}

// A closed cardinal spline through the points as cubic Bézier segments: the segment from P1 to
// P2 has the control points P1 + (P2 - P0)·t/3 and P2 - (P3 - P1)·t/3, indices wrapping round.
// Tension 0.5 is the Catmull-Rom curve.
QPainterPath closedCardinalSpline(const std::vector<QPointF> &points, double tension)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const size_t n = points.size();
    if (n < 3)
        return path;
    const double f = tension / 3;
    path.moveTo(points[0]);
    for (size_t i = 0; i < n; ++i) {
        const QPointF &p0 = points[(i + n - 1) % n];
        const QPointF &p1 = points[i];
        const QPointF &p2 = points[(i + 1) % n];
        const QPointF &p3 = points[(i + 2) % n];
        path.cubicTo(p1 + (p2 - p0) * f, p2 - (p3 - p1) * f, p2);
    }
    path.closeSubpath();
    return path;
}

// Appends the curve's samples as plot points: the first column, every column whose row differs
// from the last kept one, and the last column. Offsets far outside the plot are held a few plot
// heights away (the clip cuts them anyway), which keeps the rasteriser in range.
void thinCurve(const int *curve, int width, int left, int zero, int height, std::vector<QPointF> &out)
{
    if (width <= 0)
        return;
    const int limit = 4 * std::max(1, height);
    int kept = std::clamp(curve[0], -limit, limit);
    out.emplace_back(left, zero + kept);
    for (int i = 1; i < width; ++i) {
        const int y = std::clamp(curve[i], -limit, limit);
        if (y != kept || i == width - 1) {
            out.emplace_back(left + i, zero + y);
            kept = y;
        }
    }
}

// The response in dB of section s of a channel's filters: 0 high-pass, 1 low-pass, 2.. bands.
double sectionDb(const ChannelFilters &filters, int s, double hz)
{
    if (s == 0)
        return CrossoverResponseDb(filters.highPass, hz);
    if (s == 1)
        return CrossoverResponseDb(filters.lowPass, hz);
    return BandResponseDb(filters.bands[size_t(s - 2)], hz);
}

bool sameSection(const ChannelFilters &a, const ChannelFilters &b, int s)
{
    if (s == 0)
        return a.highPass == b.highPass;
    if (s == 1)
        return a.lowPass == b.lowPass;
    return a.bands[size_t(s - 2)] == b.bands[size_t(s - 2)];
}

} // namespace

CVox_Scope::CVox_Scope(QWidget *parent, int controlId) : QWidget(parent), controlId_(controlId)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Every frame covers the whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// ---------------------------------------------------------------------------------------------
// Owner's operations

void CVox_Scope::SetColours(unsigned curve, unsigned grid, unsigned scaleText)
{
    curveColour_ = curve;
    gridColour_ = grid;
    scaleTextColour_ = scaleText;
    if (setUp_) {
        caption_ = QImage(); // drawn again in the new colour at the next frame
        gridDrawn_ = false;
        invalidateFrame();
    }
}

void CVox_Scope::LoadBackground()
{
    background_ = ArtworkPicture(ART_GRAPH_PANEL);
    gridDrawn_ = false;
    invalidateFrame();
}

void CVox_Scope::measure()
{
    response_.SetPlot(ScopeGeometry::OfClientSize(width(), height()));
    highPassColumns_[0] = columnOf(response_.highPassLowest);
    highPassColumns_[1] = columnOf(response_.highPassHighest);
    lowPassColumns_[0] = columnOf(response_.lowPassLowest);
    lowPassColumns_[1] = columnOf(response_.lowPassHighest);
    bandColumns_[0] = columnOf(BAND_LOWEST);
    bandColumns_[1] = columnOf(ScopeGeometry::HIGHEST_FREQUENCY);
    measuredSize_ = size();
    appliedScale_ = scale_;
    markerRow_ = truncated(CROSSOVER_MARKER_ROW * scale_);
    valueFont_ = consoleFont(QStringLiteral("Arial Bold"), 12 * scale_, FontBold);
    legendFont_ = consoleFont(QStringLiteral("微软雅黑"), 12 * scale_);
    placeLegend();
}

void CVox_Scope::Setup()
{
    setUp_ = true;
    measure();
    // The sprites are drawn with the first frame: a graph on a page that is never shown holds
    // none (some 1.8 MB at ratio 2).
    markers_ = handles_ = caption_ = QImage();

    const int spacing = width() / 14;
    for (int i = 0; i < FilterResponse::POINT_COUNT; ++i) {
        ResponsePoint &p = response_.points[i];
        p.x = spacing * i + 50;
        p.y = 0;
        p.frequency = snapFrequency(plot().ColumnFrequency(p.x));
        p.q = 1.5;
        p.gain = 0;
    }
    // The corners start parked at the ends of the axis, their markers there too.
    ResponsePoint &highPass = response_.points[POINT_HIGH_PASS];
    ResponsePoint &lowPass = response_.points[POINT_LOW_PASS];
    highPass.frequency = response_.highPassLowest;
    lowPass.frequency = response_.lowPassHighest;
    highPass.x = columnOf(highPass.frequency);
    lowPass.x = columnOf(lowPass.frequency);
    highPass.y = lowPass.y = markerRow_;

    selected_ = labelPoint_ = dragged_ = 0;
    leftHandleDragging_ = rightHandleDragging_ = false;
    animationFrame_ = 0;
    recomputeAll_ = true;
    gridDrawn_ = false;
    invalidateFrame();
}

double CVox_Scope::snapFrequency(double hz) const
{
    if (integerFrequency_)
        return std::trunc(hz + 0.5);
    return FREQUENCY_STEPS[FrequencyStep(hz)];
}

void CVox_Scope::valueChanged(int index)
{
    if (dragged_ != 0)
        return;
    selected_ = labelPoint_ = index;
    response_.CalcPointCurve(index);
    invalidateFrame();
}

void CVox_Scope::SetBandFreq(int band, double hz)
{
    if (band < 0 || band >= BAND_COUNT || std::isnan(hz))
        return;
    ResponsePoint &p = response_.points[POINT_FIRST_BAND + band];
    // The point holds what it is given (a device's 50.0 Hz between the table's 49.6 and 50.6);
    // only the user's moves land on the table.
    const double held = std::clamp(hz, BAND_LOWEST, ScopeGeometry::HIGHEST_FREQUENCY);
    p.frequency = integerFrequency_ ? snapFrequency(held) : held;
    p.x = columnOf(p.frequency);
    valueChanged(POINT_FIRST_BAND + band);
}

void CVox_Scope::SetBandQ(int band, double q)
{
    if (band < 0 || band >= BAND_COUNT || std::isnan(q))
        return;
    response_.points[POINT_FIRST_BAND + band].q = Q_STEPS[QStep(std::clamp(q, Q_STEPS.front(), Q_STEPS.back()))];
    valueChanged(POINT_FIRST_BAND + band);
}

void CVox_Scope::SetBandGain(int band, double db)
{
    if (band < 0 || band >= BAND_COUNT || std::isnan(db))
        return;
    db = std::clamp(db, ScopeGeometry::BOTTOM_GAIN / 10, ScopeGeometry::TOP_GAIN / 10);
    ResponsePoint &p = response_.points[POINT_FIRST_BAND + band];
    p.gain = truncated(db * 10);
    p.y = plot().GainRow(db * 10);
    valueChanged(POINT_FIRST_BAND + band);
}

void CVox_Scope::SetCrossoverFreq(int side, double hz)
{
    if ((side != POINT_HIGH_PASS && side != POINT_LOW_PASS) || std::isnan(hz))
        return;
    const bool high = side == POINT_HIGH_PASS;
    ResponsePoint &p = response_.points[side];
    p.frequency = std::clamp(hz, high ? response_.highPassLowest : response_.lowPassLowest,
                             high ? response_.highPassHighest : response_.lowPassHighest);
    p.x = columnOf(p.frequency);
    valueChanged(side);
}

void CVox_Scope::SetCrossoverCode(int code)
{
    if (code < 8 || code > 69 || (code >= 32 && code <= 39))
        return;
    if (code % 2) {
        response_.lowPassCode = static_cast<uint8_t>(code);
        valueChanged(POINT_LOW_PASS);
    } else {
        response_.highPassCode = static_cast<uint8_t>(code);
        valueChanged(POINT_HIGH_PASS);
    }
}

void CVox_Scope::SetScaleFactor(double scale)
{
    if (scale > 0)
        scale_ = scale;
}

void CVox_Scope::SetIntegerFrequency(bool on)
{
    integerFrequency_ = on;
}

void CVox_Scope::SetEqualiserOn(bool on)
{
    equaliserOn_ = on;
    invalidateFrame();
}

void CVox_Scope::SetShowQHandles(bool on)
{
    showQHandles_ = on;
    invalidateFrame();
}

void CVox_Scope::SetBandFrequencyLock(bool on)
{
    bandFrequencyLock_ = on;
}

void CVox_Scope::SetInteractive(bool on)
{
    interactive_ = on;
}

const ResponsePoint &CVox_Scope::Point(int index) const
{
    return response_.points[std::clamp(index, 0, FilterResponse::POINT_COUNT - 1)];
}

int CVox_Scope::HighPassCode() const
{
    return response_.highPassCode;
}

int CVox_Scope::LowPassCode() const
{
    return response_.lowPassCode;
}

QRect CVox_Scope::PlotRect() const
{
    const ScopeGeometry &g = plot();
    return QRect(g.Left(), g.Top(), g.Width(), g.Height());
}

int CVox_Scope::ZeroLine() const
{
    return plot().ZeroLine();
}

QPoint CVox_Scope::MarkerCentre(int index) const
{
    const ResponsePoint &p = Point(index);
    return qPoint(plot().MarkerCentre(p.x, p.y));
}

QPoint CVox_Scope::HandleCentre(bool left) const
{
    const int band = handleBand();
    const ResponsePoint &p = Point(band);
    const int qIndex = handleDragging() ? handleIndex_ : QStep(p.q);
    return qPoint(ScopeGeometry::HandleCentre(plot().MarkerCentre(p.x, p.y), qIndex, left));
}

void CVox_Scope::SetFilterTypeNames(const QStringList &names)
{
    typeNames_ = names;
    invalidateFrame();
}

QString CVox_Scope::ValueText() const
{
    const ResponsePoint &p = Point(labelPoint_);
    const bool decimal = p.frequency < 100 && !integerFrequency_;
    if (!isBand(labelPoint_)) {
        if (response_.CrossoverOff(labelPoint_))
            return QStringLiteral("OFF");
        const FilterSetting setting = *SplitFilterCode(labelPoint_ == POINT_HIGH_PASS ? HighPassCode() : LowPassCode());
        const std::string_view slope = SLOPE_TEXTS[size_t(setting.slope)];
        QString text = QString::fromLatin1(slope.data(), qsizetype(slope.size()));
        if (setting.type < typeNames_.size())
            text = typeNames_[setting.type] + QLatin1Char(' ') + text;
        return text + QString::asprintf(decimal ? " F:%0.1f" : " F:%0.0f", p.frequency);
    }
    return QString::asprintf(decimal ? "F:%0.1f Q:%0.2f G:%0.1f" : "F:%0.0f Q:%0.2f G:%0.1f", p.frequency, p.q,
                             p.gain / 10.0);
}

// ---------------------------------------------------------------------------------------------
// Measurement overlay

void CVox_Scope::SetMeasurement(std::shared_ptr<const Measurement> measurement, double offsetDb)
{
    if (!measurement || measurement->Size() < 2) {
        ClearMeasurement();
        return;
    }
    measurement_ = std::move(measurement);
    measurementReference_ = MedianLevel(*measurement_, NORMALISATION_LOW, NORMALISATION_HIGH);
    measurementOffset_ = std::isfinite(offsetDb) ? offsetDb : 0.0;
    measuredStale_ = true;
    placeLegend();
    invalidateFrame();
}

void CVox_Scope::SetMeasurementOffset(double db)
{
    if (!std::isfinite(db) || db == measurementOffset_)
        return;
    measurementOffset_ = db;
    measuredStale_ = true;
    placeLegend();
    invalidateFrame();
}

void CVox_Scope::ClearMeasurement()
{
    measurement_.reset();
    measurementReference_ = measurementOffset_ = 0;
    measuredDb_.clear();
    predictedDb_.clear();
    measuredStale_ = proposalStale_ = true;
    closePressed_ = false;
    placeLegend();
    invalidateFrame();
}

void CVox_Scope::SetOverlayNames(const QString &measured, const QString &predicted, const QString &proposal)
{
    measuredName_ = measured;
    predictedName_ = predicted;
    proposalName_ = proposal;
    placeLegend();
    invalidateFrame();
}

void CVox_Scope::SetProposal(const ChannelFilters &filters)
{
    proposal_ = filters;
    hasProposal_ = true;
    proposalGreyed_ = false;
    proposalStale_ = true;
    placeLegend();
    invalidateFrame();
}

void CVox_Scope::ClearProposal()
{
    hasProposal_ = false;
    proposalGreyed_ = false;
    proposalDb_.clear();
    placeLegend();
    invalidateFrame();
}

void CVox_Scope::SetProposalGreyed(bool greyed)
{
    if (greyed == proposalGreyed_)
        return;
    proposalGreyed_ = greyed;
    placeLegend();
    invalidateFrame();
}

void CVox_Scope::SetTarget(std::shared_ptr<const Measurement> curve, const QString &name)
{
    if (!curve || curve->Size() < 2) {
        ClearTarget();
        return;
    }
    target_ = std::move(curve);
    targetName_ = name;
    targetStale_ = true;
    placeLegend();
    invalidateFrame();
}

void CVox_Scope::ClearTarget()
{
    target_.reset();
    targetDb_.clear();
    placeLegend();
    invalidateFrame();
}

// The measured level of a column is the mean of the points within its frequency span (from the
// logarithmic middle to the column before to that to the column after) where it holds two or
// more, so that a dense measurement draws its average rather than whichever point a column
// happens to hit; otherwise the level interpolated at the column's frequency.
void CVox_Scope::refreshOverlay()
{
    const int w = plot().Width();
    if (int(columnHz_.size()) != w) {
        columnHz_.resize(size_t(w));
        for (int i = 0; i < w; ++i)
            columnHz_[size_t(i)] = plot().ColumnFrequency(i);
        measuredStale_ = sectionsStale_ = proposalStale_ = true;
    }
    bool predictedStale = false;
    if (measurement_ && measuredStale_) {
        measuredStale_ = false;
        predictedStale = proposalStale_ = targetStale_ = true;
        const Measurement &m = *measurement_;
        const double shift = measurementOffset_ - measurementReference_;
        measuredDb_.assign(size_t(w), std::nan(""));
        for (int i = 0; i < w; ++i) {
            const double hz = columnHz_[size_t(i)];
            if (hz < m.frequency.front() || hz > m.frequency.back())
                continue;
            const double lo = i > 0 ? std::sqrt(hz * columnHz_[size_t(i - 1)]) : hz;
            const double hi = i + 1 < w ? std::sqrt(hz * columnHz_[size_t(i + 1)]) : hz;
            const auto first = std::lower_bound(m.frequency.begin(), m.frequency.end(), lo);
            const auto last = std::lower_bound(first, m.frequency.end(), hi);
            double level = 0;
            if (last - first >= 2) {
                const auto begin = m.level.begin() + (first - m.frequency.begin());
                const auto end = m.level.begin() + (last - m.frequency.begin());
                for (auto it = begin; it != end; ++it)
                    level += *it;
                level /= double(end - begin);
            } else {
                level = LevelAt(m, hz);
            }
            measuredDb_[size_t(i)] = level + shift;
        }
    }

    if (measurement_ && channelFilters) {
        const ChannelFilters filters = channelFilters();
        sectionDb_.resize(size_t(SECTIONS) * size_t(w));
        for (int s = 0; s < SECTIONS; ++s) {
            if (!sectionsStale_ && sameSection(filters, shownFilters_, s))
                continue;
            double *row = sectionDb_.data() + size_t(s) * size_t(w);
            for (int i = 0; i < w; ++i)
                row[i] = sectionDb(filters, s, columnHz_[size_t(i)]);
            predictedStale = true;
        }
        shownFilters_ = filters;
        sectionsStale_ = false;
        if (predictedStale || predictedDb_.size() != size_t(w)) {
            predictedDb_ = measuredDb_;
            for (int s = 0; s < SECTIONS; ++s) {
                const double *row = sectionDb_.data() + size_t(s) * size_t(w);
                for (int i = 0; i < w; ++i)
                    predictedDb_[size_t(i)] += row[i];
            }
        }
    } else {
        predictedDb_.clear();
    }

    if (measurement_ && target_ && targetStale_) {
        targetStale_ = false;
        const Measurement &t = *target_;
        const double shift = measurementOffset_ - measurementReference_;
        targetDb_.assign(size_t(w), std::nan(""));
        for (int i = 0; i < w; ++i) {
            const double hz = columnHz_[size_t(i)];
            if (hz >= t.frequency.front() && hz <= t.frequency.back())
                targetDb_[size_t(i)] = LevelAt(t, hz) + shift;
        }
    }

    if (hasProposal_ && proposalStale_) {
        proposalStale_ = false;
        proposalDb_.assign(size_t(w), 0.0);
        for (int i = 0; i < w; ++i) {
            const double base = measurement_ ? measuredDb_[size_t(i)] : 0.0;
            proposalDb_[size_t(i)] = base + ResponseDb(proposal_, columnHz_[size_t(i)]);
        }
    }
}

// One row of entries from the plot's top-left corner: a line sample and a name for each curve
// shown, then the "×" while a measurement is shown; the measured entry names the offset when it
// is not 0. Drawn here into a picture of its own, which every frame copies: text is the costly
// part of a frame, and the legend changes only with what it names, the scale and the "×" held.
void CVox_Scope::placeLegend()
{
    legendRect_ = legendClose_ = QRect();
    legendPredicted_ = bool(channelFilters);
    if (!setUp_ || (!measurement_ && !hasProposal_))
        return;
    struct Entry {
        QString name;
        unsigned colour;
        Qt::PenStyle style;
    };
    std::vector<Entry> entries;
    if (measurement_) {
        const QString offset = measurementOffset_ != 0 ? QString::asprintf(" %+.1f dB", measurementOffset_) : QString();
        entries.push_back({measuredName_ + offset, MEASURED_CURVE, Qt::SolidLine});
        if (legendPredicted_)
            entries.push_back({predictedName_, PREDICTED_CURVE, Qt::SolidLine});
        if (target_)
            entries.push_back({targetName_, TARGET_CURVE, Qt::DashDotLine});
    }
    if (hasProposal_)
        entries.push_back({proposalName_, proposalGreyed_ ? STALE_PROPOSAL_CURVE : PROPOSED_CURVE, Qt::DashLine});

    const QFontMetricsF metrics(legendFont_);
    const double k = appliedScale_;
    const double lineHeight = std::ceil(metrics.height());
    double width = LEGEND_PADDING * k;
    for (const Entry &e : entries)
        width += (LEGEND_SAMPLE + LEGEND_GAP + LEGEND_SPACING) * k + metrics.horizontalAdvance(e.name);
    width += measurement_ ? lineHeight : -LEGEND_SPACING * k; // the "×" is a square of the line's height
    width += LEGEND_PADDING * k;
    const QRect area = PlotRect();
    legendRect_ = QRect(area.left() + int(LEGEND_INSET * k), area.top() + int(LEGEND_INSET * k), int(std::ceil(width)),
                        int(lineHeight + 2 * std::round(3 * k)));
    const QRect box(QPoint(0, 0), legendRect_.size());
    const int closeSize = int(lineHeight);
    const QRect close(box.right() - int(LEGEND_PADDING * k) - closeSize + 1, (box.height() - closeSize) / 2, closeSize,
                      closeSize);
    if (measurement_)
        legendClose_ = close.translated(legendRect_.topLeft());

    legend_ = spriteImage(box.width(), box.height(), devicePixelRatioF());
    QPainter painter(&legend_);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 0x50), 1));
    painter.setBrush(QColor(0, 0, 0, 0xA8));
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3 * k, 3 * k);
    painter.setFont(legendFont_);
    const double middle = box.height() / 2.0;
    double x = LEGEND_PADDING * k;
    for (const Entry &e : entries) {
        QPen pen(argb(e.colour), 2 * k, e.style, Qt::FlatCap);
        if (e.style == Qt::DashLine)
            pen.setDashPattern({2, 1.5});
        else if (e.style == Qt::DashDotLine)
            pen.setDashPattern({3, 1.5, 1, 1.5});
        painter.setPen(pen);
        painter.drawLine(QPointF(x, middle), QPointF(x + LEGEND_SAMPLE * k, middle));
        x += (LEGEND_SAMPLE + LEGEND_GAP) * k;
        const double textWidth = metrics.horizontalAdvance(e.name);
        painter.setPen(QColor(235, 235, 235));
        painter.drawText(QRectF(x, 0, textWidth + 2, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         e.name);
        x += textWidth + LEGEND_SPACING * k;
    }
    if (measurement_) {
        const QRectF square = QRectF(close).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor(255, 255, 255, 0x70), 1));
        painter.setBrush(QColor(255, 255, 255, closePressed_ ? 0x60 : 0x18));
        painter.drawRoundedRect(square, 2 * k, 2 * k);
        const double inset = square.width() * 0.3;
        const QRectF cross = square.adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(QColor(240, 240, 240), 1.5 * k, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
}

void CVox_Scope::RenderTo(CMemDcClass &target)
{
    updateFrame();
    skin::renderFrameTo(target, skin::topLevelRect(this).topLeft(), frame_);
}

const QImage &CVox_Scope::Frame()
{
    updateFrame();
    return frame_;
}

// ---------------------------------------------------------------------------------------------
// Pictures

void CVox_Scope::invalidateFrame()
{
    frameValid_ = false;
    update();
}

// Marker rows 0 and 1 (the crossovers) are red, the bands light grey. Columns 0..5 are the
// idle look and the five animation steps; column 6 marks the selected point while the
// animation is idle: a solid disc in the row colour inside a white ring.
void CVox_Scope::buildSprites()
{
    const qreal ratio = devicePixelRatioF();
    markers_ = spriteImage(240, 288, ratio);
    QPainter painter(&markers_);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QFont font = consoleFont(QStringLiteral("Arial Bold"), 12, FontBold);
    painter.setFont(font);
    static constexpr int shrink[6] = {4, 6, 8, 6, 4, 4};
    for (int row = 0; row < FilterResponse::POINT_COUNT; ++row) {
        const bool crossover = row < POINT_FIRST_BAND;
        const QColor colour = crossover ? QColor(255, 0, 0) : QColor(200, 200, 200);
        const QString label = row == POINT_HIGH_PASS  ? QStringLiteral("H")
                              : row == POINT_LOW_PASS ? QStringLiteral("L")
                                                      : QString::number(row - 1);
        for (int column = 0; column <= SELECTED_COLUMN; ++column) {
            const QRectF cell(column * CELL, row * CELL, CELL, CELL);
            const QPointF centre = cell.center();
            const bool selected = column == SELECTED_COLUMN;
            // A dark disc under everything keeps the marker readable over the curves.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 0x60));
            painter.drawEllipse(centre, 11, 11);
            if (column == 0 || selected) {
                QColor dot = colour;
                dot.setAlpha(selected ? 0xFF : 0x70);
                painter.setBrush(dot);
                painter.drawEllipse(centre, 8, 8);
            }
            const double diameter = selected ? 22 : CELL - shrink[column];
            QColor ring = selected ? QColor(255, 255, 255) : colour;
            ring.setAlpha(selected ? 0xFF : 0xE0);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, diameter / 2 - 1, diameter / 2 - 1);
            const QColor text = selected && !crossover ? QColor(24, 24, 24) : QColor(255, 255, 255);
            painter.setPen(text);
            painter.drawText(cell, Qt::AlignCenter, label);
        }
    }
    painter.end();

    // Left and right Q arrows; row 0 idle, row 1 while dragged.
    handles_ = spriteImage(96, 96, ratio);
    QPainter arrows(&handles_);
    arrows.setRenderHint(QPainter::Antialiasing);
    arrows.setPen(Qt::NoPen);
    const QPolygonF left{{2, 12}, {11, 2}, {11, 7}, {21, 7}, {21, 16}, {11, 16}, {11, 21}};
    const QPolygonF right{{26, 7}, {36, 7}, {36, 2}, {45, 12}, {36, 21}, {36, 16}, {26, 16}};
    const unsigned fills[2] = {0xC8FFFF00u, 0xFAB00E1Au};
    for (int row = 0; row < 2; ++row) {
        arrows.setBrush(argb(fills[row]));
        arrows.drawPolygon(left.translated(0, row * CELL));
        arrows.drawPolygon(right.translated(0, row * CELL));
    }
}

// "EQ PASS" in the curve colour, at the current scale.
void CVox_Scope::buildCaption()
{
    const QFont font = consoleFont(QStringLiteral("Arial Bold"), 48 * appliedScale_, FontBold);
    caption_ = spriteImage(std::max(1, truncated(512 * appliedScale_)), std::max(1, truncated(64 * appliedScale_)),
                           devicePixelRatioF());
    QPainter painter(&caption_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(argb(curveColour_));
    const QString text = QStringLiteral("EQ PASS");
    painter.drawText(QRectF(0, 0, caption_.deviceIndependentSize().width(), caption_.deviceIndependentSize().height()),
                     Qt::AlignLeft | Qt::AlignTop, text);
    captionWidth_ = QFontMetricsF(font, &caption_).horizontalAdvance(text);
}

// Background, nine level lines 5 dB apart with every other one labelled, and the frequency lines
// with their labels. Lines lie on pixel centres so that they stay one pixel wide.
void CVox_Scope::drawGrid()
{
    gridDrawn_ = true;
    if (skin::frameOutdated(gridCache_, this))
        gridCache_ = skin::newFrame(this);
    QPainter painter(&gridCache_);
    const QRectF client(0, 0, width(), height());
    const QImage &background = background_.For(gridCache_.devicePixelRatio());
    if (!background.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(client, background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.fillRect(client, Qt::black);
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const ScopeGeometry &g = plot();
    const int left = g.Left(), top = g.Top(), right = g.Right(), bottom = g.Bottom();
    const QFont font = consoleFont(QStringLiteral("Times New Roman"), 12);
    const double textHeight = QFontMetricsF(font, &gridCache_).height();
    painter.setFont(font);
    const QColor gridColour = argb(gridColour_);
    const QColor textColour = argb(scaleTextColour_);

    double running = top;
    for (int k = 0; k <= 8; ++k) {
        const int y = k == 8 ? bottom : truncated(running);
        running += g.Height() * 0.125;
        // Grid lines are whole pixels: filled rectangles, which the raster engine draws far faster
        // than stroked anti-aliased lines of the same look.
        painter.fillRect(QRectF(left, y, right + 1 - left, 1), gridColour);
        if (k % 2 == 0) {
            const double value = ScopeGeometry::TOP_GAIN - k * ScopeGeometry::GAIN_RANGE / 8;
            const QString label = QString::asprintf(value > 0 ? "+%.0f" : "%.0f", value / 10);
            painter.setPen(textColour);
            painter.drawText(QRectF(0, y + 0.5 - textHeight / 2, left - 5, textHeight),
                             Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, label);
        }
    }

    for (const GridLine &line : GRID_LINES) {
        const int x = left + g.FrequencyColumn(line.hz);
        painter.fillRect(QRectF(x, top, 1, bottom + 1 - top), gridColour);
        if (*line.label) {
            painter.setPen(textColour);
            painter.drawText(QRectF(x + 0.5 - 40, bottom + 2, 80, textHeight),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, QString::fromLatin1(line.label));
        }
    }
}

void CVox_Scope::updateFrame()
{
    // A hidden control gets its size event only when shown; the frame follows the size now.
    if (setUp_ && size() != measuredSize_)
        relayout();
    const bool outdated = skin::frameOutdated(frame_, this);
    if (frameValid_ && !outdated)
        return;
    frameValid_ = true;
    // Every pixel is set below: by the fill, the copy of the grid or (only if their sizes ever
    // differed) the transparent fill before the grid is drawn.
    if (outdated)
        frame_ = skin::unfilledFrame(this);
    if (!setUp_) {
        frame_.fill(Qt::black);
        return;
    }
    if (markers_.isNull() || markers_.devicePixelRatio() != devicePixelRatioF()) {
        buildSprites();
        caption_ = QImage();
    }
    if (caption_.isNull())
        buildCaption();
    if (!gridDrawn_ || skin::frameOutdated(gridCache_, this))
        drawGrid();

    // The grid cache and the frame share size and format: a plain copy of the bytes is the
    // cheapest way to start every frame.
    if (frame_.sizeInBytes() == gridCache_.sizeInBytes() && frame_.format() == gridCache_.format()) {
        std::memcpy(frame_.bits(), gridCache_.constBits(), static_cast<size_t>(frame_.sizeInBytes()));
    } else {
        frame_.fill(Qt::transparent);
        QPainter copy(&frame_);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(QPointF(0, 0), gridCache_);
    }
    QPainter painter(&frame_);
    drawDynamicLayer(painter);
}

// The selected point's own curve, filled between the curve and the 0 dB line (bands) or under
// the curve (crossovers).
void CVox_Scope::drawPointFill(QPainter &painter)
{
    const ScopeGeometry &g = plot();
    const int plotWidth = g.Width(), plotHeight = g.Height();
    const int left = g.Left(), right = g.Right(), bottom = g.Bottom(), zero = g.ZeroLine();
    if (plotWidth < 2)
        return;
    std::vector<int> &curve = curve_;
    curve.resize(plotWidth);
    const double *row = response_.Row(selected_);
    for (int i = 0; i < plotWidth; ++i)
        curve[i] = ScopeGeometry::Pixels(row[i]);

    std::vector<QPointF> &samples = samples_;
    samples.clear();
    thinCurve(curve.data(), plotWidth, left, zero, plotHeight, samples);
    const double far = 2.0 * bottom;
    std::vector<QPointF> &shape = shape_;
    shape.clear();
    if (selected_ == POINT_HIGH_PASS) {
        if (samples.size() <= 2)
            return;
        shape.emplace_back(left, far);
        shape.insert(shape.end(), samples.begin(), samples.end() - 1);
        shape.emplace_back(right - 1, zero);
        shape.emplace_back(right, zero);
        shape.emplace_back(right, far);
    } else if (selected_ == POINT_LOW_PASS) {
        if (samples.size() <= 2)
            return;
        shape.emplace_back(left, far);
        shape.emplace_back(left, zero);
        shape.emplace_back(left + 1, zero);
        shape.insert(shape.end(), samples.begin() + 1, samples.end());
        shape.emplace_back(left + plotWidth - 1, far);
    } else {
        shape.emplace_back(left, zero);
        shape.insert(shape.end(), samples.begin(), samples.end());
        shape.emplace_back(right, zero);
    }
    // Walked from right to left: the anti-aliasing rasteriser keeps each pixel row's cells in
    // a list sorted by column, and a gently sloping edge that runs rightwards appends to the end
    // of that list cell by cell (quadratic in its length); leftwards it inserts at the front.
    std::reverse(shape.begin(), shape.end());
    painter.setPen(Qt::NoPen);
    painter.setBrush(argb(FILL_COLOUR));
    painter.drawPath(closedCardinalSpline(shape, 0.5));
    painter.setPen(QPen(argb(OUTLINE_COLOUR), 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(shape.data(), static_cast<int>(shape.size()));
}

void CVox_Scope::drawDynamicLayer(QPainter &painter)
{
    if (recomputeAll_) {
        recomputeAll_ = false;
        response_.CalcAllCurves();
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    painter.save();
    painter.setClipRect(PlotRect());
    drawPointFill(painter);
    samples_.clear();
    const ScopeGeometry &g = plot();
    thinCurve(response_.SumCurve().data(), g.Width(), g.Left(), g.ZeroLine(), g.Height(), samples_);
    // Bevel joins: at two pixels they look like round ones, without the stroker's arcs.
    painter.setPen(QPen(argb(curveColour_), 2, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(samples_.data(), static_cast<int>(samples_.size()));
    drawOverlay(painter);
    painter.restore();
    drawLegend(painter);

    if (!equaliserOn_) {
        const QPointF at(g.Left() + (g.Width() - captionWidth_) / 2, g.Bottom() - 70 * appliedScale_);
        painter.drawImage(at, caption_);
    }

    if (handlesShown()) {
        painter.drawImage(QRectF(cellAround(HandleCentre(true))), handles_,
                          cellSource(handles_, 0, leftHandleDragging_ ? 1 : 0));
        painter.drawImage(QRectF(cellAround(HandleCentre(false))), handles_,
                          cellSource(handles_, 1, rightHandleDragging_ ? 1 : 0));
    }

    // The selected marker goes on top of the others.
    const auto marker = [&](int i, int column) {
        painter.drawImage(QRectF(cellAround(MarkerCentre(i))), markers_, cellSource(markers_, column, i));
    };
    for (int i = 0; i < FilterResponse::POINT_COUNT; ++i)
        if (i != selected_)
            marker(i, 0);
    marker(selected_, animationFrame_ == 0 ? SELECTED_COLUMN : animationFrame_);

    drawValueText(painter);
}

// The measured, predicted and proposed curves inside the plot's clip, each point of a column at
// the column's left edge as the sum curve has it; a run of points within OVERLAY_TOLERANCE of the
// last one kept is drawn as one segment. Levels far outside the plot are held a few plot heights
// away, and the columns beyond the measured frequencies (NaN) are left out.
void CVox_Scope::drawOverlay(QPainter &painter)
{
    if (!measurement_ && !hasProposal_)
        return;
    refreshOverlay();
    const ScopeGeometry &g = plot();
    const double pixelsPerDb = -10.0 * g.Height() / ScopeGeometry::GAIN_RANGE;
    const double limit = 4.0 * std::max(1, g.Height());
    std::vector<QPointF> &points = overlayPoints_;
    const auto draw = [&](const std::vector<double> &levels, const QPen &pen) {
        painter.setPen(pen);
        points.clear();
        const auto flush = [&] {
            if (points.size() >= 2)
                painter.drawPolyline(points.data(), int(points.size()));
            points.clear();
        };
        QPointF skipped;
        bool haveSkipped = false;
        for (size_t i = 0; i < levels.size(); ++i) {
            if (std::isnan(levels[i])) {
                if (haveSkipped)
                    points.push_back(skipped);
                haveSkipped = false;
                flush();
                continue;
            }
            const QPointF p(g.Left() + double(i), g.ZeroLine() + std::clamp(levels[i] * pixelsPerDb, -limit, limit));
            if (!points.empty() && std::abs(p.y() - points.back().y()) < OVERLAY_TOLERANCE) {
                skipped = p;
                haveSkipped = true;
                continue;
            }
            // The end of a flat run is kept, so that a step after it stays a step.
            if (haveSkipped)
                points.push_back(skipped);
            haveSkipped = false;
            points.push_back(p);
        }
        if (haveSkipped)
            points.push_back(skipped);
        flush();
    };
    // One-pixel pens take the raster engine's fast path for thin lines, several times faster than
    // wider ones over a curve of a point per column; the predicted and proposed curves are drawn
    // twice, half a pixel apart, to stand out.
    const auto drawTwice = [&](const std::vector<double> &levels, const QPen &pen) {
        draw(levels, pen);
        painter.translate(0, 0.5);
        draw(levels, pen);
        painter.translate(0, -0.5);
    };
    painter.setBrush(Qt::NoBrush);
    if (measurement_) {
        draw(measuredDb_, QPen(argb(MEASURED_CURVE), 1));
        if (!predictedDb_.empty())
            drawTwice(predictedDb_, QPen(argb(PREDICTED_CURVE), 1));
    }
    if (hasProposal_) {
        QPen pen(argb(proposalGreyed_ ? STALE_PROPOSAL_CURVE : PROPOSED_CURVE), 1, Qt::CustomDashLine);
        pen.setDashPattern({5, 3});
        drawTwice(proposalDb_, pen);
    }
    // On top: a proposal close to its target shows through the gaps.
    if (measurement_ && target_) {
        QPen pen(argb(TARGET_CURVE), 1, Qt::CustomDashLine);
        pen.setDashPattern({7, 3, 2, 3});
        draw(targetDb_, pen);
    }
}

// The legend's picture, placed anew when the owner has given or taken the predicted curve's
// source or the device pixel ratio changed since it was drawn.
void CVox_Scope::drawLegend(QPainter &painter)
{
    if (legendPredicted_ != bool(channelFilters) ||
        (!legend_.isNull() && legend_.devicePixelRatio() != devicePixelRatioF()))
        placeLegend();
    if (!legendRect_.isEmpty())
        painter.drawImage(legendRect_.topLeft(), legend_);
}

QRect CVox_Scope::ValueTextRect() const
{
    return valueTextBox(ValueText());
}

// Below the label point's marker, starting 30 pixels left of it, unless that covers another
// marker or a Q handle shown: then the nearest place around the marker that covers none
// (ScopeGeometry::ValueTextBox).
QRect CVox_Scope::valueTextBox(const QString &text) const
{
    const QFontMetricsF metrics(valueFont_, &frame_);
    const int width = int(std::ceil(metrics.horizontalAdvance(text)));
    const int height = int(std::ceil(metrics.height()));
    ScopeGeometry::Cell avoid[FilterResponse::POINT_COUNT + 2];
    size_t count = 0;
    for (int i = 0; i < FilterResponse::POINT_COUNT; ++i) {
        const QPoint centre = MarkerCentre(i);
        avoid[count++] = ScopeGeometry::CellAround({centre.x(), centre.y()});
    }
    if (handlesShown() && handleBand() == labelPoint_) {
        for (bool left : {true, false}) {
            const QPoint centre = HandleCentre(left);
            avoid[count++] = ScopeGeometry::CellAround({centre.x(), centre.y()});
        }
    }
    const QPoint centre = MarkerCentre(labelPoint_);
    const ScopeGeometry::Box box =
        plot().ValueTextBox({centre.x(), centre.y()}, width, height, std::span(avoid, count));
    return QRect(box.left, box.top, box.width, box.height);
}

void CVox_Scope::drawValueText(QPainter &painter)
{
    const QString text = ValueText();
    const QRectF box(valueTextBox(text));
    painter.setFont(valueFont_);
    painter.setPen(QColor(0, 0, 0, 0xA0));
    painter.drawText(box.translated(1, 1), Qt::AlignCenter | Qt::TextDontClip, text);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

void CVox_Scope::paintEvent(QPaintEvent *)
{
    updateFrame();
    skin::paintFrame(this, frame_);
}

void CVox_Scope::resizeEvent(QResizeEvent *)
{
    if (!setUp_)
        return;
    relayout();
    invalidateFrame();
}

// The size steps: plot, marker places, curves marked stale, grid and caption to be drawn again.
void CVox_Scope::relayout()
{
    recomputeAll_ = true;
    measuredStale_ = sectionsStale_ = proposalStale_ = true;
    const int oldHeight = plot().Height();
    measure();
    const int plotHeight = plot().Height();
    const double ratio = oldHeight >= 1 ? double(plotHeight) / oldHeight : 1.0;
    for (int i = 0; i < FilterResponse::POINT_COUNT; ++i) {
        ResponsePoint &p = response_.points[i];
        p.x = columnOf(p.frequency);
        // A band's row follows from its gain, so that repeated resizes cannot wear it down.
        p.y = isBand(i) ? plot().GainRow(p.gain) : truncated(p.y * ratio);
    }
    response_.points[POINT_HIGH_PASS].y = response_.points[POINT_LOW_PASS].y = markerRow_;
    caption_ = QImage(); // at the new scale with the next frame
    gridDrawn_ = false;
    frameValid_ = false;
}

// ---------------------------------------------------------------------------------------------
// Editing

int CVox_Scope::hitPoint(const QPoint &pos) const
{
    for (int i = 0; i < FilterResponse::POINT_COUNT; ++i)
        if (cellAround(MarkerCentre(i)).contains(pos))
            return i;
    return -1;
}

unsigned CVox_Scope::differences(const ResponsePoint &before, const ResponsePoint &after)
{
    return (before.frequency != after.frequency ? CHANGED_FREQUENCY : 0u) | (before.q != after.q ? CHANGED_Q : 0u) |
           (before.gain != after.gain ? CHANGED_GAIN : 0u);
}

void CVox_Scope::notify(int index, unsigned changed)
{
    changed_ = changed;
    const WPARAM which = index == POINT_HIGH_PASS ? 1 : index == POINT_LOW_PASS ? 2 : 0;
    const LPARAM band = isBand(index) ? index - POINT_FIRST_BAND : 0;
    SendMessageTo(parentWidget(), static_cast<unsigned>(controlId_), which, band);
}

void CVox_Scope::setPointer(Qt::CursorShape shape)
{
    if (pointer_ == shape)
        return;
    pointer_ = shape;
    setCursor(shape);
}

void CVox_Scope::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !interactive_)
        return;
    if (onGesture)
        onGesture(true);
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    // A marker is dragged itself, also where it lies on a Q handle.
    const int hit = hitPoint(pos);
    if (hit >= 0) {
        dragged_ = hit + 1;
        selected_ = labelPoint_ = hit;
        // The marker keeps its offset from the cursor: it moves only as far as the cursor does.
        dragStart_ = response_.points[hit];
        dragOrigin_ = MarkerCentre(hit);
        dragStartRow_ = plot().CursorRowExact(dragOrigin_.y());
        dragAnchor_ = dragCursor_ = event->position();
        dragFine_ = event->modifiers() & Qt::ShiftModifier;
        setPointer(Qt::PointingHandCursor);
        notify(hit, 0);
        response_.CalcPointCurve(hit);
        invalidateFrame();
        return;
    }

    // Handles that are not shown do nothing; the legend's "×" lies under them.
    const bool left = handlesShown() && cellAround(HandleCentre(true)).contains(pos);
    if (!left && !(handlesShown() && cellAround(HandleCentre(false)).contains(pos))) {
        if (legendClose_.contains(pos)) {
            closePressed_ = true;
            placeLegend();
            invalidateFrame();
        }
        return;
    }
    handlePoint_ = selected_;
    handlePressX_ = pos.x();
    handlePressIndex_ = handleIndex_ = QStep(Point(handlePoint_).q);
    leftHandleDragging_ = left;
    rightHandleDragging_ = !left;
    setPointer(Qt::PointingHandCursor);
    invalidateFrame();
}

QPointF CVox_Scope::draggedCentre(const QPointF &cursor) const
{
    return dragOrigin_ + (cursor - dragAnchor_) * (dragFine_ ? FINE_DRAG_RATE : 1.0);
}

// The marker follows the cursor's way from the press. A column or row the marker had at the
// press gives back the frequency or gain it had, so that a press and a move in place change
// nothing; elsewhere the frequency snaps to the table and the gain is read from the fractional
// row, which a fine drag places between pixels.
void CVox_Scope::dragPointTo(const QPointF &pos, bool fine)
{
    const ScopeGeometry &g = plot();
    if (fine != dragFine_) {
        // The new rate counts from here; a marker held at the plot's edge starts from the edge.
        const QPointF centre = draggedCentre(dragCursor_);
        dragOrigin_ = QPointF(std::clamp(centre.x(), double(g.Left()), double(g.Right())),
                              std::clamp(centre.y(), double(g.Top()), double(g.Bottom())));
        dragAnchor_ = dragCursor_;
        dragFine_ = fine;
    }
    dragCursor_ = pos;
    const QPointF centre = draggedCentre(pos);

    const int i = dragged_ - 1;
    ResponsePoint &p = response_.points[i];
    const ResponsePoint before = p;
    if (i == POINT_HIGH_PASS || i == POINT_LOW_PASS) {
        const bool high = i == POINT_HIGH_PASS;
        const int *columns = high ? highPassColumns_ : lowPassColumns_;
        p.x = std::clamp(ScopeGeometry::Pixels(centre.x() - g.Left()), columns[0], columns[1]);
        p.frequency =
            std::clamp(snapFrequency(g.ColumnFrequency(p.x)), high ? response_.highPassLowest : response_.lowPassLowest,
                       high ? response_.highPassHighest : response_.lowPassHighest);
        p.y = markerRow_;
    } else {
        if (!bandFrequencyLock_) {
            p.x = std::clamp(ScopeGeometry::Pixels(centre.x() - g.Left()), bandColumns_[0], bandColumns_[1]);
            p.frequency =
                std::clamp(snapFrequency(g.ColumnFrequency(p.x)), BAND_LOWEST, ScopeGeometry::HIGHEST_FREQUENCY);
        }
        const double row = g.CursorRowExact(centre.y());
        const bool startRow = row == dragStartRow_;
        p.gain = startRow ? dragStart_.gain : g.RowGain(row);
        p.y = startRow ? dragStart_.y : ScopeGeometry::Pixels(row);
    }
    if (p.x == dragStart_.x)
        p.frequency = dragStart_.frequency;

    const unsigned changed = differences(before, p);
    if (changed == 0 && p.x == before.x && p.y == before.y)
        return;
    response_.CalcPointCurve(i);
    if (changed != 0)
        notify(i, changed);
    invalidateFrame();
}

// The band's Q follows the handle; a cursor back where it was pressed gives the Q of the press,
// and a move that leaves the Q as it is reports nothing.
void CVox_Scope::dragHandleTo(int cursorX)
{
    if (labelPoint_ != handlePoint_) {
        labelPoint_ = handlePoint_;
        invalidateFrame();
    }
    const int index = ScopeGeometry::DraggedQIndex(handlePressIndex_, cursorX - handlePressX_, leftHandleDragging_);
    if (index == handleIndex_)
        return;
    handleIndex_ = index;
    invalidateFrame();
    ResponsePoint &p = response_.points[handlePoint_];
    if (p.q == Q_STEPS[index]) // indices 100 and 101 both hold 128
        return;
    p.q = Q_STEPS[index];
    response_.CalcPointCurve(handlePoint_);
    notify(handlePoint_, CHANGED_Q);
}

void CVox_Scope::mouseMoveEvent(QMouseEvent *event)
{
    if (!interactive_)
        return;
    const QPoint pos = event->position().toPoint();
    if (dragged_ != 0) {
        dragPointTo(event->position(), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    // While a handle is dragged the label keeps to its band and the pointer stays a hand.
    if (handleDragging()) {
        dragHandleTo(pos.x());
        return;
    }
    const int hit = hitPoint(pos);
    if (hit >= 0) {
        if (labelPoint_ != hit) {
            labelPoint_ = hit;
            invalidateFrame();
        }
        setPointer(Qt::PointingHandCursor);
    } else {
        setPointer(legendClose_.contains(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void CVox_Scope::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !interactive_)
        return;
    if (handleDragging())
        dragHandleTo(event->position().toPoint().x());
    leftHandleDragging_ = rightHandleDragging_ = false;
    // The "×" removes the overlay when the press that began on it also ends there.
    if (closePressed_) {
        closePressed_ = false;
        placeLegend();
        if (legendClose_.contains(event->position().toPoint())) {
            ClearMeasurement();
            setPointer(Qt::ArrowCursor);
            if (onMeasurementRemoved)
                onMeasurementRemoved();
        }
    }
    if (dragged_ != 0) {
        // The marker settles on the column of its snapped frequency.
        const int i = dragged_ - 1;
        dragged_ = 0;
        ResponsePoint &p = response_.points[i];
        p.x = columnOf(p.frequency);
        response_.CalcPointCurve(i);
    }
    invalidateFrame();
    if (onGesture)
        onGesture(false);
}

void CVox_Scope::stepSelected(int steps)
{
    if (isBand(selected_))
        nudgeSelected(0, 0, steps);
    else
        nudgeSelected(steps, 0, 0);
}

// A corner off the table steps first to the table entry on the side it goes to. Every step is
// reported, also one held at the end of its range.
void CVox_Scope::nudgeSelected(int frequencySteps, int qSteps, int gainTenths)
{
    const int i = selected_;
    ResponsePoint &p = response_.points[i];
    const ResponsePoint before = p;
    if (frequencySteps != 0) {
        int step = FrequencyStep(p.frequency); // the first entry at or above the frequency
        if (frequencySteps > 0 && FREQUENCY_STEPS[size_t(step)] > p.frequency)
            --step;
        const int lowest = isBand(i) ? FREQUENCY_STEP_FIRST_BAND : 0;
        p.frequency = FREQUENCY_STEPS[size_t(std::clamp(step + frequencySteps, lowest, FREQUENCY_STEP_LAST))];
        p.x = columnOf(p.frequency);
    }
    if (qSteps != 0)
        p.q = Q_STEPS[size_t(std::clamp(QStep(p.q) + qSteps, 0, Q_STEP_COUNT - 1))];
    if (gainTenths != 0) {
        p.gain = std::clamp(p.gain + gainTenths, int(ScopeGeometry::BOTTOM_GAIN), int(ScopeGeometry::TOP_GAIN));
        p.y = plot().GainRow(p.gain);
    }
    valueChanged(i);
    notify(i, differences(before, p));
}

void CVox_Scope::selectNeighbour(bool next)
{
    const int count = FilterResponse::POINT_COUNT;
    const int i = (selected_ + (next ? 1 : count - 1)) % count;
    selected_ = labelPoint_ = i;
    response_.CalcPointCurve(i);
    invalidateFrame();
    notify(i, 0);
}

void CVox_Scope::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Events without any turn only mark the start or end of a scroll gesture.
    if (delta == 0) {
        event->ignore();
        return;
    }
    const int steps = event->modifiers() & Qt::ControlModifier ? PAGE_STEPS : 1;
    stepSelected(delta > 0 ? steps : -steps);
    event->accept();
}

// Every key here is the graph's own: Left and Right never move the keyboard on to a value box.
void CVox_Scope::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool band = isBand(selected_);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        stepSelected(event->key() == Qt::Key_Up ? 1 : -1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        stepSelected(event->key() == Qt::Key_PageUp ? PAGE_STEPS : -PAGE_STEPS);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        if (shift && band && showQHandles_)
            nudgeSelected(0, step, 0);
        else if (!shift && !(band && bandFrequencyLock_))
            nudgeSelected(step, 0, 0);
        break;
    }
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        // Not while a marker or handle is held: the selection follows the hand then.
        if (dragged_ == 0 && !handleDragging())
            selectNeighbour(event->key() == Qt::Key_BracketRight);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Started by whoever wants the selected marker to pulse: columns 1 to 5 in turn.
void CVox_Scope::timerEvent(QTimerEvent *)
{
    animationFrame_ = animationFrame_ % 5 + 1;
    invalidateFrame();
}
