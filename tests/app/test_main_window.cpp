// The main window at work: layout at other sizes, the main volume, the mode buttons, channel
// selection and pairing, and the whole loop against the simulated processor.
#include "HangGuard.h"
#include "ConsoleTestFixture.h"
#include "TempDir.h"
#include "PresetFileBytes.h"
#include "app/CJinDuTiao.h"
#include "app/CMVT330App.h"
#include "app/CMVT330Dlg.h"
#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "controls/CVox_Scope.h"
#include "link/DeviceLink.h"
#include "link/Protocol.h"
#include "platform/FileDialog.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "presets/FilterText.h"
#include "presets/Language.h"
#include "sim/SimulatedHidBackend.h"
#include "tuning/CCH_Two.h"
#include "tuning/CWinCH_n.h"
#include "tuning/CWinDelay.h"
#include "tuning/CWin_EQ.h"
#include "tuning/FilterImportDialog.h"
#include "tuning/ParameterModel.h"
#include "tuning/SpeakerDistances.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

void click(QWidget *widget)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    QCoreApplication::sendPostedEvents();
}

bool waitFor(const std::function<bool()> &condition, int ms = int(kHangGuard.count()))
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A main window in a private working, runtime and data directory, with message boxes and the
// reference-channel dialog answered by the test.
class MainWindowTest : public ConsoleTestFixture {
protected:
    void SetUp() override
    {
        ConsoleTestFixture::SetUp();
        CCH_Two::SetHook([this](CCH_Two &dialog) {
            asked.push_back(dialog.Group());
            return reference;
        });
        Registers().ClearImage();
        TheLinkState().linkPaused = 0;
    }
    void TearDown() override
    {
        dialog.reset();
        ResumeLinkMessages(); // the window's shutdown let go of waiting link messages for good
        CCH_Two::SetHook(nullptr);
        ConsoleTestFixture::TearDown();
    }
    // Closes the window and waits until its link thread has ended: on a loaded machine the thread
    // may outlive the window's bounded stop, and the next window's link refuses to start beside it.
    void closeDialog()
    {
        dialog.reset();
        ResumeLinkMessages();
        ASSERT_TRUE(waitFor([] { return TheLinkState().linkThreadAlive.load() == 0; })) << "the link thread never ended";
    }
    // Starts the window, on the simulated processor when given; runs the posted start-up.
    void start(std::shared_ptr<SimulatedProcessor> processor = nullptr)
    {
        dialog = std::make_unique<CMVT330Dlg>();
        if (processor)
            dialog->SetBackend(std::make_unique<SimulatedHidBackend>(processor));
        ASSERT_TRUE(dialog->OnInitDialog());
        dialog->show();
        QCoreApplication::sendPostedEvents();
    }
    // Starts the window on a preset file (--open) and waits until the file is in the pages.
    bool startOnFile(const std::filesystem::path &path)
    {
        dialog = std::make_unique<CMVT330Dlg>();
        dialog->OpenOnStart(QString::fromStdString(path.string()));
        if (!dialog->OnInitDialog())
            return false;
        dialog->show();
        return waitForFullRead();
    }
    void arrive(int reg, int value)
    {
        Registers().SetRegister(reg, value, false);
        dialog->sendMessage(MSG_LINK, 0, reg);
    }
    // Connected, and the first full read and its refresh of the windows are over: an edit made
    // now does not cross a read of the same register.
    bool waitForFullRead()
    {
        return waitFor(
            [&] {
                return dialog->ConnectionState() == LinkConnection::Connected && dialog->Edits().HoldsDeviceValues() &&
                       Registers().CountReceived() == 0 && !dialog->Progress()->isVisible();
            },
            int(kHangGuard.count()));
    }
    static int pendingCount()
    {
        int count = 0;
        for (int reg = 0; reg < REGISTER_COUNT; ++reg)
            count += Registers().Slot(reg).writePending.load() ? 1 : 0;
        return count;
    }

    std::vector<int> asked;
    int reference = 0;
    std::unique_ptr<CMVT330Dlg> dialog;
};

} // namespace

// Half the width halves every horizontal position, while heights and fonts follow the smaller
// factor.
TEST_F(MainWindowTest, HalfWidthHalvesPositionsWhileHeightsAndFontsFollowTheSmallerFactor)
{
    start();
    QCoreApplication::processEvents();
    EXPECT_EQ(pendingCount(), 0) << "showing the window edits nothing";
    dialog->resize(1229, 680); // the design size, whatever the test screen's size
    EXPECT_EQ(QApplication::focusWidget(), dialog.get());
    CGDI_Button *save = dialog->Button(BUTTON_SAVE);
    EXPECT_EQ(save->geometry(), QRect(169, 139, 86, 27));
    EXPECT_EQ(dialog->Strip(1)->geometry(), QRect(503, 64, 142, 107));
    EXPECT_EQ(dialog->Delay()->geometry(), QRect(0, 172, 408, 508));
    const int fullFont = dialog->VolumeBox()->EditField()->font().pixelSize();

    dialog->resize(1229 / 2, 680);
    const double sx = (1229 / 2) / 1229.0;
    EXPECT_EQ(save->x(), int(169 * sx));
    EXPECT_EQ(save->y(), 139);
    EXPECT_EQ(save->height(), int(27 * sx + 0.5)) << "the height follows the smaller factor";
    EXPECT_EQ(dialog->Strip(1)->x(), int(503 * sx));
    EXPECT_EQ(dialog->Strip(1)->height(), int(107 * sx + 0.5));
    EXPECT_DOUBLE_EQ(dialog->Strip(1)->Scale(), sx);
    EXPECT_EQ(dialog->Equaliser(0)->x(), int(408 * sx));
    EXPECT_NEAR(dialog->VolumeBox()->EditField()->font().pixelSize(), fullFont * sx, 1.0);
    EXPECT_EQ(QSize(dialog->SkinPicture().Right(), dialog->SkinPicture().Bottom()), QSize(1229 / 2, 680))
        << "the skin is stretched to the client";
    // A page that was hidden through a resize is laid out for the new size when it is shown (the
    // equaliser page keeps its layout below half the design size, so three quarters here).
    dialog->resize(922, 680);
    dialog->sendMessage(MSG_SELECT_CHANNEL, 0, 3);
    EXPECT_EQ(dialog->Equaliser(3)->Graph()->width(), int(804 * (922 / 1229.0) + 0.5));
}

// The skin under the controls is the artwork stretched to the client at every size: at the
// opening size, after a shrink and a grow (the loaded artwork is let go after the first stretch
// and must come back for the next), and back at the opening size.
TEST_F(MainWindowTest, TheSkinIsTheArtworkStretchedToTheClientAtEverySize)
{
    start();
    QCoreApplication::processEvents();
    const QSize opening = dialog->size();
    const auto expectStretched = [&](const QSize &client) {
        ASSERT_EQ(dialog->size(), client);
        const qreal ratio = dialog->devicePixelRatioF();
        const CMemDcClass artwork(CMemDcClass::Skin{}, ratio);
        CMemDcClass expected(QRect(QPoint(0, 0), client), ratio);
        expected.StretchDraw(artwork, QRect(QPoint(0, 0), client), QRect(0, 0, artwork.Right(), artwork.Bottom()));
        const CMemDcClass &skin = dialog->SkinPicture();
        EXPECT_EQ(QSize(skin.Right(), skin.Bottom()), client);
        EXPECT_EQ(skin.Image().copy(expected.Image().rect()), expected.Image()) << "at " << client.width() << " x "
                                                                                << client.height();
    };
    expectStretched(opening);
    for (const QSize client : {QSize(922, 600), QSize(1229, 680), opening}) {
        dialog->resize(client);
        expectStretched(client);
    }
}

// The window opens on the screen's work area: at the design size where it fits, else scaled
// down with its proportions, so minimise, maximise and close are always on the screen.
TEST_F(MainWindowTest, OpensWithinTheScreensWorkArea)
{
    struct Row {
        QRect available, expected;
    };
    const Row rows[] = {
        {QRect(0, 0, 1920, 1040), QRect(0, 0, 1229, 680)},
        {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1229, 680)}, // a second screen
        {QRect(0, 0, 1093, 582), QRect(0, 0, 1051, 582)},        // 1366 x 768 at 125 %, with a panel
        {QRect(0, 27, 1093, 587), QRect(0, 27, 1060, 587)},      // a panel at the top
        {QRect(0, 0, 800, 600), QRect(0, 0, 800, 442)},
        {QRect(0, 0, 1229, 680), QRect(0, 0, 1229, 680)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CMVT330Dlg::OpeningGeometry(row.available), row.expected) << row.available.width();

    start();
    const QRect available = dialog->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(dialog->geometry())) << "the window fits the test screen";
    const QRect close(dialog->Button(BUTTON_CLOSE)->mapToGlobal(QPoint(0, 0)), dialog->Button(BUTTON_CLOSE)->size());
    EXPECT_TRUE(available.contains(close));
}

// Maximising fills the screen's work area and restoring gives back the size and place the window
// had, by the button and by a double click on the title strip alike, back and forth.
TEST_F(MainWindowTest, MaximiseAndRestoreGiveBackTheSizeAndPlace)
{
    start();
    const QRect available = dialog->screen()->availableGeometry();
    const QRect before(available.topLeft() + QPoint(40, 30), QSize(900, 498));
    dialog->setGeometry(before);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog->geometry(), before);

    const auto button = [&] {
        QTest::mouseClick(dialog->Button(BUTTON_MAXIMISE), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    // A free place of the strip, between the title and the tuning buttons.
    const auto doubleClick = [&] {
        QTest::mouseDClick(dialog.get(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(int(600 * dialog->ScaleX()), int(12 * dialog->ScaleY())));
        QCoreApplication::processEvents();
    };
    const struct {
        const char *what;
        std::function<void()> maximise, restore;
    } ways[] = {
        {"button", button, button},
        {"double click", doubleClick, doubleClick},
        {"button, then double click", button, doubleClick},
        {"button again", button, button},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        way.maximise();
        EXPECT_TRUE(dialog->Maximised());
        EXPECT_EQ(dialog->geometry(), available);
        way.restore();
        EXPECT_FALSE(dialog->Maximised());
        EXPECT_EQ(dialog->geometry(), before);
    }
    // A double click below the strip is no title-bar click.
    QTest::mouseDClick(dialog.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, int(160 * dialog->ScaleY())));
    EXPECT_FALSE(dialog->Maximised());
    EXPECT_EQ(dialog->geometry(), before);
}

// The main volume fader one step up from its -60 ("off") start writes -59 (541) to all six
// registers; register 22 = 588 from the device shows -12 dB on the fader, the box and the delay
// page.
TEST_F(MainWindowTest, MainVolumeWritesAllSixRegistersAndShowsWhatArrives)
{
    start();
    ASSERT_EQ(dialog->VolumeFader()->Position(), -60);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->VolumeFader(), &up);
    QCoreApplication::sendPostedEvents();
    for (int reg : {22, 23, 24, 25, 28, 29}) {
        EXPECT_EQ(Registers().GetRegister(reg), 541) << reg;
        EXPECT_EQ(Registers().Slot(reg).writePending.load(), 1) << reg;
    }
    EXPECT_EQ(dialog->VolumeBox()->Text(), QStringLiteral("-59dB"));
    EXPECT_EQ(dialog->Delay()->VolumeSlider()->Position(), -59);

    arrive(22, 588);
    EXPECT_EQ(dialog->VolumeFader()->Position(), -12);
    EXPECT_EQ(dialog->VolumeBox()->Text(), QStringLiteral("-12dB"));
    EXPECT_EQ(dialog->Delay()->VolumeSlider()->Position(), -12);
}

// Before the device has sent anything the register image holds zeros, not settings: the pages
// keep their defaults, so "Pass" on a flat equaliser brings back 0 dB, not the -20 dB of a zero
// register. Once values arrive, a language change shows them again from the image.
TEST_F(MainWindowTest, PagesShowOnlyValuesTheDeviceSent)
{
    start();
    CWin_EQ *page = dialog->Equaliser(0);
    const ChannelRegisters ch0 = RegistersOfChannel(0);
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(page->GainBox(b)->GetValue(), 0.0) << b;
    click(page->PassButton());
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(page->GainBox(b)->GetValue(), 0.0) << b;
        EXPECT_EQ(Registers().GetRegister(ch0.BandGain(b)), 500) << b;
    }

    arrive(ch0.BandGain(3), 530);
    EXPECT_EQ(page->GainBox(3)->GetValue(), 3.0);
    Registers().SetRegister(ch0.BandGain(4), 480, false);
    dialog->sendMessage(MSG_RETRANSLATE);
    EXPECT_EQ(page->GainBox(4)->GetValue(), -2.0);
}

