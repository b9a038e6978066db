// Preset files: the byte layout checked with a decoder of the test's own, round trips, checksum
// refusals, damaged and hostile files, and the store directory fallback.
#include "presets/CZB_FileData.h"
#include "common/Crc16.h"

#include "PresetFileBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Values = std::array<int32_t, kPresetRegisterCount>;

Bytes readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path &path, const Bytes &bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The test's own reading of the format: bytes 0..255 plain, then two symbols per content byte,
// symbols at content offset 20.
Bytes decodeContent(const Bytes &file)
{
    Bytes content(file.begin(), file.begin() + 256);
    auto nibble = [&](uint8_t symbol) {
        auto found = std::find(file.begin() + 20, file.begin() + 36, symbol);
        return found == file.begin() + 36 ? 15 : static_cast<int>(found - (file.begin() + 20));
    };
    for (size_t at = 256; at + 1 < file.size(); at += 2)
        content.push_back(static_cast<uint8_t>(nibble(file[at]) << 4 | nibble(file[at + 1])));
    return content;
}

Bytes encodeContent(const Bytes &content)
{
    return EncodePresetContent(content);
}

uint32_t get32(const Bytes &content, size_t at)
{
    return content[at] | content[at + 1] << 8 | content[at + 2] << 16 | uint32_t{content[at + 3]} << 24;
}

void put32(Bytes &content, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        content[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Recomputes the checksum where the header says it is, as a writer of such a file would.
void seal(Bytes &content)
{
    const size_t end = get32(content, 256) + 2 * size_t{get32(content, 266)};
    put32(content, end, Crc16(content.data(), end));
}

Values patternValues(int seed)
{
    Values values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int32_t>((i * 2654435761u + seed) & 0xFFFF);
    return values;
}

std::vector<int32_t> asVector(const Values &values)
{
    return {values.begin(), values.end()};
}

PresetTime sampleTime()
{
    PresetTime time;
    time.year = 2026;
    time.month = 12;
    time.day = 15;
    time.hour = 9;
    time.minute = 30;
    time.second = 7;
    return time;
}

class PresetFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(work());
        fs::create_directories(store());
    }
    fs::path work() const { return dir.path() / "work"; }
    fs::path store() const { return dir.path() / "store"; }
    CZB_FileData fileData() const { return CZB_FileData(work(), store()); }

    // Writes a file with model code 146 and the given values; returns its bytes.
    Bytes writeSample(const std::string &name, const Values &values)
    {
        CZB_FileData writer = fileData();
        writer.SetModelCode(146);
        writer.SetSaveTime(sampleTime());
        EXPECT_EQ(writer.WriteModeFile(name, values), MODE_FILE_OK);
        return readBytes(work() / name);
    }

    TempDir dir;
    const Values values = patternValues(1);
};

TEST_F(PresetFile, WritesTheDocumentedLayout)
{
    const Bytes file = writeSample("a.vxb", values);
    ASSERT_EQ(file.size(), kPresetFileSize);

    std::set<uint8_t> symbols(file.begin() + 20, file.begin() + 40);
    EXPECT_EQ(symbols.size(), 20u);
    EXPECT_GT(std::set<uint8_t>(file.begin(), file.begin() + 20).size(), 1u); // filler is not constant

    const Bytes content = decodeContent(file);
    ASSERT_EQ(content.size(), 3542u + 1); // the last pair is the two arbitrary trailing bytes
    EXPECT_EQ(get32(content, 256), 512u);
    EXPECT_EQ(get32(content, 266), 1513u);
    EXPECT_EQ(get32(content, 276), 146u);
    EXPECT_EQ(get32(content, 286), 0u);
    EXPECT_EQ(content[296], 0);
    EXPECT_EQ(get32(content, 301), 0u);
    const uint32_t time[] = {2026, 12, 15, 9, 30, 7};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(get32(content, 306 + 5 * i), time[i]) << i;
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(content[512 + 2 * i] | content[513 + 2 * i] << 8, values[i]) << i;
    EXPECT_EQ(get32(content, 3538), Crc16(content.data(), 3538));
}

