// The Save page against real files in a private working directory and store directory: the
// list, the messages of each action and the requests it hands to the link thread.
#include "presets/CWin_Save.h"
#include "presets/PresetFileStore.h"

#include "QuickLinkTiming.h"
#include "RecordingLinkHost.h"
#include "TempDir.h"
#include "device/RegisterLayout.h"
#include "link/DeviceLink.h"
#include "link/LinkHost.h"
#include "link/LinkState.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "presets/TextTable.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedProcessor.h"
#include "tuning/ConsoleRequests.h"
#include "tuning/EditRoad.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Expected messages come from the same table the page reads, so these tests pin which row is shown
// and not its wording.
QString text(int row)
{
    return QString::fromUtf8(Text(row));
}

// gtest builds a new fixture for each test, so the members start fresh. The current directory,
// XDG_DATA_HOME, the link state, the dialog hooks and the language belong to the process, and
// TearDown has to put them back.
class SavePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the change of directory, because TearDown returns here. Bare names such as
        // "old.vxb" then resolve inside work_.
        previous_ = fs::current_path();
        fs::current_path(work_.path());
        if (const char *data = std::getenv("XDG_DATA_HOME"))
            savedDataHome_ = data;
        // The old value was copied into a string first, since setenv may invalidate the pointer
        // that getenv returned. An empty optional means the variable was not set at all, which
        // TearDown restores with unsetenv.
        setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
        // Only the path is formed here. The directory appears when a test touches a file in it, so
        // a test can also run without a store directory.
        store_ = data_.path() / "mvt330" / "CP950";
        resetLinkState();
        // The hook reads answer when the box is raised, so a test sets it before the click. The
        // lambda captures the fixture and must be removed before the fixture goes away.
        SetMessageBoxHook([this](const MessageBoxRequest &request) {
            boxes.push_back(request);
            return answer;
        });
        SetFileDialogHook([this](const FileDialogRequest &request) {
            dialogs.push_back(request);
            return chosen;
        });
        // The link is built but not started here. Requests raised by the page therefore stay in
        // the link state, where requested() can read them.
        link_ = std::make_unique<DeviceLink>(image_, TheLinkState(), std::make_unique<SimulatedHidBackend>(), host_,
                                             std::make_shared<PresetFileStore>());
    }
    void TearDown() override
    {
        // The page goes first because it uses requests_, which was given the raw pointer of link_.
        page_.reset();
        link_.reset();
        resetLinkState();
        SetMessageBoxHook(nullptr);
        SetFileDialogHook(nullptr);
        SetCurrentLanguage(LANG_ENGLISH);
        if (savedDataHome_)
            setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // Leaves the working directory before work_ is destroyed along with the fixture.
        fs::current_path(previous_);
    }
    // Clears requests an earlier case left raised and marks the link as running but not connected.
    // A test that needs a connection has to set linkUp after this call.
    static void resetLinkState()
    {
        LinkState &state = TheLinkState();
        state.linkUp = 0;
        state.linkRunning = 1;
        for (auto &request : state.linkRequest)
            request = 0;
    }
    // The content is no valid preset, which is enough where only names and existence matter.
    // Missing parent directories are created, which is how store_ comes into being.
    static void touch(const fs::path &path)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    // Builds the page on first use, so a test can lay out its files beforehand and find them
    // listed without a Refresh. The request object is made at the same moment and takes the link_
    // of that time, so a test that replaces link_ must do so before its first call here.
    CWin_Save &page()
    {
        if (!page_) {
            requests_ = std::make_unique<ConsoleRequests>(road_, image_, TheLinkState(), link_.get());
            page_ = std::make_unique<CWin_Save>(nullptr, requests_.get());
        }
        return *page_;
    }
    void click(int id) { page().Button(id)->click(); }
    // Picks an entry of the shown page with the mouse.
    void pick(int row)
    {
        // The page has to be shown so that the list is laid out and the row has a rectangle to
        // click in.
        page().show();
        // The list is found by its object name, which is the control id written as a decimal
        // number. A failed assertion here leaves only this helper, and the calling test runs on.
        auto *files = page().findChild<QListWidget *>(QString::number(CWin_Save::IDC_FILE_LIST));
        ASSERT_NE(files, nullptr);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(row)).center());
    }
    int requested(int operation) const { return TheLinkState().linkRequest[operation].load(); }

    TempDir work_{"mvt330-save-work"}, data_{"mvt330-save-data"};
    fs::path store_;
    fs::path previous_;
    std::optional<std::string> savedDataHome_;
    // Declaration order matters from here on: road_ is initialised with image_, and members are
    // destroyed in reverse, so the image outlives the road, the link and the page.
    RegisterImage image_;
    EditRoad road_{image_};
    QuietHost host_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<ConsoleRequests> requests_;
    std::unique_ptr<CWin_Save> page_;

    std::vector<MessageBoxRequest> boxes;
    int answer = IDOK;
    std::vector<FileDialogRequest> dialogs;
    // No value stands for a cancelled dialog. An empty string is a different case: the dialog was
    // accepted without a path, and the page answers that with a message.
    std::optional<QString> chosen;
};

} // namespace

