// The update thread against the loopback test server: the cycle, the question, the download,
// the signature check and the hand-over to the replacement script.
#include "HangGuard.h"
#include "TempDir.h"
#include "UpdateTestServer.h"
#include "update/UpdateChecker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Eight different bytes, so a query frame that drops, repeats or swaps one of them no longer
// equals the frame the first test expects.
constexpr ProcessorId kClientId{1, 2, 3, 4, 5, 6, 7, 8};
// The client's release and the release its server offers.
constexpr ReleaseVersion kInstalled{1, 0, 0, 0};
constexpr ReleaseVersion kNewer{1, 1, 0, 0};

// Records every call of the thread; answers the question as told.
class RecordingHost : public UpdateHost, public ProgressSink {
public:
    // Both switches are set by the test's thread and read by the update thread, hence atomic.
    std::atomic<bool> accept{true};
    std::atomic<bool> scriptStarts{true};

    void StartupMessage(const std::string &text) override { note("message " + text); }
    bool AskToUpdate() override
    {
        note("ask");
        return accept;
    }
    ProgressSink &Progress() override { return *this; }
    // Leaves two entries per call, the total first, so a download reads "total 1000", "show",
    // "hide" in the log. Another activity is logged under a different text and so is not counted
    // as "show".
    void Show(ProgressActivity activity, int total) override
    {
        note("total " + std::to_string(total));
        note(activity == ProgressActivity::OnlineUpdate ? "show" : "show another activity");
    }
    // Not recorded, so the exact call lists compared in the tests do not depend on how often
    // progress is reported.
    void SetPosition(int) override {}
    void Hide() override { note("hide"); }
    void CannotReplaceProgram() override { note("cannot replace"); }
    bool StartScript(const fs::path &script, const fs::path &folder) override
    {
        // Locks by itself instead of calling note(), which would lock the same non-recursive mutex
        // again. One lock over all the fields means that a reader who sees the start call also
        // sees its folder and text.
        std::lock_guard lock(mutex_);
        calls_.push_back("start " + script.string());
        startedIn_ = folder;
        // The script is read during the call, so its text stays available whatever happens to the
        // file later.
        scriptText_ = readText(script);
        return scriptStarts;
    }
    void EndProgram() override { note("end program"); }

