// The equaliser page's measurement overlay: loading through the file dialog, the message for a
// file that cannot be read, the predicted curve following the page's edits, and the overlay kept
// in the settings for the next start.
#include "tuning/CWin_EQ.h"

#include "CurvePixels.h"
#include "PageTestSupport.h"
#include "TempDir.h"
#include "controls/CMy_Edit_0.h"
#include "controls/CVox_Scope.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/Language.h"
#include "presets/MeasurementFile.h"

#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace pagetest;

constexpr int CHANNEL = 2;

// A room-measurement program's export of a car-like response: a title line, then `points`
// log-spaced lines of frequency, level and phase from 20 Hz to 20 kHz.
std::string carResponse(int points)
{
    std::string text = "* Measurement export\nFreq(Hz) SPL(dB) Phase(degrees)\n";
    for (int i = 0; i < points; ++i) {
        const double hz = 20.0 * std::pow(1000.0, double(i) / (points - 1));
        const double db = 78 + 9 / (1 + std::pow(hz / 90, 2)) - 6 * std::exp(-std::pow(std::log2(hz / 250) / 0.3, 2)) +
                          std::sin(std::log2(hz) * 4);
        text += std::to_string(hz) + "\t" + std::to_string(db) + "\t0\n";
    }
    return text;
}

class MeasurementOverlayTest : public ::testing::Test {
protected:
    MeasurementOverlayTest()
    {
        SetCurrentLanguage(LANG_ENGLISH);
        SetMessageBoxHook([this](const MessageBoxRequest &request) {
            asked.push_back(request.text.toStdString());
            return IDOK;
        });
        SetFileDialogHook([this](const FileDialogRequest &request) -> std::optional<QString> {
            filters.push_back(request.filter.toStdString());
            return QString::fromStdString(chosen.string());
        });
        page = newPage(CHANNEL);
    }
    ~MeasurementOverlayTest() override
    {
        SetFileDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetCurrentLanguage(savedLanguage);
    }

