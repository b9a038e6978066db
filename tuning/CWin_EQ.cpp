// The equaliser page: graph, band table, "RST" / "Pass" / mode, crossover and limiter panel.
#include "tuning/CWin_EQ.h"

#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "controls/CVox_ComboBox.h"
#include "controls/CVox_Scope.h"
#include "controls/Cvox_CStatic.h"
#include "controls/FaderStyles.h"
#include "controls/Fonts.h"
#include "platform/ArtworkIds.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "tuning/ParameterModel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace {

// Child identifiers; each is also the number of the message the child sends.
constexpr unsigned ID_GRAPH = 6024;
constexpr unsigned ID_NUMBER = 7024;      // + band
constexpr unsigned ID_FREQUENCY = 8024;   // + band
constexpr unsigned ID_Q = 9024;           // + band
constexpr unsigned ID_GAIN = 10024;       // + band
constexpr unsigned ID_SLIDER = 11024;     // + band
constexpr unsigned ID_BUTTON = 13024;     // "RST", "Pass", mode switch, "Tools"
constexpr unsigned ID_BYPASS = 14024;     // + band
constexpr unsigned ID_PANEL_BOX = 16024;  // high-pass, low-pass corner, threshold, attack
constexpr unsigned ID_PANEL_LIST = 16124; // high-pass type, slope, low-pass type, slope, release

constexpr int BUTTON_RESET = 0;
constexpr int BUTTON_PASS = 1;
constexpr int BUTTON_MODE = 2;
constexpr int BUTTON_TOOLS = 3;
constexpr int PANEL_BOX_COUNT = 4;
constexpr int LIST_COUNT = 5;
constexpr int BOX_HIGH_PASS = 0, BOX_LOW_PASS = 1, BOX_THRESHOLD = 2, BOX_ATTACK = 3;
constexpr int LIST_HIGH_TYPE = 0, LIST_HIGH_SLOPE = 1, LIST_LOW_TYPE = 2, LIST_LOW_SLOPE = 3, LIST_RELEASE = 4;
constexpr int NO_BAND = 11;

// Switch and button states: a band switch and "Pass" are BUTTON_ON while bypassed, the mode
// button is BUTTON_ON in parametric mode.

constexpr int LIST_STYLE = 3;

// Gains in tenths of a dB: the gain boxes' positions and the sliders' values.
constexpr int GAIN_MIN = -200, GAIN_MAX = 200;
constexpr int GAIN_PAGE_STEP = 10; // Ctrl+wheel, Page Up/Down: 1 dB
constexpr int THRESHOLD_MIN = -300, THRESHOLD_MAX = 60;

// Graph colours (ARGB).
constexpr unsigned GRAPH_CURVE = 0xFF00B400;
constexpr unsigned GRAPH_GRID = 0xFF606060;
constexpr unsigned GRAPH_SCALE_TEXT = 0xFFFFFFFF;

// Value boxes, 0x00BBGGRR: a light fill with dark ink, a dark fill with white ink when focused.
constexpr uint32_t BOX_IDLE = 0x97918D;
constexpr uint32_t BOX_FOCUSED = 0x646464;
constexpr uint32_t BOX_INK = 0x141210;
constexpr uint32_t BOX_INK_FOCUSED = 0xFFFFFF;
constexpr QRgb LIST_INK = 0xE6EAEE;
constexpr unsigned SELECTED_NUMBER = 0xFFFF0000;

const QString FACE_LABEL = QStringLiteral("微软雅黑");
const QString FACE_BOX = QStringLiteral("黑体");
const QString FACE_NUMBER = QStringLiteral("Arial Bold");
constexpr int SIZE_LABEL = 14, SIZE_TITLE = 16, SIZE_BOX = 14, SIZE_NUMBER = 15, SIZE_BUTTON = 14;
constexpr int LIST_LINE_TYPE = 17, LIST_LINE_SLOPE = 14;
// The open lists are 150 design pixels high including the face: nine lines.
constexpr int LIST_VISIBLE_ITEMS = 9;
// The face's drop-down mark starts 62 pixels into its 70-pixel cell; the text ends three pixels
// before it, so that no entry runs into the mark.
constexpr int LIST_TEXT_END = 59;
constexpr int LIST_LINE_SMALLEST = 10;

// Panel labels column by column, top to bottom.
constexpr std::array<int, 12> PANEL_LABEL_ROWS{TXT_HIGH_PASS, TXT_FREQUENCY_LABEL, TXT_TYPE_LABEL,   TXT_SLOPE_LABEL,
                                               TXT_LOW_PASS,  TXT_FREQUENCY_LABEL, TXT_TYPE_LABEL,   TXT_SLOPE_LABEL,
                                               TXT_LIMITER,   TXT_THRESHOLD_LABEL, TXT_ATTACK_LABEL, TXT_RELEASE_LABEL};

// Band table, design units of the page.
constexpr double BAND_LEFT = 273, BAND_STEP = 54, BAND_WIDTH = 47, ROW_HEIGHT = 18;
constexpr std::array<double, 4> BAND_ROW_TOPS{326, 346, 366, 386}; // number, frequency, Q, gain
constexpr double SLIDER_LEFT = 276, SLIDER_TOP = 406, SLIDER_WIDTH = 40, SLIDER_HEIGHT = 75;
constexpr double SWITCH_LEFT = 288, SWITCH_TOP = 483, SWITCH_SIZE = 14;
constexpr double ROW_TITLE_LEFT = 232, ROW_TITLE_RIGHT = 267;
constexpr std::array<double, 4> BUTTON_LEFTS{542, 631, 720, 453};
constexpr double BUTTON_TOP = 294, BUTTON_BOTTOM = 319, BUTTON_WIDTH = 82;