TEST_F(MainWindowTest, ModeButtonsSelectAndFollowTheDevice)
{
    start();
    // Register 1504 = 8 on the device lights mode button 8; other values change nothing.
    arrive(REG_CURRENT_MODE, 8);
    EXPECT_EQ(dialog->SelectedMode(), 8);
    arrive(REG_CURRENT_MODE, 12);
    EXPECT_EQ(dialog->SelectedMode(), 8);

    // Selecting mode 3 asks the device for its name and notes it as the current mode.
    click(dialog->Button(BUTTON_FIRST_MODE + 2));
    EXPECT_EQ(dialog->SelectedMode(), 3);
    EXPECT_EQ(dialog->Button(BUTTON_FIRST_MODE + 7)->State(), BUTTON_OFF);
    EXPECT_EQ(Registers().GetRegister(REG_MODE_COMMAND), 0x0503);
    EXPECT_EQ(Registers().Slot(REG_MODE_COMMAND).writePending.load(), 1);
    EXPECT_EQ(Registers().GetRegister(REG_CURRENT_MODE), 3);
    EXPECT_EQ(Registers().Slot(REG_CURRENT_MODE).writePending.load(), 0);
    click(dialog->Button(BUTTON_FIRST_MODE + 2));
    EXPECT_EQ(dialog->SelectedMode(), 3) << "a second click keeps the mode selected";
}

// "Save" stores the selected mode on the device, with its own name, by its own command and never
// writes the mode command register; "Call" recalls the selected mode. The device's current mode (3) is the
// selected one, so that the link's reads of it agree with the selection all along.
TEST_F(MainWindowTest, SaveStoresAndCallRecallsTheSelectedModeOnTheDevice)
{
    auto processor = std::make_shared<SimulatedProcessor>();
    processor->SetRegister(REG_CURRENT_MODE, 3);
    processor->SetModeName(3, "Club");
    start(processor);
    ASSERT_TRUE(
        waitFor([&] { return dialog->ConnectionState() == LinkConnection::Connected && dialog->SelectedMode() == 3; }));
    // Whether the mode command register went out as a plain write with the store action.
    auto writesStoreCommand = [&] {
        for (const ReceivedFrame &frame : processor->ReceivedFrames())
            for (size_t i = 0; frame.command == CMD_WRITE && i + 3 < frame.data.size(); i += 4)
                if (frame.data[i] * 256 + frame.data[i + 1] == REG_MODE_COMMAND &&
                    frame.data[i + 2] == MODE_ACTION_STORE)
                    return true;
        return false;
    };
    // The connection ends with the mode names read and a read of the current mode.
    ASSERT_TRUE(waitFor([&] {
        return TheLinkState().nameReceived[MODE_COUNT].load() == 1 && processor->LastCommand() == CMD_READ &&
               !dialog->Progress()->isVisible();
    }));
    processor->ClearReceivedFrames();
    Registers().SetModeNameBuffer(u"Mode16"); // as the names read after a store leave it
    for (const auto &[button, command] : {std::pair{BUTTON_SAVE, CMD_STORE}, std::pair{BUTTON_CALL, CMD_RECALL}}) {
        SCOPED_TRACE(button);
        const uint64_t before = processor->FramesReceived(command);
        click(dialog->Button(button));
        ASSERT_TRUE(waitFor([&] { return processor->FramesReceived(command) > before; }));
        for (const ReceivedFrame &frame : processor->ReceivedFrames())
            if (frame.command == command) {
                ASSERT_FALSE(frame.data.empty());
                EXPECT_EQ(frame.data[0], 3) << "the selected mode";
            }
        // Both end with a read: the store with the names and the current mode read again, the
        // recall with everything read again. Then the link is idle.
        ASSERT_TRUE(waitFor([&] {
            const int last = processor->LastCommand();
            return (last == CMD_READ || last == CMD_SEND_ALL) && !dialog->Progress()->isVisible();
        }));
    }
    EXPECT_FALSE(writesStoreCommand()) << "a store is its own command, never a register write";
    EXPECT_EQ(std::string(processor->ModeName(3).c_str()), "Club");
}

// Channel selection shows one equaliser page and frames the channel with its partners.
TEST_F(MainWindowTest, SelectionFramesTheChannelAndItsPartners)
{
    start();
    auto framed = [&] {
        std::vector<int> channels;
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(dialog->Strip(c)->Selected(), dialog->Delay()->SpeakerSelected(c)) << c;
            if (dialog->Strip(c)->Selected())
                channels.push_back(c);
        }
        return channels;
    };
    EXPECT_EQ(framed(), std::vector<int>{0}) << "channel 0 is selected at start-up";
    EXPECT_TRUE(dialog->Equaliser(0)->isVisible());

    struct Case {
        int group; // -1: none
        int channel;
        std::vector<int> framed;
    } cases[] = {
        {-1, 2, {2}}, {2, 0, {0, 1, 2, 3}}, {2, 3, {0, 1, 2, 3}}, {2, 4, {4}},
        {0, 2, {2}},  {0, 1, {0, 1}},       {3, 5, {4, 5}},       {1, 3, {2, 3}},
    };
    for (const Case &c : cases) {
        for (int g = 0; g < 4; ++g)
            dialog->Delay()->SetGroupOn(g, g == c.group);
        dialog->sendMessage(MSG_SELECT_CHANNEL, 0, c.channel);
        EXPECT_EQ(framed(), c.framed) << "group " << c.group << " channel " << c.channel;
        for (int e = 0; e < 6; ++e)
            EXPECT_EQ(dialog->Equaliser(e)->isVisible(), e == c.channel);
        EXPECT_EQ(dialog->SelectedChannel(), c.channel);
    }
}

// A hidden equaliser page is built after the first paint or when its channel is selected first;
// either way it shows the values that arrived before it existed, and building it is no edit.
TEST_F(MainWindowTest, AnEqualiserPageBuiltLaterShowsWhatArrivedBeforeAndEditsNothing)
{
    struct Case {
        const char *how;
        std::function<void()> build;
    } cases[] = {
        {"after the first paint", [&] { waitFor([&] { return dialog->EqualiserBuilt(5); }); }},
        {"on selection", [&] { dialog->sendMessage(MSG_SELECT_CHANNEL, 0, 3); }},
    };
    const ChannelRegisters ch3 = RegistersOfChannel(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        Registers().ClearImage();
        start();
        ASSERT_FALSE(dialog->EqualiserBuilt(3));
        arrive(ch3.BandGain(2), EncodeGain(-4.5));
        arrive(ch3.lowPassCode, 21);
        arrive(ch3.BandFrequency(7), EncodeFrequency(6110));
        Registers().ClearFlags();
        c.build();
        ASSERT_TRUE(dialog->EqualiserBuilt(3));
        CWin_EQ *page = dialog->Equaliser(3);
        EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 2), EncodeGain(-4.5));
        EXPECT_EQ(page->Encode(EQ_LOW_PASS_CODE), 21);
        EXPECT_EQ(page->Encode(EQ_BAND_FREQUENCY + 7), EncodeFrequency(6110));
        EXPECT_EQ(page->Graph()->Point(CVox_Scope::POINT_FIRST_BAND + 2).gain, -45);
        EXPECT_EQ(pendingCount(), 0);
        EXPECT_FALSE(dialog->History().CanUndo());
        EXPECT_FALSE(dialog->FileEdited());
        closeDialog();
    }
}

// Front on with CH2 as the reference copies channel 1's equaliser, crossovers, limiter, level
// and phase to channel 0, but neither its delay nor its mute.
TEST_F(MainWindowTest, PairingCopiesTheReferenceButNotDelayOrMute)
{
    start();
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch1 = RegistersOfChannel(1);
    struct Row {
        int reg0, reg1, value1;
        bool copied;
    } rows[] = {
        {ch0.BandGain(3), ch1.BandGain(3), EncodeGain(-4.5), true},
        // Frequencies on the step table, as the pages hold them.
        {ch0.BandFrequency(7), ch1.BandFrequency(7), EncodeFrequency(6110), true},
        {ch0.highPassCorner, ch1.highPassCorner, EncodeFrequency(80.3), true},
        {ch0.lowPassCode, ch1.lowPassCode, 21, true},
        {ch0.limiterThreshold, ch1.limiterThreshold, EncodeThreshold(-6), true},
        {ch0.level, ch1.level, EncodeLevel(-12, true), true},
        {ch0.delay, ch1.delay, 1000, false},
        {ch0.mute, ch1.mute, 1, false},
    };
    for (const Row &r : rows)
        arrive(r.reg1, r.value1);
    const int delay0 = Registers().GetRegister(ch0.delay), mute0 = Registers().GetRegister(ch0.mute);
    QCoreApplication::sendPostedEvents();
    Registers().ClearFlags();

    reference = 2;
    click(dialog->Delay()->LinkButton(0));
    ASSERT_EQ(asked, std::vector<int>{0}) << "the dialog is asked for the Front group";
    EXPECT_TRUE(dialog->Delay()->Groups().front);
    EXPECT_EQ(dialog->SelectedChannel(), 1);
    QCoreApplication::sendPostedEvents();
    for (const Row &r : rows) {
        if (r.copied) {
            EXPECT_EQ(Registers().GetRegister(r.reg0), r.value1) << r.reg0;
            EXPECT_EQ(Registers().Slot(r.reg0).writePending.load(), 1) << r.reg0;
        }
    }
    EXPECT_EQ(Registers().GetRegister(ch0.delay), delay0);
    EXPECT_EQ(Registers().GetRegister(ch0.mute), mute0);
    EXPECT_EQ(Registers().Slot(ch0.delay).writePending.load(), 0);
    EXPECT_EQ(Registers().Slot(ch0.mute).writePending.load(), 0);
    // The partner's controls follow the copy.
    EXPECT_EQ(dialog->Strip(0)->LevelBox()->Text(), QStringLiteral("-12dB"));
    EXPECT_EQ(dialog->Strip(0)->PhaseButton()->State(), BUTTON_ON);
    EXPECT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + 3), EncodeGain(-4.5));

    // From now on an edit of channel 0 reaches channel 1 as well.
    const ParameterEdit edit{WINDOW_FIRST_STRIP + 0, STRIP_LEVEL, EncodeLevel(-20, false)};
    dialog->Strip(0)->Decode(STRIP_LEVEL, edit.value);
    dialog->sendMessage(MSG_PARAMETER_CHANGED, WPARAM(edit.window), reinterpret_cast<LPARAM>(&edit));
    EXPECT_EQ(Registers().GetRegister(ch1.level), EncodeLevel(-20, false));
}

// An equaliser page knows the outputs its edits are copied to, as the link buttons stand (the
// fit dialog names them).
TEST_F(MainWindowTest, AnEqualiserPageKnowsItsLinkedOutputs)
{
    start();
    const auto linked = [&](int channel) {
        const LinkPartners partners = dialog->Equaliser(channel)->linkedOutputs();
        return std::vector<int>(partners.channels.begin(), partners.channels.begin() + partners.count);
    };
    EXPECT_TRUE(linked(1).empty());
    reference = 2;
    click(dialog->Delay()->LinkButton(0));
    ASSERT_TRUE(dialog->Delay()->Groups().front);
    EXPECT_EQ(linked(1), std::vector<int>{0});
    EXPECT_EQ(linked(0), std::vector<int>{1});
    EXPECT_TRUE(linked(4).empty());
}

// Cancelling the dialog leaves the group off and sends nothing; switching "Bass" off selects
// channel 4; changing the delay unit sends nothing.
TEST_F(MainWindowTest, CancelledPairingAndUnitChangesSendNothing)
{
    start();
    arrive(RegistersOfChannel(1).level, EncodeLevel(-3, false));
    QCoreApplication::sendPostedEvents();
    Registers().ClearFlags();

    reference = 0;
    click(dialog->Delay()->LinkButton(2));
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_FALSE(dialog->Delay()->Groups().all);
    EXPECT_EQ(dialog->Delay()->LinkButton(2)->State(), BUTTON_OFF);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pendingCount(), 0);

    click(dialog->Delay()->UnitButton(1));
    click(dialog->Delay()->UnitButton(2));
    EXPECT_EQ(pendingCount(), 0);

    reference = 5;
    click(dialog->Delay()->LinkButton(3));
    EXPECT_TRUE(dialog->Delay()->Groups().bass);
    dialog->sendMessage(MSG_SELECT_CHANNEL, 0, 1);
    click(dialog->Delay()->LinkButton(3));
    EXPECT_FALSE(dialog->Delay()->Groups().bass);
    EXPECT_EQ(dialog->SelectedChannel(), 4);
    EXPECT_TRUE(dialog->Equaliser(4)->isVisible());
}