    CWin_EQ *newPage(int channel)
    {
        auto *p = new CWin_EQ(&main, channel);
        p->setGeometry(408, 172, 821, 508);
        p->SetBackground(&main.skin);
        p->Retranslate();
        return p;
    }
    fs::path file(const std::string &name, const std::string &text)
    {
        const fs::path path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Picks an entry of the page's tools menu, as the user would.
    void menuEntry(CWin_EQ *p, int row)
    {
        QMenu menu;
        p->FillToolsMenu(menu);
        for (QAction *action : menu.actions())
            if (action->text() == UiText(row)) {
                ASSERT_TRUE(action->isEnabled());
                action->trigger();
                return;
            }
        FAIL() << "no entry " << row;
    }
    void load(const fs::path &path)
    {
        chosen = path;
        menuEntry(page, TXT_LOAD_MEASUREMENT);
    }
    curvepixels::OverlayRows rowsAt(CWin_EQ *p, double hz)
    {
        return curvepixels::OverlayRowsAt(*p->Graph(), *p->MeasurementOverlay(), p->Filters(), hz);
    }

    const int savedLanguage = CurrentLanguage();
    ScratchSettings dir{"mvt330-measurement"};
    MainWindowStandIn main;
    CWin_EQ *page = nullptr;
    fs::path chosen;
    std::vector<std::string> asked, filters;
};

TEST_F(MeasurementOverlayTest, LoadedThroughTheDialogItDrawsAndIsKeptForTheNextStart)
{
    const fs::path measurement = file("car.frd", carResponse(2000));
    load(measurement);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_NE(filters[0].find("*.txt *.frd"), std::string::npos);
    ASSERT_NE(page->MeasurementOverlay(), nullptr);
    EXPECT_EQ(page->MeasurementOverlay()->Size(), 2000u);
    EXPECT_TRUE(asked.empty());
    // With the filters flat the predicted curve covers the measured one.
    const curvepixels::OverlayRows rows = rowsAt(page, 800);
    EXPECT_NEAR(rows.predictedDrawn, rows.measured, 1.0);
    page->SetMeasurementOffset(-3.5);

    // The next start: the same channel shows it again with its offset, the others nothing.
    CWin_EQ *next = newPage(CHANNEL);
    ASSERT_NE(next->MeasurementOverlay(), nullptr);
    EXPECT_EQ(next->MeasurementOverlay()->level, page->MeasurementOverlay()->level);
    EXPECT_DOUBLE_EQ(next->MeasurementOffset(), -3.5);
    EXPECT_EQ(newPage(CHANNEL + 1)->MeasurementOverlay(), nullptr);

    // Removed, it stays away.
    menuEntry(next, TXT_REMOVE_MEASUREMENT);
    EXPECT_EQ(next->MeasurementOverlay(), nullptr);
    EXPECT_EQ(newPage(CHANNEL)->MeasurementOverlay(), nullptr);

    // A file gone by the next start is left out without a word.
    load(measurement);
    fs::remove(measurement);
    EXPECT_EQ(newPage(CHANNEL)->MeasurementOverlay(), nullptr);
    EXPECT_TRUE(asked.empty());
}

TEST_F(MeasurementOverlayTest, AFileThatCannotBeReadIsNamedByItsFirstBadLineAndChangesNothing)
{
    load(file("good.txt", carResponse(50)));
    const Measurement *shown = page->MeasurementOverlay();
    ASSERT_NE(shown, nullptr);

    std::string middle = carResponse(40);
    middle.insert(middle.find("\n", middle.size() / 2) + 1, "Distortion follows\n");
    const int middleLine = 2 + 20 + 1; // the title lines, then the points before it
    const struct {
        int language;
        fs::path path;
        std::string text;
    } cases[] = {
        {LANG_ENGLISH, file("middle.txt", middle),
         "The measurement middle.txt cannot be loaded:\nLine " + std::to_string(middleLine) +
             " is not a frequency and a level."},
        {LANG_SIMPLIFIED, file("middle.txt", middle),
         "无法载入测量曲线 middle.txt：\n第" + std::to_string(middleLine) + "行不是频率和电平。"},
        {LANG_ENGLISH, file("falling.txt", "100 80\n200 81\n150 82\n"),
         "The measurement falling.txt cannot be loaded:\nLine 3 has a frequency that is not positive or not above "
         "the one before."},
        {LANG_ENGLISH, dir.path() / "missing.txt",
         "The measurement missing.txt cannot be loaded:\nThe file cannot be read."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        SetCurrentLanguage(c.language);
        asked.clear();
        load(c.path);
        EXPECT_EQ(asked, std::vector<std::string>{c.text});
        EXPECT_EQ(page->MeasurementOverlay(), shown);
        EXPECT_EQ(page->MeasurementPath().toStdString(), (dir.path() / "good.txt").string());
    }
    EXPECT_EQ(newPage(CHANNEL)->MeasurementOverlay()->Size(), 50u);
}

// Typed into a box, or dragged on the graph, the predicted curve is the measurement plus the
// response of the page's values at every moment.
TEST_F(MeasurementOverlayTest, PredictedCurveFollowsTheBandEditsWhileDragging)
{
    load(file("car.txt", carResponse(2000)));
    const double before = rowsAt(page, 800).predictedDrawn;

    CMy_Edit_0 *gain = page->GainBox(5); // the 1 kHz band
    gain->EditField()->setText("6.3");
    key(gain->EditField(), Qt::Key_Return);
    ASSERT_DOUBLE_EQ(page->Filters().bands[5].gain, 6.3);
    curvepixels::OverlayRows rows = rowsAt(page, 800);
    EXPECT_NEAR(rows.predictedDrawn, rows.predicted, 1.0);
    EXPECT_LT(rows.predictedDrawn, before - 20); // about 5 dB higher

    CVox_Scope *graph = page->Graph();
    const QPoint marker = graph->MarkerCentre(CVox_Scope::POINT_FIRST_BAND + 5);
    mouse(graph, QEvent::MouseButtonPress, marker, Qt::LeftButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseMove, marker + QPoint(0, 70), Qt::NoButton, Qt::LeftButton);
    EXPECT_LT(page->Filters().bands[5].gain, 0);
    rows = rowsAt(page, 800);
    EXPECT_NEAR(rows.predictedDrawn, rows.predicted, 1.0);
    EXPECT_GT(rows.predictedDrawn, before + 5);
    mouse(graph, QEvent::MouseButtonRelease, marker + QPoint(0, 70), Qt::LeftButton, Qt::NoButton);
}

} // namespace
