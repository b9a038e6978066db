// The Mode page and the System dialog: mode selection, recall and store with the name check,
// the name poll, the language switch, the hidden input list and the noise-gate steps.
#include "presets/CSystem.h"
#include "presets/CWin_Mode.h"
#include "presets/CWin_Save.h"

#include "QuickLinkTiming.h"
#include "QuietLinkHost.h"
#include "RecordingLinkHost.h"
#include "RecordingWindow.h"
#include "link/DeviceLink.h"
#include "link/LinkState.h"
#include "link/RegisterImage.h"
#include "platform/MessageBox.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "presets/PresetFileStore.h"
#include "presets/TextTable.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedProcessor.h"
#include "tuning/ConsoleRequests.h"
#include "tuning/EditRoad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

QString Row(int row, int language)
{
    return QString::fromUtf8(Text(row, language));
}

class ModePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registers().ClearImage();
        Registers().ClearFlags();
        Registers().SetModeNameBuffer(u"");
        LinkState &state = TheLinkState();
        for (auto &request : state.linkRequest)
            request = 0;
        state.namesArrived = 0;
        SetCurrentLanguage(LANG_ENGLISH);
        road.SetSending(true);

        // The language choice is written beside the program: keep it in a folder of the test.
        oldDirectory = fs::current_path();
        files = fs::temp_directory_path() / ("mvt330_mode_page_" + std::to_string(::getpid()));
        fs::remove_all(files);
        fs::create_directories(files / "work");
        fs::current_path(files / "work");
        const char *xdg = std::getenv("XDG_DATA_HOME");
        oldXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
        ::setenv("XDG_DATA_HOME", (files / "data").c_str(), 1);

        SetMainWindow(&mainWindow);
        SetMessageBoxHook([this](const MessageBoxRequest &request) {
            boxes.push_back(request.text);
            return IDOK;
        });
        link = std::make_unique<DeviceLink>(Registers(), TheLinkState(), std::make_unique<SimulatedHidBackend>(), host,
                                            std::make_shared<PresetFileStore>());
    }
    void TearDown() override
    {
        dialog.reset();
        link.reset();
        SetMessageBoxHook(nullptr);
        SetMainWindow(nullptr);
        SetCurrentLanguage(LANG_ENGLISH);
        fs::current_path(oldDirectory);
        if (oldXdg)
            ::setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(files);
    }
    CWin_Mode &open(bool editingFile = false)
    {
        requests = std::make_unique<ConsoleRequests>(road, Registers(), TheLinkState(), link.get());
        requests->SetEditingFile(editingFile);
        dialog = std::make_unique<CSystem>(nullptr, requests.get());
        return *dialog->ModePage();
    }
    // Runs the link against a simulated processor and waits until it has settled: the names it
    // asks for after connecting are in, and it reads the keep-alive register of its idle loop.
    void connectSimulator()
    {
        processor = std::make_shared<SimulatedProcessor>();
        recorder = std::make_shared<RecordingHost>();
        link =
            std::make_unique<DeviceLink>(Registers(), TheLinkState(), std::make_unique<SimulatedHidBackend>(processor),
                                         recorder, std::make_shared<PresetFileStore>(), QuickLinkTiming());
        ASSERT_EQ(link->Start(), DeviceLink::StartResult::Started);
        ASSERT_TRUE(recorder->WaitFor(
            [&] { return TheLinkState().linkUp.load() && recorder->arrived_.size() >= REGISTER_COUNT; }));
        {
            std::lock_guard lock(recorder->mutex_);
            recorder->arrived_.clear();
        }
        ASSERT_TRUE(recorder->WaitFor([&] { return recorder->arrived_.count(REG_KEEPALIVE) == 1; }));
    }
    // Waits for the store's outcome; the link asks for all mode names before reporting it.
    bool waitForStores(int count)
    {
        return recorder->WaitFor([&] {
            int stored = 0;
            for (const auto &[notice, detail] : recorder->notices_)
                stored += notice == LinkNotice::StoreSucceeded ? 1 : 0;
            return stored == count;
        });
    }
    // A name reply as the link takes it in: the table entry, then the mode's arrival bit.
    static void Arrive(int mode, const std::u16string &name)
    {
        Registers().StoreModeName(mode, name.data(), static_cast<int>(name.size()));
        TheLinkState().namesArrived |= 1u << mode;
    }
    static bool Pending(int reg) { return Registers().Slot(reg).writePending.load() != 0; }
    static int Requested(int operation) { return TheLinkState().linkRequest[operation].load(); }

    QuietHost host;
    RecordingWindow mainWindow;
    std::unique_ptr<DeviceLink> link;
    std::shared_ptr<SimulatedProcessor> processor;
    std::shared_ptr<RecordingHost> recorder;
    EditRoad road{Registers()};
    std::unique_ptr<ConsoleRequests> requests;
    std::unique_ptr<CSystem> dialog;
    std::vector<QString> boxes;
    fs::path files, oldDirectory;
    std::optional<std::string> oldXdg;
};