// The whole loop on the simulated processor: an edit in a strip reaches the device's register;
// a value changed in the device shows after the next full read; pausing is silent and resuming
// reconnects and reads everything again.
TEST_F(MainWindowTest, EditsReachTheSimulatedProcessorAndItsValuesComeBack)
{
    auto processor = std::make_shared<SimulatedProcessor>();
    start(processor);
    ASSERT_TRUE(waitFor([&] { return dialog->ConnectionState() == LinkConnection::Connected; }));
    EXPECT_EQ(dialog->Button(BUTTON_CONNECTION)->GetWindowText(), QStringLiteral("Successful"));
    const ChannelRegisters ch2 = RegistersOfChannel(2);
    // Wait for the first read to reach the window.
    ASSERT_TRUE(waitFor([&] { return Registers().GetRegister(ch2.level) == processor->Register(ch2.level); }));
    QCoreApplication::processEvents();

    dialog->Strip(2)->LevelSlider()->SetPosition(-7);
    dialog->Strip(2)->sendMessage(6524, 0, -7);
    EXPECT_TRUE(waitFor([&] { return processor->Register(ch2.level) % 500 == 93; })) << "the edit reached the device";

    click(dialog->Button(BUTTON_CONNECTION));
    EXPECT_EQ(dialog->Button(BUTTON_CONNECTION)->GetWindowText(), QStringLiteral("Suspended"));
    QThread::msleep(300);
    const uint64_t frames = processor->FramesReceived();
    processor->SetRegister(ch2.level, EncodeLevel(-25, false));
    QThread::msleep(1000);
    EXPECT_EQ(processor->FramesReceived(), frames) << "nothing is sent while paused";

    const uint64_t bulkReads = processor->FramesReceived(CMD_SEND_ALL);
    click(dialog->Button(BUTTON_CONNECTION));
    EXPECT_TRUE(waitFor([&] { return processor->FramesReceived(CMD_SEND_ALL) > bulkReads; })) << "read again";
    EXPECT_TRUE(waitFor([&] { return dialog->Strip(2)->LevelBox()->Text() == QStringLiteral("-25dB"); }))
        << "the device's value shows";
    EXPECT_TRUE(waitFor([&] { return dialog->ConnectionState() == LinkConnection::Connected; }));
}

// Dragging a band on the graph reaches the simulated processor: the frequency, gain and Q
// registers of the channel and of its linked partner.
TEST_F(MainWindowTest, GraphDragReachesTheDeviceForTheChannelAndItsPartner)
{
    auto processor = std::make_shared<SimulatedProcessor>();
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch1 = RegistersOfChannel(1);
    constexpr int band = 4;
    processor->SetRegister(ch0.BandGain(band), 520); // unlike the page's default, so the read shows
    start(processor);
    ASSERT_TRUE(waitFor([&] { return dialog->ConnectionState() == LinkConnection::Connected; }));
    CWin_EQ *page = dialog->Equaliser(0);
    // The first read has reached the page (the pairing starts from what the pages show).
    ASSERT_TRUE(waitFor([&] {
        return page->Encode(EQ_BAND_FREQUENCY + band) == processor->Register(ch0.BandFrequency(band)) &&
               page->Encode(EQ_BAND_GAIN + band) == processor->Register(ch0.BandGain(band));
    }));

    reference = 1; // Front on, channel 0 as the reference
    click(dialog->Delay()->LinkButton(0));
    ASSERT_TRUE(dialog->Delay()->Groups().front);
    click(page->ModeButton()); // parametric: bands move sideways too
    ASSERT_FALSE(page->GraphicMode());

    CVox_Scope *graph = page->Graph();
    const QPoint from = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + band);
    const QPoint to = from + QPoint(60, -40);
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, graph->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(graph, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::sendPostedEvents();

    const int frequency = page->Encode(EQ_BAND_FREQUENCY + band), gain = page->Encode(EQ_BAND_GAIN + band),
              q = page->Encode(EQ_BAND_Q + band);
    EXPECT_GT(DecodeGain(gain), 0.5) << "dragged up";
    for (const ChannelRegisters &ch : {ch0, ch1}) {
        EXPECT_TRUE(waitFor([&] {
            return processor->Register(ch.BandFrequency(band)) == frequency &&
                   processor->Register(ch.BandGain(band)) == gain && processor->Register(ch.BandQ(band)) == q;
        })) << "channel slot "
            << ch.slot;
    }
}

// The path of a drag: each move's changed value goes once from the graph to the register image;
// values the drag does not move are not written, and press to release is one action.
TEST_F(MainWindowTest, AGraphDragWritesOnlyWhatItMovesAsOneAction)
{
    start();
    constexpr int band = 2;
    const ChannelRegisters ch0 = RegistersOfChannel(0);
    CWin_EQ *page = dialog->Equaliser(0);
    for (int n : {EQ_BAND_FREQUENCY + band, EQ_BAND_Q + band, EQ_BAND_GAIN + band})
        arrive(ParameterTarget(WINDOW_FIRST_EQUALISER, n)->registers[0], page->Encode(n));
    Registers().ClearFlags();
    std::vector<std::vector<RegisterChange>> actions;
    dialog->Edits().actionDone = [&](const std::vector<RegisterChange> &changes, bool) { actions.push_back(changes); };

    CVox_Scope *graph = page->Graph();
    const QPoint from = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + band);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
    for (int dy = 8; dy <= 32; dy += 8)
        QTest::mouseMove(graph, from + QPoint(0, -dy));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -32));

    EXPECT_EQ(pendingCount(), 1);
    EXPECT_TRUE(Registers().Slot(ch0.BandGain(band)).writePending.load());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0],
              (std::vector<RegisterChange>{{ch0.BandGain(band), EncodeGain(0), page->Encode(EQ_BAND_GAIN + band)}}));
}

// The registers the processor received in write frames since its log was cleared.
std::vector<int> writtenRegisters(const SimulatedProcessor &processor)
{
    std::vector<int> regs;
    for (const ReceivedFrame &frame : processor.ReceivedFrames())
        if (frame.command == CMD_WRITE)
            for (size_t i = 0; i + 3 < frame.data.size(); i += 4)
                regs.push_back(frame.data[i] << 8 | frame.data[i + 1]);
    return regs;
}

// A drag of fifty moves is one step: undo puts the band back on the processor, for the edited
// channel and its linked partner; redo brings the drag back.
TEST_F(MainWindowTest, UndoAndRedoOfADragReachTheProcessorForTheBandAndItsPartner)
{
    auto processor = std::make_shared<SimulatedProcessor>();
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch1 = RegistersOfChannel(1);
    constexpr int band = 5;
    start(processor);
    ASSERT_TRUE(waitForFullRead());
    CWin_EQ *page = dialog->Equaliser(0);
    reference = 1;
    click(dialog->Delay()->LinkButton(0)); // Front, channel 0 as the reference
    click(page->ModeButton());             // parametric
    const auto bandOf = [&](const ChannelRegisters &ch) {
        return std::array<int, 3>{processor->Register(ch.BandFrequency(band)), processor->Register(ch.BandGain(band)),
                                  processor->Register(ch.BandQ(band))};
    };
    ASSERT_TRUE(
        waitFor([&] { return bandOf(ch1) == bandOf(ch0) && Registers().Slot(ch1.BandGain(band)).writePending == 0; }));
    const std::array<int, 3> before = bandOf(ch0);
    const size_t steps = dialog->History().Steps();

    CVox_Scope *graph = page->Graph();
    const QPoint from = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + band);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 50; ++i)
        QTest::mouseMove(graph, from + QPoint(i, -i / 2));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, from + QPoint(50, -25));
    ASSERT_EQ(dialog->History().Steps(), steps + 1) << "press to release is one step";
    EXPECT_EQ(dialog->Button(BUTTON_UNDO)->ButtonEnabled(), 1);
    EXPECT_EQ(dialog->Button(BUTTON_UNDO)->toolTip(), "Undo: 2 settings on CH1") << "frequency and gain moved";
    const std::array<int, 3> dragged{page->Encode(EQ_BAND_FREQUENCY + band), page->Encode(EQ_BAND_GAIN + band),
                                     page->Encode(EQ_BAND_Q + band)};
    ASSERT_NE(dragged, before);
    ASSERT_TRUE(waitFor([&] { return bandOf(ch0) == dragged && bandOf(ch1) == dragged; }));

    QTest::keyClick(dialog.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return bandOf(ch0) == before && bandOf(ch1) == before; }));
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + band), before[1]) << "the page follows";
    EXPECT_EQ(dialog->Button(BUTTON_REDO)->ButtonEnabled(), 1);

    // Redo from inside a value box: the box does not keep Ctrl+Y for itself.
    page->GainBox(0)->EditField()->setFocus();
    QTest::keyClick(page->GainBox(0)->EditField(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return bandOf(ch0) == dragged && bandOf(ch1) == dragged; }));
    EXPECT_EQ(dialog->Equaliser(1)->Encode(EQ_BAND_GAIN + band), dragged[1]);

    // A recall reads everything again: the history is cleared.
    click(dialog->Button(BUTTON_CALL));
    EXPECT_TRUE(waitFor([&] { return !dialog->History().CanUndo() && !dialog->History().CanRedo(); }));
    EXPECT_EQ(dialog->Button(BUTTON_UNDO)->ButtonEnabled(), 0);
}

// "RST" and a pairing copy are one step each; undo brings back what they overwrote.
TEST_F(MainWindowTest, UndoTakesBackResetAndPairingCopy)
{
    start();
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch1 = RegistersOfChannel(1);
    for (int b = 0; b < BAND_COUNT; ++b) {
        arrive(ch0.BandGain(b), EncodeGain(b - 4.5));
        arrive(ch0.BandFrequency(b), EncodeFrequency(FREQUENCY_STEPS[size_t(20 + 10 * b)]));
        arrive(ch1.BandGain(b), EncodeGain(1.5));
    }
    CWin_EQ *page = dialog->Equaliser(0);
    const auto gains = [&](const ChannelRegisters &ch) {
        std::vector<int> values;
        for (int b = 0; b < BAND_COUNT; ++b)
            values.push_back(Registers().GetRegister(ch.BandGain(b)));
        return values;
    };
    const std::vector<int> tuned0 = gains(ch0), tuned1 = gains(ch1);

    answer = IDYES;
    click(page->ResetButton());
    ASSERT_EQ(gains(ch0), std::vector<int>(BAND_COUNT, EncodeGain(0)));
    EXPECT_EQ(dialog->History().Steps(), 1u);
    EXPECT_TRUE(dialog->Undo());
    EXPECT_EQ(gains(ch0), tuned0);
    EXPECT_EQ(Registers().GetRegister(ch0.BandFrequency(9)), EncodeFrequency(FREQUENCY_STEPS[110]));
    EXPECT_EQ(page->Encode(EQ_BAND_GAIN + 9), tuned0[9]) << "the page shows what came back";
    EXPECT_TRUE(dialog->Redo());
    EXPECT_EQ(gains(ch0), std::vector<int>(BAND_COUNT, EncodeGain(0)));
    EXPECT_TRUE(dialog->Undo());

    // The wrong side chosen as the reference: channel 2's gains overwrite channel 1's.
    reference = 2;
    click(dialog->Delay()->LinkButton(0));
    ASSERT_EQ(gains(ch0), tuned1);
    EXPECT_TRUE(dialog->Undo());
    EXPECT_EQ(gains(ch0), tuned0);
    EXPECT_EQ(gains(ch1), tuned1);
    EXPECT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + 2), tuned0[2]);
}

// ---------------------------------------------------------------------------------------------
// Graphic and parametric mode, and the link groups, with the values they belong to

namespace {

// Types a value into a box and confirms it, as the user does.
void typeInto(CMy_Edit_0 *box, const QString &text)
{
    box->EditField()->setFocus();
    box->EditField()->setText(text);
    QTest::keyClick(box->EditField(), Qt::Key_Return);
}

std::array<bool, CHANNEL_COUNT> graphicPages(CMVT330Dlg &dialog)
{
    std::array<bool, CHANNEL_COUNT> graphic{};
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        graphic[size_t(c)] = dialog.Equaliser(c)->GraphicMode();
    return graphic;
}

std::vector<int32_t> bandRegisters(int channel)
{
    const ChannelRegisters ch = RegistersOfChannel(channel);
    std::vector<int32_t> values;
    for (int b = 0; b < BAND_COUNT; ++b)
        for (int reg : {ch.BandFrequency(b), ch.BandQ(b), ch.BandGain(b)})
            values.push_back(Registers().GetRegister(reg));
    return values;
}

} // namespace