// Panel: three columns 70 wide; the limiter's lies left of the page at every scale.
constexpr std::array<double, 3> PANEL_LEFTS{25, 128, -1951};
constexpr double PANEL_WIDTH = 70, LIST_HEIGHT = 24;
constexpr std::array<double, 4> PANEL_LABEL_TOPS{333, 355, 399, 451};
constexpr double PANEL_BOX_TOP = 377, PANEL_UPPER_LIST_TOP = 421, PANEL_LOWER_LIST_TOP = 471;

constexpr int FIELD_LAST = EQ_LIMITER_RELEASE;

bool isBand(int band)
{
    return band >= 0 && band < BAND_COUNT;
}

// The list of each panel field, and its parameter number.
constexpr std::array<int, LIST_COUNT> LIST_FIELDS{EQ_HIGH_PASS_CODE, EQ_HIGH_PASS_CODE + 1, EQ_LOW_PASS_CODE,
                                                  EQ_LOW_PASS_CODE + 1, EQ_LIMITER_RELEASE};
constexpr std::array<int, PANEL_BOX_COUNT> PANEL_BOX_FIELDS{EQ_HIGH_PASS_CORNER, EQ_LOW_PASS_CORNER,
                                                            EQ_LIMITER_THRESHOLD, EQ_LIMITER_ATTACK};

} // namespace

CWin_EQ::CWin_EQ(QWidget *parent, int channel) : TuningPage(parent, WINDOW_FIRST_EQUALISER + channel)
{
    // The graph first, so that it lies under everything else.
    graph_ = new CVox_Scope(this, int(ID_GRAPH));
    // A press on the graph or a slider and its release bracket one action, however many moves
    // lie between.
    graph_->onGesture = [this](bool pressed) { gesture(pressed); };
    createBandTable();
    createPanel();
    setUpGraph();
    showGraphTypeNames();

    for (CMy_Edit_0 *box : frequencyBoxes_)
        watchKeys(box->EditField());
    for (CMy_Edit_0 *box : qBoxes_)
        watchKeys(box->EditField());
    for (CMy_Edit_0 *box : gainBoxes_)
        watchKeys(box->EditField());
    for (CMy_Edit_0 *box : panelBoxes_)
        watchKeys(box->EditField());
    for (CVox_ComboBox *list : lists_)
        watchKeys(list);
    for (CEQ_G_1 *slider : sliders_)
        watchKeys(slider);
    for (CGDI_Button *button : bypassSwitches_)
        watchKeys(button);
    for (CGDI_Button *button : buttons_)
        watchKeys(button);
    watchKeys(graph_);
    // The page itself holds the keyboard after a focused box was made read-only.
    watchKeys(this);

    // Labels in the current language; "RST" and "Pass" keep their first captions until the main
    // window's first language update.
    showLabelTexts();

    refreshBypass();
    restoreMeasurement();
}

void CWin_EQ::createBandTable()
{
    for (int b = 0; b < BAND_COUNT; ++b) {
        auto *number = new Cvox_CStatic(this, int(ID_NUMBER) + b);
        number->SetTextStyle(SIZE_NUMBER, FACE_NUMBER, PAGE_TEXT_CENTRED, PAGE_LABEL_COLOUR);
        number->SetText(QString::number(b + 1));
        numberLabels_[size_t(b)] = number;

        auto *frequency = new CMy_Edit_0(this, int(ID_FREQUENCY) + b);
        frequency->SetType(VALUE_FREQUENCY);
        frequency->SetRange(FREQUENCY_STEP_FIRST_BAND, FREQUENCY_STEP_LAST);
        frequency->SetFormat(QStringLiteral("%0.0f"));
        frequency->SetValue(DEFAULT_BAND_FREQUENCIES[size_t(b)]);
        frequencyBoxes_[size_t(b)] = frequency;

        auto *q = new CMy_Edit_0(this, int(ID_Q) + b);
        q->SetType(VALUE_Q);
        q->SetRange(0, Q_STEP_COUNT - 1);
        q->SetFormat(QStringLiteral("%0.2f"));
        q->SetValue(DEFAULT_BAND_Q);
        qBoxes_[size_t(b)] = q;

        auto *gain = new CMy_Edit_0(this, int(ID_GAIN) + b);
        gain->SetType(VALUE_GAIN);
        gain->SetRange(GAIN_MIN, GAIN_MAX);
        gain->SetDivisor(10);
        gain->SetFormat(QStringLiteral("%0.1f"));
        gain->SetPosition(0);
        gain->SetPageStep(GAIN_PAGE_STEP);
        gainBoxes_[size_t(b)] = gain;

        for (CMy_Edit_0 *box : {frequency, q, gain}) {
            box->SetIndex(b);
            box->SetBackgroundColours(BOX_IDLE, BOX_FOCUSED);
            box->SetTextColour(BOX_INK);
        }

        auto *slider = new CEQ_G_1(this, int(ID_SLIDER) + b);
        slider->onGesture = [this](bool pressed) { gesture(pressed); };
        slider->SetUserValue(b);
        slider->SetVertical(1);
        slider->SetRange(GAIN_MIN, GAIN_MAX);
        slider->SetMultiplier(10); // ten steps per dB
        slider->SetStep(1.0);
        slider->SetPageStep(GAIN_PAGE_STEP);
        slider->SetPosition(0);
        sliders_[size_t(b)] = slider;

        auto *bypass = new CGDI_Button(this, int(ID_BYPASS) + b);
        bypass->SetUserValue(b);
        bypass->SetState(BUTTON_ON);
        bypassSwitches_[size_t(b)] = bypass;
    }
    // Graphic mode to start with.
    setBandBoxesEditable(false);

    for (Cvox_CStatic *&title : rowTitles_)
        title = new Cvox_CStatic(this);

    for (int i = 0; i < int(buttons_.size()); ++i) {
        auto *button = new CGDI_Button(this, int(ID_BUTTON) + i);
        button->SetUserValue(i);
        buttons_[size_t(i)] = button;
    }
    ResetButton()->SetState(BUTTON_PLAIN);
    ResetButton()->SetWindowText(QStringLiteral("复位"));
    PassButton()->SetState(BUTTON_ON);
    PassButton()->SetWindowText(QStringLiteral("直通"));
    ModeButton()->SetState(BUTTON_OFF);
    ModeButton()->SetWindowText(QStringLiteral("GEQ Mode"));
    ToolsButton()->SetState(BUTTON_PLAIN);
    ToolsButton()->SetWindowText(UiText(TXT_EQ_TOOLS));

    for (Cvox_CStatic *&title : titles_)
        title = new Cvox_CStatic(this);
}

