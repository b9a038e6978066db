/*
 * Asks an update server by UDP for a newer program and, when the user agrees, fetches it by TCP
 * into the working directory. The file is then checked and copied beside the running program, and
 * a script is started to do the replacement while this process ends. Control runs on one detached
 * thread from run through cycle and download to install, and each step tells its caller whether to
 * go on, wait for the next cycle or end. The checker and the thread share one Core, which lets the
 * thread outlive the checker. ApplyUpdateSettings fills the configuration beforehand.
 */
#include "update/UpdateChecker.h"

#include "platform/NewFile.h"
#include "update/UpdateScript.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// The config is filled step by step, so a result other than Ready leaves it partly set: NoKey, for
// example, has stored the host but neither key nor mark.
UpdateSetup ApplyUpdateSettings(const UpdateSettings &settings, const std::optional<UpdatePublicKey> &key,
                                UpdateConfig &config)
{
    config.host = settings.host;
    if (config.host.empty())
        return UpdateSetup::NoHost;
    if (!key)
        return UpdateSetup::NoKey;
    config.publicKey = *key;
    const auto mark = ParseFrameMark(settings.frameMark);
    if (!mark)
        return UpdateSetup::BadFrameMark;
    config.mark = *mark;
    return UpdateSetup::Ready;
}

// Owned jointly by the checker and its thread. The mutex guards started and finished; stop and end
// are atomic because the socket waits and End read them without the lock. The config is not
// changed once the thread runs.
struct UpdateChecker::Core {
    UpdateConfig config;
    std::shared_ptr<UpdateHost> host;
    std::atomic<bool> stop{false};
    std::atomic<UpdateEnd> end{UpdateEnd::Running};
    // The pauses between cycles and the end of the thread are waited on here.
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    bool finished = false;

    void run();
    // Waits, or returns false at once when the thread is asked to stop.
    bool pause(int ms);
    // One cycle: false when the thread ends.
    bool cycle();

    enum class Download { LookOn, NextCycle, EndThread };
    Download download(const NetAddress &server, const std::vector<uint8_t> &token);
    Download install(const fs::path &downloaded);
    void finish(UpdateEnd why);
};

bool UpdateChecker::Core::pause(int ms)
{
    std::unique_lock lock(mutex);
    // wait_for returns the predicate's value, so the result is negated: true means the time passed
    // without a stop. A negative time counts as 0.
    return !wake.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [this] { return stop.load(); });
}

void UpdateChecker::Core::finish(UpdateEnd why)
{
    UpdateEnd running = UpdateEnd::Running;
    // The first reason recorded wins, since the exchange succeeds only while end is still Running.
    // The Stopped at the end of run therefore cannot replace an earlier Declined.
    end.compare_exchange_strong(running, why);
}

void UpdateChecker::Core::run()
{
    // An empty function counts as a library that is ready.
    switch (config.startSocketLibrary ? config.startSocketLibrary() : SocketLibrary::Ready) {
    case SocketLibrary::Failed:
        host->StartupMessage("建立失败!");
        return finish(UpdateEnd::SocketLibrary);
    case SocketLibrary::WrongVersion:
        host->StartupMessage("版本错误!");
        return finish(UpdateEnd::SocketLibrary);
    case SocketLibrary::Ready:
        break;
    }
    bool going = pause(config.timing.startPause);
    // The pause comes before each cycle, so a cycle that fails at once cannot turn into a busy
    // loop. With the default times the first query goes out after about 10 seconds.
    while (going && pause(config.timing.cycle))
        going = cycle();
    // Every other end has been recorded where it happened.
    finish(UpdateEnd::Stopped);
}

bool UpdateChecker::Core::cycle()
{
    const auto server = ResolveHostName(config.host, config.port);
    if (!server)
        return pause(config.timing.resolveRetry);
    NetSocket udp = NetSocket::OpenUdp(*server);
    const uint32_t version = ProgramVersionWord(config.version[0], config.version[1]);
    if (!udp.Valid() || !udp.Send(BuildQueryFrame(config.mark, version, config.identification)))
        return true;
    // Only a stop ends the thread here. A timeout or a socket error just waits for the next cycle.
    switch (udp.WaitReadable(config.timing.queryReply, &stop)) {
    case WaitResult::Ready:
        break;
    case WaitResult::Cancelled:
        return false;
    default:
        return true;
    }
    std::vector<uint8_t> received(kUpdateReceiveSize);
    const long count = udp.Receive(received.data(), received.size());
    if (count <= 0)
        return true;
    received.resize(size_t(count));

    // One datagram may hold several frames; those that do not decode or that offer no update are
    // passed over.
    for (const auto frame : FindUpdateFrames(received, config.mark, CMD_UPDATE_REPLY)) {
        const auto reply = DecodeQueryReply(frame);
        if (!reply)
            continue;
        if (reply->identification == config.identification) {
            finish(UpdateEnd::OwnIdentification);
            return false;
        }
        if (!reply->updateAvailable)
            continue;
        // The host also answers false when the program is shutting down. With stop set, nothing is
        // recorded here and run records Stopped instead of Declined.
        if (!host->AskToUpdate()) {
            if (!stop)
                finish(UpdateEnd::Declined);
            return false;
        }
        switch (download(*server, reply->token)) {
        case Download::LookOn:
            continue;
        case Download::NextCycle:
            return !stop;
        case Download::EndThread:
            return false;
        }
    }
    return true;
}

