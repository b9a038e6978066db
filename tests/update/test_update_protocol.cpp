// Frames of the update server, the publisher's signature, the replacement scripts and the
// settings that switch the check on.
#include "HangGuard.h"
#include "TempDir.h"
#include "common/Crc16.h"
#include "platform/NewFile.h"
#include "presets/IniFile.h"
#include "update/UpdateBuild.h"
#include "update/UpdateChecker.h"
#include "update/UpdateProtocol.h"
#include "update/UpdateScript.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSignature.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <sodium.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr FrameMark kMark{'M', 'V'};
constexpr ProcessorId kId{0xC3, 0x06, 0x03, 0x00, 0xFF, 0xFB, 0xEB, 0xBF};

// The stream is read byte for byte, white space included. A file that cannot be opened gives an
// empty vector, the same as an empty file.
std::vector<uint8_t> readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path &path, std::string_view text)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next one runs.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// The 22 bytes are two of mark, two of length, one of command, fifteen of payload and two of CRC.
// The length field counts the whole frame, its own bytes and the CRC included.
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
    // Version 1.0 makes the word 0x00010000, whose one set byte is third in the payload, frame
    // byte 7. The identification starts at payload byte 7, frame byte 12.
    std::vector<uint8_t> expected{0, 0, 1, 0, 0, 0, 0xFA};
    expected.insert(expected.end(), kId.begin(), kId.end());
    EXPECT_EQ(payload, expected);
    // The CRC covers everything before itself, bytes 0 to 19, and is stored high byte first.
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
    // The first M is followed by another M, not by V. The second M starts a true mark, but its
    // length reads 0xFF and the M of the real frame, 0xFF4D or 65357 bytes. The scan has to step
    // past that claim instead of giving up or skipping so far.
    std::vector<uint8_t> afterNoise{'M', 'M', 'V', 0xFF};
    afterNoise.insert(afterNoise.end(), frame.begin(), frame.end());
    std::vector<uint8_t> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    std::vector<uint8_t> badCrc = frame;
    // One flipped bit in the CRC is enough; mark, length and command still fit.
    badCrc.back() ^= 1;
    const std::vector<Case> cases{
        {"alone", frame, 1},
        {"after noise with a false start", afterNoise, 1},
        {"two in a row", twice, 2},
        {"damaged CRC", badCrc, 0},
        {"another command", BuildUpdateFrame(kMark, CMD_DOWNLOAD_REPLY, reply), 0},
        {"another mark", BuildUpdateFrame({'X', 'Y'}, CMD_UPDATE_REPLY, reply), 0},
    };
    // The frames found are compared with the original as well as counted, so a frame found at a
    // wrong offset or with a wrong length fails too. Both copies in the doubled buffer equal the
    // same original.
    for (const Case &c : cases) {
        const auto frames = FindUpdateFrames(c.bytes, kMark, CMD_UPDATE_REPLY);
        ASSERT_EQ(frames.size(), c.found) << c.what;
        for (const auto found : frames)
            EXPECT_TRUE(std::equal(found.begin(), found.end(), frame.begin(), frame.end())) << c.what;
    }
    // A length beyond the bytes received: every cut of the frame is ignored, although the bytes
    // it claims lie right behind the cut and its CRC holds for them.
    for (size_t size = 0; size < frame.size(); ++size)
        EXPECT_TRUE(FindUpdateFrames(std::span(frame.data(), size), kMark, CMD_UPDATE_REPLY).empty()) << size;
    // A length below mark, length, command and CRC: 6 bytes whose CRC holds for those 6 and whose
    // byte 4 (a CRC byte as well) is the command looked for, so that only the length refuses it.
    std::vector<uint8_t> tooShort{'M', 'V', 0, 6};
    const uint16_t shortCrc = Crc16(tooShort.data(), tooShort.size());
    // The CRC becomes bytes 4 and 5. The extra zero makes the buffer seven bytes long, the size of
    // the smallest whole frame (2 + 2 + 1 + 2), so the refusal cannot come from a buffer that is
    // too small for one.
    tooShort.insert(tooShort.end(), {uint8_t(shortCrc >> 8), uint8_t(shortCrc), 0});
    EXPECT_TRUE(FindUpdateFrames(tooShort, kMark, tooShort[4]).empty());

    const auto decoded = DecodeQueryReply(frame);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->updateAvailable);
    EXPECT_EQ(decoded->identification, kId);
    EXPECT_EQ(decoded->token, token);
    // A valid frame too short for its identification is not a reply.
    EXPECT_FALSE(DecodeQueryReply(BuildUpdateFrame(kMark, CMD_UPDATE_REPLY, std::vector<uint8_t>(14))));
    // Seven bytes and the eight of the identification make 15, so this reply is complete with an
    // empty token; the 14 above lack the last identification byte.
    EXPECT_TRUE(DecodeQueryReply(BuildUpdateFrame(kMark, CMD_UPDATE_REPLY, std::vector<uint8_t>(15))));
}

