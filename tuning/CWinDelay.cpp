// The delay page: speakers, delay boxes, display units, the distance dialog, link groups and the
// main volume.
#include "tuning/CWinDelay.h"

#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "controls/Cvox_CStatic.h"
#include "controls/FaderStyles.h"
#include "platform/ArtworkIds.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "tuning/CDistanceDlg.h"

#include <utility>

namespace {

// Child identifiers: each is also the message number of the child's report.
constexpr unsigned DELAY_BOX_FIRST = 8024; // 8024..8029, channel index 0..5
constexpr unsigned VOLUME_BOX = 8030;
constexpr unsigned VOLUME_SLIDER = 9024;
constexpr unsigned BUTTON_FIRST = 10024; // 10024..10036, button index 0..12
constexpr int BUTTON_COUNT = 13;
constexpr unsigned DISTANCES_BUTTON = 10037;
constexpr int UNIT_FIRST = 6;
constexpr int GROUP_FIRST = 9;

constexpr int DELAY_PAGE_STEP = 10; // samples a Ctrl+wheel or Page Up/Down step moves
constexpr int VOLUME_MINIMUM = -60;
constexpr int VOLUME_MAXIMUM = 0;

constexpr unsigned BOX_IDLE = 0x3E3430; // 0x00BBGGRR
constexpr unsigned BOX_FOCUSED = 0x646464;
constexpr unsigned BOX_TEXT = 0xFFFFFF;
constexpr int BOX_FONT = 12;
constexpr int LABEL_FONT = 14;
const QString BOX_FACE = QStringLiteral("黑体");
const QString LABEL_FACE = QStringLiteral("微软雅黑");

// Left, top, right, bottom in design units of the page.
struct DesignRect {
    double left, top, right, bottom;
};

// Where each output sits in the car seen from above: its speaker, its name and its delay box.
struct ChannelPlace {
    DesignRect speaker, name, box;
    int picture;
};
constexpr std::array<ChannelPlace, CHANNEL_COUNT> CHANNEL_PLACES{{
    {{136, 188, 159, 221}, {23, 106, 112, 128}, {23, 130, 112, 152}, ART_SPEAKER_RIGHT},
    {{250, 188, 273, 221}, {299, 106, 388, 128}, {299, 130, 388, 152}, ART_SPEAKER_LEFT},
    {{136, 275, 159, 308}, {23, 272, 112, 294}, {23, 296, 112, 318}, ART_SPEAKER_RIGHT},
    {{250, 275, 273, 308}, {299, 272, 388, 294}, {299, 296, 388, 318}, ART_SPEAKER_LEFT},
    {{150, 368, 183, 391}, {92, 401, 181, 423}, {92, 425, 181, 447}, ART_SPEAKER_DOWN},
    {{230, 368, 263, 391}, {232, 401, 321, 423}, {232, 425, 321, 447}, ART_SPEAKER_DOWN},
}};

constexpr int CHECK_SIZE = 16;
// A row of switches, each with its label to the right.
struct SwitchRow {
    double top, step, buttonLeft, labelLeft, labelWidth;
};
constexpr SwitchRow UNIT_ROW{13, 60, 110, 127, 40};
constexpr SwitchRow LINK_ROW{476, 76, 83, 101, 60};
// "Distances..." at the end of the unit row, over the right-hand column of delay boxes.
constexpr DesignRect DISTANCES_PLACE{299, 8, 388, 33};
constexpr int BUTTON_FONT = 14;
// A label beside a switch is as tall as the titles and centred on the switch.
constexpr double ROW_LABEL_HEIGHT = 24, ROW_LABEL_RAISE = 4;

constexpr std::array<int, 3> UNIT_TYPES{VALUE_DELAY_MS, VALUE_DELAY_CM, VALUE_DELAY_INCH};
// The channel a link group's button selects when it is switched off.
constexpr std::array<int, 4> GROUP_SELECTS{0, 2, 0, 4};

// The labels in the order their texts are loaded, with the text table rows.
enum LabelIndex : int {
    LABEL_MAIN_VOLUME = 0,
    LABEL_TITLE = 1,
    LABEL_LINK_TITLE = 2,
    LABEL_UNIT_FIRST = 3,
    LABEL_GROUP_FIRST = 6,
    LABEL_CHANNEL_FIRST = 10,
};
constexpr std::array<int, 16> LABEL_ROWS{TXT_MAIN_VOLUME,
                                         TXT_DELAY_SET,
                                         TXT_LINK_LEFT_RIGHT,
                                         TXT_UNIT_MS,
                                         TXT_UNIT_CM,
                                         TXT_UNIT_INCH,
                                         TXT_FRONT,
                                         TXT_REAR,
                                         TXT_ALL,
                                         TXT_BASS,
                                         TXT_FIRST_CHANNEL_NAME,
                                         TXT_FIRST_CHANNEL_NAME + 1,
                                         TXT_FIRST_CHANNEL_NAME + 2,
                                         TXT_FIRST_CHANNEL_NAME + 3,
                                         TXT_FIRST_CHANNEL_NAME + 4,
                                         TXT_FIRST_CHANNEL_NAME + 5};

} // namespace

