// The equaliser page's fit dialog: a fit run from it over the measurement overlay proposes its
// bands on the graph and in a table beside what they were, "Apply" sets the free bands as one
// action, "Cancel" and "Stop" change nothing, a setting changed after a fit greys the proposal
// until the next fit, the target is drawn, the dialog keeps off the graph's plot and opens where
// the user left it, and a target file that cannot be read is refused with its first bad line.
#include "HangGuard.h"
#include "tuning/FitDialog.h"

#include "PageTestSupport.h"
#include "TempDir.h"
#include "controls/CMy_Edit_0.h"
#include "controls/CVox_Scope.h"
#include "device/ValueTables.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "tuning/CWin_EQ.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace pagetest;

constexpr int CHANNEL = 1;
constexpr int WINDOW = 6 + CHANNEL;

// A car-like response: a cabin gain rise below 100 Hz and a dip around 250 Hz.
std::string carResponse(int points)
{
    std::string text = "* Freq(Hz) SPL(dB)\n";
    for (int i = 0; i < points; ++i) {
        const double hz = 20.0 * std::pow(1000.0, double(i) / (points - 1));
        const double db = 78 + 9 / (1 + std::pow(hz / 90, 2)) - 6 * std::exp(-std::pow(std::log2(hz / 250) / 0.3, 2));
        text += std::to_string(hz) + " " + std::to_string(db) + "\n";
    }
    return text;
}

class FitDialogTest : public ::testing::Test {
protected:
    FitDialogTest()
    {
        SetCurrentLanguage(LANG_ENGLISH);
        SetMessageBoxHook([this](const MessageBoxRequest &request) {
            asked.push_back(request.text.toStdString());
            return IDOK;
        });
        SetFileDialogHook([this](const FileDialogRequest &) -> std::optional<QString> {
            return QString::fromStdString(chosen.string());
        });
        page = new CWin_EQ(&main, CHANNEL);
        page->setGeometry(408, 172, 821, 508);
        page->SetBackground(&main.skin);
        page->Retranslate();
    }
    ~FitDialogTest() override
    {
        SetFitDialogHook(nullptr);
        SetFileDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetCurrentLanguage(savedLanguage);
    }