TEST_F(PresetFile, TwoSavesDifferButReadBackEqual)
{
    const Bytes first = writeSample("a.vxb", values);
    const Bytes second = writeSample("b.vxb", values);
    ASSERT_EQ(first.size(), kPresetFileSize);
    ASSERT_EQ(second.size(), kPresetFileSize);
    size_t differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differing += first[i] != second[i];
    EXPECT_GT(differing, first.size() / 2);

    for (const char *name : {"a.vxb", "b.vxb"}) {
        CZB_FileData reader = fileData();
        ASSERT_EQ(reader.ReadModeFile(name), MODE_FILE_OK) << name;
        EXPECT_EQ(reader.Values(), asVector(values));
        EXPECT_EQ(reader.Count(), kPresetRegisterCount);
        EXPECT_EQ(reader.DataOffset(), kPresetDataOffset);
        EXPECT_EQ(reader.ModelCode(), 146);
        EXPECT_EQ(reader.LockFlag(), 0);
        EXPECT_EQ(reader.FileTime(), sampleTime());
    }
}

TEST_F(PresetFile, KeepsHeaderFieldsAndTheLowSixteenBitsOfEachValue)
{
    Values wide = values;
    wide[0] = 65535;
    wide[1] = 65536;
    wide[2] = 0x12345;
    wide[3] = -1;
    CZB_FileData writer = fileData();
    writer.SetModelCode(-7);
    writer.SetLockFlag(1);
    writer.SetReserved1(0x11223344);
    writer.SetReserved2(-2);
    ASSERT_EQ(writer.WriteModeFile("a.vxb", wide), MODE_FILE_OK);

    CZB_FileData reader = fileData();
    ASSERT_EQ(reader.ReadModeFile("a.vxb"), MODE_FILE_OK); // a locked file reads; the caller refuses it
    EXPECT_EQ(reader.LockFlag(), 1);
    EXPECT_EQ(reader.ModelCode(), -7);
    EXPECT_EQ(reader.Reserved1(), 0x11223344);
    EXPECT_EQ(reader.Reserved2(), -2);
    EXPECT_EQ(reader.Values()[0], 65535);
    EXPECT_EQ(reader.Values()[1], 0);
    EXPECT_EQ(reader.Values()[2], 0x2345);
    EXPECT_EQ(reader.Values()[3], 65535);
}

TEST_F(PresetFile, ChecksumCoversFillerAndEveryEncodedSymbol)
{
    const Bytes good = writeSample("good.vxb", values);
    const Bytes content = decodeContent(good);
    const uint8_t *symbols = good.data() + 20;

    // A filler byte of the plain part.
    Bytes filler = good;
    filler[5] ^= 0x01;
    // An encoded symbol replaced by another symbol: the top nibble of register 100.
    Bytes symbol = good;
    const size_t at = 256 + 2 * (512 + 200 + 1 - 256);
    symbol[at] = symbols[(content[513 + 200] >> 4) ^ 1];

    CZB_FileData reader = fileData();
    ASSERT_EQ(reader.ReadModeFile("good.vxb"), MODE_FILE_OK);
    for (const Bytes *damaged : {&filler, &symbol}) {
        writeBytes(work() / "bad.vxb", *damaged);
        EXPECT_EQ(reader.ReadModeFile("bad.vxb"), MODE_FILE_CHECKSUM);
        EXPECT_EQ(reader.Values(), asVector(values));
    }

    // A byte that is no symbol reads as nibble 15: unnoticed exactly where the nibble was 15.
    Bytes content15 = content;
    content15[600] = 0xF3;
    seal(content15);
    Bytes file15 = encodeContent(content15);
    writeBytes(work() / "f.vxb", file15);
    ASSERT_EQ(reader.ReadModeFile("f.vxb"), MODE_FILE_OK);
    uint8_t stranger = 0;
    while (std::find(symbols, symbols + 16, stranger) != symbols + 16)
        ++stranger;
    file15[256 + 2 * (600 - 256)] = stranger;
    writeBytes(work() / "f.vxb", file15);
    EXPECT_EQ(reader.ReadModeFile("f.vxb"), MODE_FILE_OK);
    file15[256 + 2 * (600 - 256) + 1] = stranger; // nibble 3 becomes 15
    writeBytes(work() / "f.vxb", file15);
    EXPECT_EQ(reader.ReadModeFile("f.vxb"), MODE_FILE_CHECKSUM);
}

