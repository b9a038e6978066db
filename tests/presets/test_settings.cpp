// Profile file reading and writing, the language setting with its store-directory copy, and the
// store directory rules.
#include "presets/CZB_FileData.h"
#include "presets/IniFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the text byte for byte, so the mix of "\n" and "\r\n" in these tests reaches
// the disk unchanged on each platform. A file that already exists is replaced.
void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The result tells a missing file from an empty one: nullopt when the file cannot be opened, ""
// when it has no bytes. An empty optional compares unequal to any text, so checking a file that
// was not written fails.
std::optional<std::string> readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    // Inserting an empty buffer sets the fail bit of the text stream, but str() still returns "",
    // so an empty file needs no case of its own.
    text << in.rdbuf();
    return text.str();
}

// One optional sign and the digits after it are read after leading blanks, and reading ends at the
// first other character: "7x" gives 7, "0x10" stops at the x and gives 0, and "--1" has no digit
// after its sign. Large numbers wrap at 32 bits, so 4294967297, which is 2^32 + 1, gives 1. The
// lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int.
TEST(ProfileTextToInt, ReadsLikeTheWindowsProfileReader)
{
    struct Case {
        const char *text;
        int expected;
    } cases[] = {
        {"2", 2},   {"  \t12", 12}, {"-3", -3},  {"+4", 4},         {"7x", 7}, {"abc", 0},
        {"--1", 0}, {"- 1", 0},     {"0x10", 0}, {"4294967297", 1}, {"", 0},   {"-2147483648", -2147483647 - 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileTextToInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ProfileFile, FindsSectionsAndKeysWithoutRegardToCaseAndSpacing)
{
    TempDir dir;
    const fs::path file = dir.path() / "a.ini";
    // Each Language line holds a different number, so a wrong match shows where it came from: 9
    // stands before the sections, 8 in a comment, 7 in another section and 5 in the repeated one.
    // The right answer is 2.
    writeFile(file, "Language=9\r\n" // before any section: belongs to none
                    "; Language=8\n"
                    "[Other]\nLanguage=7\n"
                    "  [ cp950 ]  \r\n"
                    "  lAnGuAgE  =  2  \r\n"
                    "Empty=\r\n"
                    "Text= some words \n"
                    "[CP950]\nLanguage=5\n"); // a repeated section: the first one counts

    EXPECT_EQ(ReadProfileString(file, "CP950", "Language"), "2");
    EXPECT_EQ(ReadProfileString(file, "CP950", "text"), "some words");
    EXPECT_EQ(ReadProfileInt(file, "CP950", "Language", -1), 2);
    // A key with text that has no leading number counts as found and gives 0. The default of -1
    // comes back when the value is empty, as on the next line, or when the key, section or file is
    // missing.
    EXPECT_EQ(ReadProfileInt(file, "CP950", "Text", -1), 0);
    EXPECT_EQ(ReadProfileInt(file, "CP950", "Empty", -1), -1);
    EXPECT_EQ(ReadProfileInt(file, "CP950", "Missing", -1), -1);
    EXPECT_EQ(ReadProfileInt(file, "Nowhere", "Language", -1), -1);
    EXPECT_EQ(ReadProfileInt(dir.path() / "none.ini", "CP950", "Language", -1), -1);
    EXPECT_EQ(ReadProfileInt(dir.path(), "CP950", "Language", -1), -1); // a directory
}

// The four writes go to the same file one after another, and expected is edited in step with them,
// so each comparison also proves that the earlier writes survived. The order of the steps
// therefore matters.
TEST(ProfileFile, WritingOneKeyKeepsEveryOtherLine)
{
    TempDir dir;
    const fs::path file = dir.path() / "a.ini";
    const std::string before = "; kept comment\n"
                               "[First]\n"
                               "Alpha = 1\n"
                               "\n"
                               "[CP950]\r\n"
                               "Other=x\r\n"
                               "language=1\r\n"
                               "Last=y\r\n"
                               "\r\n"
                               "[Third]\n"
                               "Gamma=3";

    writeFile(file, before);

    // An existing key: only its value changes, its spelling and line ending stay.
    ASSERT_TRUE(WriteProfileString(file, "cp950", "Language", "2"));
    std::string expected = before;
    // The 10 is the length of "language=1". The key keeps its small l although the call spells it
    // "Language".
    expected.replace(expected.find("language=1"), 10, "language=2");
    EXPECT_EQ(readFile(file), expected);

    // A new key in an existing section goes after the section's last line, before the blank.
    ASSERT_TRUE(WriteProfileString(file, "CP950", "Added", "z"));
    // "Last=y\r\n" is 8 bytes long, so the insertion point is the start of the blank line that
    // closes the section.
    expected.insert(expected.find("Last=y\r\n") + 8, "Added=z\r\n");
    EXPECT_EQ(readFile(file), expected);

    // A new key in the last section, whose last line has no line ending.
    ASSERT_TRUE(WriteProfileString(file, "Third", "Delta", "4"));
    // "Gamma=3" ends the file without a line ending, so one has to be added first. Otherwise the
    // new key would become part of Gamma's value.
    expected += "\r\nDelta=4\r\n";
    EXPECT_EQ(readFile(file), expected);

    // A new section is appended.
    ASSERT_TRUE(WriteProfileString(file, "New", "Key", "v"));
    expected += "[New]\r\nKey=v\r\n";
    EXPECT_EQ(readFile(file), expected);

    EXPECT_EQ(ReadProfileString(file, "First", "Alpha"), "1");
    // Nothing but the file is left in the directory: the temporary file was renamed over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ProfileFile, CreatesAMissingFileButNoDirectory)
{
    TempDir dir;
    ASSERT_TRUE(WriteProfileString(dir.path() / "Language.ini", "CP950", "Language", "2"));
    EXPECT_EQ(readFile(dir.path() / "Language.ini"), "[CP950]\r\nLanguage=2\r\n");

    // A missing parent directory makes the write fail and must not be created as a side effect.
    // The store directory fallback relies on such a failure being reported.
    EXPECT_FALSE(WriteProfileString(dir.path() / "missing" / "Language.ini", "CP950", "Language", "2"));
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    EXPECT_FALSE(WriteProfileString(dir.path(), "CP950", "Language", "2")); // a directory
}

// A link may point at any file the user can write: it is neither written through nor replaced.
TEST(ProfileFile, NeverWritesThroughALink)
{
    TempDir dir;
    const std::string startUp = "export PATH=$HOME/bin:$PATH\n";
    writeFile(dir.path() / "profile", startUp);
    fs::create_symlink(dir.path() / "profile", dir.path() / "link.ini");
    // The target does not exist, so a writer that followed this link would create "nowhere". That
    // is checked below.
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling.ini");
    EXPECT_FALSE(WriteProfileString(dir.path() / "link.ini", "CP950", "Language", "2"));
    EXPECT_FALSE(WriteProfileString(dir.path() / "dangling.ini", "CP950", "Language", "2"));
    // is_symlink looks at the link itself. Renaming a temporary file over it would leave "profile"
    // untouched but turn the link into a regular file, which this line would catch.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.ini"));
    EXPECT_EQ(readFile(dir.path() / "profile"), startUp);
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    // The three entries are "profile" and the two links, so a refused write leaves no temporary
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST(ProfileFile, RefusesTextThatWouldBreakTheLineFormat)
{
    TempDir dir;
    const fs::path file = dir.path() / "a.ini";
    writeFile(file, "[CP950]\nLanguage=1\n");
    // Written as it stands, this value would end its line and open a section named Evil. Likewise,
    // "a=b" would be read back as key "a", and the bracket in "CP]950" would close the section
    // header early.
    EXPECT_FALSE(WriteProfileString(file, "CP950", "Language", "2\n[Evil]"));
    EXPECT_FALSE(WriteProfileString(file, "CP950", "a=b", "2"));
    EXPECT_FALSE(WriteProfileString(file, "CP950", "", "2"));
    EXPECT_FALSE(WriteProfileString(file, "CP]950", "Language", "2"));
    EXPECT_EQ(readFile(file), "[CP950]\nLanguage=1\n");
}

// The working directory and the store directory of one test.
class LanguageSetting : public ::testing::Test {
protected:
    fs::path work() const { return dir.path() / "work"; }
    fs::path store() const { return dir.path() / "store"; }
    // Each call builds a new object, so a setting written through one call is read back through
    // another and has to come from the files.
    CZB_FileData data() const { return CZB_FileData(work(), store()); }

    // Both directories exist when a test starts. Tests about a missing store directory remove it
    // first or use other paths.
    void SetUp() override
    {
        fs::create_directories(work());
        fs::create_directories(store());
    }

    TempDir dir;
};

// A primary value of 0 or more wins. A missing key or a negative value passes the question on to
// the copy, whose value is returned as it is, even -3. With no value in either file the result is
// -1, while text such as "English" counts as 0.
TEST_F(LanguageSetting, ReadsThePrimaryFileThenTheCopy)
{
    struct Case {
        const char *name;
        std::optional<std::string> primary, copy;
        int expected;
    } cases[] = {
        {"no files", std::nullopt, std::nullopt, -1},
        {"primary without key, copy 1", "[CP950]\r\nOther=3\r\n", "[CP950]\r\nLanguage=1\r\n", 1},
        {"primary 2 wins over copy 0", "[CP950]\r\nLanguage=2\r\n", "[CP950]\r\nLanguage=0\r\n", 2},
        {"only the copy", std::nullopt, "[CP950]\r\nLanguage=1\r\n", 1},
        {"not a number", "[CP950]\r\nLanguage=English\r\n", std::nullopt, 0},
        {"negative primary falls to the copy", "[CP950]\r\nLanguage=-3\r\n", "[CP950]\r\nLanguage=1\r\n", 1},
        {"negative copy is read as negative", std::nullopt, "[CP950]\r\nLanguage=-3\r\n", -3},
        {"other section only", "[Other]\r\nLanguage=1\r\n", std::nullopt, -1},
    };
    for (const Case &c : cases) {
        // The rows share one pair of directories, so files left by the row before have to go
        // first. Removing a file that is not there is no error.
        fs::remove(work() / "Language.ini");
        fs::remove(store() / "Language.ini");
        if (c.primary)
            writeFile(work() / "Language.ini", *c.primary);
        if (c.copy)
            writeFile(store() / "Language.ini", *c.copy);
        EXPECT_EQ(data().ReadLanguageSetting(), c.expected) << c.name;
    }
}

TEST_F(LanguageSetting, WritesThePrimaryFileAndACopyIntoAnExistingStoreDirectory)
{
    // The first argument is the key and the second the file name without ".ini". The section is
    // CP950, as the next line shows.
    EXPECT_TRUE(data().WriteSettingInt("Language", "Language", 0));
    EXPECT_EQ(readFile(work() / "Language.ini"), "[CP950]\r\nLanguage=0\r\n");
    EXPECT_EQ(readFile(store() / "Language.ini"), "[CP950]\r\nLanguage=0\r\n");

    // Another working directory without a file finds the copy.
    fs::create_directories(dir.path() / "elsewhere");
    // The new working directory has no Language.ini, so the 0 can come only from the store copy.
    // Without the copy the result would be -1.
    EXPECT_EQ(CZB_FileData(dir.path() / "elsewhere", store()).ReadLanguageSetting(), 0);
}

TEST_F(LanguageSetting, OtherKeysAreReadFromThePrimaryFileThenTheCopy)
{
    EXPECT_EQ(data().ReadSettingString("Distances", "Language"), std::nullopt);
    writeFile(store() / "Language.ini", "[CP950]\r\nDistances=1,2\r\n");
    EXPECT_EQ(data().ReadSettingString("Distances", "Language"), "1,2");
    EXPECT_TRUE(data().WriteSettingString("Distances", "Language", "3,4"));
    EXPECT_EQ(data().ReadSettingString("Distances", "Language"), "3,4");
    EXPECT_EQ(readFile(work() / "Language.ini"), "[CP950]\r\nDistances=3,4\r\n");
}

// A folder handed to the user brings a Language.ini that links to a file of the user's: the
// language, the distances and the overlay settings all go to the store directory's copy, the
// linked file stays byte for byte as it was (whatever it holds, it is not read either), and
// standard error says so once.
TEST_F(LanguageSetting, ALinkedSettingsFileIsLeftAloneAndTheStoreCopyHoldsTheSettings)
{
    // The linked file says Language=1 while the test writes 2, so a read that followed the link
    // would be noticed.
    const std::string keyFile = "[CP950]\r\nLanguage=1\r\nsecret=do-not-touch\r\n";
    writeFile(dir.path() / "key", keyFile);
    fs::create_symlink(dir.path() / "key", work() / "Language.ini");
    // With the store directory gone, the first write has to create it before it can keep the
    // setting there.
    fs::remove_all(store());

    // The capture spans both writes and the read, because the note must appear once over all three
    // calls. Each of them uses its own object, so once per object would be too often.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(data().WriteSettingInt("Language", "Language", 2));
    EXPECT_TRUE(data().WriteSettingString("Distances", "Language", "3,4"));
    const int language = data().ReadLanguageSetting();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(readFile(dir.path() / "key"), keyFile);
    EXPECT_TRUE(fs::is_symlink(work() / "Language.ini"));
    EXPECT_EQ(readFile(store() / "Language.ini"), "[CP950]\r\nLanguage=2\r\nDistances=3,4\r\n");
    EXPECT_EQ(language, 2);
    EXPECT_EQ(data().ReadSettingString("Distances", "Language"), "3,4");
    const std::string note = (work() / "Language.ini").string() + " is a symbolic link";
    // This has to be an ASSERT: if the note were missing, find would return npos, and npos + 1 on
    // the next line wraps to 0 and searches from the start.
    ASSERT_NE(said.find(note), std::string::npos) << said;
    EXPECT_EQ(said.find(note, said.find(note) + 1), std::string::npos) << "said once: " << said;
    EXPECT_NE(said.find((store() / "Language.ini").string()), std::string::npos) << said;
}

TEST_F(LanguageSetting, DoesNotCreateTheStoreDirectoryWhenThePrimaryWriteSucceeds)
{
    // The copy is a convenience for a store directory that already exists. Creating the directory
    // is left to the case where the primary file cannot be written.
    fs::remove_all(store());
    EXPECT_TRUE(data().WriteSettingInt("Language", "Language", 1));
    EXPECT_EQ(readFile(work() / "Language.ini"), "[CP950]\r\nLanguage=1\r\n");
    EXPECT_FALSE(fs::exists(store()));
}

TEST_F(LanguageSetting, KeepsTheValueInTheStoreDirectoryWhenTheWorkingDirectoryCannotBeWritten)
{
    // Tests run as root, so permission bits would not stop the write: a working directory
    // below a regular file cannot exist at all.
    writeFile(dir.path() / "plain", "");
    const fs::path unwritable = dir.path() / "plain" / "work";
    // Neither "new" nor "store" exists yet, so both levels have to be created.
    const fs::path newStore = dir.path() / "new" / "store";
    CZB_FileData settings(unwritable, newStore);

    EXPECT_TRUE(settings.WriteSettingInt("Language", "Language", 2));
    EXPECT_EQ(readFile(newStore / "Language.ini"), "[CP950]\r\nLanguage=2\r\n");
    EXPECT_EQ(settings.ReadLanguageSetting(), 2);
}

// The path is cut before the first "Temp", matched by case and even inside a longer name:
// "D:\TempFiles\" leaves "D:\" and gives "D:\CP950\". Without a match, as with "temp", the result
// is the relative "CP950\".
TEST(StoreDirectory, IsThePartBeforeTheFirstTempFollowedByCP950)
{
    struct Case {
        const char *temp, *expected;
    } cases[] = {
        {"C:\\Users\\a\\AppData\\Local\\Temp\\", "C:\\Users\\a\\AppData\\Local\\CP950\\"},
        {"C:\\Temp\\", "C:\\CP950\\"},
        {"C:\\Temp\\Temp\\x\\", "C:\\CP950\\"},
        {"D:\\TempFiles\\", "D:\\CP950\\"},
        {"C:\\Windows\\temp\\", "CP950\\"},
        {"C:\\scratch\\", "CP950\\"},
        {"", "CP950\\"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoreDirectoryFromTempPath(c.temp), c.expected) << c.temp;
}

TEST_F(LanguageSetting, StoreDirectoryIsReportedResolvedWithATrailingSeparator)
{
    CZB_FileData relative(work(), "CP950");
    // A relative store directory is resolved against the working directory given to the object.
    // Appending "" adds the trailing separator, and it counts here, because paths with and without
    // one compare unequal.
    EXPECT_EQ(relative.GetStoreDirectory(), work() / "CP950" / "");
    EXPECT_EQ(data().GetStoreDirectory(), store() / "");
}

#if !defined(_WIN32)
TEST(StoreDirectory, FollowsTheUsersDataDirectory)
{
    struct Saved {
        const char *name;
        std::optional<std::string> value;
    } saved[] = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}};
    // The value is copied into a string because the setenv calls below may invalidate the pointer
    // from getenv. A variable that was not set stays nullopt, which keeps it apart from one set to
    // "".
    for (Saved &s : saved)
        if (const char *v = std::getenv(s.name))
            s.value = v;

    setenv("HOME", "/home/u", 1);
    setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(DefaultStoreDirectory(), fs::path("/data/x/mvt330/CP950/"));
    // A relative XDG_DATA_HOME is treated as if it were not set, so the path below HOME is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DefaultStoreDirectory(), fs::path("/home/u/.local/share/mvt330/CP950/"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultStoreDirectory(), fs::path("/home/u/.local/share/mvt330/CP950/"));

    // The environment belongs to the whole process, so later tests would see the changed values.
    // The checks above are EXPECTs, so this loop also runs after one of them fails.
    for (const Saved &s : saved) {
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
    }
}
#endif

} // namespace
