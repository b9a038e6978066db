// mvt330-preset: shows a preset file as JSON, writes a preset file from JSON, lists the
// differences between two preset files, prints or replaces a channel's equaliser bands as a
// filter list, and fits a channel's bands to a measurement, through the console's own reader and
// writer. Only QtCore's JSON parser and writer are used from Qt.
#include "acoustics/ChannelRegisters.h"
#include "acoustics/EqualiserFit.h"
#include "common/CommandLine.h"
#include "device/RegisterLayout.h"
#include "presets/CZB_FileData.h"
#include "presets/FilterText.h"
#include "presets/Language.h"
#include "presets/MeasurementFile.h"
#include "presets/PresetDiff.h"
#include "presets/TextTable.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = "mvt330-preset";
constexpr char kUsage[] =
    "Usage: mvt330-preset show FILE\n"
    "  or:  mvt330-preset write FILE [--force]\n"
    "  or:  mvt330-preset diff FILE1 FILE2 [--json]\n"
    "  or:  mvt330-preset filters FILE --channel N [--import F.txt [--section NAME] --out OUT [--force]]\n"
    "  or:  mvt330-preset fit FILE --channel N --measurement M.txt --out OUT [options]\n"
    "  or:  mvt330-preset --help | --version\n"
    "\n"
    "Reads, compares and writes the console's preset files (.vxb) through its own reader and\n"
    "writer.\n"
    "\n"
    "Commands:\n"
    "  show     prints the preset file as one JSON object:\n"
    "           {\"model\": N, \"locked\": N, \"time\": \"YYYY-MM-DD hh:mm:ss\", \"offset\": N,\n"
    "           \"count\": N, \"reserved1\": N, \"reserved2\": N, \"values\": [...]}\n"
    "  write    reads such an object from standard input and writes a new preset file.\n"
    "           \"time\" is optional (now when absent); \"offset\" and \"count\" are optional\n"
    "           and must be 512 and 1513; \"values\" holds exactly 1513 integers 0..65535.\n"
    "           An existing file is replaced only with --force.\n"
    "  diff     lists every setting that differs between the two files, one line each:\n"
    "           \"CH2 Front-Right band 5: 721 Hz +7.2 dB Q 1.19 → 630 Hz +3.0 dB Q 2.00\".\n"
    "           With --json a JSON array of {\"key\", \"label\", \"before\", \"after\"} objects.\n"
    "           Exit status 0 when the files hold the same values, 1 when they differ,\n"
    "           2 for bad usage or a file that cannot be read.\n"
    "  filters  prints the ten equaliser bands of channel N (1..6) as a numbered filter\n"
    "           settings file. With --import it reads a filter list (the numbered file or an\n"
    "           equaliser configuration), puts its peaking filters into bands 1, 2, ... of the\n"
    "           channel (the bands after the last at 0 dB), snapped to what the processor\n"
    "           holds, and writes the preset file OUT; what each filter became and every\n"
    "           refused line go to standard error. An equaliser configuration may hold the\n"
    "           filters of several channels, each group under a \"Channel: NAME\" line; the\n"
    "           filters before the first such line and under \"Channel: all\" belong to every\n"
    "           channel. A list with several such sections is imported only with --section\n"
    "           NAME, and the lines of the other sections are skipped. Exit status 1, with\n"
    "           nothing written, when nothing can be applied or the section is not chosen; 2\n"
    "           for bad usage. OUT is replaced only with --force.\n"
    "  fit      chooses channel N's free bands on the processor's own steps so that the\n"
    "           measurement plus the channel's filters comes closest to a target, prints\n"
    "           them with the error before and after, and writes the preset file OUT\n"
    "           (mvt330-preset fit --help tells more).\n"
    "\n"
    "Options:\n"
    "  --force            replace an existing file (write, filters --import, fit); the old file\n"
    "                     stays if the write fails\n"
    "  --json             diff: a JSON array instead of lines\n"
    "  --channel N        filters, fit: the output 1..6\n"
    "  --import FILE      filters: the filter list to put into the channel's bands\n"
    "  --section NAME     filters --import: the section of the list (under \"Channel: NAME\")\n"
    "                     that goes to the channel; needed when the list has several\n"
    "  --out FILE         filters --import, fit: the preset file to write\n"
    "  -h, --help         show this text\n"
    "  --version          show the version\n"
    "\n"
    "Options of fit:\n";
// fit's own options, listed by both helps.
constexpr char kFitOptions[] =
    "  --measurement FILE\n"
    "                     the measured response: a room-measurement program's text export\n"
    "  --target FILE      a target curve in the same text form, placed at the measurement's level\n"
    "  --tilt DB          house curve: DB per octave through 1 kHz (-6..6)\n"
    "  --shelf DB@HZ      house curve: a low-frequency shelf of DB (-20..20) with its half-gain\n"
    "                     corner at HZ (20..2000); without --target, --tilt and --shelf the target\n"
    "                     is flat, and every target sits at the measurement's median level from\n"
    "                     200 Hz to 2 kHz\n"
    "  --range LO-HI      the frequency range fitted, in Hz (30-8000)\n"
    "  --max-boost DB     the largest boost, 0..20 (6), of each band and of the bands together\n"
    "  --max-cut DB       the deepest cut, -20..0 (-20), of each band and of the bands together\n"
    "  --smoothing N      1/N-octave smoothing of the measurement: 3, 6 or 12 (6)\n"
    "  --lock B,B,...     bands 1..10 that keep their values; the others are fitted\n";

// The end of the main help.
constexpr char kExitStatus[] =
    "\n"
    "Exit status:\n"
    "  0                  done; diff: the files hold the same values\n"
    "  1                  a file that cannot be read or written; diff: the files differ;\n"
    "                     filters --import: nothing to apply\n"
    "  2                  bad usage, for every command; diff: also a file that cannot be read\n";

