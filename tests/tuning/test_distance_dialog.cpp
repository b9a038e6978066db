// The delay page's distance dialog: what it shows and when it can apply, the delays it sets as
// one action, and the entries it keeps between runs.
#include "tuning/CDistanceDlg.h"

#include "PageTestSupport.h"
#include "TempDir.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "device/ValueTables.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "tuning/CWinDelay.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using namespace pagetest;

// The main window's stand-in, keeping the order of the reports and the brackets of actions:
// a report as its parameter, a bracket as -1 (begin) or -2 (end).
class OrderedMainWindow : public MainWindowStandIn {
public:
    // The outputs reported in these tests are 0 to 5, so the negative marks for the brackets can't
    // be mistaken for one.
    std::vector<int> order;

protected:
    // The base class still sees each message first and alone decides the return value; this
    // override just adds two kinds of message to the list. An edit action with wParam 1 opens a
    // bracket, and one with any other value counts as its end.
    bool record(Message &m) override
    {
        const bool kept = MainWindowStandIn::record(m);
        if (m.message == MSG_EDIT_ACTION)
            order.push_back(m.wParam == 1 ? -1 : -2);
        else if (m.message == MSG_PARAMETER_CHANGED)
            order.push_back(int(m.lParam));
        return kept;
    }
};

// Overwrites all the distance fields, so nothing from an earlier fill stays behind: a channel past
// the end of the list is emptied, just as if it were given "".
void fill(CDistanceDlg &dialog, const std::vector<const char *> &distances, const char *celsius = "20")
{
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        dialog.DistanceField(c)->setText(c < int(distances.size()) ? distances[size_t(c)] : "");
    dialog.TemperatureField()->setText(celsius);
}

class DistanceDialogTest : public ::testing::Test {
protected:
    DistanceDialogTest()
    {
        SetCurrentLanguage(LANG_ENGLISH);
        page = new CWinDelay(&main);
        page->setGeometry(0, 172, 408, 508);
        page->SetBackground(&main.skin);
        page->SetSettingsDirectories(dir.path() / "work", dir.path() / "store");
        std::filesystem::create_directories(dir.path() / "work");
    }
    // The hook belongs to the class, not to one dialog, and some tests' hooks capture their locals
    // by reference, so it must not outlive the test.
    ~DistanceDialogTest() override
    {
        CDistanceDlg::SetHook({});
        SetCurrentLanguage(savedLanguage);
    }

    // Opens the same two directories as the page but through an object of its own, so the tests
    // read what the page stored and not what it holds in memory.
    CZB_FileData settings() const { return CZB_FileData(dir.path() / "work", dir.path() / "store"); }

    // Initialised before the constructor's body switches to English, so it holds the language to
    // go back to.
    const int savedLanguage = CurrentLanguage();
    // Declared before the window, so the directory is destroyed after it.
    TempDir dir;
    OrderedMainWindow main;
    CWinDelay *page = nullptr;
};

TEST_F(DistanceDialogTest, ShowsTheDelaysAndAppliesOnlyWhatTheDeviceTakes)
{
    CDistanceDlg dialog(nullptr, DistanceSetup{}, false);
    fill(dialog, {"120", "95", "160", "150"});
    ASSERT_TRUE(dialog.ApplyButton()->isEnabled()) << dialog.MessageText().toStdString();
    // The farthest speaker, at 160 cm, gets no delay and the others wait for it. Front-Left is 40
    // cm nearer: at about 34.34 cm per ms that is 1.165 ms, or 55.9 samples at 48 kHz, rounded to
    // 56, which last 1.167 ms. The third column is the rounding error in microseconds, here +1.9.
    const char *rows[][4] = {{"1.165", "1.167", "+1.9", ""},
                             {"1.893", "1.896", "+3.1", ""},
                             {"0.000", "0.000", "0.0", ""},
                             {"0.291", "0.292", "+0.5", ""},
                             {"–", "–", "–", "keeps its delay"}};
    for (int c = 0; c < 5; ++c)
        for (int column = 0; column < CDistanceDlg::COLUMN_COUNT; ++column)
            EXPECT_EQ(dialog.Cell(c, CDistanceDlg::Column(column)).toStdString(), rows[c][column])
                << "channel " << c << ", column " << column;
    EXPECT_EQ(dialog.MessageText().toStdString(), "Apply sets 4 delays in one step that can be undone.");

    struct Case {
        std::vector<const char *> distances;
        const char *celsius;
        const char *message;
    } refused[] = {
        {{"120", "80x"}, "20", "Front-Right: enter a distance of 0 or more."},
        {{"120", "-1"}, "20", "Front-Right: enter a distance of 0 or more."},
        {{"120", "95"}, "70", "Air temperature: enter a value from -40 to 60 °C."},
        {{"120", "95"}, "", "Air temperature: enter a value from -40 to 60 °C."},
        {{}, "20", "Enter at least one distance."},
        {{"800", "95", "", "50"},
         "20",
         "Front-Right, Rear-Right: the delay needed is beyond the device's longest delay of 20.000\u00a0ms; nothing "
         "can be applied."},
    };
    for (const Case &c : refused) {
        fill(dialog, c.distances, c.celsius);
        EXPECT_FALSE(dialog.ApplyButton()->isEnabled()) << c.message;
        EXPECT_EQ(dialog.MessageText().toStdString(), c.message);
    }
    // The dialog still holds the last refused case: Front-Right is 705 cm nearer than the farthest
    // speaker, which takes 20.529 ms. The exact delay stays visible, but no rounded one is
    // offered.
    EXPECT_EQ(dialog.Cell(1, CDistanceDlg::COLUMN_MARK).toStdString(), "beyond the limit");
    EXPECT_EQ(dialog.Cell(1, CDistanceDlg::COLUMN_DELAY).toStdString(), "20.529");
    EXPECT_EQ(dialog.Cell(1, CDistanceDlg::COLUMN_ROUNDED).toStdString(), "–");

    // Enter presses the default button, which must not close the dialog on such a result.
    dialog.accept();
    // A QDialog that was never finished has the result Rejected, so this shows that accept() left
    // it open.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Nor does the page take it from anywhere else.
    page->ApplyDistanceDelays(dialog.Result());
    // Not even an empty pair of brackets may be sent.
    EXPECT_TRUE(main.order.empty());
}