CWinDelay::CWinDelay(QWidget *parent) : TuningPage(parent, WINDOW_DELAY)
{
    // The labels first, so that they lie under the controls: a link label reaches into the next
    // group's switch.
    for (Cvox_CStatic *&label : labels_)
        label = new Cvox_CStatic(this);

    for (int i = 0; i < BUTTON_COUNT; ++i) {
        auto *button = new CGDI_Button(this, int(BUTTON_FIRST) + i);
        button->SetUserValue(i);
        button->SetState(i == UNIT_FIRST ? BUTTON_ON : BUTTON_OFF);
        buttons_[i] = button;
    }

    distancesButton_ = new CGDI_Button(this, int(DISTANCES_BUTTON));
    distancesButton_->SetState(BUTTON_PLAIN);

    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        auto *box = new CMy_Edit_0(this, int(DELAY_BOX_FIRST) + c);
        box->SetIndex(c);
        box->SetType(VALUE_DELAY_MS);
        box->SetRange(0, DELAY_SAMPLES_MAX);
        box->SetFormat(QStringLiteral("%0.3f"));
        box->SetPosition(0);
        box->SetPageStep(DELAY_PAGE_STEP);
        delayBoxes_[c] = box;
    }

    volumeBox_ = new CMy_Edit_0(this, int(VOLUME_BOX));
    volumeBox_->SetIndex(DELAY_MAIN_VOLUME);
    volumeBox_->SetType(VALUE_LEVEL);
    volumeBox_->SetRange(VOLUME_MINIMUM, VOLUME_MAXIMUM);
    volumeBox_->SetFormat(QStringLiteral("%0.0fdB"));
    volumeBox_->SetPosition(VOLUME_MAXIMUM);
    volumeBox_->hide();

    for (CMy_Edit_0 *box :
         {delayBoxes_[0], delayBoxes_[1], delayBoxes_[2], delayBoxes_[3], delayBoxes_[4], delayBoxes_[5], volumeBox_}) {
        box->SetBackgroundColours(BOX_IDLE, BOX_FOCUSED);
        box->SetTextColour(BOX_TEXT);
    }

    volumeSlider_ = new CEQ_G_1(this, int(VOLUME_SLIDER));
    volumeSlider_->onGesture = [this](bool pressed) { gesture(pressed); };
    volumeSlider_->SetUserValue(DELAY_MAIN_VOLUME);
    volumeSlider_->SetVertical(1);
    volumeSlider_->SetRange(VOLUME_MINIMUM, VOLUME_MAXIMUM);
    volumeSlider_->SetMultiplier(1);
    volumeSlider_->SetStep(1);
    volumeSlider_->SetPosition(VOLUME_MAXIMUM);

    Retranslate();
}

int CWinDelay::Encode(int parameter) const
{
    if (parameter >= 0 && parameter < CHANNEL_COUNT)
        return DelayMicroseconds(delayBoxes_[parameter]->Position());
    if (parameter == DELAY_MAIN_VOLUME)
        return EncodeMainVolume(volumeBox_->GetValue());
    return -1;
}

void CWinDelay::Decode(int parameter, int value)
{
    if (parameter >= 0 && parameter < CHANNEL_COUNT) {
        delayBoxes_[parameter]->SetPosition(DecodeDelaySamples(value));
    } else if (parameter == DELAY_MAIN_VOLUME) {
        const int volume = int(DecodeMainVolume(value));
        volumeSlider_->SetPosition(volume);
        volumeBox_->SetPosition(volume);
    }
}