// JSON input of one preset is about 10 KiB; far more is not a preset.
constexpr size_t kMaxInput = size_t{1} << 20;

// Thrown for every refusal; main prints it as one line and exits with 1 (2 for diff, whose 1
// means "the files differ").
struct Failure {
    // The text without the program's name; the handlers in main and fit put "mvt330-preset: " in
    // front of it.
    std::string message;
};

// Gives the form parseTime reads, with zero-padded fields, so the time printed by show can be fed
// back to write.
std::string formatTime(const PresetTime &time)
{
    // Six 16-bit fields of at most five digits and five separators take 35 characters, so even odd
    // field values fit without being cut.
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{time.year}, unsigned{time.month},
                  unsigned{time.day}, unsigned{time.hour}, unsigned{time.minute}, unsigned{time.second});
    return text;
}

// "YYYY-MM-DD hh:mm:ss", a real calendar date and a time of day.
std::optional<PresetTime> parseTime(const QString &text)
{
    const std::string s = text.toStdString();
    unsigned year, month, day, hour, minute, second;
    char tail;
    // A count of exactly 6 means that all fields were read and nothing followed them: a surplus
    // character would fill tail and make it 7. The length test fixes the text at the 19 characters
    // of the zero-padded form.
    if (s.size() != 19 ||
        std::sscanf(s.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &year, &month, &day, &hour, &minute, &second, &tail) != 6)
        return std::nullopt;
    for (size_t at : {4u, 7u})
        if (s[at] != '-')
            return std::nullopt;
    // %u skips leading blanks and takes a sign, so a month " 1" or a day "+2" would get through
    // sscanf. Asking for a digit everywhere except at the five separators leaves the padded form
    // alone.
    for (size_t at = 0; at < s.size(); ++at)
        if (at != 4 && at != 7 && at != 10 && at != 13 && at != 16 && (s[at] < '0' || s[at] > '9'))
            return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // ok() knows the length of months and leap years: 2024-02-29 passes and 2023-02-29 is refused.
    // Year 0 is a valid year for chrono, so it needs its own test, and a leap second of 60 is
    // refused.
    if (year == 0 || !date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    PresetTime time;
    time.year = static_cast<uint16_t>(year);
    time.month = static_cast<uint16_t>(month);
    time.day = static_cast<uint16_t>(day);
    time.hour = static_cast<uint16_t>(hour);
    time.minute = static_cast<uint16_t>(minute);
    time.second = static_cast<uint16_t>(second);
    // The weekday is derived from the date, not read from the text. c_encoding counts from Sunday
    // as 0, so Monday 2024-01-01 gives 1.
    time.dayOfWeek = static_cast<uint16_t>(std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding());
    return time;
}

// Reads a required whole number with both limits included and throws Failure when it is missing,
// not a number, fractional or out of range. Passing the same value as low and high demands exactly
// that value, as write does for "offset" and "count".
int64_t integerField(const QJsonObject &object, const char *key, int64_t low, int64_t high)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        throw Failure{std::string("bad input: \"") + key + "\" is missing"};
    // A value of another JSON type becomes NaN instead of 0, so a string cannot pass for a zero.
    // The number stays a double until it is checked; the 32-bit limits used here are exact in a
    // double, so the comparisons are too.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number) || number < double(low) ||
        number > double(high))
        throw Failure{std::string("bad input: \"") + key + "\" must be an integer " + std::to_string(low) + ".." +
                      std::to_string(high)};
    return static_cast<int64_t>(number);
}

// Turns a result code of the preset reader or writer into a Failure and returns quietly on
// success, so callers go on without testing anything. The action is part of the message and also
// decides about the hint below.
void checkResult(int result, const char *action, const std::string &name)
{
    if (result == MODE_FILE_OK)
        return;
    std::string message = std::string("cannot ") + action + " " + name + ": result code " + std::to_string(result) +
                          " (" + ModeFileResultName(result) + ")";
    // The hint belongs to the plain write alone. Callers that already have --force pass "replace"
    // and would gain nothing from it.
    if (result == MODE_FILE_EXISTS && std::string_view(action) == "write")
        message += "; use --force to replace it";
    throw Failure{message};
}

