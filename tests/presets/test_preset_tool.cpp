// The mvt330-preset tool, run as a separate process in a directory of its own.
#include "FileText.h"
#include "PresetFileBytes.h"
#include "PresetValues.h"
#include "presets/CZB_FileData.h"
#include "presets/FilterText.h"
#include "presets/PresetDiff.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Values = std::array<int32_t, kPresetRegisterCount>;

// The regular files below a folder, by path relative to it, with their contents (as a vector,
// which a failed comparison prints shortened).
std::map<std::string, std::vector<char>> files(const fs::path &folder)
{
    // The ordered map makes two snapshots of a folder comparable with ==, whatever order the
    // iterator yields: a file added, removed, renamed or changed between them makes them differ.
    std::map<std::string, std::vector<char>> found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder)) {
        // Folders are passed over, so an empty folder left behind does not show in a comparison.
        if (!entry.is_regular_file())
            continue;
        const std::string text = FileText(entry.path());
        found[fs::relative(entry.path(), folder).string()].assign(text.begin(), text.end());
    }
    return found;
}

// Spreads the values over 16 bits, the range the tool accepts, and repeats none: 40503 is odd, so
// the products differ modulo 65536 over the 1513 indexes. Seed 1 gives 1, 40504, then 81007 -
// 65536 = 15471. The first value equals the seed, and the bad-input cases rely on that when they
// search for "[1, ".
Values patternValues(int seed)
{
    Values values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int32_t>((i * 40503u + seed) & 0xFFFF);
    return values;
}

// The tool's output for a file: one JSON object on one line.
std::string showText(int model, int locked, const std::string &time, const Values &values)
{
    // The same text serves as input for write and as the expected output of show, which is
    // compared byte for byte. Key order, the space after each colon and the final newline
    // therefore matter. The time goes in as given, without escaping.
    std::string text = "{\"model\": " + std::to_string(model) + ", \"locked\": " + std::to_string(locked) +
                       ", \"time\": \"" + time +
                       "\", \"offset\": 512, \"count\": 1513, \"reserved1\": 0, \"reserved2\": 0, \"values\": [";
    // The separator goes before every value but the first, so the list has no trailing comma.
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]}\n";
}

// Gives a test its own folder tree and runs the tool in it through the shell. The working folder
// run is kept apart from the console's store, the tool's data folder and the in, out and err files
// of run(), so a listing of run holds just the presets and texts put there. Tests prepare files
// with writeSample(), call run() and compare its Result; the destructor removes the whole tree.
class PresetTool : public ::testing::Test {
protected:
    // What one run left behind: the exit code, or -1 if there was no normal exit, and the complete
    // text of both output streams.
    struct Result {
        int status;
        std::string out, err;
    };

    PresetTool()
    {
        // A random number in the name keeps test processes that run at the same time out of each
        // other's folders.
        std::random_device random;
        dir = fs::temp_directory_path() / ("mvt330-tool-" + std::to_string(random()));
        // Also creates dir itself. The run folder must exist before the first command, since run()
        // changes into it.
        fs::create_directories(dir / "run");
    }
    ~PresetTool() override
    {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code error;
        fs::remove_all(dir, error);
    }

    // Runs the tool in dir/run with the arguments (shell words) and the given standard input,
    // its data folder (XDG_DATA_HOME) being dir/data. Shell commands in setup run first, in the
    // same shell.
    Result run(const std::string &arguments, const std::string &input = "", const std::string &setup = "")
    {
        // The unnamed stream is destroyed at the end of this statement, which closes and flushes
        // the file before the shell opens it as standard input.
        std::ofstream(dir / "in", std::ios::binary) << input;
        // With setup empty this becomes: cd '.../run' && XDG_DATA_HOME='.../data' 'tool' show
        // a.vxb <'.../in' >'.../out' 2>'.../err'. A setup must bring its own trailing "&& " or ";
        // ", as the tool's command follows directly. The redirections use paths from dir, so they
        // still work after setup has changed folder. The arguments are unquoted, so the shell
        // splits them into words.
        const std::string command = "cd '" + (dir / "run").string() + "' && " + setup + "XDG_DATA_HOME='" +
                                    (dir / "data").string() + "' '" MVT330_PRESET_TOOL "' " + arguments + " <'" +
                                    (dir / "in").string() + "' >'" + (dir / "out").string() + "' 2>'" +
                                    (dir / "err").string() + "'";
        // system() returns after the shell has ended, so both output files are complete when they
        // are read below.
        const int status = std::system(command.c_str());
        // The value from system() is a wait status, not an exit code, and WEXITSTATUS has a
        // meaning only after a normal exit. Exit codes run from 0 to 255, so -1 cannot be mistaken
        // for one.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(dir / "out"), FileText(dir / "err")};
    }