// With "Front" on, an import or a fit on CH1 in graphic mode gives CH1 and CH2 frequencies and
// Qs that only parametric mode holds: both pages switch, within the one step. Undo takes the
// values and both switches back; redo brings them again.
TEST_F(MainWindowTest, AnImportOrFitOnALinkedChannelSwitchesBothPagesInItsStep)
{
    start();
    reference = 1;
    click(dialog->Delay()->LinkButton(0));
    ASSERT_TRUE(dialog->Delay()->Groups().front);
    CWin_EQ *page = dialog->Equaliser(0), *partner = dialog->Equaliser(1);
    ASSERT_TRUE(page->GraphicMode());
    ASSERT_TRUE(partner->GraphicMode());

    TempDir dir("mvt330-mode-import");
    const std::filesystem::path file = dir.path() / "filters.txt";
    std::ofstream(file) << "Filter  1: ON  PK       Fc  4160.0 Hz  Gain  -3.00 dB  Q  1.300\n";
    SetFileDialogHook([&file](const FileDialogRequest &) { return QString::fromStdString(file.string()); });
    SetFilterImportDialogHook([](FilterImportDialog &) { return int(QDialog::Accepted); });
    const struct {
        const char *what;
        std::function<void()> apply;
    } ways[] = {
        {"import",
         [&] {
             QMenu menu;
             page->FillToolsMenu(menu);
             menu.actions().at(0)->trigger();
         }},
        {"fit",
         [&] {
             ChannelFilters fitted;
             fitted.bands[3] = {4160, -3, 1.3};
             std::array<bool, BAND_COUNT> locked;
             locked.fill(true);
             locked[3] = false;
             page->ApplyFittedFilters(fitted, locked);
         }},
    };
    std::array<bool, CHANNEL_COUNT> allGraphic;
    allGraphic.fill(true);
    std::array<bool, CHANNEL_COUNT> frontParametric = allGraphic;
    frontParametric[0] = frontParametric[1] = false;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        const std::vector<int32_t> before = bandRegisters(1);
        const size_t steps = dialog->History().Steps();
        way.apply();
        EXPECT_EQ(dialog->History().Steps(), steps + 1);
        EXPECT_EQ(bandRegisters(1), bandRegisters(0)) << "the partner took the bands";
        EXPECT_NE(bandRegisters(1), before);
        EXPECT_EQ(graphicPages(*dialog), frontParametric);
        EXPECT_TRUE(partner->FrequencyBox(3)->IsEditable()) << "the partner's boxes are open";

        EXPECT_TRUE(dialog->Undo());
        EXPECT_EQ(bandRegisters(1), before);
        EXPECT_EQ(graphicPages(*dialog), allGraphic);
        EXPECT_FALSE(partner->FrequencyBox(3)->IsEditable());
        EXPECT_TRUE(dialog->Redo());
        EXPECT_EQ(graphicPages(*dialog), frontParametric);
        EXPECT_TRUE(dialog->Undo());
    }
    SetFileDialogHook(nullptr);
    SetFilterImportDialogHook(nullptr);

    // A frequency typed on CH1 in parametric mode: the partner switches with the edit, and undo
    // of the edit switches back only the partner.
    click(page->ModeButton());
    ASSERT_FALSE(page->GraphicMode());
    typeInto(page->FrequencyBox(6), QStringLiteral("4160"));
    ASSERT_EQ(Registers().GetRegister(RegistersOfChannel(1).BandFrequency(6)), EncodeFrequency(4160));
    EXPECT_FALSE(partner->GraphicMode());
    EXPECT_TRUE(dialog->Undo());
    EXPECT_TRUE(partner->GraphicMode());
    EXPECT_FALSE(page->GraphicMode());
}

// The switch is a step of its own: to parametric mode it changes no value, to graphic mode it
// also puts every Q back to 1.19. Undo brings back the mode with the Qs it held.
TEST_F(MainWindowTest, TheModeSwitchIsOneStepWithItsQReset)
{
    start();
    CWin_EQ *page = dialog->Equaliser(0);
    const ChannelRegisters ch0 = RegistersOfChannel(0);
    for (int b = 0; b < BAND_COUNT; ++b) {
        arrive(ch0.BandFrequency(b), page->Encode(EQ_BAND_FREQUENCY + b));
        arrive(ch0.BandQ(b), EncodeQ(DEFAULT_BAND_Q));
    }
    const int q2 = ch0.BandQ(2);
    click(page->ModeButton());
    ASSERT_FALSE(page->GraphicMode());
    EXPECT_EQ(dialog->History().Steps(), 1u) << "the switch to parametric mode";
    typeInto(page->QBox(2), QStringLiteral("4"));
    const int typed = Registers().GetRegister(q2);
    ASSERT_NE(typed, EncodeQ(DEFAULT_BAND_Q));

    click(page->ModeButton());
    ASSERT_TRUE(page->GraphicMode());
    EXPECT_EQ(Registers().GetRegister(q2), EncodeQ(DEFAULT_BAND_Q));
    EXPECT_EQ(dialog->History().Steps(), 3u);
    EXPECT_TRUE(dialog->Undo());
    EXPECT_FALSE(page->GraphicMode()) << "the Q it holds needs parametric mode";
    EXPECT_EQ(Registers().GetRegister(q2), typed);
    EXPECT_EQ(page->Encode(EQ_BAND_Q + 2), typed);
    EXPECT_TRUE(page->QBox(2)->IsEditable());
    EXPECT_TRUE(dialog->Redo());
    EXPECT_TRUE(page->GraphicMode());
    EXPECT_EQ(Registers().GetRegister(q2), EncodeQ(DEFAULT_BAND_Q));

    EXPECT_TRUE(dialog->Undo());
    EXPECT_TRUE(dialog->Undo());
    EXPECT_TRUE(dialog->Undo());
    EXPECT_TRUE(page->GraphicMode()) << "back to where it started";
    EXPECT_FALSE(dialog->History().CanUndo());
}

// Undoing a pairing copy also switches its group off again, so that the channels, different
// again, no longer follow each other; redo switches it on with the copy. A partner that took a
// Q only parametric mode holds switches with the copy and back with its undo.
TEST_F(MainWindowTest, UndoingAPairingCopySwitchesItsGroupOff)
{
    start();
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch1 = RegistersOfChannel(1);
    arrive(ch0.level, EncodeLevel(-1, false));
    arrive(ch1.level, EncodeLevel(-6, false));
    arrive(ch0.BandQ(4), EncodeQ(1.3));
    arrive(ch1.BandQ(4), EncodeQ(DEFAULT_BAND_Q));
    CWin_EQ *partner = dialog->Equaliser(1);
    reference = 1;
    click(dialog->Delay()->LinkButton(0));
    ASSERT_EQ(Registers().GetRegister(ch1.level), EncodeLevel(-1, false));
    ASSERT_TRUE(dialog->Strip(1)->Selected());
    EXPECT_FALSE(partner->GraphicMode());

    EXPECT_TRUE(dialog->Undo());
    EXPECT_EQ(Registers().GetRegister(ch1.level), EncodeLevel(-6, false));
    EXPECT_EQ(dialog->Delay()->LinkButton(0)->State(), BUTTON_OFF);
    EXPECT_FALSE(dialog->Strip(1)->Selected()) << "CH2 is no longer framed as a partner";
    EXPECT_TRUE(partner->GraphicMode());
    EXPECT_TRUE(dialog->Redo());
    EXPECT_EQ(dialog->Delay()->LinkButton(0)->State(), BUTTON_ON);
    EXPECT_EQ(Registers().GetRegister(ch1.level), EncodeLevel(-1, false));
    EXPECT_FALSE(partner->GraphicMode());
    EXPECT_TRUE(dialog->Undo());

    typeInto(dialog->Strip(0)->LevelBox(), QStringLiteral("-3"));
    ASSERT_EQ(Registers().GetRegister(ch0.level), EncodeLevel(-3, false));
    EXPECT_EQ(Registers().GetRegister(ch1.level), EncodeLevel(-6, false)) << "CH2 does not jump";

    // A pairing of channels that agree already copies nothing, and is still a step.
    const size_t steps = dialog->History().Steps();
    reference = 5;
    click(dialog->Delay()->LinkButton(3));
    ASSERT_TRUE(dialog->Delay()->Groups().bass);
    EXPECT_EQ(dialog->History().Steps(), steps + 1);
    EXPECT_TRUE(dialog->Undo());
    EXPECT_FALSE(dialog->Delay()->Groups().bass);
}

// Two tunings that differ in one band: each switch writes that band only, and the processor
// ends with the tuning switched to.
TEST_F(MainWindowTest, SwitchingBetweenTuningsWritesOnlyWhatDiffers)
{
    auto processor = std::make_shared<SimulatedProcessor>();
    const ChannelRegisters ch3 = RegistersOfChannel(3);
    start(processor);
    ASSERT_TRUE(waitForFullRead());
    const int gainA = processor->Register(ch3.BandGain(2));

    click(dialog->Button(BUTTON_TUNING_B)); // B starts as a copy of A
    EXPECT_EQ(dialog->ActiveTuning(), 1);
    const ParameterEdit edit{WINDOW_FIRST_EQUALISER + 3, EQ_BAND_GAIN + 2, gainA + 30};
    dialog->sendMessage(MSG_PARAMETER_CHANGED, WPARAM(edit.window), reinterpret_cast<LPARAM>(&edit));
    ASSERT_TRUE(waitFor([&] { return processor->Register(ch3.BandGain(2)) == gainA + 30; }));
    ASSERT_TRUE(waitFor([&] { return Registers().Slot(ch3.BandGain(2)).writePending == 0; }));

    for (int tuning : {0, 1, 0}) {
        processor->ClearReceivedFrames();
        click(dialog->Button(BUTTON_TUNING_A + tuning));
        const int expected = tuning == 0 ? gainA : gainA + 30;
        EXPECT_TRUE(waitFor([&] {
            return processor->Register(ch3.BandGain(2)) == expected &&
                   Registers().Slot(ch3.BandGain(2)).writePending == 0;
        })) << tuning;
        const std::vector<int> written = writtenRegisters(*processor);
        EXPECT_FALSE(written.empty());
        EXPECT_TRUE(std::all_of(written.begin(), written.end(), [&](int reg) { return reg == ch3.BandGain(2); }))
            << "switch to " << tuning << ": " << testing::PrintToString(written);
        EXPECT_EQ(dialog->Equaliser(3)->Encode(EQ_BAND_GAIN + 2), expected);
    }
    // A switch is one step: undo goes back to B with its band.
    EXPECT_TRUE(dialog->Undo());
    EXPECT_EQ(dialog->ActiveTuning(), 1);
    EXPECT_EQ(Registers().GetRegister(ch3.BandGain(2)), gainA + 30);
    // B -> A copies the tuning in use (B) over the kept A; switching then changes nothing.
    answer = IDYES;
    click(dialog->Button(BUTTON_B_TO_A));
    click(dialog->Button(BUTTON_TUNING_A));
    EXPECT_EQ(Registers().GetRegister(ch3.BandGain(2)), gainA + 30);
}