// fit IN --channel N --measurement FILE [...] --out OUT [--force]: arguments after "fit".
// 0 written; 1 a file that cannot be read or written; 2 bad usage.
int fit(std::span<char *const> args)
{
    static constexpr char usage[] =
        "Usage: mvt330-preset fit IN.vxb --channel N --measurement FILE --out OUT.vxb [options]\n"
        "\n"
        "Fits the equaliser of output N (1..6) of the preset IN to a measured response of that output\n"
        "(a room-measurement program's text export: frequency and level per line), taken without the\n"
        "output's filters: the prediction adds all of them, crossovers included. Prints the bands\n"
        "chosen and the error before and after, and writes the preset with the fitted bands to OUT.\n"
        "Every band ends on the processor's own steps: a frequency and a Q of its tables and a gain in\n"
        "0.1 dB steps.\n"
        "\n";
    // Bad usage has its own type beside Failure because the two end differently: Usage gives
    // status 2 and points to the help of fit, Failure gives status 1.
    struct Usage {
        std::string message;
    };
    // Writes a fixed number of decimals with a point whatever the locale is: 1.19 with one decimal
    // becomes "1.2".
    auto fixedText = [](double value, int decimals) {
        char text[64];
        // Adding 0.0 turns -0.0 into 0.0.
        const auto end = std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed, decimals).ptr;
        return std::string(text, end);
    };
    // Writes the shortest text that reads back as the same value, so the limits in a message
    // appear as "-6" or "20" without trailing zeros.
    auto shortText = [](double value) {
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    };
    // Parses the whole text as one number within the limits or throws Usage, with what naming the
    // value in the message. from_chars does not take a leading plus, so one is stepped over and
    // "+6" works like "6".
    auto number = [&](std::string_view text, const char *what, double low, double high) {
        double value = 0;
        const char *first = text.data() + (text.starts_with('+') ? 1 : 0);
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
        // from_chars stops at the first character it cannot use, so "6dB" is caught by comparing
        // end with the end of the text. The limits are tested in negated form because from_chars
        // accepts "nan", for which every comparison is false.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= low) ||
            !(value <= high))
            throw Usage{std::string(what) + " must be a number " + shortText(low) + ".." + shortText(high) +
                        ", not \"" + std::string(text) + "\""};
        return value;
    };

    try {
        std::string in, out, measurementName, targetName;
        // Stays -1 until --channel is given; afterwards it is 1..6 as typed, and the calls that
        // work on registers get it minus one.
        int channel = -1;
        bool force = false, house = false;
        FitOptions options;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string_view arg = args[i];
            // Help wins over missing or wrong arguments that come later, since it returns before
            // the checks after the loop. An option's value is consumed together with the option,
            // so "--help" in that place is taken as the value.
            if (arg == "--help" || arg == "-h") {
                std::fputs(usage, stdout);
                std::fputs(kFitOptions, stdout);
                std::fputs("  --force            replace OUT if it exists (the old file stays if the write fails)\n",
                           stdout);
                return 0;
            }
            if (arg == "--force") {
                force = true;
                continue;
            }
            if (!LooksLikeOption(arg)) {
                if (!in.empty())
                    throw Usage{"one preset file only (\"" + std::string(arg) + "\")"};
                in = arg;
                continue;
            }
            // Checking against this list first gives an unknown option its own message, even as
            // the last argument, and lets the value be fetched in one place. A new option needs an
            // entry here and a branch below; with the entry alone it ends in the final refusal.
            static constexpr std::string_view valued[] = {"--channel",   "--measurement", "--target",    "--tilt",
                                                          "--shelf",     "--range",       "--max-boost", "--max-cut",
                                                          "--smoothing", "--lock",        "--out"};
            if (std::find(std::begin(valued), std::end(valued), arg) == std::end(valued))
                throw Usage{"unknown option '" + std::string(arg) + "'"};
            if (i + 1 == args.size())
                throw Usage{std::string(arg) + " needs a value"};
            // The value is taken whatever it looks like, so negative numbers such as "--tilt -3"
            // work although they start with a hyphen.
            const std::string_view value = args[++i];
            if (arg == "--channel") {
                const double n = number(value, "--channel", 1, CHANNEL_COUNT);
                // number() accepts fractions between the limits, so 2.5 gets this far and must be
                // stopped before the cast would turn it into channel 2.
                if (n != std::floor(n))
                    throw Usage{"--channel must be a whole number 1..6"};
                channel = static_cast<int>(n);
            } else if (arg == "--measurement") {
                measurementName = value;
            } else if (arg == "--target") {
                targetName = value;
            } else if (arg == "--tilt") {
                options.target.tiltDbPerOctave = number(value, "--tilt", -6, 6);
                // Remembers that a house curve was asked for, even with a tilt of 0. It decides
                // the target's kind later and rules out --target.
                house = true;
            } else if (arg == "--shelf") {
                // "6@120" splits into the gain 6 and the corner 120. An empty part on either side
                // is refused by number().
                const size_t at = value.find('@');
                if (at == std::string_view::npos)
                    throw Usage{"--shelf takes DB@HZ, for example 6@120"};
                options.target.shelfDb = number(value.substr(0, at), "the shelf gain", -20, 20);
                options.target.shelfCornerHz = number(value.substr(at + 1), "the shelf corner", 20, 2000);
                house = true;
            } else if (arg == "--range") {
                // The search starts at the second character so that a leading minus is not taken
                // for the separator: "-5-100" splits into "-5" and "100", and the low end is then
                // refused for being below 1.
                const size_t dash = value.find('-', 1);
                if (dash == std::string_view::npos)
                    throw Usage{"--range takes LO-HI in Hz, for example 30-8000"};
                options.lowHz = number(value.substr(0, dash), "the range's low end", 1, 24000);
                options.highHz = number(value.substr(dash + 1), "the range's high end", 1, 24000);
                // Equal ends are refused as well, because the range would be empty.
                if (!(options.lowHz < options.highHz))
                    throw Usage{"--range needs its low end below its high end"};
            } else if (arg == "--max-boost") {
                options.maxBoostDb = number(value, "--max-boost", 0, BAND_GAIN_LIMIT);
            } else if (arg == "--max-cut") {
                options.maxCutDb = number(value, "--max-cut", -BAND_GAIN_LIMIT, 0);
            } else if (arg == "--smoothing") {
                // Compared as text, so "6.0" and "06" are refused and stoi below gets one of three
                // known strings.
                if (value != "3" && value != "6" && value != "12")
                    throw Usage{"--smoothing must be 3, 6 or 12"};
                options.smoothing = std::stoi(std::string(value));
            } else if (arg == "--lock") {
                // With "1,3" the items are "1" and "3", and start ends at 4, beyond the size of 3.
                // The loop also runs when start equals the size, so the empty item after the last
                // comma in "1,3," reaches number() and is refused instead of being dropped.
                for (size_t start = 0; start <= value.size();) {
                    const size_t comma = std::min(value.find(',', start), value.size());
                    const std::string_view item = value.substr(start, comma - start);
                    const double band = number(item, "a band to lock", 1, BAND_COUNT);
                    if (band != std::floor(band))
                        throw Usage{"a band to lock must be a whole number 1..10"};
                    // Bands are numbered from 1 on the command line and from 0 in the options.
                    // Naming a band twice changes nothing.
                    options.locked[static_cast<size_t>(band) - 1] = true;
                    start = comma + 1;
                }
            } else if (arg == "--out") {
                out = value;
            } else {
                throw Usage{"unknown option '" + std::string(arg) + "'"};
            }
        }
        // Checked after the loop because the options may come in any order. An empty value, as in
        // --out "", counts as not given.
        if (in.empty() || channel < 0 || measurementName.empty() || out.empty())
            throw Usage{"IN.vxb, --channel, --measurement and --out are needed"};
        // A target file and a house curve are two kinds of the same target, and the fit takes one.
        if (house && !targetName.empty())
            throw Usage{"--target cannot go with --tilt or --shelf"};

        // Everything is read and fitted before anything is written.
        if (!force && fs::exists(fs::path(out)))
            checkResult(MODE_FILE_EXISTS, "write", out);
        // This object is kept until the end: the output is written through it, with the register
        // values passed in separately.
        CZB_FileData file;
        checkResult(file.ReadModeFile(fs::path(in)), "read", in);
        if (file.LockFlag() == 1)
            throw Failure{"cannot fit " + in + ": the preset is locked"};
        if (file.ModelCode() != PROCESSOR_MODEL)
            throw Failure{"cannot fit " + in + ": a preset of model " + std::to_string(file.ModelCode()) + ", not " +
                          std::to_string(PROCESSOR_MODEL)};
        // Registers the file does not hold take their factory values, as the console reads it.
        std::array<int32_t, kPresetRegisterCount> values;
        // The array has no initialiser, so the loop must set every element. The size test comes
        // before each read, so a file with fewer registers is not read past its end.
        for (int reg = 0; reg < kPresetRegisterCount; ++reg)
            values[static_cast<size_t>(reg)] = static_cast<size_t>(reg) < file.Values().size()
                                                   ? file.Values()[static_cast<size_t>(reg)]
                                                   : FactoryRegisterValue(reg);
        // A measurement that cannot be used ends here with the reader's explanation, before any
        // fitting.
        const MeasurementResult measurement = ReadMeasurementFile(fs::path(measurementName));
        if (!measurement.Ok())
            throw Failure{"cannot read the measurement " + measurementName + ": " +
                          MeasurementProblemText(measurement)};
        if (!targetName.empty()) {
            // The target goes through the same reader as the measurement, so the same text form
            // and the same refusals apply to it.
            const MeasurementResult target = ReadMeasurementFile(fs::path(targetName));
            if (!target.Ok())
                throw Failure{"cannot read the target " + targetName + ": " + MeasurementProblemText(target)};
            options.target.kind = FitTargetKind::File;
            options.target.curve = target.measurement;
        } else if (house) {
            options.target.kind = FitTargetKind::HouseCurve;
        }

        // The register functions count channels from 0, so output 2 is passed as 1.
        // WriteBandRegisters below must get the same index, or the fitted bands would go to
        // another output.
        const ChannelFilters channelFilters = ChannelFiltersFromRegisters(values, channel - 1);
        const FitResult result = FitEqualiser(measurement.measurement, channelFilters, options);
        // Any status but Done leaves without printing bands and without writing OUT.
        if (result.status != FitStatus::Done)
            throw Failure{"cannot fit: " + FitStatusText(result.status)};

        // Low frequencies keep one decimal, where it still matters: 63 prints as "63.0 Hz" and 721
        // as "721 Hz".
        auto hertz = [&](double hz) { return fixedText(hz, hz < 100 ? 1 : 0) + " Hz"; };
        std::string text = "CH" + std::to_string(channel) + ", " + hertz(result.curves.lowHz) + " to " +
                           hertz(result.curves.highHz) + ":\n";
        for (size_t b = 0; b < BAND_COUNT; ++b) {
            // A plus is added to gains above zero, while negative ones bring their own sign. Q
            // loses decimals as it grows: 1.19 keeps two, 12.5 one and 128 none.
            const BandSetting &band = result.filters.bands[b];
            text += "band " + std::to_string(b + 1) + ": " + hertz(band.frequency) + " " + (band.gain > 0 ? "+" : "") +
                    fixedText(band.gain, 1) + " dB Q " + fixedText(band.q, band.q < 10 ? 2 : (band.q < 100 ? 1 : 0)) +
                    (options.locked[b] ? " (locked)" : "") + "\n";
        }
        // Formats the error before and after the fit alike, so the two lines can be compared
        // directly.
        auto error = [&](const FitError &e) {
            return "RMS " + fixedText(e.rms, 2) + " dB, largest " + fixedText(e.largest, 2) + " dB\n";
        };
        text += "error before: " + error(result.before) + "error after:  " + error(result.after);
        // The result is printed before the file is written, so the chosen bands are still shown
        // when the write fails.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);

        WriteBandRegisters(values, channel - 1, result.filters);
        // Only the name given, as write does; a replaced file is swapped in one step.
        file.SetKeepLayout(true);
        // The test for an existing OUT near the top spares the work of a fit that could not be
        // saved. The result is checked again here because the file may have appeared since then.
        if (force)
            checkResult(file.ReplaceModeFile(fs::path(out), values), "replace", out);
        else
            checkResult(file.WriteModeFile(fs::path(out), values), "write", out);
        std::printf("wrote %s\n", out.c_str());
        // The preset is already written at this point; status 1 here tells that the printed report
        // did not get through.
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const Usage &problem) {
        std::fprintf(stderr, "mvt330-preset fit: %s; try mvt330-preset fit --help\n", problem.message.c_str());
        return 2;
    } catch (const Failure &failure) {
        std::fprintf(stderr, "mvt330-preset: %s\n", failure.message.c_str());
        return 1;
    }
}