    // A file as the console saves it: model 146, saved 2026-12-15 09:30:00.
    void writeSample(const std::string &name, const Values &values)
    {
        // The store lies outside run, so whatever the console class puts there does not appear
        // among the files of the working folder.
        CZB_FileData writer(dir / "run", dir / "store");
        writer.SetModelCode(146);
        PresetTime time;
        time.year = 2026;
        time.month = 12;
        time.day = 15;
        time.hour = 9;
        time.minute = 30;
        writer.SetSaveTime(time);
        // ASSERT_EQ needs a function returning void and leaves only this helper: after a failure
        // the test is marked failed but carries on with its next line.
        ASSERT_EQ(writer.WriteModeFile(name, values), MODE_FILE_OK);
    }

    // Root of the test's tree; the constructor creates it and the destructor deletes it with
    // everything below.
    fs::path dir;
};

TEST_F(PresetTool, ShowsAFileWrittenByTheConsole)
{
    const Values values = patternValues(3);
    writeSample("a.vxb", values);

    const Result result = run("show a.vxb");
    EXPECT_EQ(result.status, 0) << result.err;
    // writeSample() sets neither the seconds nor the lock flag, so the ":00" and the 0 expected
    // here are what the console class writes when they are left alone.
    EXPECT_EQ(result.out, showText(146, 0, "2026-12-15 09:30:00", values));
    EXPECT_EQ(result.err, "");
}

TEST_F(PresetTool, WritesFromJsonAndShowsItBack)
{
    // Model 77, lock flag 1 and 58 seconds differ from the sample file's 146, 0 and 0, so a field
    // that write ignored or replaced by a default would show in the round trip.
    const std::string json = showText(77, 1, "2025-02-28 23:59:58", patternValues(5));
    const Result written = run("write b.vxb", json);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(fs::file_size(dir / "run" / "b.vxb"), kPresetFileSize);
    // Comparing the whole text checks the header fields and the 1513 values at once.
    EXPECT_EQ(run("show b.vxb").out, json);

    // The console reads what the tool wrote.
    CZB_FileData reader(dir / "run", dir / "store");
    ASSERT_EQ(reader.ReadModeFile("b.vxb"), MODE_FILE_OK);
    EXPECT_EQ(reader.ModelCode(), 77);
    EXPECT_EQ(reader.LockFlag(), 1);

    // Without "time", "offset" and "count" the file gets the current time.
    std::string minimal = "{\"model\": 1, \"locked\": 0, \"reserved1\": 0, \"reserved2\": 0, \"values\": [";
    // Fills the list with the largest value accepted, 65535; one more, 65536, is refused in the
    // bad-input test.
    for (int i = 0; i < kPresetRegisterCount; ++i)
        minimal += i ? ", 65535" : "65535";
    minimal += "]}";
    ASSERT_EQ(run("write c.vxb", minimal).status, 0);
    ASSERT_EQ(reader.ReadModeFile("c.vxb"), MODE_FILE_OK);
    // The moment of writing is not known exactly, so a lower bound on the year has to do.
    EXPECT_GE(reader.FileTime().year, 2024);
    // Checks the last register at the top of the range: read back as a signed 16-bit number, 65535
    // would turn into -1.
    EXPECT_EQ(reader.Values().back(), 65535);
}

