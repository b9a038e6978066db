// The frequency-response graph of an equaliser page: a logarithmic frequency axis from 19 Hz to
// 20600 Hz, a level axis from +20 dB to -20 dB, the response of a channel's high-pass and
// low-pass filters and ten bands with their sum, one marker per filter, and the editing of the
// filters on the graph (markers, Q handles, the wheel and the keys).
//
// Editing: a marker drag keeps the offset between the cursor and the marker, and with Shift
// held the marker moves a quarter of the cursor's way. The wheel, Up/Down and (ten steps at a
// time) Ctrl+wheel and Page Up/Page Down step the selected band's gain by 0.1 dB or a corner by a
// table step; Left/Right step the selected point's frequency, Shift+Left/Right a band's Q by a
// table step; [ and ] select the previous and the next marker.
//
// Every user change is sent synchronously to the parent as the message numbered by the control
// id: wParam 1 for the high-pass point, 2 for the low-pass point, 0 for a band (lParam = band
// 0..9). The owner takes the point's values with Point() and, from ChangedValues(), which of
// them the change moved (none for a press that only selects). Values set by the owner never
// produce a message.
//
// Painting: the background, grid and scale labels are drawn once per size into a grid cache;
// each frame copies it and draws the curves, the measurement overlay, markers and one value
// text on top.
#pragma once

#include "controls/FilterResponse.h"
#include "device/ChannelResponse.h"
#include "platform/Resources.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CMemDcClass;
struct Measurement;

class CVox_Scope : public QWidget {
public:
    static constexpr int POINT_HIGH_PASS = 0;
    static constexpr int POINT_LOW_PASS = 1;
    static constexpr int POINT_FIRST_BAND = 2; // points 2..11 are bands 0..9

    explicit CVox_Scope(QWidget *parent = nullptr, int controlId = 6024);

    int ControlId() const { return controlId_; }

    // Colours (ARGB): the sum curve and "EQ PASS", the grid lines, the scale labels. The
    // equaliser page sets 0xFF00B400, 0xFF606060 and 0xFFFFFFFF before Setup.
    void SetColours(unsigned curve, unsigned grid, unsigned scaleText);
    // The background picture: PNG resource 168 (a missing one leaves black).
    void LoadBackground();
    // Measures the plot, builds the sprites and the grid cache, and puts every point at its
    // starting place (bands Q 1.5, gain 0; crossovers 19 Hz and 20600 Hz).
    void Setup();

    // Owner's setters: stored, and unless a point is being dragged the point becomes the
    // selected and label point and its curve is recomputed. Never reported.
    void SetBandFreq(int band, double hz);      // clamped to 19.7..20600, as given (not snapped)
    void SetBandQ(int band, double q);          // clamped to 0.4..128, snapped to the Q table
    void SetBandGain(int band, double db);      // clamped to -20..+20
    void SetCrossoverFreq(int side, double hz); // side 0 high-pass, 1 low-pass; 19..20600
    // Codes below 8, above 69 and 32..39 are ignored; odd codes go to the low-pass filter
    // (and select point 1), the others to the high-pass filter (point 0).
    void SetCrossoverCode(int code);

    // The uniform factor of the owner's layout: the value text's size and the crossover marker
    // row follow it at the next size change.
    void SetScaleFactor(double scale);
    double ScaleFactor() const { return scale_; }
    // Frequencies rounded to whole hertz instead of snapped to the step table.
    void SetIntegerFrequency(bool on);
    // 0 draws "EQ PASS" over the plot.
    void SetEqualiserOn(bool on);
    bool EqualiserOn() const { return equaliserOn_; }
    // Q handles beside the selected band (parametric mode); hidden ones answer no press, and
    // without them the keys leave a band's Q alone.
    void SetShowQHandles(bool on);
    bool ShowQHandles() const { return showQHandles_; }
    // Band markers move only vertically while dragged, and the keys leave their frequency alone
    // (graphic mode).
    void SetBandFrequencyLock(bool on);
    bool BandFrequencyLock() const { return bandFrequencyLock_; }
    // When off, presses, releases and moves are ignored.
    void SetInteractive(bool on);

