// Frames of the update server, the publisher's signature, the replacement scripts and the
// settings that switch the check on.
#include "TempDir.h"
#include "platform/NewFile.h"
#include "presets/Crc16.h"
#include "presets/IniFile.h"
#include "update/UpdateProtocol.h"
#include "update/UpdateScript.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSignature.h"
#include "update/UpdateThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr FrameMark kMark{'M', 'V'};
constexpr ProcessorId kId{0xC3, 0x06, 0x03, 0x00, 0xFF, 0xFB, 0xEB, 0xBF};

std::vector<uint8_t> readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path &path, std::string_view text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(UpdateFrames, QueryForVersionOneCarriesVersionMarkerAndIdentification)
{
    const auto frame = BuildQueryFrame(kMark, ProgramVersionWord(1, 0), kId);
    ASSERT_EQ(frame.size(), kQueryFrameSize);
    EXPECT_EQ(frame[0], 'M');
    EXPECT_EQ(frame[1], 'V');
    EXPECT_EQ(frame[2], 0);
    EXPECT_EQ(frame[3], 22);
    EXPECT_EQ(frame[4], CMD_UPDATE_QUERY);
    const std::vector<uint8_t> payload(frame.begin() + 5, frame.end() - 2);
    std::vector<uint8_t> expected{0, 0, 1, 0, 0, 0, 0xFA};
    expected.insert(expected.end(), kId.begin(), kId.end());
    EXPECT_EQ(payload, expected);
    const uint16_t crc = Crc16(frame.data(), 20);
    EXPECT_EQ(frame[20], crc >> 8);
    EXPECT_EQ(frame[21], crc & 0xFF);
    EXPECT_EQ(ProgramVersionWord(2, 7), 0x00020007u);
}

TEST(UpdateFrames, ScanFindsWholeFramesOfTheCommandAtEveryOffset)
{
    const std::vector<uint8_t> token{9, 8, 7};
    std::vector<uint8_t> reply{1, 0, 0, 0, 0, 0, 0};
    reply.insert(reply.end(), kId.begin(), kId.end());
    reply.insert(reply.end(), token.begin(), token.end());
    const auto frame = BuildUpdateFrame(kMark, CMD_UPDATE_REPLY, reply);

    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        size_t found;
    };
    std::vector<uint8_t> afterNoise{'M', 'M', 'V', 0xFF};
    afterNoise.insert(afterNoise.end(), frame.begin(), frame.end());
    std::vector<uint8_t> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    std::vector<uint8_t> badCrc = frame;
    badCrc.back() ^= 1;
    std::vector<uint8_t> longer = frame;
    longer[3] += 1; // the length field reaches one byte past the datagram
    std::vector<uint8_t> tooShort = BuildUpdateFrame(kMark, CMD_UPDATE_REPLY, {});
    tooShort[3] = 6; // shorter than mark, length, command and CRC
    const std::vector<Case> cases{
        {"alone", frame, 1},
        {"after noise with a false start", afterNoise, 1},
        {"two in a row", twice, 2},
        {"damaged CRC", badCrc, 0},
        {"length beyond the bytes received", longer, 0},
        {"length below the frame's overhead", tooShort, 0},
        {"another command", BuildUpdateFrame(kMark, CMD_DOWNLOAD_REPLY, reply), 0},
        {"another mark", BuildUpdateFrame({'X', 'Y'}, CMD_UPDATE_REPLY, reply), 0},
    };
    for (const Case &c : cases) {
        const auto frames = FindUpdateFrames(c.bytes, kMark, CMD_UPDATE_REPLY);
        ASSERT_EQ(frames.size(), c.found) << c.what;
        for (const auto found : frames)
            EXPECT_TRUE(std::equal(found.begin(), found.end(), frame.begin(), frame.end())) << c.what;
    }
    // Every cut of the frame is ignored without reading past the bytes.
    for (size_t size = 0; size < frame.size(); ++size)
        EXPECT_TRUE(FindUpdateFrames(std::span(frame.data(), size), kMark, CMD_UPDATE_REPLY).empty()) << size;

    const auto decoded = DecodeQueryReply(frame);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->updateAvailable);
    EXPECT_EQ(decoded->identification, kId);
    EXPECT_EQ(decoded->token, token);
    // A valid frame too short for its identification is not a reply.
    EXPECT_FALSE(DecodeQueryReply(BuildUpdateFrame(kMark, CMD_UPDATE_REPLY, std::vector<uint8_t>(14))));
    EXPECT_TRUE(DecodeQueryReply(BuildUpdateFrame(kMark, CMD_UPDATE_REPLY, std::vector<uint8_t>(15))));
}