TEST_F(SavePageTest, ListsPresetFilesOfTheWorkingThenTheStoreDirectory)
{
    // Created in reverse order, so the sorted result cannot come from creation order. The text
    // file and the .bak file fail on their extension, and folder.vxb fails because it is a
    // directory.
    touch(work_.path() / "b.vxb");
    touch(work_.path() / "a.vxb");
    touch(work_.path() / "notes.txt");
    touch(work_.path() / "a.vxb.bak");
    fs::create_directories(work_.path() / "folder.vxb");
    // No store directory yet: the working directory alone.
    EXPECT_EQ(page().Entries(), QStringList({"a.vxb", "b.vxb"}));
    EXPECT_EQ(page().NameEdit()->text(), "a.vxb") << "the first entry is selected";

    touch(store_ / "a.vxb");
    touch(store_ / "s.vxb");
    // The page already exists and has read its folders, so the new store files show up only after
    // a Refresh. Each folder is sorted by itself: "a.vxb" of the store follows "b.vxb" of the
    // working directory.
    page().Refresh();
    EXPECT_EQ(page().Entries(), QStringList({"a.vxb", "b.vxb", "a.vxb", "s.vxb"}))
        << "a file in both places is listed twice";
}

TEST_F(SavePageTest, SaveChecksTheDeviceTheNameAndAnExistingFile)
{
    touch(work_.path() / "old.vxb");
    touch(work_.path() / "upper.VXB");
    touch(store_ / "kept.vxb");
    const QString exists = text(44);
    const QString folder = text(TXT_NAME_HAS_FOLDER);
    const QString outside = QString::fromStdString((data_.path() / "out").string());
    // Each row is one click on save. A typed "old" becomes "old.vxb" and meets the existing file,
    // while "x.vxb.old" and "upper.VXB" are kept as typed. A row with both a box and a path is a
    // question answered with OK.
    struct Case {
        int linkUp;
        QString typed;
        int answer;
        QString box;     // the text of the one box shown, empty when none
        QString caption; // its caption
        QString path;    // the file path of the request, empty when none is raised
    } cases[] = {
        {0, "live", IDOK, "No Device!", "", ""},
        {1, "", IDOK, "No files。", "", ""},
        {1, "live", IDOK, "", "", "live.vxb"},
        {1, "x.vxb.old", IDOK, "", "", "x.vxb.old"},
        {1, "old", IDOK, "old.vxb" + exists, "Warning", "old.vxb"},
        {1, "old.vxb", IDCANCEL, "old.vxb" + exists, "Warning", ""},
        {1, "kept", IDOK, "kept.vxb" + exists, "Warning", "kept.vxb"},
        {1, "upper.VXB", IDOK, "upper.VXB" + exists, "Warning", "upper.VXB"},
        // Only a file name: the save stays in the two folders.
        {1, "../out", IDOK, folder, "", ""},
        {1, outside, IDOK, folder, "", ""},
        {1, "sub\\out.vxb", IDOK, folder, "", ""},
        {1, "..", IDOK, folder, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " linkUp " + std::to_string(c.linkUp));
        resetLinkState();
        // Set after the reset, which would otherwise put it back to zero.
        TheLinkState().linkUp = c.linkUp;
        boxes.clear();
        answer = c.answer;
        // A new page lists only what is on disk. An accepted save adds its name to the list even
        // though the idle link writes no file, and such entries must not reach the next row.
        page_.reset();
        page().NameEdit()->setText(c.typed);
        click(CWin_Save::IDC_SAVE_LOCAL);

        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, c.caption);
            // The low four bits of the type hold the button set, and the higher bits carry icon
            // and other flags. Rows with a caption are questions with OK and Cancel, the others
            // plain notices.
            EXPECT_EQ(boxes[0].type & 0x0F, c.caption.isEmpty() ? unsigned(MB_OK) : unsigned(MB_OKCANCEL));
            EXPECT_EQ(boxes[0].owner, &page());
        }
        EXPECT_EQ(requested(REQ_SAVE_TO_FILE), c.path.isEmpty() ? 0 : 1);
        EXPECT_EQ(requested(REQ_LOAD_SCENE), 0);
        if (!c.path.isEmpty()) {
            EXPECT_EQ(page().FilePath(), c.path);
            // "live.vxb" is new and gets added once. "kept.vxb" was already listed from the store
            // directory, so its count must stay at one.
            EXPECT_EQ(page().Entries().count(c.path), 1) << "a new name is listed once, an existing one not again";
        }
    }
}