TEST(UpdateFrames, DownloadRequestAndReply)
{
    const std::vector<uint8_t> token{0xAB, 0xCD};
    // A zero byte goes before the token, so an empty token still gives a payload of one byte and a
    // frame of 5 + 1 + 2 = 8.
    const auto request = BuildDownloadRequest(kMark, token);
    EXPECT_EQ(request, BuildUpdateFrame(kMark, CMD_DOWNLOAD_REQUEST, std::vector<uint8_t>{0, 0xAB, 0xCD}));
    EXPECT_EQ(BuildDownloadRequest(kMark, {}).size(), 8u);

    struct Case {
        std::vector<uint8_t> payload;
        std::optional<uint64_t> size;
    };
    // The size is the five bytes after the spare one, highest first: 0x03E8 is 1000. The limit is
    // inclusive: 0x10000000 is 256 MiB and is accepted, one byte more is refused. The last of the
    // larger sizes sets all 40 bits, so the upper byte has to be read as well.
    const std::vector<Case> cases{
        {{0, 0, 0, 0, 0x03, 0xE8}, 1000},
        {{0, 0x00, 0x10, 0x00, 0x00, 0x00}, uint64_t(256) << 20},
        {{0, 0x00, 0x10, 0x00, 0x00, 0x01}, std::nullopt}, // larger than any program
        {{0, 0x00, 0x40, 0x00, 0x00, 0x00}, std::nullopt},
        {{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, std::nullopt},
        {{0, 0, 0, 0, 0x03}, std::nullopt}, // too short for the size
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeDownloadSize(BuildUpdateFrame(kMark, CMD_DOWNLOAD_REPLY, c.payload)), c.size);
}

namespace {
// A file signed in the earlier trailer form: program, signature, length and "MVTSIG01", with no
// version, signed as the publisher did then.
std::vector<uint8_t> signedInEarlierForm(std::span<const uint8_t> program, const UpdateSecretKey &secretKey)
{
    // The length is written lowest byte first: a program of 1000 bytes gives 0xE8, 0x03 and six
    // zeros.
    std::vector<uint8_t> tail(8);
    for (size_t i = 0; i < 8; ++i)
        tail[i] = uint8_t(uint64_t(program.size()) >> (8 * i));
    tail.insert(tail.end(), {'M', 'V', 'T', 'S', 'I', 'G', '0', '1'});
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, program.data(), program.size());
    // The tail is signed along with the program, so the signature itself is sound and covers the
    // length and the marker. A refusal of this file therefore comes from its form, not from a bad
    // signature.
    crypto_sign_update(&state, tail.data(), tail.size());
    std::vector<uint8_t> file(program.begin(), program.end());
    // Makes room for the 64 signature bytes between program and tail. The order in the file
    // differs from the order signed, since a signature cannot cover itself.
    file.resize(program.size() + crypto_sign_BYTES);
    crypto_sign_final_create(&state, file.data() + program.size(), nullptr, secretKey.data());
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}
} // namespace