TEST_F(PresetFile, AChecksumMismatchReplacesTheHeaderButKeepsTheValues)
{
    writeSample("good.vxb", values);
    CZB_FileData other = fileData();
    other.SetModelCode(99);
    ASSERT_EQ(other.WriteModeFile("other.vxb", patternValues(2)), MODE_FILE_OK);
    Bytes damaged = readBytes(work() / "other.vxb");
    damaged[0] ^= 0xFF;
    writeBytes(work() / "other.vxb", damaged);

    CZB_FileData reader = fileData();
    ASSERT_EQ(reader.ReadModeFile("good.vxb"), MODE_FILE_OK);
    EXPECT_EQ(reader.ReadModeFile("other.vxb"), MODE_FILE_CHECKSUM);
    EXPECT_EQ(reader.ModelCode(), 99);
    EXPECT_EQ(reader.Values(), asVector(values));
}

TEST_F(PresetFile, TakesTheDataOffsetFromTheHeader)
{
    Bytes content = decodeContent(writeSample("a.vxb", values));
    content.resize(3542);
    // The values 88 bytes further on, behind filler.
    content.insert(content.begin() + 512, 88, uint8_t{0x33});
    put32(content, 256, 600);
    seal(content);
    writeBytes(work() / "later.vxb", encodeContent(content));

    CZB_FileData reader = fileData();
    ASSERT_EQ(reader.ReadModeFile("later.vxb"), MODE_FILE_OK);
    EXPECT_EQ(reader.DataOffset(), 600);
    EXPECT_EQ(reader.Values(), asVector(values));
}

// A file whose register count is not the model's is damaged or of another version: its
// registers would not mean what this model's do, and a save would add or drop registers. It is
// refused however well it is sealed, and a huge count costs nothing to refuse.
TEST_F(PresetFile, RefusesAFileThatDoesNotHoldTheModelsRegisterSet)
{
    writeSample("good.vxb", values);
    const std::vector<int32_t> good = asVector(values);
    std::vector<int32_t> more = good, fewer(good.begin(), good.begin() + 100);
    more.resize(2000, 7);
    WritePresetFileBytes(work() / "more.vxb", more, 146);
    WritePresetFileBytes(work() / "fewer.vxb", fewer, 146);
    WritePresetFileBytes(work() / "same.vxb", good, 146); // the helper's own check
    // Four million registers declared in a file of the size cap: refused from the header.
    Bytes huge = readBytes(work() / "good.vxb");
    Bytes content = decodeContent(huge);
    put32(content, 266, 4'000'000);
    huge = encodeContent(content);
    huge.resize(kMaxPresetFileSize, huge[300]);
    writeBytes(work() / "huge.vxb", huge);

    CZB_FileData reader = fileData();
    ASSERT_EQ(reader.ReadModeFile("same.vxb"), MODE_FILE_OK);
    ASSERT_EQ(reader.ReadModeFile("good.vxb"), MODE_FILE_OK);
    for (const char *name : {"more.vxb", "fewer.vxb", "huge.vxb"}) {
        EXPECT_EQ(reader.ReadModeFile(name), MODE_FILE_OTHER_VERSION) << name;
        EXPECT_EQ(reader.LoadModeFile(name), MODE_FILE_OTHER_VERSION) << name;
        EXPECT_EQ(reader.Values(), good) << name;
        EXPECT_EQ(reader.Count(), kPresetRegisterCount) << name;
    }
}