TEST_F(SavePageTest, DeleteAsksFirstAndRemovesOnlyPresetFilesOfTheTwoFolders)
{
    const fs::path work = work_.path();
    // Beside the presets there are files that must survive: two without the extension in the
    // working directory, and out.vxb, which lies in the data directory above the store and so in
    // neither folder. They exist, so a wrong deletion would show.
    const std::vector<fs::path> files = {work / "dup.vxb",      store_ / "dup.vxb", work / "other.vxb",
                                         work / "Language.ini", work / "mvt330",    data_.path() / "out.vxb"};
    for (const fs::path &file : files)
        touch(file);
    const QString question = "\n" + text(46);
    const QString failed = "Delete failed.\n no files!";
    const QString folder = text(TXT_NAME_HAS_FOLDER);
    // The rows build on each other and must keep their order. The first "dup.vxb" removes the
    // working directory's copy, and only then does the same name reach the copy in the store.
    struct Case {
        QString typed;
        int answer;
        QString box;   // the one box shown
        fs::path gone; // the file deleted, empty when none
    } cases[] = {
        {"", IDYES, failed, {}},
        // Not a preset file: with the save's extension the name is "Language.ini.vxb".
        {"Language.ini", IDYES, failed, {}},
        {"mvt330", IDYES, failed, {}},
        {"../" + QString::fromStdString(data_.path().filename().string()) + "/out.vxb", IDYES, folder, {}},
        {QString::fromStdString((data_.path() / "out.vxb").string()), IDYES, folder, {}},
        {"..", IDYES, folder, {}},
        {"sub\\other.vxb", IDYES, folder, {}},
        {"other", IDNO, "other.vxb" + question, {}},
        {"other", IDYES, "other.vxb" + question, work / "other.vxb"},
        {"dup.vxb", IDYES, "dup.vxb" + question, work / "dup.vxb"},
        {"dup.vxb", IDYES, "dup.vxb" + question, store_ / "dup.vxb"},
    };
    // The files that should still exist, reduced row by row as deletions are expected.
    std::set<fs::path> left(files.begin(), files.end());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " answer " + std::to_string(c.answer));
        boxes.clear();
        answer = c.answer;
        page().NameEdit()->setText(c.typed);
        click(CWin_Save::IDC_DELETE_LOCAL);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        // The expected text tells the kind of box: one ending in the question has the caption and
        // Yes and No, a refusal has neither.
        const bool asked = c.box.endsWith(question);
        EXPECT_EQ(boxes[0].caption, asked ? QString("Warning") : QString());
        EXPECT_EQ(boxes[0].type & 0x0F, asked ? unsigned(MB_YESNO) : unsigned(MB_OK));
        // Rows that delete nothing carry an empty path, which matches no entry, so the set stays
        // as it was.
        left.erase(c.gone);
        // The whole set is checked after each row, so deleting the wrong file fails as surely as
        // deleting none.
        for (const fs::path &file : files)
            EXPECT_EQ(fs::exists(file), left.count(file) == 1) << file;
    }
}