TEST(UpdateSignatureTest, OnlyAnUntouchedNewerReleaseUnderThePublishersKeyIsVerified)
{
    UpdatePublicKey publicKey, otherPublic;
    UpdateSecretKey secretKey, otherSecret;
    ASSERT_TRUE(MakeSigningKeys(publicKey, secretKey));
    ASSERT_TRUE(MakeSigningKeys(otherPublic, otherSecret));
    std::vector<uint8_t> program(200000);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = uint8_t(i * 31 + 7);
    const ReleaseVersion installed{1, 4, 2, 0};
    const ReleaseVersion newer{1, 4, 2, 1};
    const auto signedFile = SignProgram(program, newer, secretKey);
    ASSERT_EQ(signedFile.size(), program.size() + kSignatureTrailerSize);
    // Offsets from here: the signature takes bytes 0 to 63, the version starts at 64 and the
    // length at 72.
    const size_t trailer = program.size();

    TempDir dir;
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const UpdatePublicKey *key;
        SignedFile result;
    };
    // Works on a copy, so signedFile stays genuine for the other cases. By default the lowest bit
    // of the byte is flipped.
    auto changed = [&](size_t at, uint8_t bits = 0x01) {
        auto bytes = signedFile;
        bytes[at] ^= bits;
        return bytes;
    };
    auto withExtraByte = signedFile;
    withExtraByte.push_back(0);
    // The trailer is intact and ends as it should, but its length field speaks of 200000 program
    // bytes that are not there.
    std::vector<uint8_t> trailerAlone(signedFile.end() - kSignatureTrailerSize, signedFile.end());
    const std::vector<Case> cases{
        {"genuine", signedFile, &publicKey, SignedFile::Verified},
        {"another publisher's key", signedFile, &otherPublic, SignedFile::BadSignature},
        {"a program byte changed", changed(12345), &publicKey, SignedFile::BadSignature},
        {"a signature byte changed", changed(trailer + 3), &publicKey, SignedFile::BadSignature},
        {"the version raised after signing", changed(trailer + 64 + 2, 0x10), &publicKey, SignedFile::BadSignature},
        {"the length field changed", changed(trailer + 72), &publicKey, SignedFile::NoTrailer},
        {"a byte appended", withExtraByte, &publicKey, SignedFile::NoTrailer},
        {"the trailer cut", std::vector<uint8_t>(signedFile.begin(), signedFile.end() - 1), &publicKey,
         SignedFile::NoTrailer},
        {"the trailer without its program", trailerAlone, &publicKey, SignedFile::NoTrailer},
        {"an empty file", {}, &publicKey, SignedFile::NoTrailer},
        {"a signed empty program", SignProgram({}, newer, secretKey), &publicKey, SignedFile::Verified},
        {"the installed release again", SignProgram(program, installed, secretKey), &publicKey, SignedFile::NotNewer},
        {"an older release", SignProgram(program, {1, 3, 9, 9}, secretKey), &publicKey, SignedFile::NotNewer},
        {"a newer major release", SignProgram(program, {2, 0, 0, 0}, secretKey), &publicKey, SignedFile::Verified},
        {"the earlier form, without a version", signedInEarlierForm(program, secretKey), &publicKey,
         SignedFile::NoTrailer},
    };
    for (const Case &c : cases) {
        const fs::path file = dir.path() / "download";
        const fs::path copy = dir.path() / "copy";
        // The names are reused in every round, so what the previous case left has to go first.
        fs::remove(file);
        fs::remove(copy);
        ASSERT_EQ(WriteNewFile(file, c.bytes), NewFileResult::Written);
        NewFileWriter writer;
        ASSERT_TRUE(writer.Create(copy));
        EXPECT_EQ(VerifySignedProgram(file, *c.key, installed, &writer), c.result) << c.what;
        // Finished for refused files too, so that the copy can be examined below whatever the
        // result was.
        ASSERT_TRUE(writer.Finish());
        if (c.result == SignedFile::Verified) {
            // The copy is the program alone, without its trailer.
            EXPECT_EQ(readFile(copy), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end() - kSignatureTrailerSize))
                << c.what;
        }
        if (c.result == SignedFile::NotNewer) {
            EXPECT_EQ(fs::file_size(copy), 0u) << c.what; // refused before a byte was copied
        }
    }
    // A missing file has a result of its own, apart from a file that is there but has no trailer.
    // The copy and the release are optional arguments.
    EXPECT_EQ(VerifySignedProgram(dir.path() / "missing", publicKey, installed), SignedFile::Unreadable);
    // The trailer's release is told whether or not it is taken.
    ReleaseVersion release{};
    ASSERT_EQ(WriteNewFile(dir.path() / "old", SignProgram(program, {1, 2, 0, 0}, secretKey)), NewFileResult::Written);
    EXPECT_EQ(VerifySignedProgram(dir.path() / "old", publicKey, installed, nullptr, &release), SignedFile::NotNewer);
    EXPECT_EQ(release, (ReleaseVersion{1, 2, 0, 0}));
}