TEST_F(PresetTool, ReplacesAnExistingFileOnlyWithForce)
{
    writeSample("a.vxb", patternValues(1));
    // Narrow permissions are set beforehand so that the forced write can be seen to keep them; a
    // newly created file would usually be readable by others too.
    fs::permissions(dir / "run" / "a.vxb", fs::perms::owner_read | fs::perms::owner_write);
    const std::string before = FileText(dir / "run" / "a.vxb");
    // Time and values differ from the file already there, so the comparison with the old bytes
    // would reveal a refused write that wrote after all.
    const std::string json = showText(146, 0, "2026-01-01 00:00:00", patternValues(2));

    const Result refused = run("write a.vxb", json);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "mvt330-preset: cannot write a.vxb: result code 1 (file exists); use --force to replace it\n");
    EXPECT_EQ(FileText(dir / "run" / "a.vxb"), before);

    EXPECT_EQ(run("write a.vxb --force", json).status, 0);
    EXPECT_EQ(run("show a.vxb").out, json);
    // The contents are new, but the mode is still the owner-only one set above.
    EXPECT_EQ(fs::status(dir / "run" / "a.vxb").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(files(dir / "run").size(), 1u); // nothing left beside it
}

// The store folder is a fallback of the console, not of the tool: a name found only there is
// neither read nor replaced, and a name that cannot be written in the working folder does not
// go there.
TEST_F(PresetTool, LeavesTheConsolesStoreFolderAlone)
{
    // The store folder of a console whose XDG_DATA_HOME is the tool's.
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may invalidate the pointer from getenv. The
    // optional keeps "not set" apart from "set but empty".
    const std::optional<std::string> saved = dataHome ? std::optional<std::string>(dataHome) : std::nullopt;
    // DefaultStoreDirectory() runs in the test's own process, so the variable has to change here;
    // the assignment in run() reaches the tool alone.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const fs::path store = DefaultStoreDirectory();
    // Puts the environment back before the first assertion, which could otherwise leave the test
    // with the variable still changed for later tests.
    if (saved)
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // The final "" gives the expected path a trailing separator, and path comparison tells
    // "CP950/" from "CP950". The check ties the store used below to the data folder that run()
    // hands to the tool.
    ASSERT_EQ(store, dir / "data" / "mvt330" / "CP950" / "");

    fs::create_directories(store);
    CZB_FileData console(dir / "run", store);
    // The full path puts the file into the store itself. It holds pattern 1 while the JSON holds
    // pattern 2, so show reveals which of the two files was read.
    ASSERT_EQ(console.WriteModeFile(store / "b.vxb", patternValues(1)), MODE_FILE_OK);
    const auto before = files(dir / "data");
    const std::string json = showText(146, 0, "2026-01-01 00:00:00", patternValues(2));

    // Code 4 although the store has a file of that name: the tool did not look there.
    EXPECT_EQ(run("show b.vxb").err, "mvt330-preset: cannot read b.vxb: result code 4 (cannot open)\n");
    EXPECT_EQ(run("write b.vxb --force", json).status, 0);
    EXPECT_EQ(run("show b.vxb").out, json);
    // A working folder that has been deleted takes no file.
    const Result refused = run("write c.vxb --force", json, "mkdir gone && cd gone && rmdir ../gone && ");
    // The setup makes a folder, enters it and removes it, so the tool starts in a folder that no
    // longer has a name and can take no new file. --force rules out a refusal because of an
    // existing file.
    EXPECT_EQ(refused.status, 1) << refused.err;
    // Covers both writes: neither the forced b.vxb nor the failed c.vxb changed or added a file in
    // the data folder.
    EXPECT_EQ(files(dir / "data"), before);
}

// A disk that is full after 2 KiB: the shell's limit on file sizes, SIGXFSZ ignored so that
// writing fails rather than ends the tool.
TEST_F(PresetTool, AForcedWriteThatFailsKeepsTheOldFile)
{
    writeSample("a.vxb", patternValues(1));
    const auto before = files(dir / "run");
    const std::string json = showText(146, 0, "2026-01-01 00:00:00", patternValues(2));

    // sh counts ulimit -f in blocks of 512 bytes, so 4 means 2048 bytes, while 1513 registers take
    // 3026 even at two bytes each. An ignored signal stays ignored in the program the shell
    // starts, so the tool sees a failed write. The short error message still fits within the
    // limit.
    const Result result = run("write a.vxb --force", json, "trap '' XFSZ; ulimit -f 4; ");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "mvt330-preset: cannot replace a.vxb: result code 5 (cannot create)\n");
    EXPECT_EQ(files(dir / "run"), before); // the old file, and nothing left beside it
}

