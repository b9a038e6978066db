// The channel strip: level, phase and mute of one output, and the selection frame.
#include "tuning/CWinCH_n.h"

#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "controls/Cvox_CStatic.h"
#include "controls/FaderStyles.h"
#include "controls/SkinFrame.h"
#include "platform/ArtworkIds.h"
#include "platform/CMemDcClass.h"
#include "platform/UiText.h"
#include "tuning/ParameterModel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Child identifiers; each is also the number of the message the child sends.
constexpr int ID_NUMBER = 4024;
constexpr int ID_NAME = 4025;
constexpr int ID_LEVEL_BOX = 6024;
constexpr int ID_LEVEL_SLIDER = 6524;
constexpr int ID_PHASE = 7024;
constexpr int ID_MUTE = 7524;

constexpr int LEVEL_MIN = -60; // "OFF"
constexpr int LEVEL_MAX = 0;

// Value box colours, 0x00BBGGRR.
constexpr uint32_t BOX_IDLE = 0x3E3430;
constexpr uint32_t BOX_FOCUSED = 0xD1AC89;
constexpr uint32_t BOX_TEXT = 0xFFFFFF;

// The selection frame, COLORREF 0x1A9395.
const QColor SELECTED_FRAME(0x95, 0x93, 0x1A);

const QString FACE_TEXT = QStringLiteral("微软雅黑");
const QString FACE_BOX = QStringLiteral("黑体");

} // namespace

CWinCH_n::CWinCH_n(QWidget *parent, int channel) : TuningPage(parent, channel)
{
    numberLabel_ = new Cvox_CStatic(this, ID_NUMBER);
    numberLabel_->SetText(QStringLiteral("CH%1").arg(channel + 1));
    nameLabel_ = new Cvox_CStatic(this, ID_NAME);

    levelBox_ = new CMy_Edit_0(this, ID_LEVEL_BOX);
    levelBox_->SetType(VALUE_LEVEL);
    levelBox_->SetDivisor(1);
    levelBox_->SetRange(LEVEL_MIN, LEVEL_MAX);
    levelBox_->SetFormat(QStringLiteral("%0.0fdB"));
    levelBox_->SetBackgroundColours(BOX_IDLE, BOX_FOCUSED);
    levelBox_->SetTextColour(BOX_TEXT);
    levelBox_->SetPosition(LEVEL_MAX);

    levelSlider_ = new CEQ_G_1(this, ID_LEVEL_SLIDER);
    levelSlider_->onGesture = [this](bool pressed) { gesture(pressed); };
    levelSlider_->SetVertical(0);
    levelSlider_->SetRange(LEVEL_MIN, LEVEL_MAX);
    levelSlider_->SetMultiplier(1);
    levelSlider_->SetStep(1.0);
    levelSlider_->SetPosition(LEVEL_MAX);

    phaseButton_ = new CGDI_Button(this, ID_PHASE);
    phaseButton_->SetState(BUTTON_OFF);
    muteButton_ = new CGDI_Button(this, ID_MUTE);
    muteButton_->SetState(BUTTON_OFF);

    // Nothing shows before the skin is given and the children are placed.
    for (QWidget *child :
         std::initializer_list<QWidget *>{numberLabel_, nameLabel_, levelBox_, levelSlider_, phaseButton_, muteButton_})
        child->setGeometry(QRect());

    // The pictures are set again at every layout: a button takes its caption box from its size
    // when its picture is set, and every skinned child needs the skin given later.

    Retranslate();
}

void CWinCH_n::SetSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

int CWinCH_n::Encode(int parameter) const
{
    switch (parameter) {
    case STRIP_LEVEL:
    case STRIP_PHASE:
        return EncodeLevel(levelBox_->GetValue(), phaseButton_->State() == BUTTON_ON);
    case STRIP_MUTE:
        return EncodeMute(muteButton_->State() == BUTTON_ON);
    default:
        return -1;
    }
}

void CWinCH_n::Decode(int parameter, int value)
{
    switch (parameter) {
    case STRIP_LEVEL:
    case STRIP_PHASE: {
        // Level and phase share one register.
        const LevelPhase decoded = DecodeLevel(value);
        levelBox_->SetValue(decoded.level);
        levelSlider_->SetValue(decoded.level);
        phaseButton_->SetState(decoded.inverted ? BUTTON_ON : BUTTON_OFF);
        refreshPhaseCaption();
        break;
    }
    case STRIP_MUTE:
        muteButton_->SetState(DecodeMute(value) ? BUTTON_ON : BUTTON_OFF);
        break;
    default:
        break;
    }
}