void CWin_EQ::createPanel()
{
    for (Cvox_CStatic *&label : panelLabels_)
        label = new Cvox_CStatic(this);

    for (int i = 0; i < PANEL_BOX_COUNT; ++i) {
        auto *box = new CMy_Edit_0(this, int(ID_PANEL_BOX) + i);
        box->SetIndex(i);
        box->SetBackgroundColours(BOX_IDLE, BOX_FOCUSED);
        box->SetTextColour(BOX_INK);
        panelBoxes_[size_t(i)] = box;
    }
    for (int side = 0; side < 2; ++side) {
        CMy_Edit_0 *corner = CornerBox(side);
        corner->SetType(VALUE_FREQUENCY);
        corner->SetRange(0, FREQUENCY_STEP_LAST);
        corner->SetFormat(QStringLiteral("%0.0f"));
        corner->SetValue(side == 0 ? DEFAULT_HIGH_PASS_CORNER : DEFAULT_LOW_PASS_CORNER);
    }
    CMy_Edit_0 *threshold = ThresholdBox();
    threshold->SetType(VALUE_THRESHOLD);
    threshold->SetRange(THRESHOLD_MIN, THRESHOLD_MAX);
    threshold->SetDivisor(10);
    threshold->SetFormat(QStringLiteral("%0.1f dBu"));
    threshold->SetPosition(THRESHOLD_MIN);
    CMy_Edit_0 *attack = AttackBox();
    attack->SetType(VALUE_ATTACK);
    attack->SetRange(0, ATTACK_STEP_COUNT - 1);
    attack->SetFormat(QStringLiteral("%0.1fms"));
    attack->SetPosition(0);

    for (int i = 0; i < LIST_COUNT; ++i) {
        auto *list = new CVox_ComboBox(this, int(ID_PANEL_LIST) + i);
        list->SetUserValue(i);
        list->SetStyleIndex(LIST_STYLE);
        list->SetFaceTextColour(LIST_INK);
        list->setMaxVisibleItems(LIST_VISIBLE_ITEMS);
        lists_[size_t(i)] = list;
    }
    for (int side = 0; side < 2; ++side) {
        // The type names of the first language until the first language update.
        TypeList(side)->addItems({QStringLiteral("巴特沃斯"), QStringLiteral("贝塞尔"), QStringLiteral("宁克")});
        for (std::string_view slope : SLOPE_TEXTS)
            SlopeList(side)->addItem(QString::fromUtf8(slope.data(), qsizetype(slope.size())));
    }
    for (std::string_view release : RELEASE_TEXTS)
        ReleaseList()->addItem(QString::fromUtf8(release.data(), qsizetype(release.size())));
    for (CVox_ComboBox *list : lists_)
        fitListFont(list);
    for (CVox_ComboBox *list : lists_)
        list->SelectIndex(0);
}

// The graph is set up at its design size at once, so that values decoded before the page is
// laid out reach it; the layout only resizes it.
void CWin_EQ::setUpGraph()
{
    graph_->SetColours(GRAPH_CURVE, GRAPH_GRID, GRAPH_SCALE_TEXT);
    graph_->setGeometry(placeSized(10, 13, 804, 262));
    graph_->LoadBackground();
    graph_->Setup();
    for (int b = 0; b < BAND_COUNT; ++b) {
        graph_->SetBandGain(b, DEFAULT_BAND_GAIN);
        graph_->SetBandFreq(b, DEFAULT_BAND_FREQUENCIES[size_t(b)]);
        graph_->SetBandQ(b, DEFAULT_BAND_Q);
    }
    graph_->SetBandFrequencyLock(true);
    graph_->SetShowQHandles(false);
    graph_->SetCrossoverFreq(0, DEFAULT_HIGH_PASS_CORNER);
    graph_->SetCrossoverFreq(1, DEFAULT_LOW_PASS_CORNER);
    // The predicted curve reads the page's values whenever the graph draws it: every edit
    // repaints the graph, whatever way it came.
    graph_->channelFilters = [this] { return Filters(); };
    graph_->onMeasurementRemoved = [this] { removeMeasurement(); };
}

void CWin_EQ::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Encoder and decoder

int CWin_EQ::Encode(int parameter) const
{
    if (parameter >= EQ_BAND_FREQUENCY && parameter < EQ_BAND_FREQUENCY + BAND_COUNT)
        return EncodeFrequency(FrequencyBox(parameter - EQ_BAND_FREQUENCY)->GetValue());
    if (parameter >= EQ_BAND_Q && parameter < EQ_BAND_Q + BAND_COUNT)
        return EncodeQ(QBox(parameter - EQ_BAND_Q)->GetValue());
    if (parameter >= EQ_BAND_GAIN && parameter < EQ_BAND_GAIN + BAND_COUNT)
        return EncodeGain(GainBox(parameter - EQ_BAND_GAIN)->GetValue());
    switch (parameter) {
    case EQ_HIGH_PASS_CORNER:
        return EncodeFrequency(CornerBox(0)->GetValue());
    case EQ_HIGH_PASS_CODE:
        return filterCode(0);
    case EQ_LOW_PASS_CORNER:
        return EncodeFrequency(CornerBox(1)->GetValue());
    case EQ_LOW_PASS_CODE:
        return filterCode(1);
    case EQ_LIMITER_THRESHOLD:
        return EncodeThreshold(ThresholdBox()->GetValue());
    case EQ_LIMITER_ATTACK:
        return EncodeAttack(AttackBox()->GetValue());
    case EQ_LIMITER_RELEASE:
        return EncodeRelease(ReleaseList()->currentIndex());
    default:
        return -1;
    }
}