    // State the owner reads after a report: frequency (Hz), Q, gain (tenths of a dB), x, y.
    const ResponsePoint &Point(int index) const;
    // Which values of the reported point the last report changed: CHANGED_* bits.
    static constexpr unsigned CHANGED_FREQUENCY = 1, CHANGED_Q = 2, CHANGED_GAIN = 4;
    unsigned ChangedValues() const { return changed_; }
    // Told when a left press on the graph begins (true) and when its release ends (false): the
    // reports in between are one gesture of the user.
    std::function<void(bool pressed)> onGesture;
    int HighPassCode() const;
    int LowPassCode() const;
    int SelectedPoint() const { return selected_; }
    int LabelPoint() const { return labelPoint_; }
    int DraggedPoint() const { return dragged_; } // 0 none, else index + 1

    // Geometry in client pixels, for the owner's layout and the tests (see ScopeGeometry).
    QRect PlotRect() const;
    int ZeroLine() const;
    QPoint MarkerCentre(int index) const;
    // Centre of the selected band's left or right Q handle (whether shown or not); during a
    // handle drag, of the dragged band's handle at its dragged Q. ScopeGeometry places them.
    QPoint HandleCentre(bool left) const;
    // The names of the crossover filter types (Butterworth, Bessel, Linkwitz) in the current
    // language, as the owner's type lists show them; the value text of a crossover begins with one.
    void SetFilterTypeNames(const QStringList &names);
    // The value text of the label point as drawn: a band's "F:62.5 Q:1.19 G:0.0", a crossover's
    // type, slope and corner "Butter 12dB/Oct F:80.3", or "OFF" for a crossover switched off by
    // its slope or parked at the end of its range.
    QString ValueText() const;
    // Where that text is drawn, in client pixels: below the marker unless it would cover another
    // marker or a Q handle shown there; then beside or above it, where it covers none.
    QRect ValueTextRect() const;

    // The measurement overlay: a measured response as a thin curve, normalised so that its median
    // level between 200 Hz and 2 kHz sits on the 0 dB line and then moved by the owner's offset,
    // and the predicted result, the measurement plus the response of the channel's filters
    // (ResponseDb at their true values, not at the markers' pixel places), as a second curve.
    // Both span the measured frequencies only. A legend in the plot's top-left corner names them
    // and carries a "×" that removes the overlay; markers lie above it and answer presses first.
    // The measured level of every pixel column is worked out again only when the measurement,
    // the offset or the size changes, and an edit recomputes only the sections it changed.
    static constexpr double NORMALISATION_LOW = 200.0, NORMALISATION_HIGH = 2000.0; // Hz
    // Their colours (ARGB): the measured curve light blue and thin, the predicted one orange, a
    // proposal violet and dashed; all apart from the green sum curve, the red and grey markers and
    // the yellow Q handles.
    static constexpr unsigned MEASURED_CURVE = 0xFF6EC3FFu;
    static constexpr unsigned PREDICTED_CURVE = 0xFFFF9E3Du;
    static constexpr unsigned PROPOSED_CURVE = 0xFFE08CFFu;
    void SetMeasurement(std::shared_ptr<const Measurement> measurement, double offsetDb = 0.0);
    void SetMeasurementOffset(double db);
    // Removes the overlay; never reported.
    void ClearMeasurement();
    bool HasMeasurement() const { return measurement_ != nullptr; }
    const Measurement *ShownMeasurement() const { return measurement_.get(); }
    double MeasurementOffset() const { return measurementOffset_; }
    // The measured level drawn on the 0 dB line before the offset: the median from
    // NORMALISATION_LOW to NORMALISATION_HIGH (MedianLevel). 0 without a measurement.
    double MeasurementReference() const { return measurementReference_; }
    // Where the predicted curve's filters come from: asked whenever a frame with the overlay or a
    // proposal is drawn, so that the curve follows every change the graph repaints for, a drag
    // included. Without it no predicted curve is drawn.
    std::function<ChannelFilters()> channelFilters;
    // Told after the user removed the overlay with the legend's "×" (the graph has cleared it).
    std::function<void()> onMeasurementRemoved;
    // The legend's names of the measured, the predicted and the proposed curve.
    void SetOverlayNames(const QString &measured, const QString &predicted, const QString &proposal);
    // Other filters shown for comparison before they are applied, drawn dashed: the result they
    // would give, the measurement plus their response, or their response alone while no
    // measurement is shown. Kept until cleared; never reported.
    void SetProposal(const ChannelFilters &filters);
    void ClearProposal();
    bool HasProposal() const { return hasProposal_; }
    // A proposal the settings have moved away from since it was made, drawn grey (its legend
    // entry too) until it is set again or cleared.
    static constexpr unsigned STALE_PROPOSAL_CURVE = 0xFF8C8C8Cu;
    void SetProposalGreyed(bool greyed);
    bool ProposalGreyed() const { return proposalGreyed_; }
    // The target a fit aims at, in the measurement's own levels over its own frequencies, drawn
    // moved as the measured curve is (less the reference, plus the offset) and dash-dotted, and
    // named in the legend; shown only while a measurement is. Kept until cleared; never reported.
    static constexpr unsigned TARGET_CURVE = 0xFFE6E6E6u;
    void SetTarget(std::shared_ptr<const Measurement> curve, const QString &name);
    void ClearTarget();
    bool HasTarget() const { return target_ != nullptr; }
    const Measurement *ShownTarget() const { return target_.get(); }
    // The legend and its "×" in client pixels; empty while no legend is shown.
    QRect LegendRect() const { return legendRect_; }
    QRect LegendCloseButton() const { return legendClose_; }