// Every damaged file gives its code and leaves what was read before in place.
TEST_F(PresetFile, RefusesDamagedFilesWithoutTouchingTheMembers)
{
    const Bytes good = writeSample("good.vxb", values);
    const Bytes content = decodeContent(good);
    auto withHeader = [&](uint32_t offset, uint32_t count) {
        Bytes c(content.begin(), content.begin() + 3542); // encodeContent adds the trailing pair
        put32(c, 256, offset);
        put32(c, 266, count);
        return encodeContent(c);
    };
    auto truncated = [&](size_t size) { return Bytes(good.begin(), good.begin() + size); };

    struct Case {
        const char *name;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"empty", {}, MODE_FILE_DAMAGED},
        {"plain part only", truncated(256), MODE_FILE_DAMAGED},
        {"one byte short of the header", truncated(256 + 2 * 79 - 1), MODE_FILE_DAMAGED},
        {"cut inside the values", truncated(5000), MODE_FILE_DAMAGED},
        {"last pair of the checksum has one byte", truncated(6827), MODE_FILE_DAMAGED},
        {"checksum cut off", truncated(6822), MODE_FILE_DAMAGED},
        {"negative offset", withHeader(0xFFFFFFFF, 1513), MODE_FILE_DAMAGED},
        {"negative count", withHeader(512, 0x80000000), MODE_FILE_OTHER_VERSION},
        {"huge offset", withHeader(0x7FFFFFFF, 1513), MODE_FILE_DAMAGED},
        {"count overflowing when doubled", withHeader(512, 0x7FFFFFFF), MODE_FILE_OTHER_VERSION},
        {"both huge", withHeader(0x7FFFFFFF, 0x7FFFFFFF), MODE_FILE_OTHER_VERSION},
        {"count one register too many", withHeader(512, 1514), MODE_FILE_OTHER_VERSION},
        {"count one register too few", withHeader(512, 1512), MODE_FILE_OTHER_VERSION},
        {"offset two bytes too far", withHeader(514, 1513), MODE_FILE_DAMAGED},
        {"odd length past the checksum", truncated(6829), MODE_FILE_OK},
    };

    CZB_FileData reader = fileData();
    ASSERT_EQ(reader.ReadModeFile("good.vxb"), MODE_FILE_OK);
    for (const Case &c : cases) {
        writeBytes(work() / "bad.vxb", c.bytes);
        EXPECT_EQ(reader.ReadModeFile("bad.vxb"), c.expected) << c.name;
        EXPECT_EQ(reader.Values(), asVector(values)) << c.name;
        EXPECT_EQ(reader.ModelCode(), 146) << c.name;
        EXPECT_EQ(reader.Count(), kPresetRegisterCount) << c.name;
        EXPECT_EQ(reader.DataOffset(), kPresetDataOffset) << c.name;
    }

    // Not files at all, and a file too large to be a preset (sparse, never read).
    fs::create_directories(work() / "dir.vxb");
    std::ofstream(work() / "huge.vxb").close();
    fs::resize_file(work() / "huge.vxb", kMaxPresetFileSize + 1);
    EXPECT_EQ(reader.ReadModeFile("dir.vxb"), MODE_FILE_CANNOT_OPEN);
    EXPECT_EQ(reader.ReadModeFile("missing.vxb"), MODE_FILE_CANNOT_OPEN);
    EXPECT_EQ(reader.ReadModeFile(""), MODE_FILE_EMPTY_NAME);
    EXPECT_EQ(reader.ReadModeFile("huge.vxb"), MODE_FILE_DAMAGED);
    EXPECT_EQ(reader.Values(), asVector(values));
}