// A copy over a tuning that differs asks first; "No" changes nothing. "Yes" is one step named
// for the copy, and its undo puts the overwritten tuning back, whether that tuning is the one in
// use or the one kept aside, without switching. A copy over an equal tuning asks nothing.
TEST_F(MainWindowTest, ACopyOverADifferentTuningAsksAndIsUndoneAsOneStep)
{
    const ChannelRegisters ch0 = RegistersOfChannel(0);
    const struct {
        int active, button;
        const char *caption;
    } cases[] = {
        {0, BUTTON_A_TO_B, "Undo: Copy tuning A to B"}, // over the tuning kept aside
        {0, BUTTON_B_TO_A, "Undo: Copy tuning B to A"}, // over the tuning in use
        {1, BUTTON_A_TO_B, "Undo: Copy tuning A to B"},
        {1, BUTTON_B_TO_A, "Undo: Copy tuning B to A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption + std::string(c.active ? ", B in use" : ", A in use"));
        Registers().ClearImage();
        start();
        arrive(ch0.BandGain(2), EncodeGain(1.5));
        click(dialog->Button(BUTTON_TUNING_B));
        const ParameterEdit edit{WINDOW_FIRST_EQUALISER, EQ_BAND_GAIN + 2, EncodeGain(-3)};
        dialog->Equaliser(0)->Decode(edit.parameter, edit.value); // as the page's box would show it
        dialog->sendMessage(MSG_PARAMETER_CHANGED, WPARAM(edit.window), reinterpret_cast<LPARAM>(&edit));
        click(dialog->Button(BUTTON_TUNING_A + c.active));
        const int from = c.button == BUTTON_A_TO_B ? 0 : 1, to = 1 - from;
        const std::vector<int32_t> source = dialog->TuningValues(from), overwritten = dialog->TuningValues(to);
        ASSERT_NE(source, overwritten);
        const size_t steps = dialog->History().Steps();
        const auto shownGain = [&] { return dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + 2); };
        const int gainInUse = Registers().GetRegister(ch0.BandGain(2));

        boxes.clear();
        answer = IDNO;
        click(dialog->Button(c.button));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  QString::asprintf(Text(TXT_COPY_TUNING_QUESTION), from ? "B" : "A", to ? "B" : "A", to ? "B" : "A"));
        EXPECT_EQ(boxes[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(dialog->TuningValues(to), overwritten);
        EXPECT_EQ(dialog->History().Steps(), steps);

        answer = IDYES;
        click(dialog->Button(c.button));
        EXPECT_EQ(dialog->TuningValues(to), source);
        EXPECT_EQ(dialog->History().Steps(), steps + 1);
        EXPECT_EQ(dialog->Button(BUTTON_UNDO)->toolTip().toStdString(), c.caption);

        ASSERT_TRUE(dialog->Undo());
        EXPECT_EQ(dialog->ActiveTuning(), c.active) << "undo does not switch";
        EXPECT_EQ(dialog->TuningValues(to), overwritten);
        EXPECT_EQ(dialog->TuningValues(from), source);
        EXPECT_EQ(Registers().GetRegister(ch0.BandGain(2)), gainInUse);
        EXPECT_EQ(shownGain(), gainInUse) << "the page follows";
        ASSERT_TRUE(dialog->Redo());
        EXPECT_EQ(dialog->TuningValues(to), source);

        // Now equal: a second copy asks nothing and adds no step.
        boxes.clear();
        click(dialog->Button(c.button));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dialog->History().Steps(), steps + 1);
        closeDialog();
    }
}

// Each action's step is named after the action and the channels it changed; a single edit
// after its parameter; in all three languages.
TEST_F(MainWindowTest, StepCaptionsNameTheActionAndItsChannels)
{
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch1 = RegistersOfChannel(1);
    const auto named = [](std::vector<RegisterChange> changes, EditAction action, int channel = -1) {
        EditStep step;
        step.changes = std::move(changes);
        step.gesture = true;
        step.action = action;
        step.actionChannel = channel;
        return step;
    };
    const std::vector<RegisterChange> gains0{{ch0.BandGain(0), 1, 2}, {ch0.BandGain(1), 1, 2}};
    const std::vector<RegisterChange> gains01{{ch0.BandGain(0), 1, 2}, {ch1.BandGain(0), 1, 2}, {ch0.BandQ(3), 1, 2}};
    std::vector<RegisterChange> delays;
    for (int c = 1; c < CHANNEL_COUNT; ++c)
        delays.push_back({RegistersOfChannel(c).delay, 0, 10 * c});
    std::vector<RegisterChange> pairing;
    for (int c = 1; c <= 3; ++c)
        pairing.push_back({RegistersOfChannel(c).level, 0, 1});
    EditStep copy = named({}, EditAction::CopyTuningBToA);
    copy.keptTuning = 0;

    const struct {
        EditStep step;
        const char *english, *simplified, *traditional;
    } cases[] = {
        {named(gains0, EditAction::Reset, 0), "RST on CH1", "复位 (CH1)", "復位 (CH1)"},
        {named(gains0, EditAction::Pass, 0), "Pass on CH1", "直通 (CH1)", "直通 (CH1)"},
        {named(gains0, EditAction::GraphicMode, 0), "GEQ mode on CH1", "切换到GEQ模式 (CH1)", "切換到GEQ模式 (CH1)"},
        // A switch that changed no register still names its page's channel.
        {named({}, EditAction::ParametricMode, 2), "PEQ mode on CH3", "切换到PEQ模式 (CH3)", "切換到PEQ模式 (CH3)"},
        {named(gains01, EditAction::ImportFilters, 0), "import filters on CH1 and CH2", "导入滤波器 (CH1和CH2)",
         "匯入濾波器 (CH1和CH2)"},
        {named(gains01, EditAction::Fit, 0), "fit on CH1 and CH2", "自动拟合 (CH1和CH2)", "自動擬合 (CH1和CH2)"},
        {named(pairing, EditAction::PairingCopy, 0), "pairing CH1 → CH2, CH3 and CH4", "联调 CH1 → CH2、CH3和CH4",
         "聯調 CH1 → CH2、CH3和CH4"},
        {named(delays, EditAction::Distances), "distances, 5 delays", "由距离计算5路延时", "由距離計算5路延時"},
        {named({delays[1]}, EditAction::Distances), "distances, delay on CH3", "由距离计算延时 (CH3)",
         "由距離計算延時 (CH3)"},
        {copy, "Copy tuning B to A", "把调音B复制到A", "把調音B複製到A"},
        // Single edits keep their parameter's name.
        {named({{ch0.BandGain(4), 1, 2}}, EditAction::Edit), "band 5 gain on CH1", "第5段增益 (CH1)",
         "第5段增益 (CH1)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        const char *expected[] = {c.simplified, c.traditional, c.english};
        for (int language : {LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH}) {
            SetCurrentLanguage(language);
            EXPECT_EQ(CMVT330Dlg::StepCaption(c.step).toStdString(), expected[language]);
        }
    }
}

// The actions of the pages and the main window reach the history with their names: the undo
// button's tooltip names each one as it is taken.
TEST_F(MainWindowTest, UndoTooltipNamesEachActionAsItIsTaken)
{
    start();
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch1 = RegistersOfChannel(1);
    for (int b = 0; b < BAND_COUNT; ++b) {
        arrive(ch0.BandGain(b), EncodeGain(b - 4.5));
        arrive(ch0.BandQ(b), EncodeQ(2.5));
        arrive(ch1.BandGain(b), EncodeGain(1.5));
    }
    CWin_EQ *page = dialog->Equaliser(0);
    ASSERT_TRUE(page->GraphicMode());
    DistanceDelays distances;
    distances.temperatureTaken = true;
    distances.speedOfSound = 343;
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        distances.speakers[size_t(c)] = {DelayStatus::Ready, 0.1 * c, 5 * c, 0};
    ChannelFilters fitted;
    for (int b = 0; b < BAND_COUNT; ++b)
        fitted.bands[size_t(b)] = {DEFAULT_BAND_FREQUENCIES[size_t(b)], -2.0, 3.0};

    const struct {
        const char *caption;
        std::function<void()> act;
    } actions[] = {
        {"Undo: PEQ mode on CH1", [&] { click(page->ModeButton()); }}, // no Q changes: a step of its mode
        {"Undo: GEQ mode on CH1", [&] { click(page->ModeButton()); }}, // every Q back to the default
        {"Undo: RST on CH1",
         [&] {
             answer = IDYES;
             click(page->ResetButton());
         }},
        {"Undo: import filters on CH1",
         [&] {
             page->ApplyImportedFilters(
                 ParseFilterText("Filter  1: ON  PK       Fc   321.0 Hz  Gain  -1.90 dB  Q  1.414\n"));
         }},
        {"Undo: Pass on CH1", [&] { click(page->PassButton()); }},
        {"Undo: distances, 5 delays", [&] { dialog->Delay()->ApplyDistanceDelays(distances); }},
        {"Undo: pairing CH1 → CH2",
         [&] {
             reference = 1;
             click(dialog->Delay()->LinkButton(0)); // Front
         }},
        {"Undo: fit on CH1 and CH2", [&] { page->ApplyFittedFilters(fitted, {}); }},
    };
    for (const auto &a : actions) {
        const size_t steps = dialog->History().Steps();
        a.act();
        EXPECT_EQ(dialog->History().Steps(), steps + 1) << a.caption;
        EXPECT_EQ(dialog->Button(BUTTON_UNDO)->toolTip().toStdString(), a.caption);
    }
    SetCurrentLanguage(LANG_SIMPLIFIED);
    dialog->sendMessage(MSG_RETRANSLATE, 0, 0);
    EXPECT_EQ(dialog->Button(BUTTON_UNDO)->toolTip().toStdString(), "撤销: 自动拟合 (CH1和CH2)");
}

// The processor's factory bands 1 and 2 lie between table steps (50.0 Hz between 49.6 and 50.6,
// 80.0 between 78.7 and 80.3). The page shows them as the processor holds them; a wheel step or a
// drag goes to a neighbouring table entry; "RST" writes them as they are, so a compared tuning
// reset after such steps differs from the processor's in nothing.
TEST_F(MainWindowTest, BandsBetweenTableStepsShowStepAndResetAsTheProcessorHoldsThem)
{
    auto processor = std::make_shared<SimulatedProcessor>();
    const ChannelRegisters ch0 = RegistersOfChannel(0);
    start(processor);
    ASSERT_TRUE(waitForFullRead());
    CWin_EQ *page = dialog->Equaliser(0);
    CVox_Scope *graph = page->Graph();
    const auto hertz = [&](int band) { return DecodeFrequency(Registers().GetRegister(ch0.BandFrequency(band))); };
    const struct {
        int band;
        const char *shown;
        int wheel;
        double stepped;
    } bands[] = {{0, "50.0", 120, 50.6}, {1, "80.0", -120, 78.7}};
    for (const auto &b : bands) {
        SCOPED_TRACE(b.band);
        EXPECT_EQ(page->FrequencyBox(b.band)->Text(), QString::fromUtf8(b.shown));
        EXPECT_EQ(page->Encode(EQ_BAND_FREQUENCY + b.band), processor->Register(ch0.BandFrequency(b.band)));
        EXPECT_DOUBLE_EQ(graph->Point(CVox_Scope::POINT_FIRST_BAND + b.band).frequency,
                         DEFAULT_BAND_FREQUENCIES[size_t(b.band)]);
    }

    click(dialog->Button(BUTTON_TUNING_B));
    click(page->ModeButton()); // parametric: the frequency boxes take the wheel
    ASSERT_FALSE(page->GraphicMode());
    EXPECT_EQ(dialog->TuningDifferences(), UiText(TXT_TUNINGS_EQUAL)) << "the mode switch changed nothing";
    for (const auto &b : bands) {
        SCOPED_TRACE(b.band);
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, b.wheel), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page->FrequencyBox(b.band), &wheel);
        EXPECT_DOUBLE_EQ(hertz(b.band), b.stepped);
        EXPECT_EQ(page->FrequencyBox(b.band)->Text(), QString::number(b.stepped, 'f', 1));
        EXPECT_TRUE(
            waitFor([&] { return processor->Register(ch0.BandFrequency(b.band)) == EncodeFrequency(b.stepped); }));
    }
    EXPECT_EQ(dialog->TuningDifferences().split(u'\n').size(), 2);

    answer = IDYES;
    click(page->ResetButton());
    for (int b = 0; b < BAND_COUNT; ++b)
        EXPECT_EQ(Registers().GetRegister(ch0.BandFrequency(b)), EncodeFrequency(DEFAULT_BAND_FREQUENCIES[size_t(b)]))
            << b;
    for (const auto &b : bands) {
        EXPECT_EQ(page->FrequencyBox(b.band)->Text(), QString::fromUtf8(b.shown));
        EXPECT_TRUE(waitFor([&] {
            return processor->Register(ch0.BandFrequency(b.band)) ==
                   EncodeFrequency(DEFAULT_BAND_FREQUENCIES[size_t(b.band)]);
        })) << "sent as reset: "
            << b.band;
    }
    EXPECT_EQ(dialog->TuningDifferences(), UiText(TXT_TUNINGS_EQUAL));

    // A drag of a few pixels from 50.0 lands on a table entry next to it.
    const QPoint from = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(graph, from + QPoint(2, 0));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, from + QPoint(2, 0));
    const double dragged = hertz(0);
    EXPECT_EQ(FREQUENCY_STEPS[size_t(FrequencyStep(dragged))], dragged);
    EXPECT_GT(dragged, 50.0);
    EXPECT_LE(dragged, FREQUENCY_STEPS[51]);
    EXPECT_DOUBLE_EQ(page->FrequencyBox(0)->GetValue(), dragged);
}