// Failures before the target file is touched return LookOn, so the next frame of the same datagram
// can still be tried. Once the file has been created, a failure discards it and returns NextCycle.
UpdateChecker::Core::Download UpdateChecker::Core::download(const NetAddress &server, const std::vector<uint8_t> &token)
{
    NetSocket tcp = NetSocket::ConnectTcp(server, config.timing.download, &stop);
    if (!tcp.Valid() || !tcp.Send(BuildDownloadRequest(config.mark, token)))
        return Download::LookOn;
    if (tcp.WaitReadable(config.timing.download, &stop) != WaitResult::Ready)
        return Download::LookOn;
    std::vector<uint8_t> buffer(kUpdateReceiveSize);
    const long first = tcp.Receive(buffer.data(), buffer.size());
    if (first <= 0)
        return Download::LookOn;
    const std::span<const uint8_t> received(buffer.data(), size_t(first));
    const auto frames = FindUpdateFrames(received, config.mark, CMD_DOWNLOAD_REPLY);
    if (frames.empty())
        return Download::LookOn;
    const auto announced = DecodeDownloadSize(frames.front());
    if (!announced)
        return Download::LookOn;
    const uint64_t size = *announced;
    // Fixed once for the whole file, while the download time applies afresh to each wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(config.timing.downloadWhole);

    const fs::path target = config.workingDirectory / kDownloadFileName;
    std::error_code error;
    // The result is ignored, because Create below decides whether the file can be written.
    fs::remove(target, error); // a leftover of an earlier run
    NewFileWriter file;
    if (!file.Create(target)) {
        // Asking again every cycle would ask in vain: say so once and stop until the next start.
        host->CannotReplaceProgram();
        finish(UpdateEnd::CannotReplace);
        return Download::EndThread;
    }
    ProgressSink &progress = host->Progress();
    progress.Show(ProgressActivity::OnlineUpdate, int(uint32_t(size)));
    auto giveUp = [&progress](NewFileWriter &file) {
        file.Abandon();
        progress.Hide();
        return Download::NextCycle;
    };
    // The file's first bytes may have come in the same piece as the reply frame.
    const size_t frameEnd = size_t(frames.front().data() - received.data()) + frames.front().size();
    uint64_t done = std::min<uint64_t>(size, received.size() - frameEnd);
    if (!file.Append(received.subspan(frameEnd, size_t(done))))
        return giveUp(file);
    progress.SetPosition(int(uint32_t(done)));
    while (done < size) {
        // Each wait is bounded by the piece limit and by the time left: with 5000 ms to the
        // deadline it lasts at most 5000 ms, not the default 30000.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 ||
            tcp.WaitReadable(int(std::min<long long>(config.timing.download, left)), &stop) != WaitResult::Ready)
            return giveUp(file);
        const long count = tcp.Receive(buffer.data(), buffer.size());
        // Zero means the server closed the connection before the announced size arrived, so the
        // partial file is dropped.
        if (count <= 0)
            return giveUp(file);
        // Bytes beyond the announced size are not written.
        const size_t take = size_t(std::min<uint64_t>(uint64_t(count), size - done));
        if (!file.Append(std::span<const uint8_t>(buffer.data(), take)))
            return giveUp(file);
        done += take;
        progress.SetPosition(int(uint32_t(done)));
    }
    progress.SetPosition(int(uint32_t(size)));
    tcp.Close();
    const bool stored = file.Finish();
    // Hidden before install, which may show a message of its own or end the program.
    progress.Hide();
    if (!stored)
        return Download::NextCycle;
    return install(target);
}