TEST(UpdateFrames, DownloadRequestAndReply)
{
    const std::vector<uint8_t> token{0xAB, 0xCD};
    const auto request = BuildDownloadRequest(kMark, token);
    EXPECT_EQ(request, BuildUpdateFrame(kMark, CMD_DOWNLOAD_REQUEST, std::vector<uint8_t>{0, 0xAB, 0xCD}));
    EXPECT_EQ(BuildDownloadRequest(kMark, {}).size(), 8u);

    struct Case {
        std::vector<uint8_t> payload;
        std::optional<uint64_t> size;
    };
    const std::vector<Case> cases{
        {{0, 0, 0, 0, 0x03, 0xE8}, 1000},
        {{0, 0x00, 0x40, 0x00, 0x00, 0x00}, uint64_t(1) << 30},
        {{0, 0x00, 0x40, 0x00, 0x00, 0x01}, std::nullopt}, // larger than any program
        {{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, std::nullopt},
        {{0, 0, 0, 0, 0x03}, std::nullopt}, // too short for the size
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeDownloadSize(BuildUpdateFrame(kMark, CMD_DOWNLOAD_REPLY, c.payload)), c.size);
}

TEST(UpdateSignatureTest, OnlyTheUntouchedFileUnderThePublishersKeyIsVerified)
{
    UpdatePublicKey publicKey, otherPublic;
    UpdateSecretKey secretKey, otherSecret;
    ASSERT_TRUE(MakeSigningKeys(publicKey, secretKey));
    ASSERT_TRUE(MakeSigningKeys(otherPublic, otherSecret));
    std::vector<uint8_t> program(200000);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = uint8_t(i * 31 + 7);
    const auto signedFile = SignProgram(program, secretKey);
    ASSERT_EQ(signedFile.size(), program.size() + kSignatureTrailerSize);

    TempDir dir;
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const UpdatePublicKey *key;
        SignedFile result;
    };
    auto changed = [&](size_t at) {
        auto bytes = signedFile;
        bytes[at] ^= 0x01;
        return bytes;
    };
    auto withExtraByte = signedFile;
    withExtraByte.push_back(0);
    std::vector<uint8_t> trailerAlone(signedFile.end() - 80, signedFile.end());
    const std::vector<Case> cases{
        {"genuine", signedFile, &publicKey, SignedFile::Verified},
        {"another publisher's key", signedFile, &otherPublic, SignedFile::BadSignature},
        {"a program byte changed", changed(12345), &publicKey, SignedFile::BadSignature},
        {"a signature byte changed", changed(program.size() + 3), &publicKey, SignedFile::BadSignature},
        {"the length field changed", changed(program.size() + 64), &publicKey, SignedFile::NoTrailer},
        {"a byte appended", withExtraByte, &publicKey, SignedFile::NoTrailer},
        {"the trailer cut", std::vector<uint8_t>(signedFile.begin(), signedFile.end() - 1), &publicKey,
         SignedFile::NoTrailer},
        {"the trailer without its program", trailerAlone, &publicKey, SignedFile::NoTrailer},
        {"an empty file", {}, &publicKey, SignedFile::NoTrailer},
        {"a signed empty program", SignProgram({}, secretKey), &publicKey, SignedFile::Verified},
    };
    for (const Case &c : cases) {
        const fs::path file = dir.path() / "download";
        const fs::path copy = dir.path() / "copy";
        fs::remove(file);
        fs::remove(copy);
        ASSERT_EQ(WriteNewFile(file, c.bytes), NewFileResult::Written);
        NewFileWriter writer;
        ASSERT_TRUE(writer.Create(copy));
        EXPECT_EQ(VerifySignedProgram(file, *c.key, &writer), c.result) << c.what;
        if (c.result == SignedFile::Verified) {
            ASSERT_TRUE(writer.Finish());
            EXPECT_EQ(readFile(copy), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end() - 80)) << c.what;
        }
    }
    EXPECT_EQ(VerifySignedProgram(dir.path() / "missing", publicKey), SignedFile::Unreadable);
}

TEST(UpdateSignatureTest, PublicKeyText)
{
    UpdatePublicKey key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i * 8 + 1);
    const std::string text = PublicKeyHex(key);
    EXPECT_EQ(text.substr(0, 6), "010911");
    EXPECT_EQ(ParsePublicKeyHex(text), key);
    std::string upper = text;
    for (char &c : upper)
        c = char(std::toupper(c));
    EXPECT_EQ(ParsePublicKeyHex(" " + upper + "\t"), key);
    for (const std::string &bad :
         {std::string(), text.substr(1), text + "0", text.substr(1) + "g", "0x" + text.substr(2)})
        EXPECT_FALSE(ParsePublicKeyHex(bad)) << bad;
}

TEST(UpdateScripts, WindowsBatchIsTheTextTheWindowsBuildWrites)
{
    const std::string batch = WindowsUpdateBatch("MVT330.exe", "C:\\Tools\\MVT330.exe");
    EXPECT_EQ(batch, "ping 1 -n 1 -w 300 2>nul 1>nul \r\n"
                     "taskkill /f /im MVT330.exe\r\n"
                     "del MVT330.exe\r\n"
                     "ping 1 -n 1 -w 100 2>nul 1>nul \r\n"
                     "ren ServerUpDataxsxsxs.exe MVT330.exe\r\n"
                     "ping 1 -n 1 -w 100 2>nul 1>nul \r\n"
                     "if not exist \"C:\\Tools\\MVT330.exe\" (ren ServerUpDataxsxsxs.exe MVT330.exe )\r\n"
                     "start \"\" \"C:\\Tools\\MVT330.exe\"\r\n"
                     "del UpDown.bat ");
}