TEST_F(ModePage, OpensOnTheDevicesModeAndAsksForItsName)
{
    struct Case {
        int currentMode, entry, query;
    };
    for (const Case c : {Case{3, 2, 0x503}, Case{8, 7, 0x508}, Case{0, 0, 0x501}, Case{-2, 0, 0x501}}) {
        SCOPED_TRACE(c.currentMode);
        Registers().ClearFlags();
        Registers().SetRegister(REG_CURRENT_MODE, c.currentMode, false);
        CWin_Mode &page = open();
        EXPECT_EQ(page.ModeList()->currentIndex(), c.entry);
        EXPECT_EQ(Registers().GetRegister(REG_MODE_COMMAND), c.query);
        EXPECT_TRUE(Pending(REG_MODE_COMMAND));
        EXPECT_TRUE(page.NameTimer()->isActive());
        EXPECT_EQ(page.ModeList()->itemText(c.entry), QString("%1-USER").arg(c.entry + 1));
    }

    // Picking another mode asks for that mode's name.
    Registers().ClearFlags();
    dialog->ModePage()->ModeList()->setCurrentIndex(5);
    EXPECT_EQ(Registers().GetRegister(REG_MODE_COMMAND), 0x506);
    EXPECT_TRUE(Pending(REG_MODE_COMMAND));
}

TEST_F(ModePage, AlwaysOpensOnTheModePage)
{
    Registers().SetRegister(REG_CURRENT_MODE, 3, false);
    open();
    dialog->show();
    QTabBar *bar = dialog->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(dialog->Tabs()->currentWidget(), dialog->SavePage());

    // Closed on the Save page with another mode picked, then shown again.
    dialog->ModePage()->ModeList()->setCurrentIndex(6);
    dialog->close();
    EXPECT_FALSE(dialog->ModePage()->NameTimer()->isActive());
    Registers().ClearFlags();
    dialog->show();
    EXPECT_EQ(dialog->Tabs()->currentIndex(), 0);
    EXPECT_TRUE(dialog->ModePage()->isVisible());
    EXPECT_FALSE(dialog->SavePage()->isVisible());
    EXPECT_EQ(dialog->Tabs()->tabText(0), "Model/Language");
    EXPECT_EQ(dialog->Tabs()->tabText(1), "Save/UpLoad");
    // The page opens again: on the device's mode, asking for its name.
    EXPECT_EQ(dialog->ModePage()->ModeList()->currentIndex(), 2);
    EXPECT_EQ(Registers().GetRegister(REG_MODE_COMMAND), 0x503);
    EXPECT_TRUE(Pending(REG_MODE_COMMAND));
    EXPECT_TRUE(dialog->ModePage()->NameTimer()->isActive());
}