TEST_F(PresetTool, NamesTheResultCodeOfAFileItCannotRead)
{
    writeSample("a.vxb", patternValues(1));
    std::string bytes = FileText(dir / "run" / "a.vxb");
    // Flips one bit and keeps the length, so the file fails on its checksum and not on its size.
    bytes[3] ^= 0x40;
    std::ofstream(dir / "run" / "a.vxb", std::ios::binary) << bytes;
    // The first 1000 bytes of the copy already damaged above. Code 7 is expected rather than 6, so
    // the length problem is reported ahead of the checksum.
    std::ofstream(dir / "run" / "short.vxb", std::ios::binary) << bytes.substr(0, 1000);
    // Holds 1000 registers where the model has 1513, which leads to code 8.
    WritePresetFileBytes(dir / "run" / "old.vxb", std::vector<int32_t>(1000, 5), 146);

    struct Case {
        const char *arguments, *err;
    } cases[] = {
        {"show old.vxb", "mvt330-preset: cannot read old.vxb: result code 8 (damaged or of another version: not the "
                         "register count of this model)\n"},
        {"show a.vxb", "mvt330-preset: cannot read a.vxb: result code 6 (checksum mismatch)\n"},
        {"show short.vxb", "mvt330-preset: cannot read short.vxb: result code 7 (damaged file)\n"},
        {"show none.vxb", "mvt330-preset: cannot read none.vxb: result code 4 (cannot open)\n"},
        {"show .", "mvt330-preset: cannot read .: result code 4 (cannot open)\n"},
    };
    // A failure must leave standard output empty, so a script never takes part of a preset for a
    // whole one. The case "show ." passes a folder and expects the same code as a missing file.
    for (const Case &c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "") << c.arguments;
    }
}

TEST_F(PresetTool, RefusesBadInputAndBadUsageWithOneLine)
{
    const std::string good = showText(146, 0, "2026-12-15 09:30:00", patternValues(1));
    // Changes the first occurrence only. A pattern that is not found makes replace() throw
    // out_of_range, so a case cannot silently run with the unchanged text after the format has
    // moved on.
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // A bad-input case built with replaced() has one defect. With 1513 values in the good text,
    // "[" to "[0, " makes 1514 and "[1, " to "[" makes 1512; 4294967296 is 2 to the power 32, one
    // more than 32 bits hold.
    struct Case {
        const char *name;
        std::string arguments, input;
        // The default lets the bad-input rows leave the status out; the usage rows give 2.
        int status = 1; // bad input 1, bad usage 2
    } cases[] = {
        {"not JSON", "write x.vxb", "{\"model\": "},
        {"an array", "write x.vxb", "[1, 2]"},
        {"a value too many", "write x.vxb", replaced("[", "[0, ")},
        {"a value missing", "write x.vxb", replaced("[1, ", "[")},
        {"a value above 16 bits", "write x.vxb", replaced("[1, ", "[65536, ")},
        {"a negative value", "write x.vxb", replaced("[1, ", "[-1, ")},
        {"a fractional value", "write x.vxb", replaced("[1, ", "[0.5, ")},
        {"a string value", "write x.vxb", replaced("[1, ", "[\"0\", ")},
        {"offset other than 512", "write x.vxb", replaced("\"offset\": 512", "\"offset\": 513")},
        {"count other than 1513", "write x.vxb", replaced("\"count\": 1513", "\"count\": 1512")},
        {"lock flag above a byte", "write x.vxb", replaced("\"locked\": 0", "\"locked\": 256")},
        {"model beyond 32 bits", "write x.vxb", replaced("\"model\": 146", "\"model\": 4294967296")},
        {"model missing", "write x.vxb", replaced("\"model\": 146, ", "")},
        {"an impossible date", "write x.vxb", replaced("2026-12-15", "2026-02-30")},
        {"a time without seconds", "write x.vxb", replaced("09:30:00", "09:30")},
        {"an unknown field", "write x.vxb", replaced("\"model\"", "\"extra\": 1, \"model\"")},
        {"no command", "", "", 2},
        {"unknown command", "list x.vxb", "", 2},
        {"no file", "show", "", 2},
        {"no file to write", "write", good, 2},
        {"force with show", "show x.vxb --force", "", 2},
    };
    // The unchanged text must be accepted first, or the refusals below would prove nothing about
    // their one change. The file is then removed, so that a case cannot fail merely because it
    // exists and the existence check in the loop means something.
    ASSERT_EQ(run("write x.vxb", good).status, 0);
    fs::remove(dir / "run" / "x.vxb");
    for (const Case &c : cases) {
        const Result result = run(c.arguments, c.input);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_TRUE(result.err.starts_with("mvt330-preset: ")) << c.name << ": " << result.err;
        // The wording is left open here; fixed are the prefix and exactly one line break, so a
        // message of two lines fails.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.name << ": " << result.err;
        EXPECT_FALSE(fs::exists(dir / "run" / "x.vxb")) << c.name;
    }

    // Help that was asked for is no error: it goes to standard output with status 0.
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: mvt330-preset show FILE")) << help.out;
}