// Checks the signature while copying the program beside the running one, writes the script
// and starts it. The download is deleted on every path.
UpdateChecker::Core::Download UpdateChecker::Core::install(const fs::path &downloaded)
{
    std::error_code error;
    auto removeDownload = [&] { fs::remove(downloaded, error); };

    const fs::path program = config.program;
    fs::path staged = program;
    std::string stagedName = ".";
    stagedName += program.filename().string();
    stagedName += ".update-" + std::to_string(config.processId);
    // The copy stays in the program's own folder: "tool" in process 4321 is staged as
    // ".tool.update-4321".
    staged.replace_filename(stagedName);
    NewFileWriter copy;
    fs::remove(staged, error);
    if (program.empty() || !program.has_filename() || !copy.Create(staged)) {
        // The program's folder refuses a new file: say so only for a genuine update.
        const bool genuine = VerifySignedProgram(downloaded, config.publicKey, config.version) == SignedFile::Verified;
        removeDownload();
        if (!genuine)
            return Download::NextCycle;
        host->CannotReplaceProgram();
        finish(UpdateEnd::CannotReplace);
        return Download::EndThread;
    }
    // Copying during the check means the staged file comes from the same pass as the verified
    // bytes, and the download is not needed afterwards.
    const SignedFile checked = VerifySignedProgram(downloaded, config.publicKey, config.version, &copy);
    removeDownload();
    if (checked != SignedFile::Verified) {
        copy.Abandon();
        return Download::NextCycle;
    }
    // The new program keeps the old one's permissions (and so stays executable), set on the
    // open file: whatever the name may meanwhile stand for is not touched.
    const fs::perms mode = fs::status(program, error).permissions();
    // When the old mode cannot be read, the copy keeps the permissions it was created with.
    if (!error && mode != fs::perms::unknown)
        copy.SetPermissions(mode);
    // The staged file must be complete before a script that refers to it exists.
    if (!copy.Finish())
        return Download::NextCycle;

    const fs::path script = config.workingDirectory / kUpdateScriptName;
    UpdateScriptPlan plan;
    plan.program = program;
    plan.staged = staged;
    plan.workingDirectory = config.workingDirectory;
    plan.script = script;
    plan.processId = config.processId;
    const std::string text = PosixUpdateScript(plan);
    fs::remove(script, error);
    // The script is started only if it was written in full. On either failure both the script and
    // the staged program are removed, so the next cycle begins afresh.
    if (WriteNewFile(script, std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size())) !=
            NewFileResult::Written ||
        !host->StartScript(script, config.workingDirectory)) {
        fs::remove(script, error);
        fs::remove(staged, error);
        return Download::NextCycle;
    }
    // Recorded first, because EndProgram normally does not return.
    finish(UpdateEnd::Restarting);
    host->EndProgram();
    return Download::EndThread;
}

UpdateChecker::UpdateChecker(UpdateConfig config, std::shared_ptr<UpdateHost> host) : core_(std::make_shared<Core>())
{
    core_->config = std::move(config);
    core_->host = std::move(host);
}

// With stop already set the bound is 0, so a busy thread does not hold up the shutdown a second
// time.
UpdateChecker::~UpdateChecker()
{
    // A stop asked for earlier has had its wait already.
    Stop(std::chrono::milliseconds(core_->stop ? 0 : 2000));
}

bool UpdateChecker::Start()
{
    // The thread captures this copy of the pointer and not the checker, so Core lives until both
    // have let go of it.
    std::shared_ptr<Core> core = core_;
    {
        std::lock_guard lock(core->mutex);
        if (core->started)
            return false;
        core->started = true;
    }
    try {
        std::thread([core] {
            core->run();
            // Set under the lock once run has returned, so a waiting Stop cannot miss the change.
            std::lock_guard lock(core->mutex);
            core->finished = true;
            core->wake.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        std::lock_guard lock(core->mutex);
        // Marks the end of a thread that never ran, so Stop returns at once. started stays true,
        // so a second Start is refused.
        core->finished = true;
        return false;
    }
    return true;
}

bool UpdateChecker::Stop(std::chrono::milliseconds bound)
{
    std::unique_lock lock(core_->mutex);
    // Set under the mutex: otherwise pause could test the flag, miss the notification and sleep
    // out its full time.
    core_->stop = true;
    core_->wake.notify_all();
    // True at once if Start was never called. When the bound runs out it returns false and the
    // thread goes on until it next notices stop.
    return core_->wake.wait_for(lock, bound, [this] { return core_->finished || !core_->started; });
}

UpdateEnd UpdateChecker::End() const
{
    return core_->end.load();
}