TEST_F(ModePage, ArrivingNameWaitsWhileTheNameEditHasTheFocus)
{
    CWin_Mode &page = open();
    dialog->show();
    dialog->activateWindow();
    page.NameEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(page.NameEdit()->hasFocus());
    page.NameEdit()->setText("typing");

    Arrive(1, u"Bass Party\x01   ");
    page.PollModeName();
    EXPECT_EQ(page.NameEdit()->text(), "typing");
    EXPECT_NE(TheLinkState().namesArrived.load(), 0u);

    page.CallButton()->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(page.NameEdit()->hasFocus());
    page.PollModeName();
    EXPECT_EQ(page.NameEdit()->text(), "Bass Party");
    EXPECT_EQ(TheLinkState().namesArrived.load(), 0u);

    // Only the first 20 units are a name; no new arrival leaves the edit alone.
    Registers().StoreModeName(1, u"ABCDEFGHIJKLMNOPQRSTUVWX", 24);
    page.PollModeName();
    EXPECT_EQ(page.NameEdit()->text(), "Bass Party");
    TheLinkState().namesArrived = 1u << 1;
    page.PollModeName();
    EXPECT_EQ(page.NameEdit()->text(), "ABCDEFGHIJKLMNOPQRST");
}

// The link reads the names of all modes after connecting and after a store, through one buffer
// whose last name is mode 16's. The name edit shows only the selected mode's name.
TEST_F(ModePage, NameEditShowsOnlyTheSelectedModesName)
{
    Registers().StoreModeName(3, u"Club", 4);
    Registers().SetModeNameBuffer(u"Other");
    Registers().SetRegister(REG_CURRENT_MODE, 3, false);
    CWin_Mode &page = open();
    EXPECT_EQ(page.NameEdit()->text(), "Club") << "the device's mode opens with its own name";

    // Typed and stored; the device has not sent mode 3's new name yet.
    page.NameEdit()->setText("Coupe");
    for (int mode = 1; mode <= MODE_COUNT; ++mode)
        if (mode != 3)
            Arrive(mode, u"Mode" + std::u16string(1, u'A' + mode));
    page.PollModeName();
    EXPECT_EQ(page.NameEdit()->text(), "Coupe");

    page.ModeList()->setCurrentIndex(4);
    EXPECT_EQ(page.NameEdit()->text(), "ModeF") << "a picked mode shows its known name at once";
    Arrive(5, u"Stage");
    Arrive(6, u"Later");
    page.PollModeName();
    EXPECT_EQ(page.NameEdit()->text(), "Stage");
}

TEST_F(ModePage, CallRecallsTheSelectedMode)
{
    CWin_Mode &page = open();
    page.ModeList()->setCurrentIndex(3);
    Registers().ClearFlags();
    page.CallButton()->click();
    EXPECT_EQ(Registers().GetRegister(REG_MODE_COMMAND), 0x604);
    EXPECT_TRUE(Pending(REG_MODE_COMMAND));
    EXPECT_EQ(Requested(REQ_RECALL_MODE), 1);
    EXPECT_EQ(Requested(REQ_STORE_MODE), 0);
}

// With a preset file open the commands that would replace its tuning or store it in a mode are
// off and say why, in the current language; clicks on them request nothing.
TEST_F(ModePage, AnOpenPresetFileTurnsOffRecallStoreAndUpload)
{
    SetCurrentLanguage(LANG_TRADITIONAL);
    CWin_Mode &page = open(true);
    dialog->show();
    CWin_Save *save = dialog->SavePage();
    QPushButton *update = save->Button(CWin_Save::IDC_UPDATE_EQUIP);
    for (QPushButton *button : {page.CallButton(), page.SaveButton(), update}) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_EQ(button->toolTip(), Row(TXT_NOT_WITH_FILE, LANG_TRADITIONAL));
    }
    Registers().ClearFlags();
    const int command = Registers().GetRegister(REG_MODE_COMMAND);
    QTest::mouseClick(page.CallButton(), Qt::LeftButton);
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    dialog->Tabs()->setCurrentWidget(save);
    save->NameEdit()->setText(QStringLiteral("other.vxb"));
    QTest::mouseClick(update, Qt::LeftButton);
    for (int request : {REQ_RECALL_MODE, REQ_STORE_MODE, REQ_LOAD_SCENE})
        EXPECT_EQ(Requested(request), 0) << request;
    EXPECT_EQ(Registers().GetRegister(REG_MODE_COMMAND), command);
    EXPECT_TRUE(boxes.empty());

    // The requests refuse them as well, whoever asks.
    requests->RecallMode(2);
    requests->StoreMode(2, u"Name");
    requests->UploadFile("other.vxb");
    for (int request : {REQ_RECALL_MODE, REQ_STORE_MODE, REQ_LOAD_SCENE})
        EXPECT_EQ(Requested(request), 0) << request;

    // Without a file they are there, with no tooltip.
    CWin_Mode &plain = open(false);
    EXPECT_TRUE(plain.CallButton()->isEnabled());
    EXPECT_TRUE(plain.CallButton()->toolTip().isEmpty());
    EXPECT_TRUE(dialog->SavePage()->Button(CWin_Save::IDC_UPDATE_EQUIP)->isEnabled());
}