TEST(UpdateSignatureTest, ReleaseVersionText)
{
    struct Case {
        const char *text;
        std::optional<ReleaseVersion> version;
    };
    // One to four numbers are accepted, and those left out count as 0. Each has to be plain digits
    // up to 65535, so a sign, a letter, a space or an empty number is refused. The last text has
    // the value 1 but ten digits: the number of digits is limited too.
    for (const Case &c : {Case{"1", ReleaseVersion{1, 0, 0, 0}}, Case{"0.1.0", ReleaseVersion{0, 1, 0, 0}},
                          Case{"65535.2.3.4", ReleaseVersion{65535, 2, 3, 4}}, Case{"", std::nullopt},
                          Case{"1.2.3.4.5", std::nullopt}, Case{"1..2", std::nullopt}, Case{"1.2.", std::nullopt},
                          Case{"65536", std::nullopt}, Case{"1.-2", std::nullopt}, Case{"v1.2", std::nullopt},
                          Case{"1.2 ", std::nullopt}, Case{"0000000001", std::nullopt}})
        EXPECT_EQ(ParseReleaseVersion(c.text), c.version) << c.text;
    EXPECT_EQ(ReleaseVersionText({1, 20, 3, 0}), "1.20.3.0");
    // The order of releases is the order of their numbers from the left.
    EXPECT_LT((ReleaseVersion{1, 9, 9, 9}), (ReleaseVersion{2, 0, 0, 0}));
    EXPECT_LT((ReleaseVersion{1, 2, 3, 0}), (ReleaseVersion{1, 2, 3, 1}));
}

TEST(UpdateSignatureTest, PublicKeyText)
{
    UpdatePublicKey key{};
    // The first bytes are 1, 9 and 17, in hexadecimal 01, 09 and 11. The small ones show that a
    // leading zero is kept and each byte takes two digits.
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i * 8 + 1);
    const std::string text = PublicKeyHex(key);
    EXPECT_EQ(text.substr(0, 6), "010911");
    EXPECT_EQ(ParsePublicKeyHex(text), key);
    std::string upper = text;
    for (char &c : upper)
        c = char(std::toupper(c));
    // Capital digits and white space around the key are accepted.
    EXPECT_EQ(ParsePublicKeyHex(" " + upper + "\t"), key);
    // In turn: no text, one digit short, one digit too many, the right length with a letter that
    // is no hexadecimal digit, and the right length with a "0x" prefix. The last two can be
    // refused only for their characters.
    for (const std::string &bad :
         {std::string(), text.substr(1), text + "0", text.substr(1) + "g", "0x" + text.substr(2)})
        EXPECT_FALSE(ParsePublicKeyHex(bad)) << bad;
}