TEST_F(PresetTool, DiffListsWhatDiffers)
{
    writeSample("a.vxb", factoryValues());
    writeSample("b.vxb", tunedValues());

    // A file compared with itself gives status 0 and no output at all.
    const Result same = run("diff a.vxb a.vxb");
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");

    // The first file named is the "before" side, so the tuned values stand left of the arrow and
    // the factory values right.
    const Result differ = run("diff b.vxb a.vxb");
    EXPECT_EQ(differ.status, 1) << differ.err;
    // A band is reported as one line even where several of its settings changed: frequency and
    // gain differ here, and the equal Q is printed with them.
    EXPECT_EQ(differ.out, "CH2 Front-Right band 5: 721 Hz +7.2 dB Q 1.19 → 630 Hz 0.0 dB Q 1.19\n"
                          "CH5 Left_Bass high-pass: Butter 12 dB/Oct 80.3 Hz → OFF\n");
    EXPECT_EQ(differ.err, "");

    // The same lines for scripts.
    const Result json = run("diff --json b.vxb a.vxb");
    EXPECT_EQ(json.status, 1) << json.err;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out));
    ASSERT_TRUE(document.isArray()) << json.out;
    // The arguments are in the same order as on the command line, tuned first; swapped, before and
    // after would not match.
    const std::vector<PresetDifference> expected = DiffRegisterValues(tunedValues(), factoryValues());
    // The sizes must agree before the loop indexes the array.
    ASSERT_EQ(document.array().size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const QJsonObject line = document.array().at(qsizetype(i)).toObject();
        // Exactly the four fields checked below, so an additional one fails the test.
        EXPECT_EQ(line.size(), 4);
        EXPECT_EQ(line.value("key").toString().toStdString(), expected[i].key);
        EXPECT_EQ(line.value("label").toString().toStdString(), expected[i].label);
        EXPECT_EQ(line.value("before").toString().toStdString(), expected[i].before);
        EXPECT_EQ(line.value("after").toString().toStdString(), expected[i].after);
    }
    // Also shows that --json may follow the file names.
    const Result sameJson = run("diff a.vxb a.vxb --json");
    EXPECT_EQ(sameJson.status, 0);
    // Equal files give an empty array, not empty output. Text that is not JSON would parse to a
    // null document, which does not equal an empty array.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(sameJson.out)), QJsonDocument(QJsonArray()));
}

