/*
 * Builds the Mode page and carries values between its controls and SystemRequests. Enter loads the
 * mode, language, input source and gate with signals blocked, so that loading is not taken for a
 * user's choice, then starts the timer and asks for the mode's name through selectMode. The answer
 * comes in later through PollModeName. User changes run the other way, from the controls' signals
 * to the handlers below. List indexes count from 0, modes and input sources from 1. Without
 * requests the page still switches the language.
 */
#include "presets/CWin_Mode.h"

#include "device/ValueTables.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "platform/WheelFocus.h"
#include "presets/CSystem.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "presets/SystemRequests.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kModeEntries = 8;
// One less than the padded length, so a stored name ends in at least one space.
constexpr int kNameUnitsRead = 24;
constexpr int kNameUnitsShown = 20;
constexpr int kNameUnitsPadded = 25; // the units of a mode name in the device's tables

// The spin box of the noise gate: the number is read-only, the arrows step through the table
// and write the register, also when the step is already at an end.
class NoiseGateSpin : public QSpinBox {
public:
    NoiseGateSpin(QWidget *parent, SystemRequests *requests) : QSpinBox(parent), requests_(requests)
    {
        setRange(0, NOISE_GATE_STEP_COUNT - 1);
        setAlignment(Qt::AlignCenter);
        lineEdit()->setReadOnly(true);
    }
    void stepBy(int steps) override
    {
        // Only the sign of steps counts, so a page key, which asks for ten steps, also moves by
        // one. Stepping down at 0 gives -1, clamped back to 0, and that value is written again.
        const int step = std::clamp(value() + (steps > 0 ? 1 : steps < 0 ? -1 : 0), 0, NOISE_GATE_STEP_COUNT - 1);
        if (requests_)
            requests_->SetNoiseGate(EncodeNoiseGate(step));
        setValue(step);
    }

protected:
    // Both arrows stay enabled at the ends; otherwise Qt would disable one there and stepBy would
    // not run to repeat the write.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    SystemRequests *requests_;
};

} // namespace

CWin_Mode::CWin_Mode(QWidget *parent, SystemRequests *requests) : MessageWindow(parent), requests_(requests)
{
    modeGroup_ = new QGroupBox(this);
    modeNumberLabel_ = new QLabel(modeGroup_);
    modeList_ = new QComboBox(modeGroup_);
    for (int m = 1; m <= kModeEntries; ++m)
        modeList_->addItem(QString::asprintf("%d-USER", m));
    modeNameLabel_ = new QLabel(modeGroup_);
    nameEdit_ = new QLineEdit(modeGroup_);
    callButton_ = new QPushButton(modeGroup_);
    saveButton_ = new QPushButton(modeGroup_);
    auto *modeGrid = new QGridLayout(modeGroup_);
    modeGrid->addWidget(modeNumberLabel_, 0, 0);
    modeGrid->addWidget(modeList_, 0, 1);
    modeGrid->addWidget(modeNameLabel_, 1, 0);
    modeGrid->addWidget(nameEdit_, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(callButton_);
    buttons->addWidget(saveButton_);
    modeGrid->addLayout(buttons, 2, 0, 1, 2);
    modeGrid->setColumnStretch(1, 1);

    languageGroup_ = new QGroupBox(this);
    languageList_ = new QComboBox(languageGroup_);
    // The language names read the same in every language.
    languageList_->addItems({QStringLiteral("简体中文"), QStringLiteral("繁體中文"), QStringLiteral("English")});
    auto *languageLayout = new QHBoxLayout(languageGroup_);
    languageLayout->addWidget(languageList_);

    gateGroup_ = new QGroupBox(this);
    noiseGate_ = new NoiseGateSpin(gateGroup_, requests_);
    noiseGate_->setMinimumWidth(90);
    auto *gateLayout = new QHBoxLayout(gateGroup_);
    gateLayout->addWidget(noiseGate_);
    gateLayout->addStretch();

    inputList_ = new QComboBox(this);
    // A scroll over the page changes no mode, language, gate or input: the wheel turns them only
    // once they have been clicked.
    for (QWidget *field : std::initializer_list<QWidget *>{modeList_, languageList_, noiseGate_, inputList_})
        TurnOnWheelOnlyWithFocus(field);
    cloudButton_ = new QPushButton(this);
    inputList_->hide();
    cloudButton_->hide();

    auto *page = new QVBoxLayout(this);
    page->addWidget(modeGroup_);
    auto *lower = new QHBoxLayout;
    lower->addWidget(languageGroup_, 1);
    lower->addWidget(gateGroup_, 1);
    page->addLayout(lower);
    page->addStretch();

    // Only set up here; Enter starts it and Leave stops it.
    timer_ = new QTimer(this);
    timer_->setInterval(500);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { PollModeName(); });
    // Connected after the list was filled: the first addItem changes the current index and would
    // otherwise already select a mode on the device.
    QObject::connect(modeList_, &QComboBox::currentIndexChanged, this, [this](int i) { selectMode(i); });
    QObject::connect(callButton_, &QPushButton::clicked, this, [this] { recallMode(); });
    QObject::connect(saveButton_, &QPushButton::clicked, this, [this] { storeMode(); });
    QObject::connect(languageList_, &QComboBox::currentIndexChanged, this, [this](int i) { changeLanguage(i); });
    QObject::connect(inputList_, &QComboBox::currentIndexChanged, this, [this](int i) { changeInput(i); });

    // Needs all the controls above, and fills the input list for the first time.
    Retranslate();
}