    // Paints a fresh frame and copies it into the composed picture at the control's place in
    // top-level client coordinates.
    void RenderTo(CMemDcClass &target);
    // The current frame, brought up to date.
    const QImage &Frame();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    int controlId_;
    double scale_ = 1.0;
    bool equaliserOn_ = true;
    bool showQHandles_ = true;
    bool bandFrequencyLock_ = false;
    int selected_ = 0;
    int labelPoint_ = 0;
    int dragged_ = 0;
    // The implementation adds what it needs below.

    bool isBand(int index) const { return index >= POINT_FIRST_BAND && index < FilterResponse::POINT_COUNT; }
    void measure();
    void relayout();
    // The plot and its axes, as measured at the last size change.
    const ScopeGeometry &plot() const { return response_.Plot(); }
    int columnOf(double hz) const { return plot().FrequencyColumn(hz); }
    double snapFrequency(double hz) const;
    bool handleDragging() const { return leftHandleDragging_ || rightHandleDragging_; }
    int handleBand() const { return handleDragging() ? handlePoint_ : selected_; }
    bool handlesShown() const { return showQHandles_ && isBand(handleBand()); }
    int hitPoint(const QPoint &pos) const;
    void valueChanged(int index);
    // Reports a user change of point `index` that moved the `changed` values.
    void notify(int index, unsigned changed);
    // The CHANGED_* bits of the values that differ between two states of a point.
    static unsigned differences(const ResponsePoint &before, const ResponsePoint &after);
    void setPointer(Qt::CursorShape shape);
    void invalidateFrame();
    void updateFrame();
    void buildSprites();
    void buildCaption();
    void drawGrid();
    void drawDynamicLayer(QPainter &painter);
    void drawPointFill(QPainter &painter);
    void drawValueText(QPainter &painter);
    QRect valueTextBox(const QString &text) const;
    // The marker's centre for a cursor at `cursor` during a point drag, not yet clamped.
    QPointF draggedCentre(const QPointF &cursor) const;
    void dragPointTo(const QPointF &pos, bool fine);
    void dragHandleTo(int cursorX);
    // Up/Down, the wheel, Page Up/Down: a band's gain by `steps` tenths of a dB, a crossover's
    // corner by `steps` table steps.
    void stepSelected(int steps);
    // Moves the selected point by table steps of frequency and Q and by tenths of a dB, and
    // reports it.
    void nudgeSelected(int frequencySteps, int qSteps, int gainTenths);
    void selectNeighbour(bool next);
    // The overlay's per-column levels brought up to date; the legend placed for the texts and
    // the size.
    void refreshOverlay();
    void placeLegend();
    void drawOverlay(QPainter &painter);
    void drawLegend(QPainter &painter);