TEST_F(PresetFile, WriteRefusesAnExistingNameAndSaveReplacesIt)
{
    const Bytes first = writeSample("a.vxb", values);
    CZB_FileData writer = fileData();
    EXPECT_EQ(writer.WriteModeFile("a.vxb", patternValues(2)), MODE_FILE_EXISTS);
    EXPECT_EQ(readBytes(work() / "a.vxb"), first);
    EXPECT_EQ(writer.WriteModeFile("", values), MODE_FILE_EMPTY_NAME);

    EXPECT_EQ(writer.SaveModeFile("a.vxb", patternValues(2)), MODE_FILE_OK);
    CZB_FileData reader = fileData();
    ASSERT_EQ(reader.ReadModeFile("a.vxb"), MODE_FILE_OK);
    EXPECT_EQ(reader.Values(), asVector(patternValues(2)));
    EXPECT_FALSE(fs::exists(store() / "a.vxb"));
}

// Saving puts the files where removing the old one and writing the new one would.
TEST_F(PresetFile, SaveEndsWithTheFilesOfRemoveAndWrite)
{
    enum Expect { Absent, Old, New };
    struct Case {
        const char *name;
        bool underName, inStore, workUsable;
        Expect underNameAfter, inStoreAfter;
    } cases[] = {
        {"both: the file under the name is replaced", true, true, true, New, Old},
        {"store only, working folder usable: the new file moves under the name", false, true, true, New, Absent},
        {"store only, working folder unusable: the store copy is replaced", false, true, false, Absent, New},
    };
    // Tests run as root, where permission bits do not stop writes: a working folder below a
    // regular file cannot hold anything.
    writeBytes(dir.path() / "plain", {});
    const Values saved = patternValues(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(store());
        fs::create_directories(store());
        fs::remove(work() / "a.vxb");
        const fs::path workFolder = c.workUsable ? work() : dir.path() / "plain" / "work";
        const Bytes before = writeSample("a.vxb", values);
        if (c.inStore)
            fs::copy_file(work() / "a.vxb", store() / "a.vxb");
        if (!c.underName)
            fs::remove(work() / "a.vxb");

        CZB_FileData data(workFolder, store());
        ASSERT_EQ(data.SaveModeFile("a.vxb", saved), MODE_FILE_OK);
        const std::pair<fs::path, Expect> places[] = {{workFolder / "a.vxb", c.underNameAfter},
                                                      {store() / "a.vxb", c.inStoreAfter}};
        for (const auto &[path, expect] : places) {
            std::error_code error;
            EXPECT_EQ(fs::exists(path, error), expect != Absent) << path;
            if (expect == Old) {
                EXPECT_EQ(readBytes(path), before) << path;
            } else if (expect == New) {
                CZB_FileData reader = fileData();
                ASSERT_EQ(reader.ReadModeFile(path), MODE_FILE_OK) << path;
                EXPECT_EQ(reader.Values(), asVector(saved)) << path;
            }
        }
    }
}

// Runs the save in a child process whose files cannot grow beyond 4 KiB, as on a full disk
// (SIGXFSZ ignored, so that writing fails rather than ends the child); its result code.
int saveOnAFullDisk(CZB_FileData &data, const fs::path &name, const Values &values)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(data.SaveModeFile(name, values));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The regular files below a folder with their contents.
std::map<fs::path, Bytes> files(const fs::path &folder)
{
    std::map<fs::path, Bytes> found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            found[entry.path()] = readBytes(entry.path());
    return found;
}