CWin_Mode::~CWin_Mode()
{
    timer_->stop();
}

void CWin_Mode::Retranslate()
{
    modeGroup_->setTitle(UiText(TXT_MODE));
    modeNumberLabel_->setText(UiText(TXT_MODE_NUMBER));
    modeNameLabel_->setText(UiText(TXT_MODE_NAME));
    callButton_->setText(UiText(TXT_CALL));
    saveButton_->setText(UiText(TXT_SAVE));
    languageGroup_->setTitle(UiText(TXT_LANGUAGE));
    gateGroup_->setTitle(UiText(TXT_NOISE_GATE));
    cloudButton_->setText(UiText(TXT_CONNECT_CLOUD));
    // A preset file open for editing keeps its tuning: recall and store belong to a processor.
    const bool editingFile = requests_ && requests_->EditingFile();
    // Evaluated on each Retranslate, not in Enter.
    for (QPushButton *button : {callButton_, saveButton_}) {
        button->setEnabled(!editingFile);
        button->setToolTip(editingFile ? UiText(TXT_NOT_WITH_FILE) : QString());
    }
    {
        // Without the blocker a changed index would run changeLanguage, which calls Retranslate
        // again.
        const QSignalBlocker block(languageList_);
        languageList_->setCurrentIndex(CurrentLanguage());
    }
    fillInputList();
}

void CWin_Mode::fillInputList()
{
    const QSignalBlocker block(inputList_);
    // The first call finds the list empty and takes the device's source: 2 gives index 1, and 0
    // gives -1, no selection. Later calls keep the user's choice, which must be read before
    // clear() loses it.
    const int selected = inputList_->count() > 0 ? inputList_->currentIndex() : deviceInputSource() - 1;
    inputList_->clear();
    inputList_->addItems({UiText(TXT_HIGH_LEVEL), UiText(TXT_LOW_LEVEL)});
    inputList_->setCurrentIndex(selected);
}