void CWinCH_n::Retranslate()
{
    const int channel = Channel();
    nameLabel_->SetText(channel >= 0 && channel < 6 ? UiText(TXT_FIRST_CHANNEL_NAME + channel) : QString());
    refreshPhaseCaption();
}

void CWinCH_n::refreshPhaseCaption()
{
    phaseButton_->SetWindowText(UiText(phaseButton_->State() == BUTTON_ON ? TXT_PHASE_INVERTED : TXT_PHASE_NORMAL));
}

LRESULT CWinCH_n::onMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case ID_LEVEL_BOX:
        levelSlider_->SetValue(levelBox_->GetValue());
        report(STRIP_LEVEL);
        return 0;
    case ID_LEVEL_SLIDER:
        levelBox_->SetValue(levelSlider_->Position());
        report(STRIP_LEVEL);
        return 0;
    case ID_PHASE:
        // The button has flipped its state already.
        refreshPhaseCaption();
        report(STRIP_PHASE);
        return 0;
    case ID_MUTE:
        report(STRIP_MUTE);
        return 0;
    default:
        return TuningPage::onMessage(message, wParam, lParam);
    }
}

void CWinCH_n::layoutChildren()
{
    const CMemDcClass *skin = Background();

    numberLabel_->setGeometry(place(10, 6, 52, 26));
    numberLabel_->SetOwnerBackground(skin);
    numberLabel_->SetTextStyle(fontPixels(15), FACE_TEXT, PAGE_TEXT_LEFT, PAGE_LABEL_COLOUR);

    nameLabel_->setGeometry(place(56, 6, 135, 26));
    nameLabel_->SetOwnerBackground(skin);
    nameLabel_->SetTextStyle(fontPixels(14), FACE_TEXT, PAGE_TEXT_LEFT, PAGE_LABEL_COLOUR);

    phaseButton_->setGeometry(placeSized(4, 46, 42, 23));
    phaseButton_->SetImage(ART_PHASE_BUTTON, skin);
    phaseButton_->SetTextStyle(float(fontSize(12)), FACE_TEXT, PAGE_TEXT_CENTRED, PAGE_CAPTION_COLOUR, PAGE_CAPTION_ON);

    muteButton_->setGeometry(placeSized(50, 46, 42, 23));
    muteButton_->SetImage(ART_MUTE_BUTTON, skin);

    levelBox_->setGeometry(placeSized(96, 46, 42, 23));
    levelBox_->SetOwnerBackground(skin);
    levelBox_->SetFont(fontPixels(14), FACE_BOX);

    levelSlider_->setGeometry(placeSized(6, 82, 132, 17));
    levelSlider_->SetImage(FADER_STYLE_LEVEL, skin, ART_LEVEL_FADER);
}

void CWinCH_n::paintEvent(QPaintEvent *event)
{
    TuningPage::paintEvent(event);
    if (!selected_ || !Background())
        return;
    // Four bars along the edges rather than a stroked rectangle, on whole device pixels and
    // equally thick at every device pixel ratio (one pixel times the ratio, rounded): filled
    // whole-pixel rectangles stay sharp. The children keep clear of the edges.
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    skin::useWindowPixels(painter, this, ratio);
    const QPoint corner = skin::topLevelRect(this).topLeft();
    const QPoint first = skin::deviceOrigin(corner, ratio);
    const QPoint end = skin::deviceOrigin(corner + QPoint(width(), height()), ratio);
    const int w = end.x() - first.x(), h = end.y() - first.y();
    const int t = std::max(1, int(std::lround(ratio)));
    painter.fillRect(QRect(first.x(), first.y(), w, t), SELECTED_FRAME);
    painter.fillRect(QRect(first.x(), end.y() - t, w, t), SELECTED_FRAME);
    painter.fillRect(QRect(first.x(), first.y(), t, h), SELECTED_FRAME);
    painter.fillRect(QRect(end.x() - t, first.y(), t, h), SELECTED_FRAME);
}

void CWinCH_n::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        TuningPage::mousePressEvent(event);
        return;
    }
    sendToMain(MSG_SELECT_CHANNEL, 0, LPARAM(Channel()));
}