// The batch installs the verified copy staged beside the program, never the raw download.
TEST(UpdateScripts, WindowsBatchMovesTheVerifiedCopyIntoPlace)
{
    const std::string batch =
        WindowsUpdateBatch("MVT330.exe", "C:\\Tools 100%\\MVT330.exe", "C:\\Tools 100%\\.MVT330.exe.update-4242");
    // A percent sign is doubled because a batch file would otherwise take it as the start of a
    // variable. The pings serve as short pauses. The program is ended before it is deleted, as
    // Windows does not delete a running executable. ren takes a bare name as its second argument,
    // and a second try follows if the program is still not there. The empty quotes after start are
    // the window title; without them the quoted path would be taken for it.
    EXPECT_EQ(batch, "ping 1 -n 1 -w 300 2>nul 1>nul \r\n"
                     "taskkill /f /im \"MVT330.exe\"\r\n"
                     "del \"C:\\Tools 100%%\\MVT330.exe\"\r\n"
                     "ping 1 -n 1 -w 100 2>nul 1>nul \r\n"
                     "ren \"C:\\Tools 100%%\\.MVT330.exe.update-4242\" \"MVT330.exe\"\r\n"
                     "ping 1 -n 1 -w 100 2>nul 1>nul \r\n"
                     "if not exist \"C:\\Tools 100%%\\MVT330.exe\" "
                     "(ren \"C:\\Tools 100%%\\.MVT330.exe.update-4242\" \"MVT330.exe\" )\r\n"
                     "start \"\" \"C:\\Tools 100%%\\MVT330.exe\"\r\n"
                     "del UpDown.bat ");
    EXPECT_EQ(batch.find(kDownloadFileName), std::string::npos);
}