// The compared tunings are lost on exit unless saved: each can be saved as a preset file, and
// what differs between them reads as the preset diff words it.
TEST_F(MainWindowTest, TuningsCanBeComparedAndSavedAsPresetFiles)
{
    start();
    const ChannelRegisters ch0 = RegistersOfChannel(0);
    arrive(ch0.BandGain(2), EncodeGain(1.5));
    EXPECT_EQ(dialog->TuningDifferences(), "Tunings A and B are the same.");
    click(dialog->Button(BUTTON_TUNING_B));
    const ParameterEdit edit{WINDOW_FIRST_EQUALISER, EQ_BAND_GAIN + 2, EncodeGain(-3)};
    dialog->sendMessage(MSG_PARAMETER_CHANGED, WPARAM(edit.window), reinterpret_cast<LPARAM>(&edit));
    const QStringList lines = dialog->TuningDifferences().split(u'\n');
    ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].startsWith("CH1 Front-Left band 3: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("+1.5 dB") && lines[0].contains("-3.0 dB")) << lines[0].toStdString();

    for (int tuning : {0, 1}) {
        const std::optional<std::filesystem::path> saved = dialog->SaveTuning(tuning);
        ASSERT_TRUE(saved) << tuning;
        CZB_FileData file;
        ASSERT_EQ(file.ReadModeFile(*saved), 0);
        EXPECT_EQ(file.ModelCode(), PROCESSOR_MODEL);
        EXPECT_EQ(file.Values(), dialog->TuningRegisters(tuning)) << tuning;
        EXPECT_EQ(file.Values()[size_t(ch0.BandGain(2))], tuning == 0 ? EncodeGain(1.5) : EncodeGain(-3));
    }
    EXPECT_EQ(Registers().GetRegister(ch0.BandGain(2)), EncodeGain(-3)) << "saving changes nothing";
}

// The connection button pressed while the link searches: a processor that appears then is left
// alone (it receives nothing, and the button keeps "Suspended" whatever state the link reports);
// the next press resumes, connects and reads everything.
TEST_F(MainWindowTest, PauseWhileSearchingHoldsWhenAProcessorAppears)
{
    auto processor = std::make_shared<SimulatedProcessor>();
    const ChannelRegisters ch2 = RegistersOfChannel(2);
    processor->SetRegister(ch2.level, EncodeLevel(-25, false));
    auto backend = std::make_unique<SimulatedHidBackend>(processor);
    SimulatedHidBackend *device = backend.get();
    device->Unplug();
    dialog = std::make_unique<CMVT330Dlg>();
    dialog->SetBackend(std::move(backend));
    ASSERT_TRUE(dialog->OnInitDialog());
    dialog->show();
    CGDI_Button *button = dialog->Button(BUTTON_CONNECTION);
    ASSERT_TRUE(waitFor([&] { return dialog->ConnectionState() == LinkConnection::Searching; }));
    EXPECT_EQ(button->GetWindowText(), QStringLiteral("Search.."));

    click(button);
    EXPECT_EQ(button->GetWindowText(), QStringLiteral("Suspended"));
    for (LinkConnection state : {LinkConnection::Connected, LinkConnection::Searching}) {
        dialog->sendMessage(MSG_LINK, 4, LPARAM(state));
        EXPECT_EQ(button->GetWindowText(), QStringLiteral("Suspended")) << "state " << int(state);
    }
    device->Replug();
    EXPECT_FALSE(waitFor([&] { return device->ReportsWritten() > 0; }, 1000)) << "nothing is sent while paused";
    EXPECT_EQ(button->GetWindowText(), QStringLiteral("Suspended"));
    EXPECT_NE(dialog->ConnectionState(), LinkConnection::Connected);

    click(button);
    EXPECT_EQ(button->GetWindowText(), QStringLiteral("Search.."));
    ASSERT_TRUE(waitFor([&] { return dialog->ConnectionState() == LinkConnection::Connected; }));
    EXPECT_EQ(button->GetWindowText(), QStringLiteral("Successful"));
    EXPECT_TRUE(waitFor([&] { return dialog->Strip(2)->LevelBox()->Text() == QStringLiteral("-25dB"); }))
        << "read in full";
}

// A processor that is there but may not be opened (no access to its hidraw node) is not shown as
// searching: the button says so, its tooltip and one message say what to do, in the language
// chosen, and the message names the device.
TEST_F(MainWindowTest, AProcessorThatMayNotBeOpenedSaysSo)
{
    class RefusingBackend final : public HidBackend {
    public:
        std::vector<std::string> Enumerate(uint16_t, uint16_t) override { return {"/dev/hidraw7"}; }
        bool Open(const std::string &) override { return false; }
        bool IsOpen() const override { return false; }
        int Read(uint8_t *, size_t, int) override { return -1; }
        int Write(const uint8_t *, size_t) override { return -1; }
        void Close() override {}
    };
    dialog = std::make_unique<CMVT330Dlg>();
    dialog->SetBackend(std::make_unique<RefusingBackend>());
    ASSERT_TRUE(dialog->OnInitDialog());
    dialog->show();
    CGDI_Button *button = dialog->Button(BUTTON_CONNECTION);
    ASSERT_TRUE(waitFor([&] { return dialog->ConnectionState() == LinkConnection::NotOpenable && !boxes.empty(); }));
    const QString advice = QString::fromUtf8(Text(TXT_DEVICE_NOT_OPENABLE, LANG_ENGLISH));
    EXPECT_TRUE(advice.contains(QStringLiteral("\"Permission denied\""))) << "the guide's section";
    EXPECT_EQ(button->GetWindowText(), QStringLiteral("No access"));
    EXPECT_EQ(button->toolTip(), advice);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, advice + QStringLiteral("\n\n/dev/hidraw7"));

    SetCurrentLanguage(LANG_SIMPLIFIED);
    dialog->sendMessage(MSG_RETRANSLATE);
    EXPECT_EQ(button->GetWindowText(), QString::fromUtf8(Text(TXT_NO_ACCESS, LANG_SIMPLIFIED)));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(Text(TXT_DEVICE_NOT_OPENABLE, LANG_SIMPLIFIED)));
    // Suspending takes the advice away with the state.
    click(button);
    EXPECT_EQ(button->GetWindowText(), QString::fromUtf8(Text(TXT_SUSPENDED, LANG_SIMPLIFIED)));
    EXPECT_EQ(button->toolTip(), QString());
    EXPECT_EQ(boxes.size(), 1u) << "told once";
}

// The processor goes away while the console is edited, and comes back. With edits it never
// received, the console asks what to keep: its own settings (only those that differ from the
// processor's are written; the values shown and the undo history stay) or the processor's (they
// replace the console's and clear the history, as on any connection). Without such edits nothing
// is asked. Meanwhile the processor's CH3 level was changed on the processor itself.
TEST_F(MainWindowTest, EditsMadeWhileTheProcessorWasAwayAreAskedAboutWhenItComesBack)
{
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch2 = RegistersOfChannel(2), ch3 = RegistersOfChannel(3);
    // A gain typed into a band's box, as the user does.
    const auto edit = [&](int channel, int band, double db) {
        QLineEdit *field = dialog->Equaliser(channel)->GainBox(band)->EditField();
        field->setText(QString::number(db));
        QTest::keyClick(field, Qt::Key_Return);
    };
    struct Case {
        const char *what;
        bool editWhileAway;
        int answer;
    } cases[] = {{"send the console's", true, IDYES}, {"take the processor's", true, IDNO}, {"nothing unsent", false, IDYES}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        closeDialog();
        Registers().ClearImage();
        boxes.clear();
        answer = c.answer;
        auto processor = std::make_shared<SimulatedProcessor>();
        auto backend = std::make_unique<SimulatedHidBackend>(processor);
        SimulatedHidBackend *device = backend.get();
        dialog = std::make_unique<CMVT330Dlg>();
        dialog->SetBackend(std::move(backend));
        ASSERT_TRUE(dialog->OnInitDialog());
        dialog->show();
        ASSERT_TRUE(waitForFullRead());

        // An edit while connected: it reaches the processor and is a step of the history.
        edit(0, 2, 2.0);
        ASSERT_TRUE(waitFor([&] {
            return processor->Register(ch0.BandGain(2)) == EncodeGain(2.0) &&
                   !Registers().Slot(ch0.BandGain(2)).writePending;
        }));
        device->Unplug();
        ASSERT_TRUE(waitFor([&] { return dialog->ConnectionState() == LinkConnection::Searching; }));
        const int deviceGain = processor->Register(ch3.BandGain(4)), awayGain = EncodeGain(3.0);
        ASSERT_NE(deviceGain, awayGain);
        if (c.editWhileAway)
            edit(3, 4, 3.0);
        ASSERT_EQ(dialog->History().Steps(), c.editWhileAway ? 2u : 1u);
        const int level = Registers().GetRegister(ch2.level), changedLevel = EncodeLevel(-25, false);
        const QString levelShown = dialog->Strip(2)->LevelBox()->Text();
        ASSERT_NE(level, changedLevel);
        processor->SetRegister(ch2.level, changedLevel);
        const size_t steps = dialog->History().Steps();
        processor->ClearReceivedFrames();
        device->Replug();

        if (c.answer == IDYES && c.editWhileAway) {
            ASSERT_TRUE(waitFor([&] {
                return processor->Register(ch3.BandGain(4)) == awayGain && processor->Register(ch2.level) == level &&
                       pendingCount() == 0 && !dialog->Progress()->isVisible();
            })) << "the console's settings reach the processor";
            std::vector<int> written = writtenRegisters(*processor);
            std::sort(written.begin(), written.end());
            written.erase(std::unique(written.begin(), written.end()), written.end());
            EXPECT_EQ(written, (std::vector<int>{ch2.level, ch3.BandGain(4)})) << "only what differs is written";
            EXPECT_EQ(Registers().GetRegister(ch3.BandGain(4)), awayGain);
            EXPECT_EQ(dialog->Equaliser(3)->Encode(EQ_BAND_GAIN + 4), awayGain);
            EXPECT_EQ(dialog->Strip(2)->LevelBox()->Text(), levelShown);
            EXPECT_EQ(dialog->History().Steps(), steps) << "the undo history survives";
            EXPECT_TRUE(dialog->Undo());
            EXPECT_TRUE(waitFor([&] { return processor->Register(ch3.BandGain(4)) == deviceGain; })) << "undo reaches it";
        } else {
            ASSERT_TRUE(waitFor([&] {
                return Registers().GetRegister(ch2.level) == changedLevel && !dialog->History().CanUndo() &&
                       pendingCount() == 0 && !dialog->Progress()->isVisible();
            })) << "the processor's settings are taken";
            EXPECT_EQ(Registers().GetRegister(ch3.BandGain(4)), deviceGain);
            EXPECT_EQ(dialog->Equaliser(3)->Encode(EQ_BAND_GAIN + 4), deviceGain);
            EXPECT_TRUE(waitFor([&] { return dialog->Strip(2)->LevelBox()->Text() == QStringLiteral("-25dB"); }));
            EXPECT_EQ(processor->Register(ch3.BandGain(4)), deviceGain);
            EXPECT_TRUE(writtenRegisters(*processor).empty());
        }
        if (c.editWhileAway) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, UiText(TXT_UNSENT_EDITS_QUESTION));
            EXPECT_EQ(boxes[0].yesCaption, QStringLiteral("Send the console's settings to the processor"));
            EXPECT_EQ(boxes[0].noCaption, QStringLiteral("Take the processor's settings"));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A preset file edited without a processor

namespace {

const PresetTime FILE_TIME{.year = 2024, .month = 3, .day = 9, .hour = 8, .minute = 30, .second = 5};
constexpr int FILE_BAND = 5;

// The processor's factory values with a few of the file's own.
std::vector<int32_t> presetValues()
{
    const auto factory = SimulatedProcessor::FactoryRegisters();
    std::vector<int32_t> values(factory.begin(), factory.end());
    values[size_t(RegistersOfChannel(0).BandGain(FILE_BAND))] = 560;
    values[size_t(RegistersOfChannel(3).level)] = EncodeLevel(-12, false);
    values[REG_NOISE_GATE] = 4;
    return values;
}

// Writes a preset file in the working directory, saved at FILE_TIME; its full path.
std::filesystem::path writePreset(const std::string &name, const std::vector<int32_t> &values,
                                  int model = SimulatedProcessor::MODEL_ID, uint8_t lock = 0)
{
    const std::filesystem::path path = std::filesystem::absolute(name);
    std::filesystem::remove(path);
    CZB_FileData files;
    files.SetModelCode(model);
    files.SetLockFlag(lock);
    files.SetSaveTime(FILE_TIME);
    EXPECT_EQ(files.WriteModeFile(path, std::span<const int32_t, kPresetRegisterCount>(values.data(), values.size())),
              MODE_FILE_OK);
    return path;
}

std::vector<char> bytesOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString shown(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
}

// The answers to a question at exit about something unsaved: Cancel stays, No ends without
// saving, Yes saves and ends.
struct CloseAnswer {
    int answer;
    bool closes;
    bool saves;
};
constexpr CloseAnswer CLOSE_ANSWERS[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};

} // namespace

// --open: the pages show the file's values, brought from the processor loaded from it by the
// link's first full read, and Ctrl+S without edits writes the file again byte for byte.
TEST_F(MainWindowTest, AnOpenedFileShowsInThePagesAndSavesUneditedByteForByte)
{
    const std::filesystem::path path = writePreset("tuned.vxb", presetValues());
    const std::vector<char> before = bytesOf(path);
    dialog = std::make_unique<CMVT330Dlg>();
    dialog->OpenOnStart(QStringLiteral("tuned.vxb"));
    ASSERT_TRUE(dialog->OnInitDialog());
    dialog->show();
    ASSERT_TRUE(waitForFullRead());
    EXPECT_EQ(dialog->FilePath(), shown(path));
    EXPECT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + FILE_BAND), 560);
    EXPECT_EQ(dialog->Strip(3)->LevelBox()->Text(), QStringLiteral("-12dB"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("tuned.vxb - DSP-Z3-USB"));

    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(bytesOf(path), before);
}

