// The main window's side of the link: calls from the link thread reach the window in order,
// the progress window ends on the newest position, a cancel releases a waiting link thread, and
// only another holder blocks the channel.
#include "RecordingWindow.h"
#include "UnusableRuntime.h"
#include "app/CJinDuTiao.h"
#include "app/MainLinkHost.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"
#include "presets/Language.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs the caller's event loop until another thread sets done. There is no time limit, so a done
// that is never set hangs the test.
void pumpUntil(const std::atomic<bool> &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A message may be posted after the last pass of the loop and before done is seen as true.
    // When done is already true on entry, the loop is skipped and this pass alone delivers
    // everything queued.
    QCoreApplication::processEvents();
}

} // namespace

// The link thread's calls must not wait for the window here: the window's thread is blocked in
// join while all 1513 positions go out. Show, SetPosition and RegisterArrived have to return by
// themselves, and their outcome shows only once pumpUntil runs events.
TEST(MainLinkHost, ProgressFromTheLinkThreadEndsOnTheNewestPosition)
{
    RecordingWindow window;
    CJinDuTiao progress(&window);
    MainLinkHost host(&window, &progress);
    std::atomic<bool> done{false};
    std::thread link([&] {
        host.Progress().Show(ProgressActivity::ReadDeviceData, 1513);
        for (int position = 1; position <= 1513; ++position)
            host.Progress().SetPosition(position);
        host.RegisterArrived(48);
        done = true;
    });
    link.join();
    pumpUntil(done);
    // Show was given 1513 as the total, so the last position is 1513 / 1513 = 100 %. The number is
    // padded to five characters, which gives the two spaces before 100.
    EXPECT_EQ(progress.ShownText(), QStringLiteral("Read Device Data:  100 %"));
    EXPECT_TRUE(progress.isVisible());
    ASSERT_EQ(window.of(WM_USER + 1).size(), 1u);
    EXPECT_EQ(window.of(WM_USER + 1)[0], (Message{WM_USER + 1, 0, 48}));

    host.Progress().Hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(progress.isVisible());
}

TEST(MainLinkHost, ConnectionStateWaitsForTheWindowUnlessCancelled)
{
    RecordingWindow window;
    MainLinkHost host(&window, nullptr);
    std::atomic<bool> done{false};
    std::thread link([&] {
        host.ConnectionState(LinkConnection::Connected);
        done = true;
    });
    // ConnectionState returns only once the window has handled the message, so events must run
    // before the join. Joining first, as the test above does, would leave both threads waiting for
    // each other.
    pumpUntil(done);
    link.join();
    ASSERT_EQ(window.of(WM_USER + 1).size(), 1u);
    EXPECT_EQ(window.of(WM_USER + 1)[0], (Message{WM_USER + 1, 4, 0}));

    // At shutdown the window waits for the link thread without running its event loop.
    done = false;
    std::thread stuck([&] {
        host.ConnectionState(LinkConnection::Searching);
        done = true;
    });
    // This thread runs no events here, so only the cancel can release the other one. It is
    // repeated until done is set because the thread may not have reached its wait at the first
    // call.
    while (!done) {
        CancelLinkMessages();
        std::this_thread::yield();
    }
    stuck.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.of(WM_USER + 1).size(), 1u) << "a cancelled notification is never delivered later";
    // Cancelling is not tied to one host: without this call, link messages of later tests in the
    // same process would stay cancelled.
    ResumeLinkMessages();
}