TEST(UpdateScripts, ShellQuotingKeepsEveryCharacter)
{
    for (const std::string text : {"plain", "two words", "it's", "$(touch x) `y` ;|&<>*?~\\\"", "line\nbreak", ""}) {
        // echo through a real shell and compare
        TempDir dir;
        const fs::path out = dir.path() / "out";
        const std::string command = "printf %s " + ShellQuote(text) + " > " + ShellQuote(out.string());
        ASSERT_EQ(std::system(command.c_str()), 0) << text;
        const auto bytes = readFile(out);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
        EXPECT_FALSE(fs::exists(dir.path() / "x"));
    }
}

// The script runs for real in folders whose names hold spaces, quotes and shell syntax: it ends
// the running program, puts the staged one in its place, starts it from the working directory
// and deletes itself.
TEST(UpdateScripts, PosixScriptReplacesTheRunningProgramAndStartsIt)
{
    TempDir dir;
    const fs::path programDir = dir.path() / "it's $(touch pwned) prog;dir";
    const fs::path work = dir.path() / "work `touch pwned` \"dir\"";
    fs::create_directories(programDir);
    fs::create_directories(work);
    const fs::path program = programDir / "my console";
    const fs::path staged = programDir / ".my console.update-1";
    // The running "program" is a copy of sleep, so that it runs from its own file.
    fs::copy_file("/bin/sleep", program);
    writeFile(staged, "#!/bin/sh\necho started > started-here\n");
    fs::permissions(staged, fs::perms::owner_all);
    const pid_t running = fork();
    if (running == 0) {
        execl(program.c_str(), "my console", "30", static_cast<char *>(nullptr));
        _exit(127);
    }
    ASSERT_GT(running, 0);
    // Wait until the child runs the program's file, not still the test binary.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::read_symlink("/proc/" + std::to_string(running) + "/exe") != program &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    UpdateScriptPlan plan{program, staged, work, work / kUpdateScriptName, long(running)};
    writeFile(plan.script, PosixUpdateScript(plan));
    const std::string command = "/bin/sh " + ShellQuote(plan.script.string());
    ASSERT_EQ(std::system(command.c_str()), 0);

    int status = 0;
    ASSERT_EQ(waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_FALSE(fs::exists(plan.script));
    const auto replaced = readFile(program);
    EXPECT_EQ(std::string(replaced.begin(), replaced.end()), "#!/bin/sh\necho started > started-here\n");
    while (!fs::exists(work / "started-here") && std::chrono::steady_clock::now() < until + std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(work / "started-here"));
    for (const auto &entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename(), "pwned") << entry.path();
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(UpdateSettingsTest, HostMarkAndKeyComeFromTheSettingsFile)
{
    TempDir work, store;
    const std::string key(64, 'a');
    // Nothing configured: the check stays off.
    UpdateConfig config;
    EXPECT_EQ(ApplyUpdateSettings(ReadUpdateSettings(work.path(), store.path()), config), UpdateSetup::NoHost);

    ASSERT_TRUE(WriteProfileString(work.path() / "Language.ini", "CP950", "Language", "2"));
    ASSERT_TRUE(WriteProfileString(work.path() / "Language.ini", "Update", "Host", "updates.example"));
    ASSERT_TRUE(WriteProfileString(store.path() / "Language.ini", "Update", "PublicKey", key));
    UpdateSettings settings = ReadUpdateSettings(work.path(), store.path());
    EXPECT_EQ(settings.host, "updates.example");
    EXPECT_EQ(settings.frameMark, "MV");
    EXPECT_EQ(settings.publicKey, key); // from the store directory's copy
    EXPECT_EQ(ApplyUpdateSettings(settings, config), UpdateSetup::Ready);
    EXPECT_EQ(config.host, "updates.example");
    EXPECT_EQ(config.publicKey, ParsePublicKeyHex(key));

    struct Case {
        const char *mark, *key;
        UpdateSetup result;
    };
    for (const Case &c :
         {Case{"ZQ", key.c_str(), UpdateSetup::Ready}, Case{"Z", key.c_str(), UpdateSetup::BadFrameMark},
          Case{"Z1", key.c_str(), UpdateSetup::BadFrameMark}, Case{"ZQ", "", UpdateSetup::BadPublicKey},
          Case{"ZQ", "abc", UpdateSetup::BadPublicKey}}) {
        settings.frameMark = c.mark;
        settings.publicKey = c.key;
        EXPECT_EQ(ApplyUpdateSettings(settings, config), c.result) << c.mark << " " << c.key;
    }
    EXPECT_EQ(config.mark, (FrameMark{'Z', 'Q'}));
}