// 1 means "the files differ", so diff fails with 2 and one line that names the file.
TEST_F(PresetTool, DiffFailsWithTwo)
{
    writeSample("a.vxb", factoryValues());
    std::string bytes = FileText(dir / "run" / "a.vxb");
    bytes[3] ^= 0x40;
    std::ofstream(dir / "run" / "bad.vxb", std::ios::binary) << bytes;
    const RegisterValues factory = factoryValues();
    std::vector<int32_t> more(factory.begin(), factory.end());
    // The file starts with the same registers as a.vxb and goes on with zeros up to 4000. A diff
    // that looked at the common part alone would call the two equal; the test expects a failure.
    more.resize(4000, 0);
    WritePresetFileBytes(dir / "run" / "more.vxb", more, 146);

    // The unreadable file stands second in some cases and first in another, so both positions must
    // be checked and named.
    struct Case {
        const char *arguments, *err;
    } cases[] = {
        {"diff --json a.vxb more.vxb", "mvt330-preset: cannot read more.vxb: result code 8 (damaged or of another "
                                       "version: not the register count of this model)\n"},
        {"diff a.vxb none.vxb", "mvt330-preset: cannot read none.vxb: result code 4 (cannot open)\n"},
        {"diff bad.vxb a.vxb", "mvt330-preset: cannot read bad.vxb: result code 6 (checksum mismatch)\n"},
        {"diff a.vxb", "mvt330-preset: bad usage; try mvt330-preset --help\n"},
        {"diff a.vxb a.vxb a.vxb", "mvt330-preset: bad usage; try mvt330-preset --help\n"},
        {"diff a.vxb a.vxb --force", "mvt330-preset: bad usage; try mvt330-preset --help\n"},
    };
    for (const Case &c : cases) {
        const Result result = run(c.arguments);
        // Status 1 here would tell a script that the files were read and differ.
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
    }
    // --json belongs to diff: with show it is bad usage too.
    EXPECT_EQ(run("show a.vxb --json").status, 2);
}

// ---------------------------------------------------------------------------------------------
// filters

TEST_F(PresetTool, FiltersPrintsTheChannelsBandsAsANumberedFilterList)
{
    writeSample("a.vxb", tunedValues());
    const Result result = run("filters a.vxb --channel 2");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
    // The line breaks at both ends of the search text pin a complete line, not a piece of a longer
    // one.
    EXPECT_NE(result.out.find("\nNotes: a.vxb CH2 Front-Right\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nFilter  5: ON  PK       Fc   721.0 Hz  Gain   7.20 dB  Q  1.190\n"), std::string::npos)
        << result.out;
    // The file's own values, the factory's 50 Hz included (no table entry).
    EXPECT_NE(result.out.find("\nFilter  1: ON  PK       Fc    50.0 Hz  Gain   0.00 dB  Q  1.190\n"), std::string::npos)
        << result.out;
    // The printed list parses back to one filter per band, so the output of filters can be used as
    // an import.
    EXPECT_EQ(ParseFilterText(result.out).filters.size(), size_t(BAND_COUNT));
    // CH5's bands are its own, not its neighbour's slot's.
    const Result bass = run("filters a.vxb --channel 5");
    EXPECT_EQ(bass.status, 0);
    // 721 Hz is the tuned frequency of band 5 on CH2, so finding it here would mean that the wrong
    // channel's registers were read.
    EXPECT_EQ(bass.out.find("721.0"), std::string::npos) << bass.out;
}