TEST_F(SavePageTest, AfterADeleteNoOtherEntryMovesIntoTheNameBox)
{
    touch(work_.path() / "a.vxb");
    touch(work_.path() / "b.vxb");
    answer = IDYES;
    ASSERT_EQ(page().NameEdit()->text(), "a.vxb") << "the page opens on the first entry";
    click(CWin_Save::IDC_DELETE_LOCAL);
    EXPECT_FALSE(fs::exists(work_.path() / "a.vxb"));
    EXPECT_EQ(page().Entries(), QStringList({"b.vxb"}));
    // The name box is what the delete button acts on. If "b.vxb" moved into it, a second click
    // would ask about a file the user never picked.
    EXPECT_EQ(page().NameEdit()->text(), "");

    // A second click has nothing to delete.
    boxes.clear();
    // The answer is still Yes, so only the empty name box keeps "b.vxb" from being deleted here.
    click(CWin_Save::IDC_DELETE_LOCAL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Delete failed.\n no files!");
    EXPECT_TRUE(fs::exists(work_.path() / "b.vxb"));
}

// A name in a code page other than the system's ("\xC4\xE3\xBA\xC3" is a Chinese word in GBK,
// not UTF-8), and extensions in other case forms.
TEST_F(SavePageTest, OddlyNamedPresetFilesAreListedAndUsedByTheirRealNames)
{
    // The dot ends the last hex escape. A hex digit in its place would be read as part of that
    // escape and change the name.
    const std::string gbk = "\xC4\xE3\xBA\xC3.vxb";
    // In the order the page lists them, working directory before store, so a row number also
    // indexes this array.
    const fs::path files[] = {work_.path() / "mixed.Vxb", work_.path() / gbk, store_ / "X.VXB"};
    // Real preset files are needed here, unlike touch() makes, because the test loads each of them
    // back.
    std::vector<int32_t> values(kPresetRegisterCount, 0);
    for (const fs::path &file : files) {
        fs::create_directories(file.parent_path());
        ASSERT_EQ(CZB_FileData().WriteModeFile(
                      file, std::span<const int32_t, kPresetRegisterCount>(values.data(), kPresetRegisterCount)),
                  0);
    }
    // Decoding can replace bytes that do not fit the encoding, so the shown text may not lead back
    // to the file. The page has to keep the real name beside it, and RequestPath() is where that
    // shows.
    const QString gbkShown = QFile::decodeName(QByteArray::fromStdString(gbk));
    ASSERT_EQ(page().Entries(), QStringList({"mixed.Vxb", gbkShown, "X.VXB"}));

    // Each entry picked from the list is uploaded by the name its folder holds.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        pick(row);
        click(CWin_Save::IDC_UPDATE_EQUIP);
        // The request carries the bare file name even for the store's "X.VXB". The load on the
        // next line then has to find it there, as the working directory has no such file.
        EXPECT_EQ(page().RequestPath(), files[row].filename());
        EXPECT_EQ(CZB_FileData().LoadModeFile(page().RequestPath()), 0);
    }

    // Saving over the picked file asks about that file and saves it under its own name.
    TheLinkState().linkUp = 1;
    pick(1);
    click(CWin_Save::IDC_SAVE_LOCAL);
    // No box was cleared since the start, so this also shows that the three uploads raised none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, gbkShown + text(44));
    EXPECT_EQ(requested(REQ_SAVE_TO_FILE), 1);
    EXPECT_EQ(page().RequestPath(), fs::path(gbk));
    EXPECT_EQ(page().Entries().size(), 3) << "the file is not listed a second time";

    // Deleting removes exactly the picked file.
    answer = IDYES;
    pick(1);
    click(CWin_Save::IDC_DELETE_LOCAL);
    EXPECT_FALSE(fs::exists(files[1]));
    EXPECT_TRUE(fs::exists(files[0]));
    EXPECT_TRUE(fs::exists(files[2]));
    EXPECT_EQ(page().Entries(), QStringList({"mixed.Vxb", "X.VXB"}));
}