TEST_F(PresetFile, ASaveThatFailsKeepsTheOldFile)
{
    struct Case {
        const char *name;
        bool underName, inStore;
        int expected;
    } cases[] = {
        {"under the name", true, false, MODE_FILE_CANNOT_CREATE},
        {"in the store", false, true, MODE_FILE_CANNOT_CREATE},
        // Removing deletes only the file under the name; the store's copy stays and refuses the
        // fallback write.
        {"in both places", true, true, MODE_FILE_EXISTS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directories(work());
        fs::create_directories(store());
        writeSample("a.vxb", values);
        if (c.inStore)
            fs::copy_file(work() / "a.vxb", store() / "a.vxb");
        if (!c.underName)
            fs::remove(work() / "a.vxb");
        const std::map<fs::path, Bytes> before = files(dir.path());

        CZB_FileData data = fileData();
        EXPECT_EQ(saveOnAFullDisk(data, "a.vxb", patternValues(2)), c.expected);
        EXPECT_EQ(files(dir.path()), before); // the old file, and nothing beside it
    }
}

// A name that is a link keeps its link: the file it leads to, through a chain of links into
// another folder, gets the new values, written beside it. A dangling link leads to no file and
// none is made for it.
TEST_F(PresetFile, ReplacingThroughALinkReplacesTheFileItLeadsTo)
{
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    writeSample("real.vxb", values);
    fs::rename(work() / "real.vxb", elsewhere / "real.vxb");
    fs::create_symlink(elsewhere / "real.vxb", work() / "hop.vxb");
    fs::create_symlink("hop.vxb", work() / "link.vxb");
    fs::create_symlink("nowhere.vxb", work() / "dangling.vxb");
    auto entries = [](const fs::path &folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };

    CZB_FileData data = fileData();
    CZB_FileData reader = fileData();
    ASSERT_EQ(data.ReplaceModeFile("link.vxb", patternValues(2)), MODE_FILE_OK);
    ASSERT_EQ(reader.ReadModeFile(elsewhere / "real.vxb"), MODE_FILE_OK);
    EXPECT_EQ(reader.Values(), asVector(patternValues(2)));
    ASSERT_EQ(data.SaveModeFile("link.vxb", patternValues(3)), MODE_FILE_OK);
    ASSERT_EQ(reader.ReadModeFile(elsewhere / "real.vxb"), MODE_FILE_OK);
    EXPECT_EQ(reader.Values(), asVector(patternValues(3)));
    EXPECT_TRUE(fs::is_symlink(work() / "link.vxb"));
    EXPECT_TRUE(fs::is_symlink(work() / "hop.vxb"));

    EXPECT_EQ(data.ReplaceModeFile("dangling.vxb", values), MODE_FILE_CANNOT_CREATE);
    EXPECT_FALSE(fs::exists(work() / "nowhere.vxb"));
    EXPECT_EQ(entries(elsewhere), 1);
    EXPECT_EQ(entries(work()), 3);
}

// A read-only file keeps what it holds although its folder would let it be replaced, also for
// the administrator, whom the system lets write anyway.
TEST_F(PresetFile, AReadOnlyFileIsNotReplaced)
{
    const Bytes before = writeSample("a.vxb", values);
    fs::permissions(work() / "a.vxb", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CZB_FileData data = fileData();
    EXPECT_EQ(data.ReplaceModeFile("a.vxb", patternValues(2)), MODE_FILE_READ_ONLY);
    EXPECT_EQ(data.SaveModeFile("a.vxb", patternValues(2)), MODE_FILE_READ_ONLY);
    EXPECT_EQ(readBytes(work() / "a.vxb"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(work()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(store() / "a.vxb"));
}

TEST_F(PresetFile, DirectoriesAreNeverWrittenOverOrDeleted)
{
    fs::create_directories(work() / "dir.vxb");
    CZB_FileData data = fileData();
    EXPECT_EQ(data.WriteModeFile("dir.vxb", values), MODE_FILE_CANNOT_CREATE);
    EXPECT_FALSE(data.RemoveModeFile("dir.vxb"));
    EXPECT_FALSE(data.ModeFileExists("dir.vxb"));
    EXPECT_TRUE(fs::is_directory(work() / "dir.vxb"));
    // Saving finds the name taken by a directory and falls back to the store directory.
    EXPECT_EQ(data.SaveModeFile("dir.vxb", values), MODE_FILE_OK);
    EXPECT_TRUE(fs::is_directory(work() / "dir.vxb"));
    EXPECT_TRUE(fs::is_regular_file(store() / "dir.vxb"));
}

TEST_F(PresetFile, FallsBackToTheStoreDirectoryWhenTheWorkingDirectoryCannotBeWritten)
{
    // Tests run as root, where permission bits do not stop writes: a working directory below a
    // regular file cannot hold anything.
    writeBytes(dir.path() / "plain", {});
    const fs::path newStore = dir.path() / "new" / "CP950";
    CZB_FileData data(dir.path() / "plain" / "work", newStore);
    data.SetModelCode(146);

    EXPECT_EQ(data.WriteModeFile("x.vxb", values), MODE_FILE_CANNOT_CREATE);
    ASSERT_EQ(data.SaveModeFile("x.vxb", values), MODE_FILE_OK);
    EXPECT_EQ(fs::file_size(newStore / "x.vxb"), kPresetFileSize);
    EXPECT_TRUE(data.ModeFileExists("x.vxb"));
    EXPECT_EQ(data.GetModeFilePath("x.vxb"), newStore / "x.vxb");

    CZB_FileData reader(dir.path() / "plain" / "work", newStore);
    EXPECT_EQ(reader.ReadModeFile("x.vxb"), MODE_FILE_CANNOT_OPEN);
    ASSERT_EQ(reader.LoadModeFile("x.vxb"), MODE_FILE_OK);
    EXPECT_EQ(reader.Values(), asVector(values));
    EXPECT_EQ(reader.ModelCode(), 146);

    EXPECT_TRUE(reader.RemoveModeFile("x.vxb"));
    EXPECT_FALSE(fs::exists(newStore / "x.vxb"));
    EXPECT_FALSE(reader.ModeFileExists("x.vxb"));
}

TEST_F(PresetFile, NamesLookInTheWorkingDirectoryFirst)
{
    writeSample("both.vxb", values);
    CZB_FileData storeWriter(store(), store());
    ASSERT_EQ(storeWriter.WriteModeFile("both.vxb", patternValues(2)), MODE_FILE_OK);

    CZB_FileData data = fileData();
    EXPECT_EQ(data.GetModeFilePath("both.vxb"), work() / "both.vxb");
    ASSERT_EQ(data.LoadModeFile("both.vxb"), MODE_FILE_OK);
    EXPECT_EQ(data.Values(), asVector(values));
    EXPECT_EQ(data.GetModeFilePath("none.vxb"), work() / "none.vxb");

    // Removing deletes the working directory's file first, then the store's.
    EXPECT_TRUE(data.RemoveModeFile("both.vxb"));
    EXPECT_TRUE(fs::exists(store() / "both.vxb"));
    EXPECT_EQ(data.GetModeFilePath("both.vxb"), store() / "both.vxb");
    EXPECT_TRUE(data.RemoveModeFile("both.vxb"));
    EXPECT_FALSE(data.ModeFileExists("both.vxb"));
    EXPECT_FALSE(data.RemoveModeFile("both.vxb"));
}

TEST_F(PresetFile, AnAbsoluteNameHasNoSecondPlace)
{
    const fs::path missing = dir.path() / "no-such-dir" / "x.vxb";
    CZB_FileData data = fileData();
    fs::remove_all(store());
    EXPECT_EQ(data.SaveModeFile(missing, values), MODE_FILE_CANNOT_CREATE);
    EXPECT_FALSE(fs::exists(store()));

    ASSERT_EQ(data.SaveModeFile(dir.path() / "abs.vxb", values), MODE_FILE_OK);
    EXPECT_EQ(CZB_FileData(store(), store()).LoadModeFile(dir.path() / "abs.vxb"), MODE_FILE_OK);
}

TEST(PresetResultName, NamesEveryCode)
{
    EXPECT_STREQ(ModeFileResultName(MODE_FILE_CHECKSUM), "checksum mismatch");
    for (int code : {0, 1, 2, 4, 5, 6, 7, 8, 9})
        EXPECT_STRNE(ModeFileResultName(code), "unknown result") << code;
    EXPECT_STREQ(ModeFileResultName(3), "unknown result");
}

} // namespace