TEST(UpdateScripts, ShellQuotingKeepsEveryCharacter)
{
    for (const std::string text :
         {"plain", "two words", "it's", "$(touch x) `touch y` ;touch z|&<>*?~\\\"", "line\nbreak", ""}) {
        // printf through a real shell, in a folder of its own, and compare: a word that the shell
        // took apart would leave x, y or z there.
        TempDir dir;
        // The text is an argument of %s and not the format itself, so its backslashes and percent
        // signs are not interpreted, and no newline is added: the bytes in "out" are exactly the
        // word the shell passed on.
        const std::string command =
            "cd " + ShellQuote(dir.path().string()) + " && printf %s " + ShellQuote(text) + " > out";
        ASSERT_EQ(std::system(command.c_str()), 0) << text;
        const auto bytes = readFile(dir.path() / "out");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
        // Besides the redirected output nothing may have appeared, which shows that no part of the
        // text ran as a command.
        for (const auto &entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename(), "out") << text;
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
    // The script starts this file as a program, so it needs the execute permission.
    fs::permissions(staged, fs::perms::owner_all);
    const pid_t running = fork();
    if (running == 0) {
        // The 30 seconds outlast the script, so the process is still running when the script has
        // to end it.
        execl(program.c_str(), "my console", "30", static_cast<char *>(nullptr));
        // Reached only if execl failed. _exit leaves at once, so the child does not carry on with
        // the tests or flush buffers copied from the parent.
        _exit(127);
    }
    ASSERT_GT(running, 0);
    // Wait until the child runs the program's file, not still the test binary.
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    // The link /proc/<pid>/exe names the file a process runs, and it changes when execl takes
    // effect. The same deadline also covers the wait for the new program further down.
    while (fs::read_symlink("/proc/" + std::to_string(running) + "/exe") != program &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    UpdateScriptPlan plan{program, staged, work, work / kUpdateScriptName, long(running)};
    writeFile(plan.script, PosixUpdateScript(plan));
    const std::string command = "/bin/sh " + ShellQuote(plan.script.string());
    // system returns when the script ends, by which time the new program has been launched but
    // need not have done its work.
    ASSERT_EQ(std::system(command.c_str()), 0);

    int status = 0;
    // The child belongs to the test, so it stays a zombie after the kill until it is collected
    // here. The status tells a kill from a sleep that ran out, which would be a normal exit.
    ASSERT_EQ(waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_FALSE(fs::exists(plan.script));
    const auto replaced = readFile(program);
    EXPECT_EQ(std::string(replaced.begin(), replaced.end()), "#!/bin/sh\necho started > started-here\n");
    // The new program runs on its own after the script, so its file may appear a little later.
    // Finding it in the work folder shows which directory the program was started from.
    while (!fs::exists(work / "started-here") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(work / "started-here"));
    for (const auto &entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename(), "pwned") << entry.path();
    // A command from a folder name could also have run in the directory of the test itself, which
    // the search above does not cover.
    EXPECT_FALSE(fs::exists("pwned"));
}

// The settings name the server; the key is the build's, whatever a settings file says.
TEST(UpdateSettingsTest, HostAndMarkComeFromTheSettingsFileTheKeyNever)
{
    TempDir work, store;
    UpdatePublicKey builtIn{}, foreign{};
    builtIn.fill(0x11);
    foreign.fill(0x22);
    // Nothing configured: the check stays off.
    UpdateConfig config;
    // Neither folder holds a settings file yet. The key is present, so the missing host alone
    // decides the result.
    EXPECT_EQ(ApplyUpdateSettings(ReadUpdateSettings(work.path(), store.path()), builtIn, config), UpdateSetup::NoHost);

    // A folder that brings its own "Language.ini" with a server and a key.
    ASSERT_TRUE(WriteProfileString(work.path() / "Language.ini", "CP950", "Language", "2"));
    ASSERT_TRUE(WriteProfileString(work.path() / "Language.ini", "Update", "Host", "updates.example"));
    ASSERT_TRUE(WriteProfileString(work.path() / "Language.ini", "Update", "PublicKey", PublicKeyHex(foreign)));
    // The foreign key is put in both folders, so the check on the key below holds for whichever
    // one is read.
    ASSERT_TRUE(WriteProfileString(store.path() / "Language.ini", "Update", "PublicKey", PublicKeyHex(foreign)));
    const UpdateSettings settings = ReadUpdateSettings(work.path(), store.path());
    EXPECT_EQ(settings.host, "updates.example");
    // No file sets the mark, so this is the default.
    EXPECT_EQ(settings.frameMark, "MV");
    EXPECT_EQ(ApplyUpdateSettings(settings, builtIn, config), UpdateSetup::Ready);
    EXPECT_EQ(config.host, "updates.example");
    EXPECT_EQ(config.publicKey, builtIn);
    // A build without a key never checks, whatever key the settings hold.
    UpdateConfig keyless;
    // The settings are the ones that were Ready above; only the build's key is taken away.
    EXPECT_EQ(ApplyUpdateSettings(settings, std::nullopt, keyless), UpdateSetup::NoKey);
    EXPECT_NE(keyless.publicKey, foreign);

    struct Case {
        const char *mark;
        UpdateSetup result;
    };
    // A mark has to be two letters: "Z" is too short, and "Z1" has the length but contains a
    // digit.
    for (const Case &c : {Case{"ZQ", UpdateSetup::Ready}, Case{"Z", UpdateSetup::BadFrameMark},
                          Case{"Z1", UpdateSetup::BadFrameMark}}) {
        UpdateSettings marked = settings;
        marked.frameMark = c.mark;
        EXPECT_EQ(ApplyUpdateSettings(marked, builtIn, config), c.result) << c.mark;
    }
    // The first case set this mark and the two refused ones came after it, so a refused mark
    // leaves the earlier value in config. The check depends on that order of the cases.
    EXPECT_EQ(config.mark, (FrameMark{'Z', 'Q'}));
}

// The key and the release compiled in are the build's: MVT330_UPDATE_PUBLIC_KEY and the
// project's version.
TEST(UpdateSettingsTest, BuildFixesKeyAndRelease)
{
    // The build hands the test the same key text and project version it was configured with. An
    // empty text stands for a build without a key, which has to show as no value and not as a key
    // of zeros.
    const std::string key = MVT330_TEST_UPDATE_PUBLIC_KEY;
    EXPECT_EQ(BuiltInUpdatePublicKey(), key.empty() ? std::nullopt : ParsePublicKeyHex(key));
    EXPECT_EQ(BuiltReleaseVersion(), ParseReleaseVersion(MVT330_TEST_PROJECT_VERSION));
}