// Prints the header fields and the registers in the order given in the help. The field names are
// the ones write knows, so the output can be edited and passed back to it.
int show(const std::string &name)
{
    CZB_FileData file;
    checkResult(file.ReadModeFile(fs::path(name)), "read", name);
    // Built by hand because QJsonObject would sort the keys. Nothing needs escaping: the fields
    // are numbers, and the time consists of digits and fixed separators.
    std::string out =
        "{\"model\": " + std::to_string(file.ModelCode()) + ", \"locked\": " + std::to_string(file.LockFlag()) +
        ", \"time\": \"" + formatTime(file.FileTime()) + "\", \"offset\": " + std::to_string(file.DataOffset()) +
        ", \"count\": " + std::to_string(file.Count()) + ", \"reserved1\": " + std::to_string(file.Reserved1()) +
        ", \"reserved2\": " + std::to_string(file.Reserved2()) + ", \"values\": [";
    const std::vector<int32_t> &values = file.Values();
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ", ";
        // The cast prints a negative register as its unsigned 32-bit value: -1 appears as
        // 4294967295, which write would refuse because it is above 65535.
        out += std::to_string(static_cast<uint32_t>(values[i]));
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Output is buffered, so a full disk or a closed pipe may show up only at the flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Compares the register values alone; files that differ just in model, lock flag, reserved fields
// or time count as equal. The return value is the exit status, 0 for no difference and 1 for at
// least one, so failures must leave by an exception.
int diff(const std::string &firstName, const std::string &secondName, bool json)
{
    CZB_FileData first, second;
    checkResult(first.ReadModeFile(fs::path(firstName)), "read", firstName);
    checkResult(second.ReadModeFile(fs::path(secondName)), "read", secondName);
    const std::vector<PresetDifference> lines = DiffRegisterValues(first.Values(), second.Values());
    std::string out;
    if (json) {
        QJsonArray array;
        // One object for each difference, in the order DiffRegisterValues gives. QJsonObject takes
        // care of escaping quotes and other special characters in the labels.
        for (const PresetDifference &line : lines) {
            QJsonObject object;
            object.insert(QLatin1String("key"), QString::fromStdString(line.key));
            object.insert(QLatin1String("label"), QString::fromStdString(line.label));
            object.insert(QLatin1String("before"), QString::fromStdString(line.before));
            object.insert(QLatin1String("after"), QString::fromStdString(line.after));
            array.append(object);
        }
        // With no differences this still prints an empty array, so a program reading the output
        // gets valid JSON.
        out = QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
    } else {
        for (const PresetDifference &line : lines)
            out += line.label + ": " + line.before + " → " + line.after + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Thrown instead of returning 1, which would claim that the files differ; main turns the
    // failure into status 2 for diff.
    if (std::fflush(stdout) != 0)
        throw Failure{"cannot write the differences to standard output"};
    return lines.empty() ? 0 : 1;
}

// Reads standard input to its end and returns the one JSON object in it. Any other content, an
// empty input included, ends in a Failure.
QJsonObject readInput()
{
    std::string input;
    std::array<char, 65536> chunk;
    // The last, short read sets the stream's fail state but still delivers bytes, which gcount
    // reports. Input of 70000 bytes comes as 65536 and then 4464; without the second condition the
    // 4464 would be lost.
    while (std::cin.read(chunk.data(), chunk.size()) || std::cin.gcount() > 0) {
        input.append(chunk.data(), static_cast<size_t>(std::cin.gcount()));
        // Tested after each chunk, so endless input is stopped with at most one chunk more than
        // the limit in memory.
        if (input.size() > kMaxInput)
            throw Failure{"bad input: more than 1 MiB on standard input"};
    }
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(input.data(), static_cast<qsizetype>(input.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw Failure{"bad JSON at offset " + std::to_string(error.offset) + ": " + error.errorString().toStdString()};
    // An array at the top level is valid JSON too, so it has to be refused separately.
    if (!document.isObject())
        throw Failure{"bad input: expected one JSON object"};
    return document.object();
}

// Checks the whole input before the file is touched: unknown fields, header fields, time, then the
// values. A refusal therefore leaves an existing file as it was.
int write(const std::string &name, bool force)
{
    const QJsonObject object = readInput();
    static const char *const known[] = {"model", "locked",    "time",      "offset",
                                        "count", "reserved1", "reserved2", "values"};
    // Refusing unknown names catches misspelt optional fields: "Time" would otherwise be ignored,
    // and the file would get the current time without a word.
    for (const QString &key : object.keys()) {
        bool found = false;
        for (const char *k : known)
            found = found || key == QLatin1String(k);
        if (!found)
            throw Failure{"bad input: unknown field \"" + key.toStdString() + "\""};
    }

    CZB_FileData file;
    // The limits given to integerField are those of the target type, so the casts here cannot lose
    // anything.
    file.SetModelCode(static_cast<int32_t>(integerField(object, "model", INT32_MIN, INT32_MAX)));
    file.SetLockFlag(static_cast<uint8_t>(integerField(object, "locked", 0, 255)));
    file.SetReserved1(static_cast<int32_t>(integerField(object, "reserved1", INT32_MIN, INT32_MAX)));
    file.SetReserved2(static_cast<int32_t>(integerField(object, "reserved2", INT32_MIN, INT32_MAX)));
    // Offset and count are fixed by the format. They are compared with the one allowed value, and
    // the result is dropped because there is nothing to set.
    if (object.contains(QLatin1String("offset")))
        integerField(object, "offset", kPresetDataOffset, kPresetDataOffset);
    if (object.contains(QLatin1String("count")))
        integerField(object, "count", kPresetRegisterCount, kPresetRegisterCount);
    if (object.contains(QLatin1String("time"))) {
        const QJsonValue time = object.value(QLatin1String("time"));
        // A "time" of another JSON type, such as a number or null, gets the same refusal as text
        // that is not a date.
        const std::optional<PresetTime> parsed = time.isString() ? parseTime(time.toString()) : std::nullopt;
        if (!parsed)
            throw Failure{"bad input: \"time\" must be a date and time \"YYYY-MM-DD hh:mm:ss\""};
        file.SetSaveTime(*parsed);
    }

    const QJsonValue valuesField = object.value(QLatin1String("values"));
    // The exact length is settled here, so the loop below can index the fixed array without a test
    // of its own and leaves no register unset.
    if (!valuesField.isArray() || valuesField.toArray().size() != kPresetRegisterCount)
        throw Failure{"bad input: \"values\" must be an array of " + std::to_string(kPresetRegisterCount) +
                      " integers"};
    const QJsonArray array = valuesField.toArray();
    std::array<int32_t, kPresetRegisterCount> values{};
    for (qsizetype i = 0; i < array.size(); ++i) {
        // A value that is not a number becomes -1 and is refused. 65535 passes; 65536 and 1.5 do
        // not, and the message names the index counted from 0.
        const double number = array.at(i).toDouble(-1);
        if (!array.at(i).isDouble() || number != std::floor(number) || number < 0 || number > 65535)
            throw Failure{"bad input: values[" + std::to_string(i) + "] must be an integer 0..65535"};
        values[static_cast<size_t>(i)] = static_cast<int32_t>(number);
    }

    // Only the name given: the store directory is a fallback of the console, not of this tool.
    // A replaced file is swapped for the new one in one step, so a failed write keeps it.
    const fs::path path = fs::path(name);
    // Both ways report through checkResult, but only a refused plain write suggests --force.
    if (force)
        checkResult(file.ReplaceModeFile(path, values), "replace", name);
    else
        checkResult(file.WriteModeFile(path, values), "write", name);
    return 0;
}

// The channel's ten bands as the register set holds them.
FilterBands bandsOf(const std::vector<int32_t> &values, int channel, const std::string &name)
{
    // Registers are addressed by slot, not by channel index, so the channel must be translated
    // before any call to ParameterRegister. importFilters does the same when it writes the bands
    // back.
    const int slot = SlotOfChannel(channel);
    // Tests the register against the number of values actually read, since printFilters passes a
    // file's values without checking their count. A file that is too short ends in a Failure
    // instead of a read past the end.
    const auto value = [&](Parameter parameter, int band) {
        const int reg = ParameterRegister(parameter, slot, band);
        if (reg < 0 || size_t(reg) >= values.size())
            throw Failure{"cannot read " + name + ": it holds " + std::to_string(values.size()) + " registers, not " +
                          std::to_string(kPresetRegisterCount)};
        return int(values[size_t(reg)]);
    };
    FilterBands bands;
    // The decoders turn register codes into hertz, decibels and Q; importFilters uses the matching
    // encoders for the way back.
    for (int b = 0; b < BAND_COUNT; ++b)
        bands[size_t(b)] = {DecodeFrequency(value(Parameter::BandFrequency, b)),
                            DecodeGain(value(Parameter::BandGain, b)), DecodeQ(value(Parameter::BandQ, b))};
    return bands;
}

// Takes the index 0..5 and shows the number as the user typed it: index 1 gives "CH2" and its
// name. The name texts must keep consecutive numbers in channel order, because the index is added
// to the first one.
std::string channelName(int channel)
{
    return "CH" + std::to_string(channel + 1) + " " + Text(TXT_FIRST_CHANNEL_NAME + channel, LANG_ENGLISH);
}

// Standard output and error take plain line ends.
void put(std::FILE *stream, std::string text)
{
    // The text was passed by value, so removing the carriage returns does not touch the caller's
    // string.
    std::erase(text, '\r');
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Prints the bands without changing the file. bandsOf throws before anything is printed, so a
// preset that is too short gives no partial list.
int printFilters(const std::string &name, int channel)
{
    CZB_FileData file;
    checkResult(file.ReadModeFile(fs::path(name)), "read", name);
    // The header carries the time stored in the preset, not the current one, and the file name
    // without its directories.
    const FilterTextHeader header{"mvt330-preset", formatTime(file.FileTime()),
                                  fs::path(name).filename().string() + " " + channelName(channel)};
    put(stdout, FormatFilterText(bandsOf(file.Values(), channel, name), FilterTextForm::Numbered, header));
    if (std::fflush(stdout) != 0)
        throw Failure{"cannot write the filters to standard output"};
    return 0;
}

std::string bandText(const FilterBand &band)
{
    char text[96];
    // The comparison is also true for -0.0, so a negative zero prints as "0.00" and not "-0.00".
    // %g drops trailing zeros: 721 stays "721".
    std::snprintf(text, sizeof text, "Fc %g Hz Gain %.2f dB Q %g", band.frequency, band.gain == 0 ? 0.0 : band.gain,
                  band.q);
    return text;
}

// What the import does, line by line, on standard error.
void reportImport(const FilterImport &import, const FilterBands &bands)
{
    // The whole report is collected first and then written in one call: the filters taken over,
    // the bands left without one, and the messages about single lines.
    std::string text;
    // Shows the filter as the list asked for it and, after the arrow, as the processor will hold
    // it, so the effect of rounding to its steps is visible. Bands count from 0 inside and from 1
    // in the text.
    for (const ImportedFilter &filter : import.filters)
        text += "band " + std::to_string(filter.band + 1) + " (line " + std::to_string(filter.line) +
                "): " + bandText(filter.asked) + " -> " + bandText(filter.Device()) + "\n";
    const size_t applied = import.filters.size();
    // Three filters fill bands 1 to 3, so the text says "bands 4 to 10", and bands[3], which is
    // band 4, serves as the sample. With all ten in use, bands[applied] would lie past the end,
    // hence the upper test.
    if (applied > 0 && applied < size_t(BAND_COUNT))
        text += "bands " + std::to_string(applied + 1) + " to " + std::to_string(BAND_COUNT) +
                ": 0 dB, Fc and Q kept (" + bandText(bands[applied]) + " ...)\n";
    struct Line {
        int line;
        std::string text;
    };
    // Refusals and notes come in two separate lists; they are merged here so that the user can
    // follow the filter list from top to bottom.
    std::vector<Line> lines;
    for (const FilterRefusal &refusal : import.refused)
        lines.push_back({refusal.line, "refused: " + FilterRefusalText(refusal, LANG_ENGLISH)});
    for (const FilterNote &note : import.notes)
        lines.push_back({note.line, "skipped: " + FilterNoteText(note, LANG_ENGLISH)});
    // A stable sort keeps the order of insertion for messages about the same line, so a refusal
    // stands before a note.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.line < b.line; });
    for (const Line &line : lines)
        text += "line " + std::to_string(line.line) + ": " + line.text + "\n";
    // Counts the refused lines that are not in the list above, so the report does not look
    // complete when it is not.
    if (import.refusedUnlisted > 0)
        text += std::to_string(import.refusedUnlisted) + " more lines refused\n";
    put(stderr, text);
}

// The sections' names as a list for a message: "L", "R".
std::string sectionNames(const FilterImport &import)
{
    std::string names;
    for (const FilterSection &section : import.sections)
        names += (names.empty() ? "\"" : ", \"") + section.name + "\"";
    return names;
}

// The import for the section asked for; a list with several sections needs one.
FilterImport chooseSection(FilterImport import, const std::string &filtersName, const std::string &sectionName)
{
    // Without --section the import passes unchanged unless it needs a choice. The message then
    // lists the names, so the next call can use one of them.
    if (sectionName.empty()) {
        if (import.NeedsSection())
            throw Failure{"cannot import " + filtersName +
                          ": it holds the filters of several channels; choose the "
                          "section for this output with --section NAME, one of " +
                          sectionNames(import)};
        return import;
    }
    // A section asked for in a list that has none is an error and not ignored, because the user
    // expects a selection that cannot be made.
    if (import.sections.empty())
        throw Failure{"cannot import " + filtersName + ": --section \"" + sectionName +
                      "\" is given, but the list has no \"Channel:\" sections"};
    const int section = FindFilterSection(import, sectionName);
    // An unknown name is refused with the existing ones listed; no other section is taken in its
    // place.
    if (section == FILTER_NO_SECTION)
        throw Failure{"cannot import " + filtersName + ": it has no section \"" + sectionName + "\", only " +
                      sectionNames(import)};
    // The import was passed by value and is not used afterwards, so it can be moved on without a
    // copy.
    return ChooseFilterSection(std::move(import), section);
}

// Reads the preset and the filter list, picks the section, lays the filters over the current
// bands, reports, and writes the result to OUT. Each step that can refuse comes before the write,
// so a Failure from one of them leaves OUT alone.
int importFilters(const std::string &name, int channel, const std::string &filtersName, const std::string &sectionName,
                  const std::string &outName, bool force)
{
    CZB_FileData file;
    checkResult(file.ReadModeFile(fs::path(name)), "read", name);
    // The copy into the fixed array below relies on this: with more registers it would run past
    // the end, and with fewer it would leave elements unset.
    if (file.Values().size() != size_t(kPresetRegisterCount))
        throw Failure{"cannot read " + name + ": it holds " + std::to_string(file.Values().size()) +
                      " registers, not " + std::to_string(kPresetRegisterCount)};
    // The present bands are needed because those without an imported filter keep their frequency
    // and Q.
    const FilterBands current = bandsOf(file.Values(), channel, name);
    FilterImport read = ReadFilterTextFile(fs::path(filtersName));
    if (read.problem != FilterFileProblem::None)
        throw Failure{"cannot import " + filtersName + ": " + FilterFileProblemText(read.problem, LANG_ENGLISH)};
    const FilterImport import = chooseSection(std::move(read), filtersName, sectionName);
    const FilterBands bands = ApplyFilterImport(import, current);
    // Reported before the test below, so that when nothing can be applied the user still sees why
    // each line was refused.
    reportImport(import, bands);
    if (!import.Applicable())
        throw Failure{"nothing in " + filtersName + " can be applied; " + outName + " is not written"};

    std::array<int32_t, kPresetRegisterCount> values;
    // Starts from all registers of the preset, so everything but the channel's bands goes into the
    // new file unchanged.
    std::copy(file.Values().begin(), file.Values().end(), values.begin());
    const int slot = SlotOfChannel(channel);
    // Encodes nothing itself: it takes a finished register code and skips a parameter that has no
    // register in the set.
    const auto set = [&values, slot](Parameter parameter, int band, int value) {
        const int reg = ParameterRegister(parameter, slot, band);
        if (reg >= 0 && reg < kPresetRegisterCount)
            values[size_t(reg)] = value;
    };
    // Writes all ten bands, not just the imported ones, because the bands after the last filter
    // change too: their gain goes to 0 dB.
    for (int b = 0; b < BAND_COUNT; ++b) {
        const FilterBand &band = bands[size_t(b)];
        set(Parameter::BandFrequency, b, EncodeFrequency(band.frequency));
        set(Parameter::BandGain, b, EncodeGain(band.gain));
        set(Parameter::BandQ, b, EncodeQ(band.q));
    }
    // The new file keeps the model, lock flag and reserved fields it was read with and records
    // the time it is written.
    file.SetSaveTime(PresetTimeNow());
    const fs::path path(outName);
    // As in write and fit, an existing OUT is refused unless --force was given. OUT may then be
    // the input preset itself, which has been read completely by now.
    if (force)
        checkResult(file.ReplaceModeFile(path, values), "replace", outName);
    else
        checkResult(file.WriteModeFile(path, values), "write", outName);
    return 0;
}

// "1".."6" as a channel index 0..5.
std::optional<int> channelArgument(const std::string &text)
{
    // Exactly one character is allowed, so "", "12" and "+1" are refused. "3" gives index 2; fit
    // uses its own parser and keeps the number counted from 1.
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + CHANNEL_COUNT)
        return std::nullopt;
    return text[0] - '1';
}

} // namespace

int main(int argc, char **argv)
{
    // fit parses its own arguments, so it is handed over before the loop below sees them. This
    // works only when "fit" is the first argument. The test argc > 1 keeps the remaining count
    // from going below zero.
    if (argc > 1 && std::string_view(argv[1]) == "fit")
        return fit(std::span<char *const>(argv + 2, static_cast<size_t>(argc - 2)));
    std::string command;
    std::string name;
    std::string secondName;
    bool force = false;
    bool json = false;
    // A usage error is remembered and not acted on at once, so a later --help still prints the
    // help with status 0. An unknown option, by contrast, ends the program immediately.
    bool usageError = false;
    // Options of "filters" that take a value; empty while not given.
    std::string channelText, filtersName, sectionName, outName;
    std::string usageMessage = "bad usage; try mvt330-preset --help";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kFitOptions, stdout);
            std::fputs(kExitStatus, stdout);
            return 0;
        }
        if (arg == "--version")
            return PrintProgramVersion(kProgram);
        if (arg == "--channel" || arg == "--import" || arg == "--section" || arg == "--out") {
            // The reference lets one branch serve four options. An empty string means "not given",
            // so a second use of the same option and an empty value both count as errors.
            std::string &target = arg == "--channel"   ? channelText
                                  : arg == "--import"  ? filtersName
                                  : arg == "--section" ? sectionName
                                                       : outName;
            if (i + 1 >= argc || !target.empty() || argv[i + 1][0] == '\0') {
                usageError = true;
                usageMessage = arg + " needs one value; try mvt330-preset --help";
            } else {
                target = argv[++i];
            }
        } else if (arg == "--force")
            force = true;
        else if (arg == "--json")
            json = true;
        else if (LooksLikeOption(arg))
            return RefuseUnknownOption(kProgram, arg);
        else if (command.empty())
            command = arg;
        else if (name.empty())
            name = arg;
        else if (secondName.empty() && command == "diff")
            secondName = arg;
        else
            usageError = true;
    }
    const bool diffing = command == "diff";
    const bool filtering = command == "filters";
    // Either of the two options means that an import is wanted. One without the other is refused
    // below with a message of its own instead of quietly printing the bands.
    const bool importing = !filtersName.empty() || !outName.empty();
    if (command != "show" && command != "write" && !diffing && !filtering)
        usageError = true;
    // Refuses options that do not belong to the command, such as --json with show or --channel
    // with diff, instead of ignoring them: an ignored option could hide a mistyped command.
    if (name.empty() || (force && command != "write" && !(filtering && importing)) || (json && !diffing) ||
        (diffing && secondName.empty()) || (!filtering && (!channelText.empty() || importing || !sectionName.empty())))
        usageError = true;
    std::optional<int> channel;
    // Skipped after an earlier error, so the first message is not replaced by one that merely
    // follows from it.
    if (filtering && !usageError) {
        // The channel is required for printing as well as for importing, since filters works on a
        // single output.
        channel = channelArgument(channelText);
        if (!channel) {
            usageError = true;
            usageMessage = channelText.empty() ? "filters needs --channel N (1 to 6)"
                                               : "--channel must be 1 to 6, not \"" + channelText + "\"";
        } else if (importing && (filtersName.empty() || outName.empty())) {
            usageError = true;
            usageMessage = "--import and --out go together";
        } else if (!sectionName.empty() && !importing) {
            usageError = true;
            usageMessage = "--section goes with --import";
        }
    }
    // Bad usage takes 2 for every command, as in the console's other programs; diff answers
    // "differ" with 1, so its failures take 2 as well.
    const int failed = diffing ? 2 : 1;
    // Stands before the try block, so no file is opened when the command line is wrong.
    if (usageError) {
        std::fprintf(stderr, "mvt330-preset: %s\n", usageMessage.c_str());
        return kUsageExitCode;
    }
    try {
        if (diffing)
            return diff(name, secondName, json);
        // The channel holds a value here: for filters, a missing or wrong one has already led to
        // the usage error above.
        if (filtering)
            return importing ? importFilters(name, *channel, filtersName, sectionName, outName, force)
                             : printFilters(name, *channel);
        // Every other command has been refused or handled by now, so what is not show must be
        // write.
        return command == "show" ? show(name) : write(name, force);
    } catch (const Failure &failure) {
        // The functions above print no failure themselves; their exceptions end here as one line
        // on standard error, which keeps the JSON and filter lists on standard output free of
        // messages.
        std::fprintf(stderr, "mvt330-preset: %s\n", failure.message.c_str());
        return failed;
    }
}