TEST_F(PresetTool, FiltersImportWritesANewFileWithTheChannelsBandsAndNeverOverAnExistingOne)
{
    const RegisterValues before = tunedValues();
    writeSample("a.vxb", before);
    std::ofstream(dir / "run" / "f.txt") << "Preamp: -3 dB\n"
                                            "Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1.414\n"
                                            "Filter 2: ON LS Fc 80 Hz Gain 2 dB Q 0.7\n"
                                            "Filter 3: ON PK Fc 2000 Hz Gain 4.26 dB Q 3\n";
    const Result result = run("filters a.vxb --channel 2 --import f.txt --out b.vxb");
    ASSERT_EQ(result.status, 0) << result.err;
    // The refused line does not make the run fail, and the report goes to standard error, leaving
    // standard output empty.
    EXPECT_EQ(result.out, "");
    // The lines are looked for one by one, so their order and further report lines are left open
    // here.
    for (const char *line :
         {"band 1 (line 2): Fc 1000 Hz Gain -3.00 dB Q 1.414 -> Fc 1000 Hz Gain -3.00 dB Q 1.4\n",
          "band 2 (line 4): Fc 2000 Hz Gain 4.26 dB Q 3 -> Fc 2000 Hz Gain 4.30 dB Q 3\n",
          "line 1: skipped: Preamp -3 dB ignored\n", "line 3: refused: type LS is not a peaking filter (PK)\n"})
        EXPECT_NE(result.err.find(line), std::string::npos) << line << "\n" << result.err;

    // CH2's first two bands from the file, its other bands at 0 dB, everything else as it was.
    RegisterValues expected = before;
    // SlotOfChannel() counts channels from 0 while --channel counts from 1, so CH2 is 1 here.
    const int slot = SlotOfChannel(1);
    // Writes one setting into the expected image at the register for this slot; bands count from
    // 0. The values below are the rounded ones, 1.4 and 4.3, as the file must hold what the report
    // announced.
    const auto set = [&](Parameter parameter, int band, int value) {
        expected[size_t(ParameterRegister(parameter, slot, band))] = value;
    };
    set(Parameter::BandFrequency, 0, EncodeFrequency(1000));
    set(Parameter::BandQ, 0, EncodeQ(1.4));
    set(Parameter::BandGain, 0, EncodeGain(-3));
    set(Parameter::BandFrequency, 1, EncodeFrequency(2000));
    set(Parameter::BandQ, 1, EncodeQ(3));
    set(Parameter::BandGain, 1, EncodeGain(4.3));
    // Only the gain changes, which makes a band flat while its frequency and Q stay: band 5 keeps
    // its 721 Hz and goes from 7.2 dB to 0.
    for (int b = 2; b < BAND_COUNT; ++b)
        set(Parameter::BandGain, b, EncodeGain(0));
    CZB_FileData reader(dir / "run", dir / "store");
    ASSERT_EQ(reader.ReadModeFile("b.vxb"), MODE_FILE_OK);
    // Comparing the whole image also proves that no register of another channel moved.
    EXPECT_EQ(reader.Values(), std::vector<int32_t>(expected.begin(), expected.end()));
    // The model code is carried over from a.vxb.
    EXPECT_EQ(reader.ModelCode(), 146);

    // An existing file is replaced only with --force.
    const std::string written = FileText(dir / "run" / "b.vxb");
    const Result again = run("filters a.vxb --channel 2 --import f.txt --out b.vxb");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("cannot write b.vxb: result code 1 (file exists); use --force to replace it\n"),
              std::string::npos)
        << again.err;
    EXPECT_EQ(FileText(dir / "run" / "b.vxb"), written);
    // Input and output are the same file here, so the presets must be read in full before the file
    // is replaced. The source still holds the original values, hence the same expected image.
    ASSERT_EQ(run("filters a.vxb --channel 2 --import f.txt --out a.vxb --force").status, 0);
    ASSERT_EQ(reader.ReadModeFile("a.vxb"), MODE_FILE_OK);
    EXPECT_EQ(reader.Values(), std::vector<int32_t>(expected.begin(), expected.end()));
}

TEST_F(PresetTool, FiltersWritesNothingWhenNothingCanBeAppliedAndRefusesBadUsageWithTwo)
{
    writeSample("a.vxb", factoryValues());
    // Neither line yields a usable filter: the shelf is refused with a message, while the None
    // entry passes without one, as the exact text below shows.
    std::ofstream(dir / "run" / "shelves.txt") << "Filter 1: ON LS Fc 80 Hz Gain 2 dB Q 0.7\nFilter 2: ON None\n";
    const Result nothing = run("filters a.vxb --channel 1 --import shelves.txt --out b.vxb");
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "line 1: refused: type LS is not a peaking filter (PK)\n"
                           "mvt330-preset: nothing in shelves.txt can be applied; b.vxb is not written\n");
    const Result missing = run("filters a.vxb --channel 1 --import none.txt --out b.vxb");
    // An unreadable list is a failure of the input and gives 1; the cases below fail on their
    // arguments and give 2.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "mvt330-preset: cannot import none.txt: The file cannot be read.\n");

    // The texts leave out the program prefix and the line break, which the loop adds. Channels 0
    // and 7 lie just outside the range of 1 to 6.
    struct Case {
        const char *arguments, *err;
    } cases[] = {
        {"filters a.vxb", "filters needs --channel N (1 to 6)"},
        {"filters a.vxb --channel 7", "--channel must be 1 to 6, not \"7\""},
        {"filters a.vxb --channel 0 --import shelves.txt --out b.vxb", "--channel must be 1 to 6, not \"0\""},
        {"filters a.vxb --channel", "--channel needs one value; try mvt330-preset --help"},
        {"filters a.vxb --channel 2 --import shelves.txt", "--import and --out go together"},
        {"filters a.vxb --channel 2 --section L", "--section goes with --import"},
        {"filters a.vxb --channel 2 --import shelves.txt --section",
         "--section needs one value; try mvt330-preset --help"},
        {"filters a.vxb --channel 2 --force", "bad usage; try mvt330-preset --help"},
        {"filters --channel 2", "bad usage; try mvt330-preset --help"},
    };
    for (const Case &c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.err, "mvt330-preset: " + std::string(c.err) + "\n") << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
    }
    // One check at the end covers the failed imports and the usage cases together, as b.vxb from
    // an earlier run would still be there.
    EXPECT_FALSE(fs::exists(dir / "run" / "b.vxb"));
    // The options of filters belong to it.
    EXPECT_EQ(run("show a.vxb --channel 2").status, 2);
}