// Values that need parametric mode on CH1, CH2 (alike) and CH5; CH4's level apart from CH3's.
std::vector<int32_t> parametricValues()
{
    const auto factory = SimulatedProcessor::FactoryRegisters();
    std::vector<int32_t> values(factory.begin(), factory.end());
    for (int c : {0, 1}) {
        values[size_t(RegistersOfChannel(c).BandFrequency(6))] = EncodeFrequency(4160);
        values[size_t(RegistersOfChannel(c).BandQ(6))] = EncodeQ(1.3);
    }
    values[size_t(RegistersOfChannel(4).BandQ(0))] = EncodeQ(2);
    values[size_t(RegistersOfChannel(3).level)] = EncodeLevel(-12, false);
    return values;
}

// A preset file opens each channel in the mode that can show its bands, pages built later
// included, with the link groups its channels agree in. The same values read from a processor
// change no mode and no group.
TEST_F(MainWindowTest, AnOpenedFileShowsEachChannelInTheModeItsBandsNeedAndItsGroups)
{
    const std::vector<int32_t> values = parametricValues();
    auto processor = std::make_shared<SimulatedProcessor>();
    for (int reg = 0; reg < int(values.size()); ++reg)
        if (HoldsSetting(reg))
            processor->SetRegister(reg, uint16_t(values[size_t(reg)]));
    start(processor);
    ASSERT_TRUE(waitForFullRead());
    ASSERT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_Q + 6), EncodeQ(1.3));
    std::array<bool, CHANNEL_COUNT> allGraphic;
    allGraphic.fill(true);
    EXPECT_EQ(graphicPages(*dialog), allGraphic);
    EXPECT_EQ(dialog->Delay()->Groups(), LinkGroups{});
    closeDialog();

    writePreset("parametric.vxb", values);
    dialog = std::make_unique<CMVT330Dlg>();
    dialog->OpenOnStart(QStringLiteral("parametric.vxb"));
    ASSERT_TRUE(dialog->OnInitDialog());
    EXPECT_FALSE(dialog->EqualiserBuilt(4)) << "the file opens before the later pages are built";
    dialog->show();
    ASSERT_TRUE(waitForFullRead());
    EXPECT_EQ(graphicPages(*dialog), (std::array<bool, CHANNEL_COUNT>{false, false, true, true, false, true}));
    EXPECT_EQ(dialog->Equaliser(1)->Encode(EQ_BAND_FREQUENCY + 6), EncodeFrequency(4160));
    EXPECT_TRUE(dialog->Equaliser(4)->QBox(0)->IsEditable());
    const LinkGroups groups = dialog->Delay()->Groups();
    EXPECT_TRUE(groups.front);
    EXPECT_FALSE(groups.rear);
    EXPECT_FALSE(groups.all);
    EXPECT_FALSE(groups.bass);
    EXPECT_TRUE(dialog->Strip(1)->Selected()) << "CH2 framed as CH1's partner";
    EXPECT_FALSE(dialog->History().CanUndo());
}

// "Open file..." while no processor is found. An edit marks the title, undo back to the file's
// values clears the mark, and a save writes the band while every other value and the header
// stay; the file records the time of that save.
TEST_F(MainWindowTest, AnEditedFileSavesTheBandAndKeepsEverythingElse)
{
    const std::vector<int32_t> values = presetValues();
    const std::filesystem::path path = writePreset("tuned.vxb", values);
    start();
    std::vector<FileDialogRequest> asked;
    SetFileDialogHook([&](const FileDialogRequest &request) {
        asked.push_back(request);
        return std::optional<QString>(shown(path));
    });
    QMenu menu;
    dialog->FillTitleMenu(menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("&Open file..."));
    menu.actions()[0]->trigger();
    SetFileDialogHook(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultExtension, QStringLiteral(".vxb"));
    ASSERT_TRUE(waitForFullRead());
    EXPECT_EQ(dialog->FilePath(), shown(path));

    CWin_EQ *page = dialog->Equaliser(0);
    CVox_Scope *graph = page->Graph();
    const QPoint from = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + FILE_BAND);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
    for (int dy = 8; dy <= 32; dy += 8)
        QTest::mouseMove(graph, from + QPoint(0, -dy));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -32));
    const int gain = page->Encode(EQ_BAND_GAIN + FILE_BAND);
    ASSERT_GT(gain, 560);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("tuned.vxb* - DSP-Z3-USB"));
    QTest::keyClick(dialog.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("tuned.vxb - DSP-Z3-USB")) << "back to the file's values";
    QTest::keyClick(dialog.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("tuned.vxb* - DSP-Z3-USB"));

    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("tuned.vxb - DSP-Z3-USB"));
    CZB_FileData saved;
    ASSERT_EQ(saved.ReadModeFile(path), MODE_FILE_OK);
    std::vector<int32_t> expected = values;
    expected[size_t(RegistersOfChannel(0).BandGain(FILE_BAND))] = gain;
    EXPECT_EQ(saved.Values(), expected);
    EXPECT_EQ(saved.ModelCode(), SimulatedProcessor::MODEL_ID);
    EXPECT_EQ(saved.LockFlag(), 0);
    EXPECT_NE(saved.FileTime(), FILE_TIME);
}

// A preset file opened through a symbolic link stays a link on every save, edited or not: the
// file it leads to takes the settings.
TEST_F(MainWindowTest, SavingThroughALinkWritesTheFileItLeadsTo)
{
    const std::vector<int32_t> values = presetValues();
    std::filesystem::create_directories("kept");
    const std::filesystem::path real = writePreset("kept/real.vxb", values);
    std::filesystem::create_symlink(real, "link.vxb");
    dialog = std::make_unique<CMVT330Dlg>();
    dialog->OpenOnStart(QStringLiteral("link.vxb"));
    ASSERT_TRUE(dialog->OnInitDialog());
    dialog->show();
    ASSERT_TRUE(waitForFullRead());
    EXPECT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + FILE_BAND), 560);

    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::is_symlink("link.vxb")) << "an unedited save";
    dialog->Strip(2)->LevelSlider()->SetPosition(-7);
    dialog->Strip(2)->sendMessage(6524, 0, -7);
    ASSERT_TRUE(dialog->FileEdited());
    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(dialog->FileEdited());
    EXPECT_TRUE(std::filesystem::is_symlink("link.vxb")) << "an edited save";
    CZB_FileData saved;
    ASSERT_EQ(saved.ReadModeFile(real), MODE_FILE_OK);
    EXPECT_NE(saved.Values(), values);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("kept"), std::filesystem::directory_iterator()), 1);
}

// A read-only file is not saved over: Ctrl+S names it as read-only and offers "Save file as...";
// No leaves everything as it was, Yes writes the settings into the file chosen, which is the
// open file from then on.
TEST_F(MainWindowTest, AReadOnlyFileIsRefusedAndCanBeSavedAsAnotherFile)
{
    const std::vector<int32_t> values = presetValues();
    const std::filesystem::path path = writePreset("tuned.vxb", values);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const std::vector<char> before = bytesOf(path);
    const std::filesystem::path copy = std::filesystem::absolute("copy.vxb");
    std::vector<FileDialogRequest> asked;
    SetSaveFileDialogHook([&](const FileDialogRequest &request) {
        asked.push_back(request);
        return std::optional<SaveFileChoice>(SaveFileChoice{shown(copy)});
    });
    dialog = std::make_unique<CMVT330Dlg>();
    dialog->OpenOnStart(shown(path));
    ASSERT_TRUE(dialog->OnInitDialog());
    dialog->show();
    ASSERT_TRUE(waitForFullRead());
    QMenu menu;
    dialog->FillTitleMenu(menu);
    QStringList entries;
    for (const QAction *action : menu.actions())
        entries << action->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Save file &as..."))) << entries.join(u'|').toStdString();
    dialog->Strip(2)->LevelSlider()->SetPosition(-7);
    dialog->Strip(2)->sendMessage(6524, 0, -7);
    ASSERT_TRUE(dialog->FileEdited());

    answer = IDNO;
    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("tuned.vxb is read-only and cannot be saved. Save the changes in another "
                                            "file with \"Save file as...\"?"));
    EXPECT_EQ(boxes[0].type, unsigned(MB_YESNO | MB_ICONWARNING));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_TRUE(dialog->FileEdited());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("tuned.vxb* - DSP-Z3-USB"));

    answer = IDYES;
    boxes.clear();
    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    SetSaveFileDialogHook(nullptr);
    EXPECT_EQ(boxes.size(), 1u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultExtension, QStringLiteral(".vxb"));
    EXPECT_EQ(bytesOf(path), before);
    CZB_FileData saved;
    ASSERT_EQ(saved.ReadModeFile(copy), MODE_FILE_OK);
    EXPECT_NE(saved.Values(), values);
    EXPECT_EQ(dialog->FilePath(), shown(copy));
    EXPECT_FALSE(dialog->FileEdited());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("copy.vxb - DSP-Z3-USB"));
}

// A file name that is not valid text keeps its bytes from the command line to the file opened
// and saved: never the file whose name is that text with the odd byte replaced.
TEST_F(MainWindowTest, ANameThatIsNotValidTextOpensThatFileOrNone)
{
    const std::string name = "a\xff.vxb", lookalike = "a\xef\xbf\xbd.vxb";
    const auto factory = SimulatedProcessor::FactoryRegisters();
    writePreset(lookalike, std::vector<int32_t>(factory.begin(), factory.end()));
    const std::filesystem::path path = writePreset(name, presetValues());
    const std::vector<char> lookalikeBefore = bytesOf(lookalike), before = bytesOf(path);

    for (const QList<QByteArray> &line :
         {QList<QByteArray>{"mvt330", "--open", name.c_str()}, QList<QByteArray>{"mvt330", ("--open=" + name).c_str()}}) {
        CMVT330App app;
        ASSERT_EQ(app.ParseCommandLine(line), std::nullopt);
        ASSERT_TRUE(app.FileToOpen());
        EXPECT_EQ(app.FileToOpen()->string(), name);
    }
    CMVT330App app;
    ASSERT_EQ(app.ParseCommandLine({"mvt330", "--open", name.c_str()}), std::nullopt);
    dialog = std::make_unique<CMVT330Dlg>();
    dialog->OpenOnStart(*app.FileToOpen());
    ASSERT_TRUE(dialog->OnInitDialog());
    dialog->show();
    ASSERT_TRUE(waitForFullRead());
    EXPECT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + FILE_BAND), 560) << "the file asked for";
    dialog->Strip(2)->LevelSlider()->SetPosition(-7);
    dialog->Strip(2)->sendMessage(6524, 0, -7);
    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(bytesOf(path), before);
    EXPECT_EQ(bytesOf(lookalike), lookalikeBefore);

    // Gone, it opens nothing: not the other file.
    std::filesystem::remove(path);
    EXPECT_FALSE(dialog->OpenFile(std::filesystem::path(name)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UiText(TXT_NO_FILES));
    EXPECT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + FILE_BAND), 560);
}