void CWinDelay::Retranslate()
{
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i]->SetText(UiText(LABEL_ROWS[i]));
    distancesButton_->SetWindowText(UiText(TXT_DISTANCES_BUTTON));
}

LinkGroups CWinDelay::Groups() const
{
    const auto on = [this](int group) { return LinkButton(group)->State() == BUTTON_ON; };
    return LinkGroups{on(0), on(1), on(2), on(3)};
}

void CWinDelay::SetGroupOn(int group, bool on)
{
    if (group >= 0 && group < int(GROUP_SELECTS.size()))
        LinkButton(group)->SetState(on ? BUTTON_ON : BUTTON_OFF);
}

void CWinDelay::SetSpeakerSelected(int channel, bool selected)
{
    if (channel < 0 || channel >= CHANNEL_COUNT)
        return;
    speakerSelected_[channel] = selected;
    SpeakerButton(channel)->SetState(selected ? BUTTON_ON : BUTTON_OFF);
}

bool CWinDelay::SpeakerSelected(int channel) const
{
    return channel >= 0 && channel < CHANNEL_COUNT && speakerSelected_[channel];
}

LRESULT CWinDelay::onMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message >= DELAY_BOX_FIRST && message < DELAY_BOX_FIRST + CHANNEL_COUNT) {
        report(int(message - DELAY_BOX_FIRST));
        return 0;
    }
    if (message == VOLUME_BOX) {
        volumeSlider_->SetPosition(volumeBox_->Position());
        report(DELAY_MAIN_VOLUME);
        return 0;
    }
    if (message == VOLUME_SLIDER) {
        volumeBox_->SetPosition(volumeSlider_->Position());
        report(DELAY_MAIN_VOLUME);
        return 0;
    }
    if (message == DISTANCES_BUTTON) {
        openDistances();
        return 0;
    }
    if (message >= BUTTON_FIRST && message < BUTTON_FIRST + BUTTON_COUNT) {
        const int index = int(message - BUTTON_FIRST);
        if (index < UNIT_FIRST)
            speakerPressed(index);
        else if (index < GROUP_FIRST)
            unitPressed(index - UNIT_FIRST);
        else
            linkPressed(index - GROUP_FIRST);
        return 0;
    }
    return TuningPage::onMessage(message, wParam, lParam);
}

void CWinDelay::speakerPressed(int channel)
{
    // The button flipped itself; which speaker shows as selected is the main window's to say
    // when it handles the selection.
    SpeakerButton(channel)->SetState(speakerSelected_[channel] ? BUTTON_ON : BUTTON_OFF);
    sendToMain(MSG_SELECT_CHANNEL, 0, channel);
}

void CWinDelay::unitPressed(int unit)
{
    // Only the text and the reading of typed numbers change; the boxes keep their samples and
    // the device keeps microseconds, so nothing is reported.
    for (int u = 0; u < int(UNIT_TYPES.size()); ++u)
        UnitButton(u)->SetState(u == unit ? BUTTON_ON : BUTTON_OFF);
    for (CMy_Edit_0 *box : delayBoxes_)
        box->SetType(UNIT_TYPES[unit]);
}

void CWinDelay::linkPressed(int group)
{
    CGDI_Button *button = LinkButton(group);
    if (button->State() == BUTTON_ON) {
        // The main window asks for the reference channel and may switch the group off again.
        sendToMain(MSG_PAIRING_REQUEST, 0, group + 1);
        return;
    }
    // Switched off: the channels keep their values and stop following each other; selecting
    // the group's first channel again refreshes the highlighting of the partners.
    button->SetState(BUTTON_OFF);
    sendToMain(MSG_SELECT_CHANNEL, 0, GROUP_SELECTS[group]);
}

void CWinDelay::openDistances()
{
    const CZB_FileData files =
        settingsWorking_.empty() ? CZB_FileData() : CZB_FileData(settingsWorking_, settingsStore_);
    const bool inches = UnitButton(2)->State() == BUTTON_ON;
    CDistanceDlg dialog(this, CDistanceDlg::LoadSetup(files), inches);
    if (!dialog.Run())
        return;
    ApplyDistanceDelays(dialog.Result());
    CDistanceDlg::SaveSetup(files, dialog.Setup());
}