TEST_F(ModePage, SaveSendsTheNamePaddedWithSpaces)
{
    struct Case {
        QString typed;
        std::u16string buffer;
    };
    const Case cases[] = {
        {"Bass1", u"Bass1                    "},
        {"", u"                         "},
        {QString("~ 127") + QChar(0x7f) + QChar(0x80), u"~ 127\x7f\x80" + std::u16string(18, u' ')},
        // At most 24 units are read; unit 25 is a space all the same.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"ABCDEFGHIJKLMNOPQRSTUVWX "},
    };
    CWin_Mode &page = open();
    page.ModeList()->setCurrentIndex(4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Registers().ClearFlags();
        TheLinkState().linkRequest[REQ_STORE_MODE] = 0;
        page.NameEdit()->setText(c.typed);
        page.SaveButton()->click();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Requested(REQ_STORE_MODE), 1);
        EXPECT_EQ(Registers().GetRegister(REG_MODE_COMMAND), 0x705);
        EXPECT_FALSE(Pending(REG_MODE_COMMAND));
        std::u16string buffer;
        for (int i = 0; i < MODE_NAME_UNITS; ++i)
            buffer.push_back(Registers().ModeNameBufferUnit(i));
        EXPECT_EQ(buffer, c.buffer);
    }
}

// The store request against the simulated processor: the device gets the name as it was when
// Save was pressed, its first 20 characters.
TEST_F(ModePage, StoreSendsTheNameAsItWasWhenSaveWasPressed)
{
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    CWin_Mode &page = open();

    struct Case {
        int entry;
        QString typed;
        std::string stored;
    } cases[] = {
        {4, "Bass1", "Bass1" + std::string(15, ' ')},
        {6, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
    };
    int saved = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        page.ModeList()->setCurrentIndex(c.entry);
        page.NameEdit()->setText(c.typed);
        page.SaveButton()->click();
        // Whatever the buffer holds afterwards is not what was saved.
        Registers().SetModeNameBuffer(u"Changed afterwards");
        ASSERT_TRUE(waitForStores(++saved));
        EXPECT_EQ(processor->ModeName(c.entry + 1), c.stored);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(link->StopLink());
}

// After a store the link reads the names of all sixteen modes again. The name box keeps the
// stored mode's name, so a second Save does not put the last mode's name on it.
TEST_F(ModePage, NamesOfOtherModesArrivingAfterAStoreLeaveTheNameBox)
{
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    CWin_Mode &page = open();
    page.ModeList()->setCurrentIndex(2);
    ASSERT_TRUE(recorder->WaitFor([] { return !Pending(REG_MODE_COMMAND); })) << "the device answers the select";
    page.NameEdit()->setText("Coupe");
    page.SaveButton()->click();
    ASSERT_TRUE(waitForStores(1));
    ASSERT_TRUE(recorder->WaitFor([] { return TheLinkState().nameReceived[MODE_COUNT].load() == 1; }));
    page.PollModeName();
    EXPECT_EQ(page.NameEdit()->text().toStdString(), "Coupe");

    page.SaveButton()->click();
    ASSERT_TRUE(waitForStores(2));
    EXPECT_EQ(processor->ModeName(3), "Coupe" + std::string(15, ' '));
    EXPECT_EQ(processor->ModeName(MODE_COUNT).substr(0, 6), "Mode16");
    EXPECT_TRUE(link->StopLink());
}

TEST_F(ModePage, SaveRefusesNamesOutsideThePrintableCodes)
{
    CWin_Mode &page = open();
    Registers().SetModeNameBuffer(u"Kept");
    for (const QString &name : {QString::fromUtf8("Bass低音"), QString("Tab\there"), QString::fromUtf8("Café"),
                                QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTUVW低")}) {
        SCOPED_TRACE(name.toStdString());
        boxes.clear();
        page.NameEdit()->setText(name);
        page.SaveButton()->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Type in the name does not support.");
        EXPECT_EQ(Requested(REQ_STORE_MODE), 0);
        EXPECT_EQ(Registers().ModeNameBufferText(), u"Kept");
    }
    // A Chinese character past the 24 units that are read is never looked at.
    boxes.clear();
    page.NameEdit()->setText(QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTUVWX低"));
    page.SaveButton()->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Requested(REQ_STORE_MODE), 1);
}

TEST_F(ModePage, LanguageSwitchesEverythingAtOnceAndIsStored)
{
    CWin_Mode &page = open();
    // The Save page of the dialog open now.
    auto saveTexts = [this] {
        const CWin_Save &save = *dialog->SavePage();
        QStringList texts;
        for (auto *button : save.findChildren<QAbstractButton *>())
            texts << button->text();
        for (auto *label : save.findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    const QStringList englishSave = saveTexts();
    const QStringList languageNames = {"简体中文", "繁體中文", "English"};

    page.LanguageList()->setCurrentIndex(LANG_TRADITIONAL);
    EXPECT_EQ(CurrentLanguage(), LANG_TRADITIONAL);
    EXPECT_EQ(dialog->Tabs()->tabText(0), Row(TXT_MODEL_LANGUAGE, LANG_TRADITIONAL));
    EXPECT_EQ(dialog->Tabs()->tabText(1), Row(TXT_SAVE_UPLOAD, LANG_TRADITIONAL));
    EXPECT_EQ(dialog->windowTitle(), "系統");
    EXPECT_EQ(page.CallButton()->text(), Row(13, LANG_TRADITIONAL));
    EXPECT_EQ(page.SaveButton()->text(), Row(12, LANG_TRADITIONAL));
    EXPECT_EQ(page.NoiseGateGroup()->title(), Row(TXT_NOISE_GATE, LANG_TRADITIONAL));
    EXPECT_NE(saveTexts(), englishSave);
    EXPECT_TRUE(dialog->Tabs()->isVisibleTo(dialog.get()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page.LanguageList()->itemText(i), languageNames[i]);

    // The main window is asked to relabel itself, with the index in the message.
    QApplication::processEvents();
    ASSERT_EQ(mainWindow.messages.size(), 1u);
    EXPECT_EQ(mainWindow.messages[0].message, 0x5860u);
    EXPECT_EQ(mainWindow.messages[0].wParam, WPARAM{LANG_TRADITIONAL});

    // The next start reads the choice; a dialog opened later opens in it.
    EXPECT_EQ(CZB_FileData(files / "work", files / "data" / "mvt330" / "CP950").ReadLanguageSetting(),
              LANG_TRADITIONAL);
    open();
    EXPECT_EQ(dialog->ModePage()->LanguageList()->currentIndex(), LANG_TRADITIONAL);
    EXPECT_EQ(dialog->Tabs()->tabText(0), Row(TXT_MODEL_LANGUAGE, LANG_TRADITIONAL));

    dialog->ModePage()->LanguageList()->setCurrentIndex(LANG_ENGLISH);
    EXPECT_EQ(dialog->Tabs()->tabText(0), "Model/Language");
    EXPECT_EQ(dialog->windowTitle(), "System");
    EXPECT_EQ(dialog->ModePage()->CallButton()->text(), "Call");
    EXPECT_EQ(saveTexts(), englishSave);
    EXPECT_EQ(CZB_FileData(files / "work", files / "data").ReadLanguageSetting(), LANG_ENGLISH);
}

TEST_F(ModePage, HiddenInputListWritesTheSourceAndKeepsItAcrossLanguages)
{
    Registers().SetRegister(REG_INPUT_SOURCE, 2, false);
    CWin_Mode &page = open();
    dialog->show();
    EXPECT_FALSE(page.InputList()->isVisible());
    EXPECT_TRUE(page.NoiseGateGroup()->isVisible());
    ASSERT_EQ(page.InputList()->count(), 2);
    EXPECT_EQ(page.InputList()->currentIndex(), 1);
    EXPECT_FALSE(Pending(REG_INPUT_SOURCE));

    page.InputList()->setCurrentIndex(0);
    EXPECT_EQ(Registers().GetRegister(REG_INPUT_SOURCE), 1);
    EXPECT_TRUE(Pending(REG_INPUT_SOURCE));

    Registers().ClearFlags();
    page.LanguageList()->setCurrentIndex(LANG_SIMPLIFIED);
    EXPECT_EQ(page.InputList()->itemText(0), Row(TXT_HIGH_LEVEL, LANG_SIMPLIFIED));
    EXPECT_EQ(page.InputList()->currentIndex(), 0);
    EXPECT_FALSE(Pending(REG_INPUT_SOURCE));
}

TEST_F(ModePage, NoiseGateStepsThroughItsTable)
{
    struct Open {
        int value, step;
    };
    for (const Open c : {Open{0, 0}, Open{12, 10}, Open{13, 10}, Open{327, 20}, Open{328, 0}}) {
        SCOPED_TRACE(c.value);
        Registers().SetRegister(REG_NOISE_GATE, c.value, false);
        EXPECT_EQ(open().NoiseGate()->value(), c.step);
        EXPECT_FALSE(Pending(REG_NOISE_GATE));
    }

    struct Step {
        int from, direction, to, value;
    };
    QSpinBox *gate = dialog->ModePage()->NoiseGate();
    for (const Step s : {Step{20, +1, 20, 327}, Step{0, -1, 0, 0}, Step{10, +1, 11, 14}, Step{10, -1, 9, 11},
                         Step{19, +1, 20, 327}, Step{1, -1, 0, 0}}) {
        SCOPED_TRACE(s.from * 10 + s.direction);
        gate->setValue(s.from);
        Registers().SetRegister(REG_NOISE_GATE, 999, false);
        Registers().ClearFlags();
        gate->stepBy(s.direction);
        EXPECT_EQ(gate->value(), s.to);
        EXPECT_EQ(Registers().GetRegister(REG_NOISE_GATE), s.value);
        EXPECT_TRUE(Pending(REG_NOISE_GATE));
    }
}

} // namespace

// A scroll that passes over the page changes no field: the mode, language and input lists and
// the noise gate turn on the wheel only once a click or Tab has given them the focus.
TEST_F(ModePage, WheelTurnsAFieldOnlyWhileItHasTheFocus)
{
    Registers().SetRegister(REG_CURRENT_MODE, 2, false);
    CWin_Mode &page = open();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    auto turn = [](QWidget *field) {
        const QPointF centre(field->width() / 2.0, field->height() / 2.0);
        QWheelEvent event(centre, field->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(field, &event);
    };
    Registers().ClearFlags();
    const int gate = page.NoiseGate()->value();
    for (QWidget *field : std::initializer_list<QWidget *>{page.ModeList(), page.LanguageList(), page.NoiseGate()}) {
        field->clearFocus();
        turn(field);
    }
    EXPECT_EQ(page.ModeList()->currentIndex(), 1);
    EXPECT_EQ(page.LanguageList()->currentIndex(), LANG_ENGLISH);
    EXPECT_EQ(CurrentLanguage(), LANG_ENGLISH);
    EXPECT_EQ(page.NoiseGate()->value(), gate);
    EXPECT_FALSE(Pending(REG_NOISE_GATE));
    EXPECT_FALSE(Pending(REG_MODE_COMMAND));

    page.ModeList()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(page.ModeList()->hasFocus());
    turn(page.ModeList());
    EXPECT_EQ(page.ModeList()->currentIndex(), 2) << "with the focus the wheel picks the next mode";
}