    // Returns a copy, so a test can walk through the list while the update thread goes on adding
    // to it.
    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Compares whole entries: "show" does not match "show another activity", and a script start,
    // logged with its path, is not found under "start" alone. The lock is taken inside Calls(),
    // not here.
    int Count(const std::string &call) const
    {
        const auto calls = Calls();
        return int(std::count(calls.begin(), calls.end(), call));
    }
    std::string ScriptText() const
    {
        std::lock_guard lock(mutex_);
        return scriptText_;
    }
    fs::path StartedIn() const
    {
        std::lock_guard lock(mutex_);
        return startedIn_;
    }
    // Reads the bytes unchanged. A file that cannot be opened gives an empty string, not an error.
    static std::string readText(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    // Takes the mutex, so it must not be called by code that already holds it.
    void note(std::string call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::string scriptText_;
    fs::path startedIn_;
};

// Polls every 5 ms and tests the condition before the clock, so a condition that already holds
// succeeds whatever the limit. False means that the limit passed first. The steady clock keeps the
// limit right when the system time is changed.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = kHangGuard)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Gives each test its own folders, keys, server and recording host. A test sets the server's
// answer and the host's switches first, then calls start(), waits for a visible effect and checks
// the log and the folders.
class UpdateThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeSigningKeys(publicKey, secretKey));
        // The folder names contain a space, so the paths in the replacement script only work when
        // they are quoted.
        programDir = dir.path() / "program dir";
        work = dir.path() / "work dir";
        fs::create_directories(programDir);
        fs::create_directories(work);
        program = programDir / "mvt330";
        std::ofstream(program) << "old program";
        // Mode 0750 has execute bits, which a file newly created by a stream does not get. Equal
        // permissions on the staged file therefore show that they were carried over.
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        newProgram.assign(5000, 0);
        // The pattern repeats every 251 bytes, out of step with blocks of a power of two: byte 0
        // is 0 but byte 256 is 5. A lost or swapped block would change the content, not just the
        // length.
        for (size_t i = 0; i < newProgram.size(); ++i)
            newProgram[i] = uint8_t(i % 251);
    }

    // Short times keep the tests quick: no pause at the start and a cycle of 50 ms, against 3 s
    // for a reply or a piece of the download. Tests change the returned copy before they pass it
    // to start().
    UpdateConfig config()
    {
        UpdateConfig c;
        c.host = "127.0.0.1";
        c.port = server.Port();
        c.publicKey = publicKey;
        c.version = kInstalled;
        c.identification = kClientId;
        c.workingDirectory = work;
        c.program = program;
        // Not a real process of the test; the number reappears in the name of the staged file and
        // in the script.
        c.processId = 4242;
        c.timing.startPause = 0;
        c.timing.cycle = 50;
        c.timing.queryReply = 3000;
        c.timing.download = 3000;
        return c;
    }
    // Starts the thread with the configuration.
    UpdateChecker &start(UpdateConfig c)
    {
        // Uses whatever host the fixture holds now, so a test that wants a fresh log must replace
        // host before this call. The new checker is built before the assignment destroys the
        // previous one.
        checker = std::make_unique<UpdateChecker>(std::move(c), host);
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns a reference.
        EXPECT_TRUE(checker->Start());
        return *checker;
    }
    bool queriesReach(size_t count)
    {
        return waitUntil([&] { return server.Queries().size() >= count; });
    }
    // Waiting for a second question is how tests learn that the first attempt failed without
    // ending the thread.
    bool askedTimes(int count)
    {
        return waitUntil([&] { return host->Count("ask") >= count; });
    }
    // Directory order is unspecified, so the names are sorted to allow comparison with a fixed
    // list. A missing folder throws.
    std::vector<fs::path> filesIn(const fs::path &folder)
    {
        std::vector<fs::path> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are destroyed in reverse order, so the checker goes first, while the host, the
    // server and this folder still exist.
    TempDir dir;
    fs::path programDir, work, program;
    std::vector<uint8_t> newProgram;
    UpdatePublicKey publicKey{};
    UpdateSecretKey secretKey{};
    UpdateTestServer server;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::unique_ptr<UpdateChecker> checker;
};

} // namespace

TEST_F(UpdateThreadTest, NoUpdateAsksNothingAndQueriesAgainAfterTheCycle)
{
    server.SetAnswer(UpdateTestServer::Answer::NoUpdate, {1, 2});
    UpdateConfig c = config();
    // Long enough to tell a real pause between queries from the ordinary delay of the loopback;
    // three queries give two gaps to measure.
    c.timing.cycle = 300;
    start(c);
    ASSERT_TRUE(queriesReach(3));
    const auto queries = server.Queries();
    EXPECT_EQ(queries[0].bytes, BuildQueryFrame(c.mark, ProgramVersionWord(1, 0), kClientId));
    // Each query follows the previous one's reply after a whole cycle.
    EXPECT_GE(queries[1].when - queries[0].when, 300ms);
    EXPECT_GE(queries[2].when - queries[1].when, 300ms);
    EXPECT_EQ(host->Count("ask"), 0);
    EXPECT_TRUE(server.DownloadRequests().empty());
    // Refusals alone do not end the thread; the state changes to Stopped only through the call
    // below.
    EXPECT_EQ(checker->End(), UpdateEnd::Running);
    EXPECT_TRUE(checker->Stop(2s));
    EXPECT_EQ(checker->End(), UpdateEnd::Stopped);
}