// The differences are listed in the program's language in a window of their own, all of them:
// the list scrolls to the last line. A language change while it is open rewords it.
TEST_F(MainWindowTest, TuningDifferencesAreListedInTheLanguageAndScrollToTheLastLine)
{
    start();
    click(dialog->Button(BUTTON_TUNING_B));
    constexpr int CHANNELS = 4, EDITED = CHANNELS * BAND_COUNT;
    for (int c = 0; c < CHANNELS; ++c)
        for (int b = 0; b < BAND_COUNT; ++b)
            dialog->Edits().SetParameter({WINDOW_FIRST_EQUALISER + c, EQ_BAND_GAIN + b, EncodeGain(-3)});
    SetCurrentLanguage(LANG_SIMPLIFIED);
    dialog->sendMessage(MSG_RETRANSLATE);

    QMenu menu;
    dialog->FillTitleMenu(menu);
    QAction *compare = nullptr;
    for (QAction *action : menu.actions())
        if (action->text() == UiText(TXT_COMPARE_TUNINGS))
            compare = action;
    ASSERT_TRUE(compare);
    compare->trigger();
    DifferencesWindow *window = dialog->Differences();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes.empty()) << "not a message box";
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(Text(TXT_COMPARE_TUNINGS, LANG_SIMPLIFIED)));

    QListWidget *list = window->List();
    ASSERT_EQ(list->count(), EDITED);
    const QString first = list->item(0)->text();
    EXPECT_TRUE(first.startsWith("CH1 前左 第1段：") && first.contains(" → ") && first.contains("-3.0 dB"))
        << first.toStdString();
    EXPECT_TRUE(list->item(EDITED - 1)->text().startsWith("CH4 后右 第10段："))
        << list->item(EDITED - 1)->text().toStdString();
    // The window keeps its size and the list scrolls, down to the last line.
    QApplication::processEvents();
    EXPECT_LT(window->height(), 600);
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(EDITED - 1))));

    SetCurrentLanguage(LANG_ENGLISH);
    dialog->sendMessage(MSG_RETRANSLATE);
    EXPECT_EQ(window->windowTitle(), "Differences between tunings A and B");
    ASSERT_EQ(list->count(), EDITED);
    EXPECT_TRUE(list->item(0)->text().startsWith("CH1 Front-Left band 1: ")) << list->item(0)->text().toStdString();
}

// Qt's own dialogs follow the language: a file dialog opened after a change to Chinese shows
// Qt's Chinese texts, and English again after a change back. Without Qt's translation files Qt
// stays English and the console goes on.
TEST_F(MainWindowTest, QtsOwnDialogsFollowTheLanguage)
{
    const QString folder = QtTranslationsFolder();
    if (!QFile::exists(folder + "/qtbase_zh_CN.qm") || !QFile::exists(folder + "/qtbase_zh_TW.qm"))
        GTEST_SKIP() << "Qt's translations are not installed in " << folder.toStdString();
    start();
    // "Look in", "File name", "Open" and "Cancel" of a file dialog opened now.
    const auto fileDialogTexts = [] {
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts;
        for (const char *name : {"lookInLabel", "fileNameLabel"}) {
            const QLabel *label = files.findChild<QLabel *>(name);
            texts << (label ? label->text() : QString());
        }
        const QDialogButtonBox *buttons = files.findChild<QDialogButtonBox *>("buttonBox");
        for (QDialogButtonBox::StandardButton button : {QDialogButtonBox::Open, QDialogButtonBox::Cancel})
            texts << (buttons && buttons->button(button) ? buttons->button(button)->text() : QString());
        return texts;
    };
    const QStringList english = fileDialogTexts();
    ASSERT_EQ(english, (QStringList{"Look in:", "File &name:", "&Open", "Cancel"}));

    std::vector<QStringList> chinese;
    for (int language : {LANG_SIMPLIFIED, LANG_TRADITIONAL}) {
        SetCurrentLanguage(language);
        dialog->sendMessage(MSG_RETRANSLATE);
        chinese.push_back(fileDialogTexts());
        SCOPED_TRACE(chinese.back().join(u'|').toStdString());
        for (const QString &text : chinese.back())
            EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00; }));
    }
    EXPECT_NE(chinese[0], chinese[1]) << "Traditional Chinese is not Simplified";

    SetCurrentLanguage(LANG_ENGLISH);
    dialog->sendMessage(MSG_RETRANSLATE);
    EXPECT_EQ(fileDialogTexts(), english);

    QTemporaryDir empty;
    EXPECT_FALSE(UseQtTranslations(LANG_SIMPLIFIED, empty.path()));
    EXPECT_EQ(fileDialogTexts(), english);
    EXPECT_TRUE(UseQtTranslations(LANG_ENGLISH));
}

// With a processor connected the title strip's menu offers no file: only the compared tunings
// and the About entry.
TEST_F(MainWindowTest, TheTitleMenuOffersNoFileWithAProcessor)
{
    start(std::make_shared<SimulatedProcessor>());
    ASSERT_TRUE(waitForFullRead());
    QMenu menu;
    dialog->FillTitleMenu(menu);
    QStringList entries;
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            entries << action->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Save tuning A as a preset file"),
                                    QStringLiteral("Save tuning B as a preset file"), UiText(TXT_COMPARE_TUNINGS),
                                    UiText(TXT_ABOUT_MENU)}));
}

// A file of another model, a locked file and one that cannot be read are refused with the
// link's messages; the file open before stays open on the same link with its values.
TEST_F(MainWindowTest, FilesOfAnotherModelLockedOrUnreadableAreRefusedAndNothingChanges)
{
    const std::vector<int32_t> values = presetValues();
    const std::filesystem::path good = writePreset("tuned.vxb", values);
    const std::filesystem::path other = writePreset("other.vxb", values, SimulatedProcessor::MODEL_ID + 1);
    const std::filesystem::path locked = writePreset("locked.vxb", values, SimulatedProcessor::MODEL_ID, 1);
    const std::filesystem::path damaged = writePreset("damaged.vxb", values);
    std::filesystem::resize_file(damaged, kPresetFileSize / 2);
    // Well sealed, but not the model's register set: a save would add or drop registers.
    std::vector<int32_t> more = values, fewer(values.begin(), values.begin() + 100);
    more.resize(2000, 0);
    WritePresetFileBytes("more.vxb", more, SimulatedProcessor::MODEL_ID);
    WritePresetFileBytes("fewer.vxb", fewer, SimulatedProcessor::MODEL_ID);
    dialog = std::make_unique<CMVT330Dlg>();
    dialog->OpenOnStart(shown(good));
    ASSERT_TRUE(dialog->OnInitDialog());
    ASSERT_TRUE(waitForFullRead());
    DeviceLink *link = dialog->Link();
    const QString title = dialog->windowTitle();

    const struct {
        std::filesystem::path path;
        int text;
    } cases[] = {{other, TXT_WRONG_FILE_VERSION},
                 {locked, TXT_PASSWORD},
                 {damaged, TXT_NO_FILES},
                 {std::filesystem::absolute("more.vxb"), TXT_PRESET_OTHER_VERSION},
                 {std::filesystem::absolute("fewer.vxb"), TXT_PRESET_OTHER_VERSION},
                 {std::filesystem::absolute("missing.vxb"), TXT_NO_FILES}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        boxes.clear();
        EXPECT_FALSE(dialog->OpenFile(shown(c.path)));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, UiText(c.text));
        EXPECT_EQ(dialog->FilePath(), shown(good));
        EXPECT_EQ(dialog->Link(), link);
        EXPECT_EQ(dialog->windowTitle(), title);
        EXPECT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + FILE_BAND), 560);
    }
}

// With a preset file open, "Call" and "Save" are off and say why: clicks on them recall no mode
// over the file's tuning and store none, the title stays unmarked and Ctrl+S writes the file as
// it was.
TEST_F(MainWindowTest, CallAndSaveLeaveAnOpenFilesTuningAlone)
{
    const std::filesystem::path path = writePreset("tuned.vxb", presetValues());
    const std::vector<char> before = bytesOf(path);
    ASSERT_TRUE(startOnFile(path));
    for (int index : {BUTTON_CALL, BUTTON_SAVE}) {
        SCOPED_TRACE(index);
        CGDI_Button *button = dialog->Button(index);
        EXPECT_EQ(button->ButtonEnabled(), 0);
        EXPECT_EQ(button->toolTip(), UiText(TXT_NOT_WITH_FILE));
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        const int action = Registers().GetRegister(REG_MODE_COMMAND) >> 8;
        EXPECT_NE(action, MODE_ACTION_RECALL);
        EXPECT_NE(action, MODE_ACTION_STORE);
        EXPECT_EQ(TheLinkState().linkRequest[REQ_RECALL_MODE].load(), 0);
        EXPECT_EQ(TheLinkState().linkRequest[REQ_STORE_MODE].load(), 0);
    }
    EXPECT_EQ(dialog->Equaliser(0)->Encode(EQ_BAND_GAIN + FILE_BAND), 560);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("tuned.vxb - DSP-Z3-USB"));
    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(bytesOf(path), before);
}

// At exit, a compared tuning that differs from the processor's and was never saved is named and
// offered to be saved as a preset file: Yes saves it (the path is told) and ends, No ends without
// a file, Cancel stays. Once saved, it is not asked about again; the plain exit question is back.
TEST_F(MainWindowTest, ClosingAsksToSaveACompareTuningThatLivesOnlyHere)
{
    const ChannelRegisters ch0 = RegistersOfChannel(0);
    // Preset files beside the program or in the store folder.
    const auto presetFiles = [] {
        std::vector<std::filesystem::path> found;
        for (const std::filesystem::path &folder :
             {std::filesystem::current_path(), CZB_FileData().GetStoreDirectory()}) {
            std::error_code error;
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
                if (it->path().extension() == ".vxb")
                    found.push_back(it->path());
        }
        return found;
    };
    for (const CloseAnswer &c : CLOSE_ANSWERS) {
        SCOPED_TRACE(c.answer);
        for (const std::filesystem::path &file : presetFiles())
            std::filesystem::remove(file);
        start();
        arrive(ch0.BandGain(2), EncodeGain(1.5));
        click(dialog->Button(BUTTON_TUNING_B));
        const ParameterEdit edit{WINDOW_FIRST_EQUALISER, EQ_BAND_GAIN + 2, EncodeGain(-3)};
        dialog->sendMessage(MSG_PARAMETER_CHANGED, WPARAM(edit.window), reinterpret_cast<LPARAM>(&edit));
        click(dialog->Button(BUTTON_TUNING_A)); // B is now the compared tuning, with its -3 dB
        ASSERT_EQ(Registers().GetRegister(ch0.BandGain(2)), EncodeGain(1.5));

        boxes.clear();
        answer = c.answer;
        click(dialog->Button(BUTTON_CLOSE)); // closes from the event loop
        ASSERT_TRUE(waitFor([&] { return !boxes.empty(); }));
        EXPECT_EQ(boxes[0].text, QString::asprintf(Text(TXT_UNSAVED_TUNING), "B"));
        EXPECT_EQ(boxes[0].type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        const std::vector<std::filesystem::path> saved = presetFiles();
        ASSERT_EQ(saved.size(), c.saves ? 1u : 0u);
        if (c.saves) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, shown(saved[0])) << "the path is told";
            CZB_FileData file;
            ASSERT_EQ(file.ReadModeFile(saved[0]), MODE_FILE_OK);
            EXPECT_EQ(file.Values()[size_t(ch0.BandGain(2))], EncodeGain(-3));
        }
        if (!c.closes) {
            // Saved from the title strip's menu, the tuning is no longer asked about.
            ASSERT_TRUE(dialog->SaveTuning(1));
            boxes.clear();
            answer = IDNO;
            dialog->close();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, UiText(TXT_EXIT_QUESTION));
            EXPECT_TRUE(dialog->isVisible());
        }
        closeDialog();
    }
}

// Closing with unsaved edits asks whether to save them instead of whether to exit: Cancel
// stays, No closes and leaves the file as it was, Yes saves and closes.
TEST_F(MainWindowTest, ClosingWithUnsavedEditsAsksToSaveThem)
{
    for (const CloseAnswer &c : CLOSE_ANSWERS) {
        SCOPED_TRACE(c.answer);
        const std::filesystem::path path = writePreset("tuned.vxb", presetValues());
        const std::vector<char> before = bytesOf(path);
        ASSERT_TRUE(startOnFile(path));
        dialog->Strip(2)->LevelSlider()->SetPosition(-7);
        dialog->Strip(2)->sendMessage(6524, 0, -7);
        ASSERT_TRUE(dialog->FileEdited());

        boxes.clear();
        answer = c.answer;
        dialog->close();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("tuned.vxb has unsaved changes. Save them?"));
        EXPECT_EQ(boxes[0].type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        EXPECT_EQ(bytesOf(path) != before, c.saves);
        closeDialog();
    }
}
