// mvt330-preset fit, run as a separate process in a folder of its own.
#include "FileText.h"
#include "TempDir.h"
#include "acoustics/ChannelRegisters.h"
#include "acoustics/EqualiserFit.h"
#include "device/RegisterLayout.h"
#include "presets/CZB_FileData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Values = std::array<int32_t, kPresetRegisterCount>;

// Runs the preset tool's fit command through the shell and judges it by its exit code, its two
// output streams and the files it leaves. The constructor puts a measurement and a preset into a
// fresh directory, and run() starts the tool there and collects the result. The registers behind
// in.vxb stay in the fixture, so a test can compare a written preset with them or repeat the fit
// in-process. The tests expect 0 for success, 1 for a refused file or fit, and 2 for bad usage.
class FitTool : public ::testing::Test {
protected:
    struct Result {
        // The tool's exit code as the shell passes it on, or -1 when the shell could not be
        // started or did not exit normally.
        int status;
        std::string out, err;
    };

    // MVT330_TEST_DATA must name the folder holding car.txt; copy_file throws if the file is not
    // there.
    FitTool()
    {
        fs::copy_file(fs::path(std::getenv("MVT330_TEST_DATA")) / "car.txt", dir.path() / "car.txt");
        // A factory preset with CH5's (slot 5) band 3 and high-pass set.
        for (int reg = 0; reg < kPresetRegisterCount; ++reg)
            values[size_t(reg)] = FactoryRegisterValue(reg);
        // The library counts channels and bands from 0, the command line from 1: channel 4 and
        // band 2 here are --channel 5 and --lock 3 there.
        const int slot = SlotOfChannel(4);
        // Only frequency and gain are set; the band's Q stays at its factory value, which the tool
        // is expected to print as 1.19.
        values[size_t(ParameterRegister(Parameter::BandFrequency, slot, 2))] = EncodeFrequency(1005);
        values[size_t(ParameterRegister(Parameter::BandGain, slot, 2))] = EncodeGain(4.0);
        values[size_t(ParameterRegister(Parameter::HighPassCode, slot))] = EncodeFilterCode(FILTER_LINKWITZ, 1, false);
        values[size_t(ParameterRegister(Parameter::HighPassCorner, slot))] = EncodeFrequency(22.5);
        write("in.vxb", values);
    }

    // Returns void because ASSERT_EQ needs that; a failure ends this function only, and the caller
    // goes on.
    void write(const std::string &name, const Values &set)
    {
        CZB_FileData file(dir.path(), dir.path() / "store");
        file.SetModelCode(PROCESSOR_MODEL);
        ASSERT_EQ(file.ReplaceModeFile(dir.path() / name, set), MODE_FILE_OK);
    }

    Result run(const std::string &arguments)
    {
        // The cd lets tests use bare file names, and XDG_DATA_HOME keeps the tool's user data
        // inside the temporary directory. Paths are quoted, but the arguments are not, so the
        // shell splits them into separate options. Each run truncates stdout and stderr, so a test
        // can call this repeatedly.
        const fs::path &d = dir.path();
        const std::string command = "cd '" + d.string() + "' && XDG_DATA_HOME='" + (d / "data").string() +
                                    "' '" MVT330_PRESET_TOOL "' fit " + arguments + " >'" + (d / "stdout").string() +
                                    "' 2>'" + (d / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(d / "stdout"), FileText(d / "stderr")};
    }

    TempDir dir{"mvt330-fit"};
    Values values;
};

} // namespace