void CWinDelay::ApplyDistanceDelays(const DistanceDelays &delays)
{
    if (!delays.Applicable())
        return;
    // Each delay goes as a typed one does; the edit road drops those that do not change, and
    // delays are never copied to linked channels.
    beginAction(EditAction::Distances);
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        const SpeakerDelay &speaker = delays.speakers[size_t(c)];
        if (speaker.status != DelayStatus::Ready)
            continue;
        delayBoxes_[size_t(c)]->SetPosition(speaker.samples);
        report(DELAY_CHANNEL_FIRST + c);
    }
    endAction();
}

void CWinDelay::SetSettingsDirectories(std::filesystem::path working, std::filesystem::path store)
{
    settingsWorking_ = std::move(working);
    settingsStore_ = std::move(store);
}

void CWinDelay::attachSkin()
{
    const CMemDcClass *skin = Background();
    if (skin == attachedSkin_)
        return;
    attachedSkin_ = skin;
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        SpeakerButton(c)->SetImage(CHANNEL_PLACES[c].picture, skin);
    for (int i = UNIT_FIRST; i < BUTTON_COUNT; ++i)
        buttons_[i]->SetImage(ART_CHECK_BOX, skin);
    distancesButton_->SetImage(ART_PAGE_BUTTON, skin);
    for (CMy_Edit_0 *box : delayBoxes_)
        box->SetOwnerBackground(skin);
    volumeBox_->SetOwnerBackground(skin);
    volumeSlider_->SetImage(FADER_STYLE_DELAY, skin, ART_DELAY_FADER);
    for (Cvox_CStatic *label : labels_)
        label->SetOwnerBackground(skin);
}

void CWinDelay::layoutChildren()
{
    attachSkin();
    const auto at = [this](const DesignRect &r) { return place(r.left, r.top, r.right, r.bottom); };
    const int labelSize = fontPixels(LABEL_FONT);
    const int boxSize = fontPixels(BOX_FONT);
    const auto putLabel = [&](int label, const QRect &where, int format) {
        labels_[label]->setGeometry(where);
        labels_[label]->SetTextStyle(labelSize, LABEL_FACE, format, PAGE_LABEL_COLOUR);
    };
    const auto putBox = [&](CMy_Edit_0 *box, const QRect &where) {
        box->setGeometry(where);
        // After the geometry: the font also places the line edit on the text rectangle.
        box->SetFont(boxSize, BOX_FACE);
    };
    const auto putSwitch = [&](const SwitchRow &row, int i, CGDI_Button *button, int label) {
        button->setGeometry(placeSized(row.buttonLeft + row.step * i, row.top, CHECK_SIZE, CHECK_SIZE));
        putLabel(label,
                 placeSized(row.labelLeft + row.step * i, row.top - ROW_LABEL_RAISE, row.labelWidth, ROW_LABEL_HEIGHT),
                 PAGE_TEXT_LEFT);
    };

    putLabel(LABEL_TITLE, place(20, 9, 100, 33), PAGE_TEXT_LEFT);
    for (int u = 0; u < 3; ++u)
        putSwitch(UNIT_ROW, u, UnitButton(u), LABEL_UNIT_FIRST + u);
    distancesButton_->setGeometry(at(DISTANCES_PLACE));
    distancesButton_->SetTextStyle(float(fontSize(BUTTON_FONT)), LABEL_FACE, PAGE_TEXT_CENTRED, PAGE_CAPTION_COLOUR,
                                   PAGE_CAPTION_ON);

    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        const ChannelPlace &p = CHANNEL_PLACES[c];
        SpeakerButton(c)->setGeometry(at(p.speaker));
        putLabel(LABEL_CHANNEL_FIRST + c, at(p.name), PAGE_TEXT_CENTRED);
        putBox(delayBoxes_[c], at(p.box));
    }

    putLabel(LABEL_LINK_TITLE, place(15, 472, 80, 496), PAGE_TEXT_LEFT);
    for (int g = 0; g < 4; ++g)
        putSwitch(LINK_ROW, g, LinkButton(g), LABEL_GROUP_FIRST + g);

    // The page's own main-volume label, slider and box lie beyond its right edge: the main
    // window shows the main volume with a fader of its own, and the page keeps these only to
    // encode and decode the value.
    putLabel(LABEL_MAIN_VOLUME, place(766, 258, 856, 282), PAGE_TEXT_LEFT);
    volumeSlider_->setGeometry(placeSized(699, 283, 22, 181));
    putBox(volumeBox_, placeSized(-1000, 283, 68, 22));
}