    FilterResponse response_;
    QSize measuredSize_;
    int markerRow_ = 67;        // crossover markers, pixels below the 0 dB line
    double appliedScale_ = 1.0; // the scale factor as of the last size change
    // Columns of the frequency limits: high-pass, low-pass and band, lowest and highest each.
    int highPassColumns_[2] = {}, lowPassColumns_[2] = {}, bandColumns_[2] = {};
    unsigned curveColour_ = 0xC8FF00FFu, gridColour_ = 0xB400FF00u, scaleTextColour_ = 0xFF969696u;
    bool setUp_ = false;
    bool interactive_ = true;
    bool integerFrequency_ = false;
    bool recomputeAll_ = true;
    bool gridDrawn_ = false;
    bool frameValid_ = false;
    bool leftHandleDragging_ = false, rightHandleDragging_ = false;
    // The Q handle drag: the band, the cursor's column and the band's Q index at the press, and
    // the Q index the handles are drawn at.
    int handlePoint_ = 0;
    int handlePressX_ = 0;
    int handlePressIndex_ = 0;
    int handleIndex_ = 0;
    int animationFrame_ = 0;
    // The point drag: the point as pressed, and the marker's centre `dragOrigin_` when the
    // cursor was at `dragAnchor_`, taken afresh whenever Shift changes the rate; the cursor of
    // the last move.
    ResponsePoint dragStart_;
    double dragStartRow_ = 0;
    QPointF dragOrigin_, dragAnchor_, dragCursor_;
    bool dragFine_ = false;
    QStringList typeNames_;
    unsigned changed_ = 0;
    Qt::CursorShape pointer_ = Qt::ArrowCursor;
    ArtworkPicture background_; // drawn at the size that fits the device pixel ratio
    QImage gridCache_, markers_, handles_, caption_, frame_;
    double captionWidth_ = 0;
    QFont valueFont_;
    // Scratch for the thinned curves and the fill's outline, kept to spare allocations per frame.
    std::vector<QPointF> samples_, shape_;
    std::vector<int> curve_;

    // The measurement overlay. Per pixel column: its frequency, the measured level as drawn (NaN
    // outside the measured frequencies), each section's response (SECTIONS rows: high-pass,
    // low-pass, ten bands) for the filters in `shownFilters_`, and the proposal's level.
    static constexpr int SECTIONS = 2 + BAND_COUNT;
    std::shared_ptr<const Measurement> measurement_;
    double measurementReference_ = 0, measurementOffset_ = 0;
    std::vector<double> columnHz_, measuredDb_, sectionDb_, predictedDb_, proposalDb_;
    ChannelFilters shownFilters_, proposal_;
    bool hasProposal_ = false;
    bool proposalGreyed_ = false;
    // The fit's target, per pixel column as drawn (NaN outside its frequencies).
    std::shared_ptr<const Measurement> target_;
    QString targetName_;
    std::vector<double> targetDb_;
    bool targetStale_ = true;
    bool measuredStale_ = true, sectionsStale_ = true, proposalStale_ = true;
    QString measuredName_ = QStringLiteral("Measured"), predictedName_ = QStringLiteral("Predicted"),
            proposalName_ = QStringLiteral("Proposal");
    QFont legendFont_;
    QImage legend_;
    QRect legendRect_, legendClose_;
    bool legendPredicted_ = false; // the legend names the predicted curve
    bool closePressed_ = false;
    std::vector<QPointF> overlayPoints_;
};