// The written preset differs from the input only in the fitted output's free bands, and holds
// what the library fits for them.
TEST_F(FitTool, WritesTheFittedBandsOfItsOutputOnly)
{
    const Result result = run("in.vxb --channel 5 --measurement car.txt --lock 3 --max-boost 4.5 --out out.vxb");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("band 3: 1005 Hz +4.0 dB Q 1.19 (locked)\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("error before: RMS "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("error after:  RMS "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("wrote out.vxb\n"), std::string::npos) << result.out;

    // Reads the result back through the library, so the file must be a valid preset and not merely
    // exist.
    CZB_FileData file(dir.path(), dir.path() / "store");
    ASSERT_EQ(file.ReadModeFile(dir.path() / "out.vxb"), MODE_FILE_OK);
    EXPECT_EQ(file.ModelCode(), PROCESSOR_MODEL);
    const std::vector<int32_t> &written = file.Values();
    // Must hold before the loop below indexes written by register number.
    ASSERT_EQ(written.size(), values.size());

    // Mirrors the command line: --lock 3 is locked[2] and --max-boost 4.5 is maxBoostDb.
    // Everything else stays at its default, so the tool's defaults must give the same fit as those
    // of FitOptions.
    FitOptions options;
    options.locked[2] = true;
    options.maxBoostDb = 4.5;
    const FitResult expected = FitEqualiser(ReadMeasurementFile(dir.path() / "car.txt").measurement,
                                            ChannelFiltersFromRegisters(values, 4), options);
    ASSERT_EQ(expected.status, FitStatus::Done);
    // An exact comparison: the fitted values have to survive encoding into registers and decoding
    // again.
    EXPECT_EQ(ChannelFiltersFromRegisters(written, 4), expected.filters);
    for (int reg = 0; reg < kPresetRegisterCount; ++reg) {
        const std::optional<RegisterPlace> place = PlaceOfRegister(reg);
        // True only for frequency, gain and Q of the unlocked bands of channel index 4. The locked
        // band (index 2), the crossovers, the other channels and registers without a place must
        // all match the input.
        const bool fitted = place && place->slot == SlotOfChannel(4) && place->index != 2 &&
                            (place->parameter == Parameter::BandFrequency || place->parameter == Parameter::BandGain ||
                             place->parameter == Parameter::BandQ);
        if (!fitted) {
            EXPECT_EQ(written[size_t(reg)], values[size_t(reg)]) << "register " << reg;
        }
    }
}

// A measurement or target that cannot be read is refused with its first bad line; nothing is
// written, and an existing file stays as it was even with --force.
TEST_F(FitTool, RefusesFilesThatCannotBeReadAndWritesNothing)
{
    std::ofstream(dir.path() / "bad.txt") << "* export\nHz dB\n20 80\n30 81\n40 82\nbroken\n50 83\n60 x\n";
    std::ofstream(dir.path() / "falling.txt") << "20 80\n30 81\n25 82\n";
    // Frequencies no double spans: read as they are, the fit turns into not-a-numbers.
    std::ofstream(dir.path() / "vast.txt") << "1e-306 80\n5000 60\n1e10 80\n";
    write("kept.vxb", values);
    // The bytes before any run, to show later whether the tool touched the file.
    const std::string kept = FileText(dir.path() / "kept.vxb");
    struct Case {
        std::string arguments, error;
    };
    // The last case has readable files and a well-formed range, so it is the fit itself that
    // refuses.
    const Case cases[] = {
        {"--measurement bad.txt", "cannot read the measurement bad.txt: line 6 is not a frequency and a level"},
        {"--measurement falling.txt",
         "cannot read the measurement falling.txt: line 3 has a frequency that is not above the one before"},
        {"--measurement missing.txt", "cannot read the measurement missing.txt: the file cannot be read"},
        {"--measurement vast.txt",
         "cannot read the measurement vast.txt: line 1 has a frequency outside 1 Hz to 100 kHz"},
        {"--measurement car.txt --target vast.txt",
         "cannot read the target vast.txt: line 1 has a frequency outside 1 Hz to 100 kHz"},
        {"--measurement car.txt --target bad.txt",
         "cannot read the target bad.txt: line 6 is not a frequency and a level"},
        {"--measurement car.txt --range 20000-24000", "cannot fit: the measurement covers none of the frequency range"},
    };
    for (const Case &c : cases) {
        // Each case runs against a new name and over an existing file; --force travels in the same
        // string because run() takes plain argument text.
        for (const std::string out : {"new.vxb", "kept.vxb --force"}) {
            const Result result = run("in.vxb --channel 1 " + c.arguments + " --out " + out);
            EXPECT_EQ(result.status, 1) << c.arguments;
            EXPECT_EQ(result.err, "mvt330-preset: " + c.error + "\n") << c.arguments;
            EXPECT_EQ(result.out, "") << c.arguments;
        }
        EXPECT_FALSE(fs::exists(dir.path() / "new.vxb")) << c.arguments;
        EXPECT_EQ(FileText(dir.path() / "kept.vxb"), kept) << c.arguments;
    }

    // An existing file without --force: refused before the fit.
    const Result exists = run("in.vxb --channel 1 --measurement car.txt --out kept.vxb");
    EXPECT_EQ(exists.status, 1);
    EXPECT_EQ(exists.err, "mvt330-preset: cannot write kept.vxb: result code 1 (file exists); use --force to "
                          "replace it\n");
    EXPECT_EQ(exists.out, "");
    EXPECT_EQ(FileText(dir.path() / "kept.vxb"), kept);
    // With it, the file is replaced.
    EXPECT_EQ(run("in.vxb --channel 1 --measurement car.txt --out kept.vxb --force").status, 0);
    // The fit changes channel 1's bands, so a real replacement differs from the original bytes.
    EXPECT_NE(FileText(dir.path() / "kept.vxb"), kept);
}

TEST_F(FitTool, BadUsageExitsWithTwoAndWritesNothing)
{
    // Supplies the other required arguments, so each case below fails for its own reason. It ends
    // in a space so that a case can append directly.
    const std::string common = "in.vxb --measurement car.txt --out new.vxb ";
    struct Case {
        std::string arguments, error;
    };
    // The first case leaves out --out and so cannot use the common part. In "--lock 2,11" band 2
    // is valid, so the message names only 11.
    const Case cases[] = {
        {"in.vxb --channel 1 --measurement car.txt", "IN.vxb, --channel, --measurement and --out are needed"},
        {common + "--channel 7", "--channel must be a number 1..6, not \"7\""},
        {common + "--channel 1.5", "--channel must be a whole number 1..6"},
        {common + "--channel 1 --smoothing 5", "--smoothing must be 3, 6 or 12"},
        {common + "--channel 1 --target car.txt --tilt 1", "--target cannot go with --tilt or --shelf"},
        {common + "--channel 1 --range 8000-30", "--range needs its low end below its high end"},
        {common + "--channel 1 --range 30", "--range takes LO-HI in Hz, for example 30-8000"},
        {common + "--channel 1 --lock 2,11", "a band to lock must be a number 1..10, not \"11\""},
        {common + "--channel 1 --max-cut 3", "--max-cut must be a number -20..0, not \"3\""},
        {common + "--channel 1 --shelf 6", "--shelf takes DB@HZ, for example 6@120"},
        {common + "--channel 1 --shelf 6@10", "the shelf corner must be a number 20..2000, not \"10\""},
        {common + "--channel 1 --colour red", "unknown option '--colour'"},
        {common + "--channel", "--channel needs a value"},
    };
    for (const Case &c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        // Usage errors carry the prefix "mvt330-preset fit:" and a pointer to --help, unlike the
        // plain "mvt330-preset:" of the refusals that exit with 1.
        EXPECT_EQ(result.err, "mvt330-preset fit: " + c.error + "; try mvt330-preset fit --help\n") << c.arguments;
        EXPECT_FALSE(fs::exists(dir.path() / "new.vxb")) << c.arguments;
    }
}