TEST_F(SavePageTest, UpdateRaisesTheUploadWithTheNameEvenWhenNotConnected)
{
    // An existing page is used with linkUp still zero, so the missing name is the only reason for
    // the box.
    page().NameEdit()->clear();
    click(CWin_Save::IDC_UPDATE_EQUIP);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No files。");
    EXPECT_EQ(requested(REQ_LOAD_SCENE), 0);

    page().NameEdit()->setText("scene.vxb");
    click(CWin_Save::IDC_UPDATE_EQUIP);
    // Still the one box from the click without a name: the upload itself asks nothing and does not
    // complain about the missing connection.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(requested(REQ_LOAD_SCENE), 1);
    EXPECT_EQ(requested(REQ_SAVE_TO_FILE), 0);
    EXPECT_EQ(page().FilePath(), "scene.vxb");
}

TEST_F(SavePageTest, FindUsesTheLanguagesFilterAndListsTheChosenPath)
{
    // Each row pairs the program's own language value with the identifier the dialog request must
    // carry. The two number ranges differ, so one cannot be passed for the other.
    struct Case {
        int language;
        int identifier;
        const char *filter;
        const char *find;
    } cases[] = {
        {LANG_SIMPLIFIED, 2052, "默认文件(*.vxb)|*.vxb|所有文件 (*.*)|*.*||", "查找电脑模式"},
        {LANG_TRADITIONAL, 1028, "默認文件(*.vxb)|*.vxb|所有文件 (*.*)|*.*||", "查找電腦模式"},
        {LANG_ENGLISH, 1033, "The default file(*.vxb)|*.vxb|All the files (*.*)|*.*||", "Find PC Mode"},
    };
    for (const Case &c : cases) {
        SetCurrentLanguage(c.language);
        // The page is the same in all three rounds and takes on a new language only through this
        // call.
        page().Retranslate();
        EXPECT_EQ(page().Button(CWin_Save::IDC_FIND_PC_MODE)->text(), QString::fromUtf8(c.find));
        dialogs.clear();
        // Makes the dialog count as cancelled, so these rounds check the request alone and leave
        // the list empty.
        chosen.reset();
        click(CWin_Save::IDC_FIND_PC_MODE);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].filter, QString::fromUtf8(c.filter));
        EXPECT_EQ(dialogs[0].languageId, c.identifier);
        EXPECT_EQ(dialogs[0].defaultExtension, ".vxb");
    }
    EXPECT_TRUE(page().Entries().isEmpty()) << "a cancelled dialog adds nothing";
    EXPECT_TRUE(boxes.empty());

    page().NameEdit()->setText("typed");
    // The first path has no extension and is listed as "/elsewhere/car.vxb", the second stays as
    // it is. Neither file exists, so the page lists a chosen path without looking for it.
    const QStringList chosenPaths = {"/elsewhere/car", "/elsewhere/tuned.vxb"};
    for (const QString &path : chosenPaths) {
        chosen = path;
        click(CWin_Save::IDC_FIND_PC_MODE);
    }
    EXPECT_EQ(page().Entries(), QStringList({"/elsewhere/car.vxb", "/elsewhere/tuned.vxb"}));
    EXPECT_EQ(page().NameEdit()->text(), "typed") << "nothing is loaded and the name box keeps its text";
    EXPECT_EQ(requested(REQ_LOAD_SCENE), 0);

    // Picking the found file from the list makes it the upload's name.
    pick(1);
    click(CWin_Save::IDC_UPDATE_EQUIP);
    EXPECT_EQ(requested(REQ_LOAD_SCENE), 1);
    EXPECT_EQ(page().FilePath(), "/elsewhere/tuned.vxb");

    // An accepted dialog with an empty path, unlike the cancelled one above, which raised no box.
    chosen = QString();
    click(CWin_Save::IDC_FIND_PC_MODE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No files。");
}