TEST_F(UpdateThreadTest, ReplyLongerThanTheDatagramIsIgnored)
{
    server.SetAnswer(UpdateTestServer::Answer::LengthBeyondBytes, {1, 2});
    start(config());
    // By the third query two rounds are over, so the checks cover replies already dealt with, not
    // one still on its way.
    ASSERT_TRUE(queriesReach(3));
    EXPECT_EQ(host->Count("ask"), 0);
    EXPECT_EQ(checker->End(), UpdateEnd::Running);
}

TEST_F(UpdateThreadTest, ServerNamingThisComputerEndsTheThread)
{
    server.SetAnswer(UpdateTestServer::Answer::OwnIdentification);
    start(config());
    ASSERT_TRUE(waitUntil([&] { return checker->End() != UpdateEnd::Running; }));
    EXPECT_EQ(checker->End(), UpdateEnd::OwnIdentification);
    std::this_thread::sleep_for(300ms); // six cycles' worth
    EXPECT_EQ(server.Queries().size(), 1u);
    // The log is empty, so the thread ended without even asking the user.
    EXPECT_TRUE(host->Calls().empty());
}

TEST_F(UpdateThreadTest, DeclinedQuestionEndsTheThreadWithoutADownload)
{
    host->accept = false;
    server.SetAnswer(UpdateTestServer::Answer::Update, {5, 6, 7});
    server.SetDownload(SignProgram(newProgram, kNewer, secretKey));
    start(config());
    ASSERT_TRUE(waitUntil([&] { return checker->End() != UpdateEnd::Running; }));
    EXPECT_EQ(checker->End(), UpdateEnd::Declined);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server.Queries().size(), 1u);
    EXPECT_TRUE(server.DownloadRequests().empty());
    // The question is the whole log: no progress display was opened for the declined update.
    EXPECT_EQ(host->Calls(), std::vector<std::string>{"ask"});
}

TEST_F(UpdateThreadTest, DownloadCutShortLeavesNoFileAndAsksAgainNextCycle)
{
    server.SetAnswer(UpdateTestServer::Answer::Update, {5, 6, 7});
    // Serves 600 bytes under an announced size of 1000; the announced size is the total that the
    // progress display receives.
    server.SetDownload(std::vector<uint8_t>(600, 0x55), 1000);
    start(config());
    ASSERT_TRUE(askedTimes(2));
    // The second attempt may be under way by now, with a partial file and an open display of its
    // own, so the thread is stopped before files and calls are checked.
    checker->Stop(2s);
    EXPECT_TRUE(filesIn(work).empty());
    EXPECT_EQ(filesIn(programDir), std::vector<fs::path>{"mvt330"});
    const auto requests = server.DownloadRequests();
    ASSERT_GE(requests.size(), 1u);
    // The request hands back the bytes that came with the server's answer, here 5, 6, 7.
    EXPECT_EQ(requests[0], BuildDownloadRequest(config().mark, std::vector<uint8_t>{5, 6, 7}));
    const auto calls = host->Calls();
    // Only the first attempt is compared, since the second adds entries of its own after these
    // four.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              (std::vector<std::string>{"ask", "total 1000", "show", "hide"}));
    EXPECT_EQ(host->Count("show"), host->Count("hide"));
    EXPECT_EQ(host->Count("end program"), 0);
}

TEST_F(UpdateThreadTest, BadSignatureLeavesNothingBehindAndStartsNothing)
{
    auto file = SignProgram(newProgram, kNewer, secretKey);
    // One flipped bit leaves the length as it was, so the download completes and it is the
    // signature check that must refuse it.
    file[100] ^= 0x20;
    server.SetAnswer(UpdateTestServer::Answer::Update, {5});
    server.SetDownload(file);
    start(config());
    ASSERT_TRUE(askedTimes(2)); // the next cycle offers it again
    checker->Stop(2s);
    EXPECT_GE(server.DownloadRequests().size(), 1u);
    EXPECT_TRUE(filesIn(work).empty());
    EXPECT_EQ(filesIn(programDir), std::vector<fs::path>{"mvt330"});
    EXPECT_EQ(RecordingHost::readText(program), "old program");
    // rfind with position 0 looks only at the beginning of the entry, which catches a script start
    // whatever path follows.
    for (const auto &call : host->Calls())
        EXPECT_TRUE(call.rfind("start", 0) != 0 && call != "end program" && call != "cannot replace") << call;
}