// A stereo configuration goes to one output only as the section asked for; without one, or
// with one the file does not have, the tool names the sections and writes nothing.
TEST_F(PresetTool, FiltersImportTakesOneChannelSectionAndRefusesWithoutOne)
{
    const RegisterValues before = factoryValues();
    writeSample("a.vxb", before);
    // The 100 Hz filter stands in both sections, so an import that ignored the "Channel:" lines
    // would apply it twice.
    std::ofstream(dir / "run" / "stereo.txt") << "Preamp: -6 dB\n"
                                                 "Channel: L\n"
                                                 "Filter: ON PK Fc 100 Hz Gain -6 dB Q 1.41\n"
                                                 "Channel: R\n"
                                                 "Filter: ON PK Fc 100 Hz Gain -6 dB Q 1.41\n"
                                                 "Filter: ON PK Fc 1000 Hz Gain 2 dB Q 1\n";
    std::ofstream(dir / "run" / "mono.txt") << "Filter: ON PK Fc 100 Hz Gain -6 dB Q 1.41\n";
    // Holds just the part that varies; the loop puts the preset and channel before it and --out
    // after it. The arguments are well formed and fail against the contents of the list, hence
    // status 1 and not 2.
    struct Case {
        const char *arguments, *err;
    } refused[] = {
        {"--import stereo.txt",
         "mvt330-preset: cannot import stereo.txt: it holds the filters of several channels; choose the section "
         "for this output with --section NAME, one of \"L\", \"R\"\n"},
        {"--import stereo.txt --section C",
         "mvt330-preset: cannot import stereo.txt: it has no section \"C\", only \"L\", \"R\"\n"},
        {"--import mono.txt --section L", "mvt330-preset: cannot import mono.txt: --section \"L\" is given, but the "
                                          "list has no \"Channel:\" sections\n"},
    };
    for (const Case &c : refused) {
        const Result result = run("filters a.vxb --channel 1 " + std::string(c.arguments) + " --out b.vxb");
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_FALSE(fs::exists(dir / "run" / "b.vxb")) << c.arguments;
    }

    // The right side: its two filters once, the left side's line skipped by name.
    const Result right = run("filters a.vxb --channel 2 --import stereo.txt --section r --out b.vxb");
    // The lower-case r finds the section "R".
    ASSERT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(right.err, "band 1 (line 5): Fc 100 Hz Gain -6.00 dB Q 1.41 -> Fc 101 Hz Gain -6.00 dB Q 1.4\n"
                         "band 2 (line 6): Fc 1000 Hz Gain 2.00 dB Q 1 -> Fc 1000 Hz Gain 2.00 dB Q 1\n"
                         "bands 3 to 10: 0 dB, Fc and Q kept (Fc 125 Hz Gain 0.00 dB Q 1.19 ...)\n"
                         "line 1: skipped: Preamp -6 dB ignored\n"
                         "line 3: skipped: for \"Channel: L\", not for this output\n");
    CZB_FileData reader(dir / "run", dir / "store");
    ASSERT_EQ(reader.ReadModeFile("b.vxb"), MODE_FILE_OK);
    const int slot = SlotOfChannel(1);
    EXPECT_EQ(reader.Values()[size_t(ParameterRegister(Parameter::BandGain, slot, 0))], EncodeGain(-6));
    EXPECT_EQ(reader.Values()[size_t(ParameterRegister(Parameter::BandGain, slot, 1))], EncodeGain(2));
}

} // namespace