// Every notice of the link in the words the user reads, English here; an empty caption is the
// window's title.
TEST(MainLinkHost, NoticesInTheirWords)
{
    const int language = CurrentLanguage();
    // The language is shared by the whole process. The checks below use EXPECT, which goes on
    // after a failure, so the line that restores the language is reached.
    SetCurrentLanguage(LANG_ENGLISH);
    struct Row {
        LinkNotice notice;
        std::string detail;
        const char *text, *caption;
    } rows[] = {
        {LinkNotice::ModelWrong, "", "Equipment model is wrong!", ""},
        {LinkNotice::ChannelBlocked, "HID_VID_4084_PID_4357", "HID_VID_4084_PID_4357 Channel is Blocked!", ""},
        {LinkNotice::EncryptedMode, "", "Unable to read encrypted mode!", ""},
        {LinkNotice::ReadFailed, "", "Read Data Failed!", ""},
        {LinkNotice::WifiRouterSet, "", "Set RouteS:OK", "WiFi"},
        {LinkNotice::WifiHotspotSet, "", "Set Hot:OK", "WiFi"},
        {LinkNotice::WifiModeSet, "", "WiFiMode:OK", "WiFi"},
        {LinkNotice::WifiRestored, "", "Restore:OK", "WiFi"},
        {LinkNotice::WifiRestarted, "", "Restart:OK", "WiFi"},
        {LinkNotice::RecallFailed, "", "Invocation pattern of failure!", ""},
        {LinkNotice::StoreSucceeded, "", "Save successfully!", ""},
        {LinkNotice::StoreFailed, "", "Save Failed!", ""},
        {LinkNotice::FileNameMissing, "", "Please enter the file name!", ""},
        {LinkNotice::SavedToFile, "/home/u/device.vxb", "/home/u/device.vxb", "Save successfully!"},
        {LinkNotice::SaveFailed, "", "Save Failed!", ""},
        {LinkNotice::FileNotRead, "", "No files\xe3\x80\x82", ""},
        {LinkNotice::FileLocked, "", "The data has a password .", ""},
        {LinkNotice::FileOfAnotherModel, "", "Wrong file version\xe3\x80\x82", ""},
        {LinkNotice::WriteFailed, "", "Write Data Failed!", ""},
        {LinkNotice::FileOfAnotherVersion, "",
         "The file is damaged or of another version: it does not hold this model's settings.", ""},
        {LinkNotice::DeviceNotOpenable, "/dev/hidraw3",
         "The processor was found but may not be opened. Install the udev rule 70-mvt330.rules and plug the "
         "processor in again; see \"Permission denied\" under \"Troubleshooting\" in the user guide.\n\n"
         "/dev/hidraw3",
         ""},
    };
    for (const Row &row : rows) {
        const NoticeWords words = WordNotice(row.notice, row.detail);
        // The detail has no fixed place: it precedes the words for ChannelBlocked, follows them
        // after a blank line for DeviceNotOpenable, and is the whole text for SavedToFile, whose
        // words move to the caption.
        EXPECT_EQ(words.text, QString::fromUtf8(row.text)) << int(row.notice);
        EXPECT_EQ(words.caption, QString::fromUtf8(row.caption)) << int(row.notice);
    }
    SetCurrentLanguage(language);
}

// The text of every activity of the progress window, English here.
TEST(ProgressPoster, ActivitiesInTheirWords)
{
    const int language = CurrentLanguage();
    SetCurrentLanguage(LANG_ENGLISH);
    const std::pair<ProgressActivity, const char *> rows[] = {
        {ProgressActivity::ReadDeviceData, "Read Device Data:%5.0f %%"},
        {ProgressActivity::UpdateDisplayData, "Update Display Data:%5.0f %%"},
        {ProgressActivity::RecallMode, "Call..."},
        {ProgressActivity::UploadScene, "Update Scene Data:%5.0f %%"},
        {ProgressActivity::OnlineUpdate, "Onling_Update:%5.0f %%"},
    };
    for (const auto &[activity, text] : rows)
        EXPECT_EQ(ProgressText(activity), QString::fromUtf8(text)) << int(activity);
    SetCurrentLanguage(language);
}

TEST(MainLinkHost, ChannelIsBlockedOnlyByAnotherHolder)
{
    const std::string channel = "HID_VID_4084_PID_4357";
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    MainLinkHost host(nullptr, nullptr);
    // This second holder lives in the same process as the host, so the lock has to tell holders
    // apart by object, not by process.
    NamedLock other(QString::fromStdString(channel));
    ASSERT_EQ(other.TryAcquire(), NamedLock::Result::Acquired);
    EXPECT_FALSE(host.TryLockChannel(channel));
    other.Release();
    EXPECT_TRUE(host.TryLockChannel(channel));
    EXPECT_EQ(other.TryAcquire(), NamedLock::Result::Held) << "the host holds the channel now";
    host.UnlockChannel();
    EXPECT_EQ(other.TryAcquire(), NamedLock::Result::Acquired);
    other.Release();

    // A lock that cannot be used at all does not count as blocked: TryLockChannel returns true and
    // the cause goes to standard error. Each round unlocks at its end, so the next one starts with
    // a host that holds nothing.
    for (const UnusableRuntime::Case &c : UnusableRuntime::Cases()) {
        SCOPED_TRACE(c.name);
        UnusableRuntime unusable(c.kind);
        CapturedStderr standardError;
        EXPECT_TRUE(host.TryLockChannel(channel));
        const std::string said = standardError.Text();
        EXPECT_NE(said.find("mvt330: cannot use the channel lock "), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        host.UnlockChannel();
    }
    // The temporary directory is removed when the test ends, so the variable must not go on naming
    // it.
    qunsetenv("XDG_RUNTIME_DIR");
}