    fs::path file(const std::string &name, const std::string &text)
    {
        const fs::path path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Picks "Fit..." in the tools menu; false when it is disabled.
    bool fitEntry()
    {
        QMenu menu;
        page->FillToolsMenu(menu);
        for (QAction *action : menu.actions())
            if (action->text() == UiText(TXT_FIT_MENU)) {
                if (!action->isEnabled())
                    return false;
                action->trigger();
                return true;
            }
        ADD_FAILURE() << "no fit entry";
        return false;
    }
    void loadMeasurement()
    {
        ASSERT_TRUE(page->OpenMeasurement(QString::fromStdString(file("car.txt", carResponse(400)).string())));
    }
    std::vector<int> reports() { return TakeReports(main, WINDOW); }
    std::vector<int> encodedAll() const
    {
        std::vector<int> values;
        for (int n = 0; n < CWin_EQ::PARAMETER_COUNT; ++n)
            values.push_back(page->Encode(n));
        return values;
    }

    const int savedLanguage = CurrentLanguage();
    ScratchSettings dir{"mvt330-fit"};
    MainWindowStandIn main;
    CWin_EQ *page = nullptr;
    fs::path chosen;
    std::vector<std::string> asked;
};

// Lets the fit's thread run and its queued calls arrive; false when it did not end in time.
bool waitForFit(FitDialog &dialog)
{
    QElapsedTimer timer;
    timer.start();
    while (dialog.Running() && timer.elapsed() < kHangGuard.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return !dialog.Running();
}

TEST_F(FitDialogTest, AFitIsProposedOnTheGraphAndApplySetsTheFreeBandsAsOneAction)
{
    EXPECT_FALSE(fitEntry()) << "no fit without a measurement";
    loadMeasurement();
    // Two bands the fit must leave alone, shown as the device sends them.
    const std::vector<int> locked = {1, 6};
    page->Decode(EQ_BAND_FREQUENCY + 1, EncodeFrequency(500));
    page->Decode(EQ_BAND_GAIN + 1, EncodeGain(3));
    page->Decode(EQ_BAND_FREQUENCY + 6, EncodeFrequency(4000));
    page->Decode(EQ_BAND_GAIN + 6, EncodeGain(-2));
    ASSERT_TRUE(page->GraphicMode());
    const std::vector<int> before = encodedAll();
    reports();

    std::optional<ChannelFilters> proposed;
    SetFitDialogHook([&](FitDialog &dialog) {
        for (int b : locked)
            dialog.LockBox(b)->setChecked(true);
        EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
        dialog.FitButton()->click();
        EXPECT_TRUE(dialog.Running());
        EXPECT_TRUE(dialog.StopButton()->isEnabled());
        EXPECT_TRUE(waitForFit(dialog));
        if (!dialog.Result())
            return int(QDialog::Rejected);
        const FitResult &result = *dialog.Result();
        EXPECT_TRUE(page->Graph()->HasProposal());
        EXPECT_LT(result.after.rms, result.before.rms / 2);
        EXPECT_EQ(dialog.Outcome()->text().toStdString(),
                  QString::asprintf("Before: %.2f dB RMS, largest deviation %.1f dB\n"
                                    "After: %.2f dB RMS, largest deviation %.1f dB",
                                    result.before.rms, result.before.largest, result.after.rms, result.after.largest)
                      .toStdString());
        EXPECT_TRUE(reports().empty()) << "nothing before Apply";
        proposed = result.filters;
        dialog.ApplyButton()->click();
        return dialog.result();
    });
    ASSERT_TRUE(fitEntry());
    ASSERT_TRUE(proposed);

    EXPECT_EQ(main.actions, (std::vector<int>{1, 0})) << "one undo step";
    const std::vector<int> values = main.values;
    std::vector<int> expected;
    for (int b = 0; b < BAND_COUNT; ++b)
        if (std::find(locked.begin(), locked.end(), b) == locked.end())
            expected.insert(expected.end(), {EQ_BAND_FREQUENCY + b, EQ_BAND_Q + b, EQ_BAND_GAIN + b});
    EXPECT_EQ(reports(), expected);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(values[i], page->Encode(expected[i])) << "the reports carry what the boxes show";
    for (int b = 0; b < BAND_COUNT; ++b) {
        SCOPED_TRACE(b);
        const BandSetting &band = proposed->bands[size_t(b)];
        const bool isLocked = std::find(locked.begin(), locked.end(), b) != locked.end();
        if (isLocked) {
            for (int n : {EQ_BAND_FREQUENCY + b, EQ_BAND_Q + b, EQ_BAND_GAIN + b})
                EXPECT_EQ(page->Encode(n), before[size_t(n)]);
            continue;
        }
        // Table values: what the page shows is the fitted value itself, not a rounding of it.
        EXPECT_NE(std::find(FREQUENCY_STEPS.begin(), FREQUENCY_STEPS.end(), band.frequency), FREQUENCY_STEPS.end());
        EXPECT_NE(std::find(Q_STEPS.begin(), Q_STEPS.end(), band.q), Q_STEPS.end());
        EXPECT_DOUBLE_EQ(page->FrequencyBox(b)->GetValue(), band.frequency);
        EXPECT_DOUBLE_EQ(page->QBox(b)->GetValue(), band.q);
        EXPECT_NEAR(page->GainBox(b)->GetValue(), band.gain, 1e-9);
    }
    EXPECT_FALSE(page->GraphicMode()) << "fitted Qs need the parametric mode";
    EXPECT_FALSE(page->Graph()->HasProposal());
}

TEST_F(FitDialogTest, CancelStopAndClosingWhileItRunsChangeNothing)
{
    loadMeasurement();
    const std::vector<int> before = encodedAll();
    reports();
    int runs = 0;
    SetFitDialogHook([&](FitDialog &dialog) {
        ++runs;
        if (runs == 1) {
            // A result shown, then cancelled.
            dialog.FitButton()->click();
            EXPECT_TRUE(waitForFit(dialog));
            EXPECT_TRUE(dialog.Result());
            EXPECT_TRUE(page->Graph()->HasProposal());
            dialog.CancelButton()->click();
        } else if (runs == 2) {
            // Stopped while it runs: no result, and the dialog says so.
            dialog.FitButton()->click();
            dialog.StopButton()->click();
            EXPECT_FALSE(dialog.StopButton()->isEnabled());
            EXPECT_TRUE(waitForFit(dialog));
            EXPECT_FALSE(dialog.Result());
            EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
            EXPECT_EQ(dialog.Outcome()->text(), UiText(TXT_FIT_STOPPED));
            EXPECT_TRUE(dialog.FitButton()->isEnabled());
            dialog.ApplyButton()->click(); // disabled: nothing happens
            dialog.CancelButton()->click();
        } else {
            // Closed while it runs: the dialog waits for its thread, and what it sends after
            // is dropped with it.
            dialog.FitButton()->click();
            dialog.CancelButton()->click();
            EXPECT_FALSE(dialog.Running());
        }
        EXPECT_FALSE(page->Graph()->HasProposal());
        return dialog.result();
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(fitEntry());
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(main.actions.empty());
    EXPECT_EQ(encodedAll(), before);
    EXPECT_FALSE(page->Graph()->HasProposal());
}

TEST_F(FitDialogTest, ATargetFileThatCannotBeReadIsNamedByItsFirstBadLineAndChangesNothing)
{
    loadMeasurement();
    FitDialog dialog(page);
    chosen = file("house.txt", "20 3\n100 2\n1000 0\n20000 -4\n");
    dialog.TargetList()->setCurrentIndex(FitDialog::TARGET_FILE);
    dialog.ChooseFileButton()->click();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(dialog.TargetList()->currentIndex(), FitDialog::TARGET_FILE);
    const FitOptions good = dialog.Options();
    ASSERT_EQ(good.target.curve.Size(), 4u);

    chosen = file("bad.txt", "20 3\n100 2\n90 1\n");
    dialog.ChooseFileButton()->click();
    EXPECT_EQ(asked, std::vector<std::string>{"The target bad.txt cannot be loaded:\nLine 3 has a frequency that is "
                                              "not positive or not above the one before."});
    EXPECT_EQ(dialog.Options().target.curve.level, good.target.curve.level) << "the last good target stays";

    // Without any target file, "Fit" asks for one and, refused, tells that it needs one.
    FitDialog fresh(page);
    fresh.TargetList()->setCurrentIndex(FitDialog::TARGET_FILE);
    fresh.FitButton()->click();
    EXPECT_FALSE(fresh.Running());
    EXPECT_EQ(fresh.Outcome()->text(), UiText(TXT_FIT_NEEDS_FILE));
    EXPECT_EQ(asked.size(), 2u);
}

// A measurement whose levels overflow once added up: the fit says it cannot compute, proposes
// nothing and leaves "Apply" disabled. A target file beyond 1 Hz .. 100 kHz is refused by line.
TEST_F(FitDialogTest, AFitThatCannotBeComputedSaysSoAndOffersNothingToApply)
{
    loadMeasurement();
    FitDialog dialog(page);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    chosen = file("vast.txt", "1e-306 80\n5000 60\n1e10 80\n");
    dialog.TargetList()->setCurrentIndex(FitDialog::TARGET_FILE);
    QTest::mouseClick(dialog.ChooseFileButton(), Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<std::string>{"The target vast.txt cannot be loaded:\nLine 1 has a frequency outside "
                                              "1 Hz to 100 kHz."});
    dialog.TargetList()->setCurrentIndex(FitDialog::TARGET_FLAT);

    page->Graph()->SetMeasurement(
        std::make_shared<const Measurement>(Measurement{{20, 1000, 20000}, {1e308, -1e308, 1e308}, {}}));
    QTest::mouseClick(dialog.FitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForFit(dialog));
    EXPECT_FALSE(dialog.Result());
    EXPECT_EQ(dialog.Outcome()->text(), UiText(TXT_FIT_NOT_COMPUTABLE));
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    EXPECT_FALSE(page->Graph()->HasProposal());
    EXPECT_TRUE(reports().empty());
}

// The dialog shown on its own, without the page's hook, as the user sees it.
class ShownFitDialogTest : public FitDialogTest {
protected:
    ShownFitDialogTest()
    {
        main.move(0, 0);
        main.show();
        loadMeasurement();
    }
    std::unique_ptr<FitDialog> open()
    {
        auto dialog = std::make_unique<FitDialog>(page);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    void fit(FitDialog &dialog)
    {
        QTest::mouseClick(dialog.FitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitForFit(dialog));
        ASSERT_TRUE(dialog.Result());
    }
    QString cellText(FitDialog &dialog, int band, int column)
    {
        const QTableWidgetItem *item = dialog.BandTable()->item(band, column);
        return item ? item->text() : QString();
    }
};

TEST_F(ShownFitDialogTest, TheProposalIsListedBandByBandBesideWhatEachWasAndTheTargetIsDrawn)
{
    page->Decode(EQ_BAND_FREQUENCY + 2, EncodeFrequency(250));
    page->Decode(EQ_BAND_GAIN + 2, EncodeGain(-3.5));
    page->Decode(EQ_BAND_FREQUENCY + 7, EncodeFrequency(62.5));
    page->linkedOutputs = [] {
        LinkPartners partners;
        partners.channels[0] = 0;
        partners.count = 1;
        return partners;
    };
    const ChannelFilters before = page->Filters();
    std::unique_ptr<FitDialog> dialog = open();
    EXPECT_EQ(dialog->LinkedNote()->text().toStdString(), "Linked outputs change too: CH1 Front-Left");
    EXPECT_TRUE(dialog->LinkedNote()->isVisible());

    // The target follows the settings: flat, then with a low shelf 3 dB up.
    ASSERT_TRUE(page->Graph()->HasTarget());
    const Measurement flat = *page->Graph()->ShownTarget();
    EXPECT_NEAR(flat.frequency.front(), FIT_DEFAULT_LOW_HZ, 1);
    EXPECT_NEAR(flat.frequency.back(), FIT_DEFAULT_HIGH_HZ, 1);
    QTest::keyClick(dialog->TargetList(), Qt::Key_Down);
    ASSERT_EQ(dialog->TargetList()->currentIndex(), FitDialog::TARGET_HOUSE_CURVE);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(dialog->ShelfBox(), Qt::Key_Up);
    ASSERT_TRUE(page->Graph()->HasTarget());
    const Measurement &shelved = *page->Graph()->ShownTarget();
    EXPECT_NEAR(LevelAt(shelved, 40) - LevelAt(flat, 40), 3 / (1 + std::pow(40.0 / 100, 2)), 0.05);
    EXPECT_NEAR(LevelAt(shelved, 5000) - LevelAt(flat, 5000), 0, 0.05);

    QTest::mouseClick(dialog->LockBox(7), Qt::LeftButton);
    ASSERT_TRUE(dialog->LockBox(7)->isChecked());
    for (int b = 0; b < BAND_COUNT; ++b)
        EXPECT_TRUE(cellText(*dialog, b, FitDialog::COLUMN_FREQUENCY).isEmpty()) << "nothing proposed yet";
    fit(*dialog);
    const ChannelFilters &proposed = dialog->Result()->filters;
    int changed = 0;
    for (int b = 0; b < BAND_COUNT; ++b) {
        SCOPED_TRACE(b);
        const BandSetting &now = proposed.bands[size_t(b)], &was = before.bands[size_t(b)];
        EXPECT_EQ(dialog->LockBox(b)->text(), QString::number(b + 1));
        EXPECT_EQ(cellText(*dialog, b, FitDialog::COLUMN_FREQUENCY),
                  QString::number(now.frequency, 'f', now.frequency < 100 ? 1 : 0));
        EXPECT_EQ(cellText(*dialog, b, FitDialog::COLUMN_Q), QString::number(now.q, 'f', 2));
        EXPECT_EQ(cellText(*dialog, b, FitDialog::COLUMN_GAIN), QString::number(now.gain, 'f', 1));
        const std::string wasText = cellText(*dialog, b, FitDialog::COLUMN_WAS).toStdString();
        if (b == 7) {
            EXPECT_EQ(now, was);
            EXPECT_EQ(wasText, "locked, kept");
        } else if (now == was) {
            EXPECT_EQ(wasText, "unchanged");
        } else {
            ++changed;
            EXPECT_EQ(
                wasText,
                QString::asprintf("%s / %.2f / %.1f",
                                  QString::number(was.frequency, 'f', was.frequency < 100 ? 1 : 0).toUtf8().constData(),
                                  was.q, was.gain)
                    .toStdString());
        }
    }
    EXPECT_GT(changed, 2);
    EXPECT_EQ(cellText(*dialog, 2, FitDialog::COLUMN_WAS).toStdString(), "250 / 1.19 / -3.5");

    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(page->Graph()->HasTarget());
    EXPECT_FALSE(page->Graph()->HasProposal());

    // No link on: no line about it.
    page->linkedOutputs = nullptr;
    std::unique_ptr<FitDialog> unlinked = open();
    EXPECT_FALSE(unlinked->LinkedNote()->isVisible());
}

// Each kind of setting, changed after a fit, greys the proposal on the graph and in the table and
// holds "Apply" off until "Fit" runs again; so does one changed while the fit runs.
TEST_F(ShownFitDialogTest, ASettingChangedAfterAFitGreysTheProposalUntilTheFitRunsAgain)
{
    std::unique_ptr<FitDialog> dialog = open();
    // The first band the fit changed shows its values greyed or not.
    const auto tableGreyed = [&] {
        for (int b = 0; b < BAND_COUNT; ++b) {
            if (dialog->Result()->filters.bands[size_t(b)] == page->Filters().bands[size_t(b)])
                continue;
            return dialog->BandTable()->item(b, FitDialog::COLUMN_GAIN)->foreground().color() ==
                   dialog->palette().color(QPalette::Disabled, QPalette::Text);
        }
        ADD_FAILURE() << "the fit changed no band";
        return false;
    };
    const auto stale = [&] {
        return dialog->ProposalStale() && dialog->StaleNote()->isVisible() && !dialog->ApplyButton()->isEnabled() &&
               tableGreyed() && page->Graph()->ProposalGreyed() && page->Graph()->HasProposal();
    };
    const auto fresh = [&] {
        return !dialog->ProposalStale() && !dialog->StaleNote()->isVisible() && dialog->ApplyButton()->isEnabled() &&
               !tableGreyed() && !page->Graph()->ProposalGreyed() && page->Graph()->HasProposal();
    };
    const struct {
        const char *what;
        std::function<void(FitDialog &)> change;
    } changes[] = {
        {"largest boost", [](FitDialog &d) { QTest::keyClick(d.BoostBox(), Qt::Key_Down); }},
        {"range", [](FitDialog &d) { QTest::keyClick(d.HighBox(), Qt::Key_Up); }},
        {"a locked band", [](FitDialog &d) { QTest::mouseClick(d.LockBox(3), Qt::LeftButton); }},
        {"smoothing", [](FitDialog &d) { QTest::keyClick(d.SmoothingList(), Qt::Key_Down); }},
        {"target", [](FitDialog &d) { QTest::keyClick(d.TargetList(), Qt::Key_Down); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        fit(*dialog);
        EXPECT_TRUE(fresh());
        c.change(*dialog);
        EXPECT_TRUE(stale());
        QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << "Apply does nothing";
    }
    fit(*dialog);
    EXPECT_TRUE(fresh());

    // Changed while it runs: the result arrives stale.
    QTest::mouseClick(dialog->FitButton(), Qt::LeftButton);
    QTest::keyClick(dialog->CutBox(), Qt::Key_Up);
    ASSERT_TRUE(waitForFit(*dialog));
    ASSERT_TRUE(dialog->Result());
    EXPECT_TRUE(stale());
    EXPECT_TRUE(reports().empty());

    fit(*dialog);
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Beside the main window where the screen has room; else over the window left of the plot, above
// or below it; never over the plot.
TEST(FitDialogPlace, BesideTheWindowElseOverItAwayFromThePlot)
{
    const QSize dialog(400, 620);
    const struct {
        const char *what;
        QRect screen, window, plot;
        QPoint expected;
    } cases[] = {
        {"room on the right", {0, 0, 1920, 1040}, {100, 50, 1229, 710}, {548, 240, 760, 240}, {1333, 50}},
        {"room on the left only", {0, 0, 1920, 1040}, {680, 50, 1229, 710}, {1128, 240, 760, 240}, {276, 50}},
        {"kept on the screen vertically", {0, 0, 1920, 1040}, {100, 600, 1229, 710}, {548, 790, 760, 240}, {1333, 420}},
        {"maximised: left of the plot", {0, 0, 1366, 740}, {0, 0, 1366, 740}, {450, 180, 900, 260}, {46, 0}},
        {"narrow left: below the plot", {0, 0, 1280, 1024}, {0, 0, 1280, 720}, {380, 150, 880, 250}, {619, 404}},
        {"nowhere: at the top, left of the plot as far as it goes",
         {0, 0, 1280, 720},
         {0, 0, 1280, 720},
         {380, 150, 880, 250},
         {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = PlaceFitDialog(c.screen, c.window, c.plot, dialog);
        EXPECT_EQ(at, c.expected) << at.x() << ", " << at.y();
        if (std::string(c.what).starts_with("nowhere"))
            continue;
        EXPECT_TRUE(c.screen.contains(QRect(at, dialog)));
        EXPECT_FALSE(QRect(at, dialog).intersects(c.plot));
    }
}

// Shown, the dialog stands where PlaceFitDialog puts it for the screen, the window and the plot
// (the offscreen platform's screen is too small for it to keep off the plot); once moved by the
// user, the next dialog opens there, unless that place lies off every screen.
TEST_F(ShownFitDialogTest, ItKeepsOffThePlotAndOpensWhereTheUserLeftIt)
{
    const auto plot = [&] {
        const QRect p = page->Graph()->PlotRect();
        return QRect(page->Graph()->mapToGlobal(p.topLeft()), p.size());
    };
    std::unique_ptr<FitDialog> dialog = open();
    const QPoint automatic = dialog->pos();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(automatic, PlaceFitDialog(screen, main.frameGeometry(), plot(), dialog->frameGeometry().size()));

    // Closing where it was put leaves no place behind.
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(CZB_FileData().ReadSettingString("FitWindow", "Language"));

    dialog = open();
    const QPoint left(screen.left() + 20, screen.top() + 30);
    dialog->move(left);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    dialog = open();
    EXPECT_EQ(dialog->pos(), left);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);

    // Hanging over the screen's bottom is the user's choice; off every screen, or with the top
    // off it, the place is not used.
    const QPoint low(screen.left() + 20, screen.bottom() + 1 - 2 * dialog->frameGeometry().height() / 3);
    dialog = open();
    dialog->move(low);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    dialog = open();
    EXPECT_EQ(dialog->pos(), low);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    for (const char *place : {"99999,99999", "20,-300"}) {
        SCOPED_TRACE(place);
        CZB_FileData().WriteSettingString("FitWindow", "Language", place);
        dialog = open();
        EXPECT_EQ(dialog->pos(), automatic);
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    }
}

} // namespace