void CWin_Mode::Enter()
{
    const int current = requests_ ? requests_->CurrentMode() : 0;
    // A mode outside the list opens on the first entry: 8 gives index 7, but 0 or 9 gives index 0.
    const int index = (current >= 1 && current <= kModeEntries) ? current - 1 : 0;
    {
        // Blocked so that selectMode runs exactly once, from the direct call below, which also
        // covers an index that did not change and would raise no signal.
        const QSignalBlocker block(modeList_);
        modeList_->setCurrentIndex(index);
    }
    {
        const QSignalBlocker block(languageList_);
        languageList_->setCurrentIndex(CurrentLanguage());
    }
    {
        const QSignalBlocker block(inputList_);
        inputList_->setCurrentIndex(deviceInputSource() - 1);
    }
    timer_->start();
    selectMode(index);

    // This blocker lasts to the end of the method. setValue does not pass through stepBy, so
    // showing the device's gate does not write it back.
    const QSignalBlocker block(noiseGate_);
    noiseGate_->setValue(DecodeNoiseGate(requests_ ? requests_->NoiseGate() : 0));
}

void CWin_Mode::Leave()
{
    timer_->stop();
}

void CWin_Mode::PollModeName()
{
    std::u16string name;
    // The focus test comes before TakeArrivedModeName, so no name is taken while the user is
    // typing.
    if (requests_ && !nameEdit_->hasFocus() && requests_->TakeArrivedModeName(selectedMode(), name))
        showName(name);
}

int CWin_Mode::selectedMode() const
{
    // No selection, index -1, counts as mode 1.
    return std::max(modeList_->currentIndex(), 0) + 1;
}

void CWin_Mode::showName(std::u16string name)
{
    // Cut first, then trim, so that blanks left at the cut go too. A 4-unit name padded to 25 is
    // cut to 20 and trimmed back to 4.
    if (name.size() > kNameUnitsShown)
        name.resize(kNameUnitsShown);
    while (!name.empty() && name.back() <= u' ')
        name.pop_back();
    nameEdit_->setText(QString::fromStdU16String(name));
}

// The name box shows the picked mode's name as the device last sent it at once; the answer to
// the question replaces it.
void CWin_Mode::selectMode(int index)
{
    showName(requests_ ? requests_->ModeName(selectedMode()) : std::u16string());
    // The list's signal can report -1 for no selection, which must not become a request for mode
    // 0.
    if (index >= 0 && requests_)
        requests_->SelectMode(index + 1);
}

void CWin_Mode::recallMode()
{
    if (requests_)
        requests_->RecallMode(selectedMode());
}

void CWin_Mode::storeMode()
{
    // Units after the 24th are dropped before the check, so they cannot cause a refusal.
    std::u16string name = nameEdit_->text().left(kNameUnitsRead).toStdU16String();
    // One unsupported unit ends the store before anything is sent: a Chinese character such as
    // U+4E2D is far above 128.
    for (char16_t unit : name) {
        if (unit < 32 || unit > 128) {
            ShowMessage(UiText(TXT_NAME_NOT_SUPPORTED), UiText(TXT_TIP), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    // Always exactly 25 units: a 4-unit name gains 21 spaces, which showName strips again.
    name.resize(kNameUnitsPadded, u' ');
    if (requests_)
        requests_->StoreMode(selectedMode(), name);
}

void CWin_Mode::changeLanguage(int index)
{
    if (index < 0)
        return;
    // Must come first: the saved setting and the texts below both read CurrentLanguage.
    SetCurrentLanguage(index);
    CZB_FileData().WriteSettingInt("Language", "Language", CurrentLanguage());
    // Posted, so the main window handles it only after this handler has returned, while the dialog
    // is relabelled at once.
    PostMessageTo(MainWindow(), MSG_RETRANSLATE, static_cast<WPARAM>(index), index);
    CSystem *system = nullptr;
    // The page sits inside the tab control, so the dialog is found further up the parent chain.
    // Its Retranslate includes this page; a page used without the dialog relabels only itself.
    for (QWidget *w = parentWidget(); w && !system; w = w->parentWidget())
        system = dynamic_cast<CSystem *>(w);
    if (system)
        system->Retranslate();
    else
        Retranslate();
}

void CWin_Mode::changeInput(int index)
{
    // Index 0 is source 1, high level, and index 1 is source 2, low level.
    if (index >= 0 && requests_)
        requests_->SetInputSource(index + 1);
}

int CWin_Mode::deviceInputSource() const
{
    return requests_ ? requests_->InputSource() : 0;
}