// A server may serve any release the publisher ever signed: only one newer than the client's is
// installed, the others are thrown away like a bad signature.
TEST_F(UpdateThreadTest, OlderOrSameReleaseIsNotInstalled)
{
    server.SetAnswer(UpdateTestServer::Answer::Update, {5});
    for (const ReleaseVersion &offered : {ReleaseVersion{0, 9, 9, 9}, kInstalled}) {
        // With the old log, the questions of the first round would satisfy askedTimes(2) at once
        // in the second.
        host = std::make_shared<RecordingHost>();
        server.SetDownload(SignProgram(newProgram, offered, secretKey));
        start(config());
        ASSERT_TRUE(askedTimes(2)); // downloaded, refused, offered again the next cycle
        checker->Stop(2s);
        EXPECT_TRUE(filesIn(work).empty());
        EXPECT_EQ(filesIn(programDir), std::vector<fs::path>{"mvt330"});
        EXPECT_EQ(RecordingHost::readText(program), "old program");
        for (const auto &call : host->Calls())
            EXPECT_TRUE(call.rfind("start", 0) != 0 && call != "end program") << call;
    }
}

TEST_F(UpdateThreadTest, GenuineUpdateIsStagedBesideTheProgramAndTheScriptStarted)
{
    server.SetAnswer(UpdateTestServer::Answer::Update, {5, 6, 7});
    server.SetDownload(SignProgram(newProgram, kNewer, secretKey));
    start(config());
    ASSERT_TRUE(waitUntil([&] { return checker->End() != UpdateEnd::Running; }));
    EXPECT_EQ(checker->End(), UpdateEnd::Restarting);

    const fs::path script = work / kUpdateScriptName;
    // The name is made of a leading dot, the program's own name and the configured process id.
    const fs::path staged = programDir / ".mvt330.update-4242";
    const auto calls = host->Calls();
    ASSERT_GE(calls.size(), 2u);
    // Only the last two entries are checked, because the question and the progress calls come
    // before them. The order matters: the script must be started before the program is told to
    // end.
    EXPECT_EQ(calls[calls.size() - 2], "start " + script.string());
    EXPECT_EQ(calls.back(), "end program");
    EXPECT_EQ(host->StartedIn(), work);
    // The download is gone; the verified program waits beside the old one with its permissions.
    EXPECT_EQ(filesIn(work), std::vector<fs::path>{kUpdateScriptName});
    EXPECT_EQ(filesIn(programDir), (std::vector<fs::path>{".mvt330.update-4242", "mvt330"}));
    const std::string stagedText = RecordingHost::readText(staged);
    // The staged file equals the bare 5000 bytes, so what signing added to the download has been
    // taken off.
    EXPECT_EQ(std::vector<uint8_t>(stagedText.begin(), stagedText.end()), newProgram);
    EXPECT_EQ(fs::status(staged).permissions(), fs::status(program).permissions());
    // The script names the program in the lines that end it and replace it, and starts it again
    // from the working directory.
    const std::string text = host->ScriptText();
    const std::string quotedProgram = "'" + program.string() + "'";
    // The script kills process 4242 only if its /proc entry still points to this program, so a
    // number that has passed to another process is left alone.
    EXPECT_NE(text.find("readlink /proc/4242/exe 2>/dev/null)\" = " + quotedProgram + " ]; then kill -9 4242"),
              std::string::npos)
        << text;
    // The line breaks in the pattern make it match a complete line. The -- keeps a path from being
    // read as an option, and the quotes hold the path with its space together.
    EXPECT_NE(text.find("\nmv -f -- '" + staged.string() + "' " + quotedProgram + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncd -- '" + work.string() + "' && " + quotedProgram + " >/dev/null 2>&1 &\n"),
              std::string::npos)
        << text;
    // The script removes itself, so the working folder is left without it after the replacement.
    EXPECT_NE(text.find("\nrm -f -- '" + script.string() + "'\n"), std::string::npos) << text;
}

TEST_F(UpdateThreadTest, ScriptThatDoesNotStartCleansUpAndTriesAgainNextCycle)
{
    host->scriptStarts = false;
    server.SetAnswer(UpdateTestServer::Answer::Update, {5});
    server.SetDownload(SignProgram(newProgram, kNewer, secretKey));
    start(config());
    ASSERT_TRUE(askedTimes(2));
    checker->Stop(2s);
    EXPECT_EQ(host->Count("end program"), 0);
    EXPECT_TRUE(filesIn(work).empty());
    // The staged copy beside the program must go too, not just the download and the script in the
    // working folder.
    EXPECT_EQ(filesIn(programDir), std::vector<fs::path>{"mvt330"});
}

TEST_F(UpdateThreadTest, ProgramFolderThatRefusesTheUpdateIsReportedOnce)
{
    server.SetAnswer(UpdateTestServer::Answer::Update, {5});
    server.SetDownload(SignProgram(newProgram, kNewer, secretKey));
    UpdateConfig c = config();
    // The working folder is still usable, so the download succeeds and the failure comes only when
    // the program is to be staged.
    c.program = dir.path() / "gone" / "mvt330"; // a folder nobody can write to, root included
    start(c);
    ASSERT_TRUE(waitUntil([&] { return checker->End() != UpdateEnd::Running; }));
    EXPECT_EQ(checker->End(), UpdateEnd::CannotReplace);
    EXPECT_EQ(host->Count("cannot replace"), 1);
    EXPECT_EQ(host->Count("end program"), 0);
    EXPECT_TRUE(filesIn(work).empty());
}

// A working folder that refuses the download: "Update failed!..." once, and no more questions
// until the next start.
TEST_F(UpdateThreadTest, DownloadThatCannotBeWrittenIsReportedOnceAndNotAskedAgain)
{
    server.SetAnswer(UpdateTestServer::Answer::Update, {5});
    server.SetDownload(SignProgram(newProgram, kNewer, secretKey));
    UpdateConfig c = config();
    c.workingDirectory = dir.path() / "gone"; // a folder nobody can write to, root included
    start(c);
    ASSERT_TRUE(waitUntil([&] { return checker->End() != UpdateEnd::Running; }));
    EXPECT_EQ(checker->End(), UpdateEnd::CannotReplace);
    std::this_thread::sleep_for(300ms); // six cycles' worth
    // No "total" or "show" appears, so the failure to write is met before the progress display
    // opens.
    EXPECT_EQ(host->Calls(), (std::vector<std::string>{"ask", "cannot replace"}));
    EXPECT_EQ(server.Queries().size(), 1u);
    EXPECT_EQ(filesIn(programDir), std::vector<fs::path>{"mvt330"});
}

// A server that sends the file a byte now and then, each in time for the wait of a piece, is
// given up at the deadline of the whole download.
TEST_F(UpdateThreadTest, TricklingDownloadIsGivenUpAtTheWholeDeadline)
{
    server.SetAnswer(UpdateTestServer::Answer::Update, {5});
    server.SetDownload(SignProgram(newProgram, kNewer, secretKey));
    server.SetPace(1, 20ms); // 5088 bytes: about 100 s, each byte well within the 3 s wait
    UpdateConfig c = config();
    // At 20 ms a byte only about 15 of the 5088 bytes arrive in this time, so the whole deadline
    // ends the download, not the wait for a piece.
    c.timing.downloadWhole = 300;
    start(c);
    ASSERT_TRUE(askedTimes(2)); // given up, offered again the next cycle
    checker->Stop(2s);
    EXPECT_EQ(host->Count("show"), host->Count("hide"));
    EXPECT_TRUE(filesIn(work).empty());
    EXPECT_EQ(filesIn(programDir), std::vector<fs::path>{"mvt330"});
    EXPECT_EQ(host->Count("end program"), 0);
}

TEST_F(UpdateThreadTest, UnusableSocketLibraryIsReportedAndNothingIsSent)
{
    struct Case {
        SocketLibrary library;
        const char *message;
    };
    for (const Case &c :
         {Case{SocketLibrary::Failed, "message 建立失败!"}, Case{SocketLibrary::WrongVersion, "message 版本错误!"}}) {
        host = std::make_shared<RecordingHost>();
        UpdateConfig cfg = config();
        // Stands in for the start of the socket library, so both failures can be produced on a
        // system where it works.
        cfg.startSocketLibrary = [&c] { return c.library; };
        start(cfg);
        ASSERT_TRUE(waitUntil([&] { return checker->End() != UpdateEnd::Running; }));
        EXPECT_EQ(checker->End(), UpdateEnd::SocketLibrary);
        EXPECT_EQ(host->Calls(), std::vector<std::string>{c.message});
    }
    // Gives a late packet time to arrive, so that a count of zero contacts means something.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.Contacts(), 0);
}

TEST_F(UpdateThreadTest, StopEndsLongWaitsPromptly)
{
    server.SetAnswer(UpdateTestServer::Answer::Silent);
    UpdateConfig c = config();
    c.timing.queryReply = 60000;
    start(c);
    // Once the server has the query, the thread has begun its round and has only the silent server
    // to wait for.
    ASSERT_TRUE(queriesReach(1));
    EXPECT_TRUE(checker->Stop(2s)); // inside the minute's wait for a reply
    EXPECT_EQ(checker->End(), UpdateEnd::Stopped);

    // start() took its configuration by value, so this change reaches only the next checker.
    c.timing.cycle = 60000;
    start(c);
    EXPECT_TRUE(checker->Stop(2s)); // inside the pause before the first query
    // Still the one query of the first checker: the second was stopped before it sent its own.
    EXPECT_EQ(server.Queries().size(), 1u);
}

// A thread busy past the bound (here in a question nobody answers) is let go: the checker can go
// away at once, and what the thread uses lives until it ends.
TEST_F(UpdateThreadTest, ThreadThatMissesTheStopBoundKeepsWhatItUses)
{
    class HeldHost : public RecordingHost {
    public:
        std::mutex gate;
        bool AskToUpdate() override
        {
            // Set before the gate is tried; in the other order the test would wait for a flag that
            // cannot be set while it holds the gate.
            asked = true;
            std::lock_guard hold(gate);
            return false;
        }
        std::atomic<bool> asked{false};
    };
    auto held = std::make_shared<HeldHost>();
    // Locked before the thread starts, so the question is certain to block.
    std::unique_lock closed(held->gate);
    std::weak_ptr<HeldHost> watch = held;
    const HeldHost *asking = held.get(); // alive at least while the gate is closed
    server.SetAnswer(UpdateTestServer::Answer::Update, {5});
    // Built here and not through start(), which would pass the fixture's own host.
    checker = std::make_unique<UpdateChecker>(config(), held);
    // The test gives up its share, so from here on the weak pointer tells whether the checker or
    // its thread still keeps the host alive.
    held.reset();
    ASSERT_TRUE(checker->Start());
    ASSERT_TRUE(waitUntil([&] { return asking->asked.load(); }));
    EXPECT_FALSE(checker->Stop(100ms));
    checker.reset();
    EXPECT_FALSE(watch.expired());
    // The question now returns false, the thread can end, and its release of the host is what the
    // last wait looks for.
    closed.unlock();
    EXPECT_TRUE(waitUntil([&] { return watch.expired(); }));
}