TEST_F(SavePageTest, TextsFollowTheLanguage)
{
    SetCurrentLanguage(LANG_SIMPLIFIED);
    page().Retranslate();
    EXPECT_EQ(page().NameLabel()->text(), QString::fromUtf8("电脑模式名称:"));
    EXPECT_EQ(page().Button(CWin_Save::IDC_SAVE_LOCAL)->text(), QString::fromUtf8("保存模式到电脑"));
    EXPECT_EQ(page().Button(CWin_Save::IDC_DELETE_LOCAL)->text(), QString::fromUtf8("删除电脑保存的模式"));
    EXPECT_EQ(page().Button(CWin_Save::IDC_UPDATE_EQUIP)->text(), QString::fromUtf8("上传模式至设备"));
    // Switching back on the same page shows that the texts set before are replaced.
    SetCurrentLanguage(LANG_ENGLISH);
    page().Retranslate();
    EXPECT_EQ(page().NameLabel()->text(), "Local Mode Name:");
    EXPECT_EQ(page().Button(CWin_Save::IDC_UPDATE_EQUIP)->text(), "Update To Equip");
}

TEST_F(SavePageTest, EnterInTheNameBoxOfADialogPressesNoButton)
{
    // With a connection, a save pressed by mistake would raise its request instead of stopping at
    // the missing device.
    TheLinkState().linkUp = 1;
    // Declared before the dialog and so destroyed after it, because the page inside the dialog
    // holds a pointer to it.
    ConsoleRequests requests(road_, image_, TheLinkState(), link_.get());
    QDialog dialog;
    // The page needs a QDialog around it: there push buttons are autoDefault unless told
    // otherwise, and Enter in a line edit would press one. The dialog owns the page and deletes
    // it.
    auto *page = new CWin_Save(&dialog, &requests);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(page);
    dialog.show();
    page->NameEdit()->setText("typed");
    QTest::keyClick(page->NameEdit(), Qt::Key_Return);
    for (int operation : {int(REQ_SAVE_TO_FILE), int(REQ_LOAD_SCENE)})
        EXPECT_EQ(requested(operation), 0) << operation;
    EXPECT_TRUE(boxes.empty());
    // Enter must not close the dialog either.
    EXPECT_TRUE(dialog.isVisible());
}