int CWin_EQ::filterCode(int side) const
{
    return EncodeFilterCode(TypeList(side)->currentIndex(), SlopeList(side)->currentIndex(), side == 1);
}

ChannelFilters CWin_EQ::Filters() const
{
    ChannelFilters filters;
    filters.highPass = {filterCode(0), CornerBox(0)->GetValue()};
    filters.lowPass = {filterCode(1), CornerBox(1)->GetValue()};
    for (int b = 0; b < BAND_COUNT; ++b)
        filters.bands[size_t(b)] = {FrequencyBox(b)->GetValue(), GainBox(b)->GetValue(), QBox(b)->GetValue()};
    return filters;
}

void CWin_EQ::Decode(int parameter, int value)
{
    if (parameter >= EQ_BAND_FREQUENCY && parameter < EQ_BAND_FREQUENCY + BAND_COUNT) {
        const int b = parameter - EQ_BAND_FREQUENCY;
        const double hz = DecodeFrequency(value);
        FrequencyBox(b)->SetValue(hz);
        graph_->SetBandFreq(b, hz);
        return;
    }
    if (parameter >= EQ_BAND_Q && parameter < EQ_BAND_Q + BAND_COUNT) {
        const int b = parameter - EQ_BAND_Q;
        const double q = DecodeQ(value);
        QBox(b)->SetValue(q);
        graph_->SetBandQ(b, q);
        return;
    }
    if (parameter >= EQ_BAND_GAIN && parameter < EQ_BAND_GAIN + BAND_COUNT) {
        // The register holds tenths of a dB offset by 500: the box's and slider's own steps.
        showGain(parameter - EQ_BAND_GAIN, std::clamp(value - 500, GAIN_MIN, GAIN_MAX));
        refreshBypass();
        return;
    }
    switch (parameter) {
    case EQ_HIGH_PASS_CORNER:
    case EQ_LOW_PASS_CORNER: {
        const int side = parameter == EQ_HIGH_PASS_CORNER ? 0 : 1;
        const double hz = DecodeFrequency(value);
        graph_->SetCrossoverFreq(side, hz);
        CornerBox(side)->SetValue(hz);
        break;
    }
    case EQ_HIGH_PASS_CODE:
    case EQ_LOW_PASS_CODE: {
        // The graph sorts codes by their own side; the lists take only codes of theirs.
        const int side = parameter == EQ_HIGH_PASS_CODE ? 0 : 1;
        graph_->SetCrossoverCode(value);
        if (const std::optional<FilterSetting> setting = DecodeFilterCode(value, side == 1)) {
            TypeList(side)->SelectIndex(setting->type);
            SlopeList(side)->SelectIndex(setting->slope);
        }
        break;
    }
    case EQ_LIMITER_THRESHOLD:
        ThresholdBox()->SetPosition(value - 500);
        break;
    case EQ_LIMITER_ATTACK:
        AttackBox()->SetValue(DecodeAttack(value));
        break;
    case EQ_LIMITER_RELEASE:
        ReleaseList()->SelectIndex(DecodeRelease(value));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Language

void CWin_EQ::Retranslate()
{
    showLabelTexts();
    ResetButton()->SetWindowText(UiText(TXT_RESET));
    PassButton()->SetWindowText(UiText(TXT_PASS));
    ToolsButton()->SetWindowText(UiText(TXT_EQ_TOOLS));
    refreshModeCaption();
    fillTypeList(TypeList(0));
    fillTypeList(TypeList(1));
    showGraphTypeNames();
}

// The graph names a crossover's type as the type lists do, and the overlay's curves in its legend.
void CWin_EQ::showGraphTypeNames()
{
    QStringList names;
    for (int t = 0; t < TypeList(0)->count(); ++t)
        names << TypeList(0)->itemText(t);
    graph_->SetFilterTypeNames(names);
    graph_->SetOverlayNames(UiText(TXT_MEASURED_CURVE), UiText(TXT_PREDICTED_CURVE), UiText(TXT_PROPOSED_CURVE));
}

void CWin_EQ::showLabelTexts()
{
    for (size_t i = 0; i < rowTitles_.size(); ++i)
        rowTitles_[i]->SetText(UiText(TXT_FIRST_ROW_TITLE + int(i)));
    titles_[0]->SetText(UiText(TXT_EQUALIZER));
    titles_[1]->SetText(UiText(TXT_X_OVER));
    for (size_t i = 0; i < panelLabels_.size(); ++i)
        panelLabels_[i]->SetText(UiText(PANEL_LABEL_ROWS[i]));
}

void CWin_EQ::fillTypeList(CVox_ComboBox *list)
{
    const int selected = list->currentIndex();
    list->clear();
    for (int t = 0; t < FILTER_TYPE_COUNT; ++t)
        list->addItem(UiText(TXT_FIRST_TYPE + t));
    if (selected >= 0)
        list->SelectIndex(selected);
    fitListFont(list);
}

// The type lists' line is 17 design pixels, the others' 14, as long as every item fits left of
// the drop-down mark; a language with wider names gets the largest line that fits.
void CWin_EQ::fitListFont(CVox_ComboBox *list)
{
    const bool typeList = list == TypeList(0) || list == TypeList(1);
    const CVox_ComboBox::FaceStyle &style = CVox_ComboBox::Style(LIST_STYLE);
    // The list scales its face and fonts by its width over the face's cell width.
    const double k = (list->width() > 1 ? list->width() : PANEL_WIDTH) / double(style.cellWidth);
    const double room = (LIST_TEXT_END - style.textLeft) * k;
    int line = typeList ? LIST_LINE_TYPE : LIST_LINE_SLOPE;
    for (; line > LIST_LINE_SMALLEST; --line) {
        const QFontMetricsF metrics(consoleFont(FACE_LABEL, pixelSizeForLineHeight(FACE_LABEL, line * k * 1.2)));
        double widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
        if (widest <= room)
            break;
    }
    list->SetFontFace(FACE_LABEL, line);
}

void CWin_EQ::refreshModeCaption()
{
    ModeButton()->SetWindowText(UiText(GraphicMode() ? TXT_GEQ_MODE : TXT_PEQ_MODE));
}

bool CWin_EQ::GraphicMode() const
{
    return !parametric_;
}

void CWin_EQ::SetParametricMode(bool parametric)
{
    ModeButton()->SetState(parametric ? BUTTON_ON : BUTTON_OFF);
    if (parametric == parametric_)
        return;
    parametric_ = parametric;
    showMode();
}

// ---------------------------------------------------------------------------------------------
// Messages from the children

LRESULT CWin_EQ::onMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    const auto in = [message](unsigned first, int count) {
        return message >= first && message < first + unsigned(count);
    };
    if (message == ID_GRAPH) {
        graphMoved(int(wParam), int(lParam));
        return 0;
    }
    if (in(ID_FREQUENCY, BAND_COUNT)) {
        bandFrequencyEdited(int(message - ID_FREQUENCY));
        return 0;
    }
    if (in(ID_Q, BAND_COUNT)) {
        bandQEdited(int(message - ID_Q));
        return 0;
    }
    if (in(ID_GAIN, BAND_COUNT)) {
        bandGainEdited(int(message - ID_GAIN));
        return 0;
    }
    if (in(ID_SLIDER, BAND_COUNT)) {
        sliderMoved(int(message - ID_SLIDER));
        return 0;
    }
    if (in(ID_BYPASS, BAND_COUNT)) {
        bypassToggled(int(message - ID_BYPASS));
        return 0;
    }
    if (in(ID_BUTTON, int(buttons_.size()))) {
        switch (int(message - ID_BUTTON)) {
        case BUTTON_RESET:
            resetPressed();
            break;
        case BUTTON_PASS:
            passPressed();
            break;
        case BUTTON_MODE:
            modePressed();
            break;
        default:
            toolsPressed();
            return 0;
        }
        highlight(NO_BAND);
        return 0;
    }
    if (in(ID_PANEL_BOX, PANEL_BOX_COUNT)) {
        panelBoxEdited(int(message - ID_PANEL_BOX));
        return 0;
    }
    if (in(ID_PANEL_LIST, LIST_COUNT)) {
        listPicked(int(message - ID_PANEL_LIST));
        return 0;
    }
    return TuningPage::onMessage(message, wParam, lParam);
}

void CWin_EQ::reportChange(int parameter, int focus)
{
    focusField_ = focus >= 0 ? focus : parameter;
    wrapped_ = 0;
    report(parameter);
}

// A change on the graph: the boxes show the point's new values, and only the values the change
// moved are reported, each encoded once from the graph's own value.
void CWin_EQ::graphMoved(int which, int band)
{
    const unsigned changed = graph_->ChangedValues();
    if (which == 1 || which == 2) {
        const int side = which - 1;
        const double hz = graph_->Point(side == 0 ? CVox_Scope::POINT_HIGH_PASS : CVox_Scope::POINT_LOW_PASS).frequency;
        showValue(CornerBox(side), hz);
        focusField_ = side == 0 ? EQ_HIGH_PASS_CORNER : EQ_LOW_PASS_CORNER;
        wrapped_ = 0;
        if (changed & CVox_Scope::CHANGED_FREQUENCY)
            report(focusField_, EncodeFrequency(hz));
        return;
    }
    if (which != 0 || !isBand(band))
        return;
    const ResponsePoint &point = graph_->Point(CVox_Scope::POINT_FIRST_BAND + band);
    showValue(FrequencyBox(band), point.frequency);
    showValue(QBox(band), point.q);
    showPosition(GainBox(band), point.gain);
    if (Slider(band)->Position() != point.gain)
        Slider(band)->SetPosition(point.gain);
    refreshBypass();
    highlight(band);
    focusField_ = EQ_BAND_GAIN + band;
    wrapped_ = 0;
    if (changed & CVox_Scope::CHANGED_FREQUENCY)
        report(EQ_BAND_FREQUENCY + band, EncodeFrequency(point.frequency));
    if (changed & CVox_Scope::CHANGED_Q)
        report(EQ_BAND_Q + band, EncodeQ(point.q));
    if (changed & CVox_Scope::CHANGED_GAIN)
        report(EQ_BAND_GAIN + band, EncodeGain(point.gain / 10.0));
}

void CWin_EQ::showValue(CMy_Edit_0 *box, double value)
{
    // By value, not by position: a frequency the device held between two table steps shares its
    // position with the step above, which a drag may land on.
    if (box->GetValue() != value)
        box->SetValue(value);
}

void CWin_EQ::showPosition(CMy_Edit_0 *box, int position)
{
    if (box->Position() != position)
        box->SetPosition(position);
}

void CWin_EQ::bandFrequencyEdited(int band)
{
    highlight(band);
    graph_->SetBandFreq(band, FrequencyBox(band)->GetValue());
    reportChange(EQ_BAND_FREQUENCY + band);
}

void CWin_EQ::bandQEdited(int band)
{
    highlight(band);
    graph_->SetBandQ(band, QBox(band)->GetValue());
    reportChange(EQ_BAND_Q + band);
}

void CWin_EQ::bandGainEdited(int band)
{
    highlight(band);
    graph_->SetBandGain(band, GainBox(band)->GetValue());
    Slider(band)->SetPosition(GainBox(band)->Position());
    refreshBypass();
    reportChange(EQ_BAND_GAIN + band);
}

void CWin_EQ::sliderMoved(int band)
{
    highlight(band);
    const int tenths = std::clamp(Slider(band)->Position(), GAIN_MIN, GAIN_MAX);
    GainBox(band)->SetPosition(tenths);
    graph_->SetBandGain(band, tenths / 10.0);
    refreshBypass();
    reportChange(EQ_BAND_GAIN + band);
}

void CWin_EQ::showGain(int band, int tenths)
{
    GainBox(band)->SetPosition(tenths);
    Slider(band)->SetPosition(tenths);
    graph_->SetBandGain(band, tenths / 10.0);
}

// The switch has flipped itself already: state 2 bypasses the band, state 1 brings back the
// gain it had.
void CWin_EQ::bypassToggled(int band)
{
    highlight(band);
    double gain = 0;
    if (BypassSwitch(band)->State() == BUTTON_ON)
        savedGains_[size_t(band)] = GainBox(band)->GetValue();
    else
        gain = savedGains_[size_t(band)];
    showGain(band, int(std::lround(gain * 10)));
    refreshBypass();
    reportChange(EQ_BAND_GAIN + band);
}

void CWin_EQ::panelBoxEdited(int box)
{
    if (box == BOX_HIGH_PASS || box == BOX_LOW_PASS)
        graph_->SetCrossoverFreq(box, CornerBox(box)->GetValue());
    reportChange(PANEL_BOX_FIELDS[size_t(box)]);
}

void CWin_EQ::listPicked(int list)
{
    switch (list) {
    case LIST_HIGH_TYPE:
    case LIST_HIGH_SLOPE:
        graph_->SetCrossoverCode(filterCode(0));
        reportChange(EQ_HIGH_PASS_CODE, LIST_FIELDS[size_t(list)]);
        break;
    case LIST_LOW_TYPE:
    case LIST_LOW_SLOPE:
        graph_->SetCrossoverCode(filterCode(1));
        reportChange(EQ_LOW_PASS_CODE, LIST_FIELDS[size_t(list)]);
        break;
    default:
        reportChange(EQ_LIMITER_RELEASE);
        break;
    }
}

void CWin_EQ::resetPressed()
{
    if (ShowMessage(UiText(TXT_RESET_QUESTION), UiText(TXT_TIP), MB_YESNO) != IDYES)
        return;
    beginAction(EditAction::Reset);
    for (int b = 0; b < BAND_COUNT; ++b) {
        const double hz = DEFAULT_BAND_FREQUENCIES[size_t(b)];
        savedGains_[size_t(b)] = 0;
        FrequencyBox(b)->SetValue(hz);
        QBox(b)->SetValue(DEFAULT_BAND_Q);
        graph_->SetBandFreq(b, hz);
        graph_->SetBandQ(b, DEFAULT_BAND_Q);
        showGain(b, 0);
        reportChange(EQ_BAND_FREQUENCY + b);
        reportChange(EQ_BAND_Q + b);
        reportChange(EQ_BAND_GAIN + b);
    }
    // The crossovers are parked (off); their types and slopes and the limiter stay.
    graph_->SetCrossoverFreq(0, DEFAULT_HIGH_PASS_CORNER);
    graph_->SetCrossoverFreq(1, DEFAULT_LOW_PASS_CORNER);
    CornerBox(0)->SetValue(DEFAULT_HIGH_PASS_CORNER);
    CornerBox(1)->SetValue(DEFAULT_LOW_PASS_CORNER);
    reportChange(EQ_HIGH_PASS_CORNER);
    reportChange(EQ_LOW_PASS_CORNER);
    refreshBypass();
    endAction();
}

// "Pass" has flipped itself already: on, every band is set to 0 dB and its gain kept; off,
// the kept gains come back.
void CWin_EQ::passPressed()
{
    const bool bypass = PassButton()->State() == BUTTON_ON;
    beginAction(EditAction::Pass);
    for (int b = 0; b < BAND_COUNT; ++b) {
        if (bypass) {
            savedGains_[size_t(b)] = GainBox(b)->GetValue();
            showGain(b, 0);
        } else {
            showGain(b, int(std::lround(savedGains_[size_t(b)] * 10)));
        }
        reportChange(EQ_BAND_GAIN + b);
    }
    refreshBypass();
    endAction();
}

void CWin_EQ::toolsPressed()
{
    QMenu menu(this);
    FillToolsMenu(menu);
    menu.exec(ToolsButton()->mapToGlobal(QPoint(0, ToolsButton()->height())));
}

void CWin_EQ::FillToolsMenu(QMenu &menu)
{
    menu.addAction(UiText(TXT_IMPORT_FILTERS), this, [this] { importFilters(); });
    menu.addAction(UiText(TXT_EXPORT_FILTERS), this, [this] { exportFilters(); });
    menu.addSeparator();
    menu.addAction(UiText(TXT_LOAD_MEASUREMENT), this, [this] { loadMeasurement(); });
    menu.addAction(UiText(TXT_MEASUREMENT_OFFSET), this, [this] { askMeasurementOffset(); })
        ->setEnabled(hasMeasurement());
    menu.addAction(UiText(TXT_REMOVE_MEASUREMENT), this, [this] { removeMeasurement(); })->setEnabled(hasMeasurement());
    menu.addSeparator();
    menu.addAction(UiText(TXT_FIT_MENU), this, [this] { fitEqualiser(); })->setEnabled(hasMeasurement());
}

void CWin_EQ::modePressed()
{
    // The switch has flipped itself already; the page takes the new mode inside the action, so
    // that the step starts from the mode it leaves.
    const bool graphic = ModeButton()->State() != BUTTON_ON;
    beginAction(graphic ? EditAction::GraphicMode : EditAction::ParametricMode);
    parametric_ = !graphic;
    showMode();
    for (int b = 0; b < BAND_COUNT; ++b) {
        if (graphic) {
            QBox(b)->SetValue(DEFAULT_BAND_Q);
            graph_->SetBandQ(b, DEFAULT_BAND_Q);
        }
        // Sent in both modes, so that linked channels take the same Q.
        reportChange(EQ_BAND_Q + b);
    }
    endAction();
}

void CWin_EQ::showMode()
{
    const bool graphic = GraphicMode();
    refreshModeCaption();
    graph_->SetBandFrequencyLock(graphic);
    graph_->SetShowQHandles(!graphic);
    setBandBoxesEditable(!graphic);
}

void CWin_EQ::setBandBoxesEditable(bool editable)
{
    // A field about to be hidden hands the keyboard to the page; letting Qt move it on would
    // focus, and so report, another box.
    QWidget *focused = QApplication::focusWidget();
    for (int b = 0; b < BAND_COUNT; ++b) {
        for (CMy_Edit_0 *box : {FrequencyBox(b), QBox(b)}) {
            if (!editable && focused && focused == box->EditField())
                setFocus(Qt::OtherFocusReason);
            box->SetEditable(editable);
            box->ShowEditField(editable);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Band states

// Only what changes is touched: during a drag these run on every mouse move, and each child
// that is touched paints again.
void CWin_EQ::highlight(int band)
{
    for (int i = 0; i < BAND_COUNT; ++i) {
        const int marked = i == band ? 1 : 0;
        if (Slider(i)->Focused() != marked)
            Slider(i)->SetFocused(marked);
        Cvox_CStatic *number = NumberLabel(i);
        const unsigned colour = marked ? SELECTED_NUMBER : PAGE_LABEL_COLOUR;
        if (number->TextColour() != colour)
            number->SetTextStyle(fontPixels(SIZE_NUMBER), FACE_NUMBER, PAGE_TEXT_CENTRED, colour);
    }
}

void CWin_EQ::refreshBypass()
{
    const auto setState = [](CGDI_Button *button, int state) {
        if (button->State() != state)
            button->SetState(state);
    };
    bool anyActive = false;
    for (int b = 0; b < BAND_COUNT; ++b) {
        CMy_Edit_0 *gain = GainBox(b);
        const bool active = gain->Position() != 0;
        if (active)
            savedGains_[size_t(b)] = gain->GetValue();
        setState(BypassSwitch(b), active ? BUTTON_OFF : BUTTON_ON);
        anyActive = anyActive || active;
    }
    setState(PassButton(), anyActive ? BUTTON_OFF : BUTTON_ON);
    if (graph_->EqualiserOn() != anyActive)
        graph_->SetEqualiserOn(anyActive);
}

// ---------------------------------------------------------------------------------------------
// Keyboard navigation

QWidget *CWin_EQ::FieldWidget(int parameter) const
{
    if (parameter >= EQ_BAND_FREQUENCY && parameter < EQ_BAND_FREQUENCY + BAND_COUNT)
        return FrequencyBox(parameter - EQ_BAND_FREQUENCY)->EditField();
    if (parameter >= EQ_BAND_Q && parameter < EQ_BAND_Q + BAND_COUNT)
        return QBox(parameter - EQ_BAND_Q)->EditField();
    if (parameter >= EQ_BAND_GAIN && parameter < EQ_BAND_GAIN + BAND_COUNT)
        return GainBox(parameter - EQ_BAND_GAIN)->EditField();
    for (int i = 0; i < PANEL_BOX_COUNT; ++i)
        if (PANEL_BOX_FIELDS[size_t(i)] == parameter)
            return panelBoxes_[size_t(i)]->EditField();
    for (int i = 0; i < LIST_COUNT; ++i)
        if (LIST_FIELDS[size_t(i)] == parameter)
            return lists_[size_t(i)];
    return nullptr;
}

int CWin_EQ::fieldOf(const QObject *object) const
{
    for (int n = 0; n <= FIELD_LAST; ++n)
        if (object && FieldWidget(n) == object)
            return n;
    return -1;
}

bool CWin_EQ::isFieldReachable(int parameter) const
{
    if (!FieldWidget(parameter))
        return false;
    const bool bandBox = parameter < EQ_BAND_GAIN;
    if (bandBox) {
        const int band = parameter % EQ_BAND_Q;
        const CMy_Edit_0 *box = parameter < EQ_BAND_Q ? FrequencyBox(band) : QBox(band);
        return box->IsEditable();
    }
    return true;
}

// Forward from the focus field to the next field that takes the keyboard, or back. Running
// past either end only moves the focus field to the other end; the keyboard stays.
void CWin_EQ::navigate(bool forward)
{
    int n = focusField_;
    if (wrapped_ == 1 && forward)
        n = -1;
    else if (wrapped_ == -1 && !forward)
        n = FIELD_LAST + 1;
    const int step = forward ? 1 : -1;
    for (n += step; n >= 0 && n <= FIELD_LAST; n += step) {
        if (!isFieldReachable(n))
            continue;
        focusField_ = n;
        wrapped_ = 0;
        FieldWidget(n)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    focusField_ = forward ? 0 : FIELD_LAST;
    wrapped_ = forward ? 1 : -1;
}

bool CWin_EQ::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ContextMenu:
        if (watched == graph_) {
            QMenu menu(this);
            FillToolsMenu(menu);
            menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            break;
        // On the graph Left and Right move the selected point; Tab still walks the fields.
        if (watched == graph_ && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right))
            break;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Right:
            navigate(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Backtab:
        case Qt::Key_Left:
            navigate(false);
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A context menu or an open list takes the keyboard for a moment; that is not leaving.
        const int field = fieldOf(watched);
        if (field < 0 || static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            break;
        const bool in = event->type() == QEvent::FocusIn;
        if (in) {
            focusField_ = field;
            wrapped_ = 0;
        }
        showBoxFocus(watched, in);
        break;
    }
    default:
        break;
    }
    return TuningPage::eventFilter(watched, event);
}

void CWin_EQ::showBoxFocus(QObject *field, bool focused)
{
    // A box's field is its line edit; the lists have no ink to change.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        static_cast<CMy_Edit_0 *>(edit->parentWidget())->SetTextColour(focused ? BOX_INK_FOCUSED : BOX_INK);
}

// Tab from a child that is not watched. A page being hidden with the keyboard inside is asked
// the same; that is no navigation and goes the standard way.
bool CWin_EQ::focusNextPrevChild(bool next)
{
    if (!isVisible())
        return TuningPage::focusNextPrevChild(next);
    navigate(next);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Layout

void CWin_EQ::layoutChildren()
{
    if (Scale() < 0.5)
        return;
    const CMemDcClass *skin = Background();
    const int labelSize = fontPixels(SIZE_LABEL);
    const int titleSize = fontPixels(SIZE_TITLE);
    const int boxSize = fontPixels(SIZE_BOX);
    const auto putLabel = [&](Cvox_CStatic *label, const QRect &where, int size, int format) {
        label->setGeometry(where);
        label->SetOwnerBackground(skin);
        label->SetTextStyle(size, FACE_LABEL, format, PAGE_LABEL_COLOUR);
    };
    const auto putBox = [&](CMy_Edit_0 *box, const QRect &where) {
        box->setGeometry(where);
        box->SetOwnerBackground(skin);
        // After the geometry: the font also places the line edit on the text rectangle.
        box->SetFont(boxSize, FACE_BOX);
    };
    const auto putList = [&](CVox_ComboBox *list, double left, double top) {
        QRect where = placeSized(left, top, PANEL_WIDTH, LIST_HEIGHT);
        where.setHeight(std::max(1, list->FaceHeightForWidth(where.width())));
        list->setGeometry(where);
        list->SetOwnerBackground(skin);
        list->SetFaceImage(ART_LIST_FACE);
        list->SetImagesEnabled(1);
        fitListFont(list);
    };

    // The graph's value text and crossover row follow the factor it has when it is resized.
    graph_->SetScaleFactor(Scale());
    graph_->setGeometry(placeSized(10, 13, 804, 262));

    for (int b = 0; b < BAND_COUNT; ++b) {
        const double left = BAND_LEFT + BAND_STEP * b;
        NumberLabel(b)->setGeometry(placeSized(left, BAND_ROW_TOPS[0], BAND_WIDTH, ROW_HEIGHT));
        NumberLabel(b)->SetOwnerBackground(skin);
        putBox(FrequencyBox(b), placeSized(left, BAND_ROW_TOPS[1], BAND_WIDTH, ROW_HEIGHT));
        putBox(QBox(b), placeSized(left, BAND_ROW_TOPS[2], BAND_WIDTH, ROW_HEIGHT));
        putBox(GainBox(b), placeSized(left, BAND_ROW_TOPS[3], BAND_WIDTH, ROW_HEIGHT));
        Slider(b)->setGeometry(placeSized(SLIDER_LEFT + BAND_STEP * b, SLIDER_TOP, SLIDER_WIDTH, SLIDER_HEIGHT));
        Slider(b)->SetImage(FADER_STYLE_EQUALISER, skin, ART_EQUALISER_FADER);
        BypassSwitch(b)->setGeometry(placeSized(SWITCH_LEFT + BAND_STEP * b, SWITCH_TOP, SWITCH_SIZE, SWITCH_SIZE));
        BypassSwitch(b)->SetImage(ART_BAND_SWITCH, skin);
    }
    // The number labels' size and colour, without changing the marked band.
    for (int b = 0; b < BAND_COUNT; ++b) {
        Cvox_CStatic *number = NumberLabel(b);
        number->SetTextStyle(fontPixels(SIZE_NUMBER), FACE_NUMBER, PAGE_TEXT_CENTRED, number->TextColour());
    }

    for (size_t t = 0; t < rowTitles_.size(); ++t)
        putLabel(rowTitles_[t], place(ROW_TITLE_LEFT, BAND_ROW_TOPS[t], ROW_TITLE_RIGHT, BAND_ROW_TOPS[t] + ROW_HEIGHT),
                 labelSize, PAGE_TEXT_LEFT);

    for (size_t i = 0; i < buttons_.size(); ++i) {
        CGDI_Button *button = buttons_[i];
        button->setGeometry(place(BUTTON_LEFTS[i], BUTTON_TOP, BUTTON_LEFTS[i] + BUTTON_WIDTH, BUTTON_BOTTOM));
        button->SetImage(ART_PAGE_BUTTON, skin);
        button->SetTextStyle(float(fontSize(SIZE_BUTTON)), FACE_LABEL, PAGE_TEXT_CENTRED, PAGE_CAPTION_COLOUR,
                             PAGE_CAPTION_ON);
    }
    putLabel(titles_[0], placeSized(232, 293, 70, 23), titleSize, PAGE_TEXT_LEFT);
    putLabel(titles_[1], placeSized(78, 303, 65, 23), titleSize, PAGE_TEXT_LEFT);

    for (size_t column = 0; column < PANEL_LEFTS.size(); ++column) {
        const double left = PANEL_LEFTS[column];
        for (size_t row = 0; row < PANEL_LABEL_TOPS.size(); ++row)
            putLabel(panelLabels_[4 * column + row], placeSized(left, PANEL_LABEL_TOPS[row], PANEL_WIDTH, ROW_HEIGHT),
                     labelSize, PAGE_TEXT_LEFT);
    }
    putBox(CornerBox(0), placeSized(PANEL_LEFTS[0], PANEL_BOX_TOP, PANEL_WIDTH, ROW_HEIGHT));
    putBox(CornerBox(1), placeSized(PANEL_LEFTS[1], PANEL_BOX_TOP, PANEL_WIDTH, ROW_HEIGHT));
    putBox(ThresholdBox(), placeSized(PANEL_LEFTS[2], PANEL_BOX_TOP, PANEL_WIDTH, ROW_HEIGHT));
    putBox(AttackBox(), placeSized(PANEL_LEFTS[2], PANEL_UPPER_LIST_TOP, PANEL_WIDTH, ROW_HEIGHT));
    for (int side = 0; side < 2; ++side) {
        putList(TypeList(side), PANEL_LEFTS[size_t(side)], PANEL_UPPER_LIST_TOP);
        putList(SlopeList(side), PANEL_LEFTS[size_t(side)], PANEL_LOWER_LIST_TOP);
    }
    putList(ReleaseList(), PANEL_LEFTS[2], PANEL_LOWER_LIST_TOP);
    update();
}