TEST_F(DistanceDialogTest, ApplyIsOneActionForTheSpeakersThatTakePart)
{
    // The bass outputs have delays of their own, which the dialog leaves alone.
    page->Decode(4, DelayMicroseconds(100));
    page->Decode(5, DelayMicroseconds(200));
    bool asked = false;
    // The hook plays the user: it fills in the dialog, and its result stands for Apply (true) or
    // Cancel (false). It has run by the time the click returns.
    CDistanceDlg::SetHook([&](CDistanceDlg &dialog) {
        asked = true;
        fill(dialog, {"120", "95", "160", "150"}, "20");
        return dialog.ApplyButton()->isEnabled();
    });
    clickCentre(page->DistancesButton());
    ASSERT_TRUE(asked);

    // One pair of brackets encloses all four reports. Channel 2 is reported although its delay is
    // 0, while the blank channels 4 and 5 don't appear.
    EXPECT_EQ(main.order, (std::vector<int>{-1, 0, 1, 2, 3, -2}));
    EXPECT_EQ(main.values, (std::vector<int>{DelayMicroseconds(56), DelayMicroseconds(91), 0, DelayMicroseconds(14)}));
    EXPECT_EQ(main.of(MSG_PARAMETER_CHANGED).front().wParam, WPARAM(WINDOW_DELAY));
    const int samples[] = {56, 91, 0, 14, 100, 200};
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        EXPECT_EQ(page->DelayBox(c)->Position(), samples[c]) << "channel " << c;

    // Cancel changes nothing, neither the delays nor the entries kept.
    main.order.clear();
    CDistanceDlg::SetHook([](CDistanceDlg &dialog) {
        fill(dialog, {"300", "10"});
        return false;
    });
    clickCentre(page->DistancesButton());
    EXPECT_TRUE(main.order.empty());
    // Had Cancel stored its entries, 300 and 10 would be read here.
    const DistanceSetup kept = CDistanceDlg::LoadSetup(settings());
    EXPECT_EQ(kept.centimetres, (SpeakerDistances{120.0, 95.0, 160.0, 150.0, std::nullopt, std::nullopt}));
}

TEST_F(DistanceDialogTest, EntriesAreKeptBetweenRunsInCentimetres)
{
    // Typed in inches on a page that shows inches, at another temperature.
    clickCentre(page->UnitButton(2));
    // A comma is accepted as the decimal sign: 40,5 in is 40.5 * 2.54 = 102.87 cm, and 50 in is
    // 127 cm.
    CDistanceDlg::SetHook([](CDistanceDlg &dialog) {
        fill(dialog, {"", "50", "", "", "40,5"}, "-5.5");
        return true;
    });
    clickCentre(page->DistancesButton());
    EXPECT_EQ(main.order, (std::vector<int>{-1, 1, 4, -2}));

    const CZB_FileData files = settings();
    // One place per channel, empty for a blank one. The decimals are written with a point, since
    // the comma separates the places.
    EXPECT_EQ(files.ReadSettingString("Distances", "Language"), ",127,,,102.87,");
    EXPECT_EQ(files.ReadSettingString("AirTemperature", "Language"), "-5.5");

    // The next run shows them again, in the page's unit; left alone, they keep their centimetres.
    std::vector<std::string> shown;
    DistanceSetup applied;
    CDistanceDlg::SetHook([&](CDistanceDlg &dialog) {
        for (int c = 0; c < CHANNEL_COUNT; ++c)
            shown.push_back(dialog.DistanceField(c)->text().toStdString());
        shown.push_back(dialog.TemperatureField()->text().toStdString());
        applied = dialog.Setup();
        return false;
    });
    clickCentre(page->UnitButton(1));
    clickCentre(page->DistancesButton());
    EXPECT_EQ(shown, (std::vector<std::string>{"", "127", "", "", "102.87", "", "-5.5"}));
    // Compared exactly: showing the entry and reading it back must not alter the stored number.
    EXPECT_EQ(applied.centimetres[4], 102.87);
    EXPECT_EQ(applied.celsius, -5.5);

    // Stored values nobody can read are ignored.
    std::ofstream(dir.path() / "work" / "Language.ini", std::ios::binary)
        << "[CP950]\r\nDistances=far,\xff\xfe,-3,,1e999,12\r\nAirTemperature=hot\r\n";
    // The stream above is a temporary, closed at the end of its statement, so the file is complete
    // before it is read.
    const DistanceSetup unreadable = CDistanceDlg::LoadSetup(settings());
    // A bad entry loses only its own place: a word, bytes that are not UTF-8, a negative number, a
    // blank and a number too large for a double all become empty, and the 12 still lands on
    // channel 5.
    EXPECT_EQ(unreadable.centimetres,
              (SpeakerDistances{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 12.0}));
    EXPECT_EQ(unreadable.celsius, DEFAULT_AIR_TEMPERATURE);
}

} // namespace