// The page and the link thread against the simulated processor: what the page raises is what
// the link carries out.
TEST_F(SavePageTest, SavedFileUploadsItsSceneBackIntoTheDevice)
{
    // Shared with the backend, so the test can read and change the device's registers behind the
    // link's back.
    auto processor = std::make_shared<SimulatedProcessor>();
    // Shared with the link, which may outlive this test's locals.
    auto host = std::make_shared<RecordingHost>();
    // Replaces the idle link before the first call of page(), so the page's requests go to this
    // one.
    link_ = std::make_unique<DeviceLink>(image_, TheLinkState(), std::make_unique<SimulatedHidBackend>(processor), host,
                                         std::make_shared<PresetFileStore>(), QuickLinkTiming());
    ASSERT_EQ(link_->Start(), DeviceLink::StartResult::Started);
    // Waits for the connection and for as many arrived registers as there are, so that the image
    // holds the device's values before it is saved.
    ASSERT_TRUE(host->WaitFor([&] { return TheLinkState().linkUp.load() && host->arrived_.size() >= REGISTER_COUNT; }));

    const std::vector<int> &scene = SceneRegisters();
    // The two ends of the scene serve as probes, so an upload that stops short or starts late is
    // noticed.
    const int first = scene.front(), last = scene.back();
    const uint16_t savedFirst = processor->Register(first), savedLast = processor->Register(last);
    page().NameEdit()->setText("device");
    click(CWin_Save::IDC_SAVE_LOCAL);
    const fs::path saved = work_.path() / "device.vxb";
    // The link thread writes the file, so the test waits for the notice, which carries the full
    // path, before it looks for the file.
    EXPECT_EQ(host->WaitForNotice(LinkNotice::SavedToFile), std::optional<std::string>(saved.string()));
    ASSERT_TRUE(fs::exists(saved));

    // Files the upload refuses: another model, a locked one.
    CZB_FileData reader;
    ASSERT_EQ(reader.ReadModeFile(saved), 0);
    std::vector<int32_t> values = reader.Values();
    // Makes the refused files differ from the image, or an upload wrongly carried out would go
    // unnoticed. The mask keeps the value in 16 bits: 65530 + 7 gives 1.
    values[first] = (savedFirst + 7) & 0xFFFF;
    struct Refused {
        const char *name;
        int model;
        uint8_t lock;
        LinkNotice notice;
    } refused[] = {{"other.vxb", 147, 0, LinkNotice::FileOfAnotherModel},
                   {"locked.vxb", 146, 1, LinkNotice::FileLocked}};
    for (const Refused &r : refused) {
        CZB_FileData writer;
        writer.SetModelCode(r.model);
        writer.SetLockFlag(r.lock);
        // The bare name puts the file in the working directory. The span has a fixed size, so the
        // count given must equal kPresetRegisterCount.
        ASSERT_EQ(writer.WriteModeFile(r.name, std::span<const int32_t, kPresetRegisterCount>(values.data(), 1513)), 0);
        // Taken just before the click and compared once the refusal has been reported.
        std::vector<int32_t> before;
        for (int reg : scene)
            before.push_back(image_.GetRegister(reg));
        page().NameEdit()->setText(r.name);
        click(CWin_Save::IDC_UPDATE_EQUIP);
        EXPECT_TRUE(host->WaitForNotice(r.notice)) << r.name;
        // A refused upload changes nothing in the image and leaves nothing to be sent.
        for (size_t i = 0; i < scene.size(); ++i) {
            EXPECT_EQ(image_.GetRegister(scene[i]), before[i]) << r.name << " register " << scene[i];
            EXPECT_FALSE(image_.Slot(scene[i]).writePending.load()) << r.name << " register " << scene[i];
        }
    }

    // Change the device, then upload the saved file, renamed as a file from another system may
    // be: the scene returns, the current mode stays.
    processor->SetRegister(first, (savedFirst + 1) & 0xFFFF);
    // Only the two probes are changed, each by one and wrapped to 16 bits, so 65535 becomes 0 and
    // still differs.
    processor->SetRegister(last, (savedLast + 1) & 0xFFFF);
    // Any mode but the current one will do: 2 becomes 3, and everything else becomes 2.
    const int otherMode = processor->CurrentMode() == 2 ? 3 : 2;
    processor->SetRegister(REG_CURRENT_MODE, otherMode);
    fs::rename(saved, work_.path() / "\xC4\xE3\xBA\xC3.VXB");
    page().Refresh();
    // The list shows the decoded name, so the search uses the same decoding. A missing entry gives
    // -1, which must not reach pick().
    const int row = page().Entries().indexOf(QFile::decodeName("\xC4\xE3\xBA\xC3.VXB"));
    ASSERT_GE(row, 0);
    pick(row);
    click(CWin_Save::IDC_UPDATE_EQUIP);
    // The upload reaches the device some time after the click, so the test waits for both probes
    // to return before it compares the whole scene. The reader still holds the values read before
    // the rename.
    ASSERT_TRUE(host->WaitFor(
        [&] { return processor->Register(first) == savedFirst && processor->Register(last) == savedLast; }));
    for (int reg : scene)
        EXPECT_EQ(processor->Register(reg), reader.Values()[reg]) << reg;
    EXPECT_EQ(processor->CurrentMode(), otherMode);
    // The refusals above reached the host as notices, and none of them became a message box of the
    // page.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(link_->StopLink());
}

TEST(FileDialogFilter, PairsBecomeQtFilterEntries)
{
    // Label and pattern come in pairs, and the closing bars add no entry. Qt takes the pattern
    // from the parentheses, so a label that already has them is kept, while "Presets" gets its
    // pattern added and becomes "Presets (*.vxb)".
    const struct {
        const char *pipes;
        const char *qt;
    } cases[] = {
        {"The default file(*.vxb)|*.vxb|All the files (*.*)|*.*||", "The default file(*.vxb);;All the files (*.*)"},
        {"默认文件(*.vxb)|*.vxb|所有文件 (*.*)|*.*||", "默认文件(*.vxb);;所有文件 (*.*)"},
        {"Presets|*.vxb||", "Presets (*.vxb)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.pipes)), QString::fromUtf8(c.qt)) << c.pipes;
}
