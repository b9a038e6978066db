// Filter lists as text: what each kind of line becomes, a whole file of either form, the bands an
// import gives, writing and reading back, and files that are not filter lists.
#include "presets/FilterText.h"

#include "TempDir.h"
#include "presets/Language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends and zero bytes exactly as the test gives them. The stream is a
// temporary, so it is flushed and closed at the end of the statement and the file is complete when
// the function returns.
void writeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The table entries the device holds for a frequency and a Q.
double tableFrequency(double hz)
{
    return FREQUENCY_STEPS[size_t(NearestBandFrequencyStep(hz))];
}

TEST(FilterText, EachKindOfLineIsAcceptedSkippedOrRefusedWithItsReason)
{
    // At most one of the three outcomes is set in a row. A row with all three empty is a line
    // skipped without a word, which the checks below tell apart from a skip with a note.
    struct Case {
        const char *line;
        std::optional<FilterBand> asked; // an accepted filter
        const char *refused;             // the English reason, or nothing
        const char *note;                // the English note, or nothing
    };
    // Accepted rows hold the values as written, before any snapping or limiting: 99999 Hz, 30 dB
    // and Q 200 come back unchanged. In the comma rows, "1234,567" has four digits before the
    // comma, "1,25" has two after it and "0,707" starts with a zero, so none of them can be a
    // grouped thousand, while "1,000" and "-1,500" can.
    const Case cases[] = {
        // Accepted, in both forms and as other programs space and spell them.
        {"Filter  1: ON  PK       Fc   321.0 Hz  Gain  -1.90 dB  Q  1.554", FilterBand{321, -1.9, 1.554}, {}, {}},
        {"Filter: ON PK Fc 100 Hz Gain -3.0 dB Q 1.41", FilterBand{100, -3, 1.41}, {}, {}},
        {"\tFilter 10:\tON\tPK\tFc\t16000\tHz\tGain\t+3\tdB\tQ\t.5\t", FilterBand{16000, 3, 0.5}, {}, {}},
        {"filter 2: on pk fc 1e3Hz gain 2dB q 2", FilterBand{1000, 2, 2}, {}, {}},
        {"Filter 3: ON PK Fc 321,5 Hz Gain -1,5 dB Q 0,7", FilterBand{321.5, -1.5, 0.7}, {}, {}},
        {"Filter 4 ON PK Fc 50 Hz Gain 1 dB Q 1", FilterBand{50, 1, 1}, {}, {}},
        {"Filter: ON PK Gain 30 dB Q 200 Fc 99999 Hz", FilterBand{99999, 30, 200}, {}, {}},
        // Decimal commas that cannot separate thousands.
        {"Filter: ON PK Fc 1234,567 Hz Gain 1,25 dB Q 0,707", FilterBand{1234.567, 1.25, 0.707}, {}, {}},
        // Skipped: headers, unused slots, filters switched off, the preamp.
        {"Filter Settings file", {}, {}, {}},
        {"Equaliser: Generic", {}, {}, {}},
        {"Notes:Filter 1: ON PK", {}, {}, {}},
        {"# Filter: ON LS Fc 100 Hz Gain 3 dB Q 0.7", {}, {}, {}},
        {"Filter  5: ON  None", {}, {}, {}},
        {"Filter  6: ON", {}, {}, {}},
        {"Filter 7: OFF PK Fc 100 Hz Gain 3 dB Q 1", {}, {}, "filter switched off, skipped"},
        {"Preamp: -6.5 dB", {}, {}, "Preamp -6.5 dB ignored"},
        // Refused.
        {"Filter 1: ON LS Fc 100 Hz Gain 3 dB Q 0.7", {}, "type LS is not a peaking filter (PK)", {}},
        {"Filter: ON HSC 12dB Fc 8000 Hz Gain -2 dB Q 0.7", {}, "type HSC 12dB is not a peaking filter (PK)", {}},
        {"Filter: ON HP Fc 80 Hz", {}, "type HP is not a peaking filter (PK)", {}},
        {"Filter 2: ON NO Fc 60 Hz", {}, "type NO is not a peaking filter (PK)", {}},
        {"Filter: ON PK Fc abc Hz Gain 1 dB Q 1", {}, "Fc \"abc\" is not a number", {}},
        {"Filter: ON PK Fc 100 Hz Gain nan dB Q 1", {}, "Gain \"nan\" is not a number", {}},
        {"Filter: ON PK Fc 100 Hz Gain 1e999 dB Q 1", {}, "Gain \"1e999\" is not a number", {}},
        {"Filter: ON PK Fc 0 Hz Gain 1 dB Q 1", {}, "Fc 0 is not a number above 0", {}},
        {"Filter: ON PK Fc 1e-999 Hz Gain 1 dB Q 1", {}, "Fc 1e-999 is not a number above 0", {}},
        {"Filter: ON PK Fc inf Hz Gain 1 dB Q 1", {}, "Fc inf is not a number above 0", {}},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q -2", {}, "Q -2 is not a number above 0", {}},
        {"Filter: ON PK Fc 100 Hz Q 1", {}, "Gain is missing", {}},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q", {}, "Q is missing", {}},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB BW Oct 1.0", {}, "\"BW\" is not understood", {}},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 1 Q 2", {}, "\"Q\" is not understood", {}},
        {"Filter: PK Fc 100 Hz Gain 1 dB Q 1", {}, "ON or OFF expected after \"Filter:\"", {}},
        {"Filter 1x: ON PK Fc 100 Hz Gain 1 dB Q 1", {}, "ON or OFF expected after \"Filter:\"", {}},
        // A thousand or one: the comma is refused as ambiguous, never read as either.
        {"Filter: ON PK Fc 1,000 Hz Gain 1 dB Q 1",
         {},
         "Fc \"1,000\" is ambiguous: the comma may separate thousands or decimals",
         {}},
        {"Filter: ON PK Fc 12,500Hz Gain 1 dB Q 1",
         {},
         "Fc \"12,500Hz\" is ambiguous: the comma may separate thousands or decimals",
         {}},
        {"Filter: ON PK Fc 100 Hz Gain -1,500 dB Q 1",
         {},
         "Gain \"-1,500\" is ambiguous: the comma may separate thousands or decimals",
         {}},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q +2,000",
         {},
         "Q \"+2,000\" is ambiguous: the comma may separate thousands or decimals",
         {}},
        // Sections: a name alone changes nothing; none at all is refused.
        {"Channel: L", {}, {}, {}},
        {"Channel:", {}, "\"Channel:\" names no channel; the filters under it are not imported", {}},
    };
    for (const Case &c : cases) {
        const FilterImport import = ParseFilterText(c.line);
        // A refused line is no fault of the file: the file problem stays None even for the rows
        // that expect a refusal.
        EXPECT_EQ(import.problem, FilterFileProblem::None) << c.line;
        if (c.asked) {
            ASSERT_EQ(import.filters.size(), 1u) << c.line;
            EXPECT_EQ(import.filters[0].asked, *c.asked) << c.line;
            EXPECT_EQ(import.filters[0].line, 1) << c.line;
        } else {
            EXPECT_TRUE(import.filters.empty()) << c.line;
        }
        ASSERT_EQ(import.refused.size(), c.refused ? 1u : 0u) << c.line;
        if (c.refused) {
            EXPECT_EQ(import.refused[0].line, 1) << c.line;
            EXPECT_EQ(FilterRefusalText(import.refused[0], LANG_ENGLISH), c.refused) << c.line;
        }
        ASSERT_EQ(import.notes.size(), c.note ? 1u : 0u) << c.line;
        if (c.note) {
            EXPECT_EQ(FilterNoteText(import.notes[0], LANG_ENGLISH), c.note) << c.line;
        }
    }
}

TEST(FilterText, ThreeNumberedFiltersTakeTheFirstBandsSnappedAndTheRestGoToZeroDecibels)
{
    const std::string file = "\xEF\xBB\xBF"
                             "Filter Settings file\r\n"
                             "\r\n"
                             "Room measurement program V1.2\r\n"
                             "Dated: 15 Dec 2026 09:30:00\r\n"
                             "\r\n"
                             "Notes:front left\r\n"
                             "\r\n"
                             "Equaliser: Generic\r\n"
                             "Filter  1: ON  PK       Fc   321.0 Hz  Gain  -1.90 dB  Q  1.414\r\n"
                             "Filter  2: ON  None\r\n"
                             "Filter  3: ON  PK       Fc  1234 Hz  Gain   4.26 dB  Q  4.000\r\n"
                             "Filter  4: ON  PK       Fc    45.2 Hz  Gain -25.00 dB  Q  0.300\r\n"
                             "Filter  5: ON  None\r\n";
    const FilterImport import = ParseFilterText(file);
    ASSERT_TRUE(import.Applicable());
    EXPECT_TRUE(import.refused.empty());
    ASSERT_EQ(import.filters.size(), 3u);

    const int lines[] = {9, 11, 12};
    // What the device gets: the nearest table frequency and Q, the gain in 0.1 dB within ±20 dB.
    const FilterBand device[] = {{321, -1.9, 1.4}, {1240, 4.3, 4}, {45.1, -20, 0.4}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(import.filters[i].band, int(i));
        EXPECT_EQ(import.filters[i].line, lines[i]);
        // Traced for the third filter: 45.2 Hz goes to the table's 45.1, -25 dB is held at -20,
        // and Q 0.3 rises to 0.4. The second filter shows the gain rounding, 4.26 to 4.3.
        EXPECT_EQ(import.filters[i].Device(), device[i]) << i;
    }
    EXPECT_EQ(import.filters[0].asked.q, 1.414);

    FilterBands current;
    // No filter in the file asks for 5.5 dB or Q 2.5, so these values show which parts of a band
    // the import replaced and which it kept.
    for (int b = 0; b < BAND_COUNT; ++b)
        current[size_t(b)] = {tableFrequency(DEFAULT_BAND_FREQUENCIES[size_t(b)]), 5.5, 2.5};
    const FilterBands after = ApplyFilterImport(import, current);
    for (int b = 0; b < BAND_COUNT; ++b) {
        // Bands 3 and up got no filter: their gain drops to 0 while frequency and Q stay as they
        // were, so nothing of the old curve is left to add to the imported one.
        const FilterBand expected = b < 3 ? device[b] : FilterBand{current[size_t(b)].frequency, 0, 2.5};
        EXPECT_EQ(after[size_t(b)], expected) << b;
    }
}

TEST(FilterText, ShelvesAndAnEleventhPeakingFilterAreRefusedByLineNumber)
{
    std::string file = "Preamp: -4 dB\n"
                       "Filter: ON LS Fc 100 Hz Gain 3 dB Q 0.7\n";
    for (int i = 0; i < 12; ++i)
        file += "Filter: ON PK Fc " + std::to_string(100 * (i + 1)) + " Hz Gain 1 dB Q 1\n";
    file += "Filter: ON HS Fc 8000 Hz Gain -2 dB Q 0.7";
    const FilterImport import = ParseFilterText(file);

    ASSERT_EQ(import.filters.size(), 10u);
    EXPECT_EQ(import.filters[9].line, 12);
    EXPECT_EQ(import.filters[9].asked.frequency, 1000);
    std::vector<int> refusedLines;
    for (const FilterRefusal &refusal : import.refused)
        refusedLines.push_back(refusal.line);
    EXPECT_EQ(refusedLines, (std::vector<int>{2, 13, 14, 15}));
    EXPECT_EQ(import.refused[1].reason, FilterRefusalReason::TooMany);
    // The type outweighs the lack of room: this shelf arrives when all ten bands are taken and is
    // still refused for its type.
    EXPECT_EQ(import.refused[3].reason, FilterRefusalReason::NotPeaking);
    ASSERT_EQ(import.notes.size(), 1u);
    EXPECT_EQ(import.notes[0].line, 1);
}

// A stereo configuration: each side's filters under its own "Channel:" line. Nothing applies
// until a section is chosen; then that section's filters and those of every section take the
// bands, and the other sections' lines are listed as skipped, never stacked into one output.
TEST(FilterText, EachChannelSectionIsImportedAloneWithTheFiltersOfEverySection)
{
    const std::string file = "Preamp: -6 dB\n"                             // 1
                             "Filter: ON PK Fc 50 Hz Gain -2 dB Q 1\n"     // 2: before any section
                             "Channel: L\n"                                // 3
                             "Filter: ON PK Fc 100 Hz Gain -6 dB Q 1.41\n" // 4
                             "Filter: ON LS Fc 80 Hz Gain 3 dB Q 0.7\n"    // 5
                             "Channel:  r \n"                              // 6
                             "Filter: ON PK Fc 100 Hz Gain -6 dB Q 1.41\n" // 7
                             "Channel: ALL\n"                              // 8
                             "Filter: ON PK Fc 8000 Hz Gain 1 dB Q 2\n"    // 9: every section again
                             "channel: l\n"                                // 10: L again
                             "Filter: ON PK Fc 200 Hz Gain -1 dB Q 2\n"    // 11
                             "Channel: 1   2\n"                            // 12
                             "Filter: OFF PK Fc 300 Hz Gain -1 dB Q 2\n"   // 13
                             "Channel:\n"                                  // 14
                             "Filter: ON PK Fc 400 Hz Gain -1 dB Q 2\n";   // 15
    const FilterImport import = ParseFilterText(file);
    EXPECT_EQ(import.sections, (std::vector<FilterSection>{{"L", 3}, {"r", 6}, {"1 2", 12}}));

    // What an import takes: the filters' lines, the refused lines, and the skipped lines with
    // their notes.
    struct Taken {
        std::vector<int> bands, refused;
        std::vector<std::string> skipped;
        bool operator==(const Taken &) const = default;
    };
    const auto taken = [](const FilterImport &chosen) {
        Taken t;
        for (const ImportedFilter &filter : chosen.filters)
            t.bands.push_back(filter.line);
        for (const FilterRefusal &refusal : chosen.refused)
            t.refused.push_back(refusal.line);
        for (const FilterNote &note : chosen.notes)
            t.skipped.push_back(std::to_string(note.line) + " " + FilterNoteText(note, LANG_ENGLISH));
        return t;
    };
    const std::string preamp = "1 Preamp -6 dB ignored";
    const auto other = [](int line, const char *name) {
        return std::to_string(line) + " for \"Channel: " + name + "\", not for this output";
    };
    struct Case {
        const char *name; // as asked for; nullptr: none chosen
        Taken taken;
    };
    const Case cases[] = {
        {nullptr,
         {{2, 9},
          {14},
          {preamp, other(4, "L"), other(5, "L"), other(7, "r"), other(11, "L"), other(13, "1 2"), other(15, "")}}},
        {"L", {{2, 4, 9, 11}, {5, 14}, {preamp, other(7, "r"), other(13, "1 2"), other(15, "")}}},
        {"R",
         {{2, 7, 9}, {14}, {preamp, other(4, "L"), other(5, "L"), other(11, "L"), other(13, "1 2"), other(15, "")}}},
        {" 1 2",
         {{2, 9},
          {14},
          {preamp, other(4, "L"), other(5, "L"), other(7, "r"), other(11, "L"), "13 filter switched off, skipped",
           other(15, "")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "none");
        // The lookup ignores case and outer spaces: "R" finds "r" and " 1 2" finds "1 2".
        const int section = c.name ? FindFilterSection(import, c.name) : FILTER_NO_SECTION;
        const FilterImport chosen = ChooseFilterSection(import, section);
        EXPECT_EQ(chosen.section, section);
        EXPECT_EQ(taken(chosen), c.taken);
        // Without a choice the two shared filters are already listed, yet the import must not
        // count as ready to apply.
        EXPECT_EQ(chosen.Applicable(), c.name != nullptr);
        for (size_t i = 0; i < chosen.filters.size(); ++i)
            EXPECT_EQ(chosen.filters[i].band, int(i));
    }
    EXPECT_EQ(taken(import), cases[0].taken) << "several sections: none is chosen";
    EXPECT_TRUE(import.NeedsSection());
    EXPECT_EQ(FindFilterSection(import, "C"), FILTER_NO_SECTION);

    // Each side gets its own -6 dB at 100 Hz once, not both sides' stacked.
    const FilterBands left = ApplyFilterImport(ChooseFilterSection(import, FindFilterSection(import, "L")), {});
    EXPECT_EQ(left[1], (FilterBand{tableFrequency(100), -6, 1.4}));
    EXPECT_EQ(left[2].frequency, tableFrequency(8000));
    // A chosen import still carries the lines it skipped, so a second choice works on the first
    // one's result without parsing again. Index 0 is "L" and index 1 is "r".
    const FilterImport right = ChooseFilterSection(ChooseFilterSection(import, 0), 1);
    EXPECT_EQ(taken(right), cases[2].taken) << "a choice can be changed";

    // One section is chosen by itself; "Channel: all" alone names none.
    const FilterImport one = ParseFilterText("Channel: L\nFilter: ON PK Fc 100 Hz Gain -6 dB Q 1\n");
    EXPECT_EQ(one.section, 0);
    EXPECT_TRUE(one.Applicable());
    const FilterImport all = ParseFilterText("Channel: all\nFilter: ON PK Fc 100 Hz Gain -6 dB Q 1\n");
    EXPECT_TRUE(all.sections.empty());
    EXPECT_TRUE(all.Applicable());
    // An eleventh filter counts within the section chosen.
    std::string many = "Channel: L\n";
    for (int i = 0; i < 10; ++i)
        many += "Filter: ON PK Fc " + std::to_string(100 + i) + " Hz Gain 1 dB Q 1\n";
    many += "Channel: R\nFilter: ON PK Fc 900 Hz Gain 1 dB Q 1\n";
    const FilterImport manyRight = ChooseFilterSection(ParseFilterText(many), 1);
    ASSERT_EQ(manyRight.filters.size(), 1u);
    EXPECT_TRUE(manyRight.refused.empty());
    EXPECT_EQ(ChooseFilterSection(ParseFilterText(many + "Channel: L\n" + "Filter: ON PK Fc 990 Hz Gain 1 dB Q 1\n"), 0)
                  .refused,
              (std::vector<FilterRefusal>{{15, FilterRefusalReason::TooMany, "", ""}}));
}

// Export and import are run against each other, so the values must already be ones the device can
// hold; anything else would be snapped on the way back and differ.
TEST(FilterText, AnExportReadsBackAsTheSameBandsInBothForms)
{
    // Table values from end to end: the lowest and highest band frequency and Q, ±20 dB, 0 dB
    // and the smallest gain steps.
    const FilterBands bands{{
        {19.7, -20, 0.4},
        {20600, 20, 128},
        {80.3, 0, 1.19},
        {99, -0.1, 1.06},
        {101, 0.1, 0.42},
        {1000, -1.9, 1.4},
        {1170, 12.3, 10.7},
        {4490, -7.7, 2.7},
        {19800, 0, 121},
        {50.6, 19.9, 0.94},
    }};
    const FilterTextHeader header{"MVT330 console 1.0", "2026-12-15 09:30:00", "CH1 Front-Left"};
    for (FilterTextForm form : {FilterTextForm::Numbered, FilterTextForm::Configuration}) {
        const std::string text = FormatFilterText(bands, form, header);
        const FilterImport import = ParseFilterText(text);
        EXPECT_TRUE(import.refused.empty()) << text;
        // The two bands at 0 dB must be written like the rest. If the export left them out, fewer
        // filters would come back and the later ones would move to lower bands.
        ASSERT_EQ(import.filters.size(), size_t(BAND_COUNT)) << text;
        FilterBands zero{};
        EXPECT_EQ(ApplyFilterImport(import, zero), bands) << text;
    }

    // The numbered form lines up as measurement programs write it.
    const std::string numbered = FormatFilterText(bands, FilterTextForm::Numbered, header);
    EXPECT_NE(numbered.find("\r\nNotes: CH1 Front-Left\r\n"), std::string::npos) << numbered;
    // Starting the search at the preceding line end ties the match to a whole line, so the padding
    // before the number is checked as well. The gain has two decimals here and Q three: -1.9
    // becomes "-1.90" and 1.4 becomes "1.400".
    EXPECT_NE(numbered.find("\r\nFilter  6: ON  PK       Fc  1000.0 Hz  Gain  -1.90 dB  Q  1.400\r\n"),
              std::string::npos)
        << numbered;
    EXPECT_NE(numbered.find("\r\nFilter 10: ON  PK       Fc    50.6 Hz  Gain  19.90 dB  Q  0.940\r\n"),
              std::string::npos)
        << numbered;
    const std::string configuration = FormatFilterText(bands, FilterTextForm::Configuration, header);
    EXPECT_NE(configuration.find("\r\nFilter: ON PK Fc 80.3 Hz Gain 0.0 dB Q 1.19\r\n"), std::string::npos)
        << configuration;
}

TEST(FilterText, FilesThatAreNoFilterListsGetAProblemAndNothingElse)
{
    TempDir dir("mvt330-filters");
    struct Case {
        const char *what;
        std::string bytes; // written as the file unless empty
        FilterFileProblem problem;
    };
    // The first row has no bytes, so its file is never made. The binary row states its length, 38
    // characters of a valid filter line and 3 control bytes, because the string would otherwise
    // end at the zero byte. The good line at its start must not save the file.
    const Case cases[] = {
        {"missing", "", FilterFileProblem::CannotOpen},
        {"over 1 MiB", std::string(FILTER_TEXT_MAX_BYTES + 1, ' '), FilterFileProblem::TooLarge},
        {"binary", std::string("Filter: ON PK Fc 100 Hz Gain 1 dB Q 1\n\0\x01\x02", 41), FilterFileProblem::NotText},
    };
    for (const Case &c : cases) {
        const fs::path path = dir.path() / c.what;
        if (!c.bytes.empty())
            writeFile(path, c.bytes);
        const FilterImport import = ReadFilterTextFile(path);
        EXPECT_EQ(import.problem, c.problem) << c.what;
        EXPECT_TRUE(import.filters.empty() && import.refused.empty()) << c.what;
        EXPECT_FALSE(import.Applicable()) << c.what;
        EXPECT_NE(FilterFileProblemText(import.problem, LANG_ENGLISH), "") << c.what;
    }
    EXPECT_EQ(ReadFilterTextFile(dir.path()).problem, FilterFileProblem::CannotOpen) << "a folder";

    // Exactly 1 MiB is read; UTF-16 with its mark and lone CR line ends are read as text.
    std::string largest = "\rFilter: ON PK Fc 100 Hz Gain 1 dB Q 1\r";
    // Padding brings the size to exactly the limit, one byte less than the file refused above as
    // too large.
    largest += std::string(FILTER_TEXT_MAX_BYTES - largest.size(), ' ');
    writeFile(dir.path() / "largest", largest);
    const FilterImport read = ReadFilterTextFile(dir.path() / "largest");
    ASSERT_EQ(read.filters.size(), 1u);
    EXPECT_EQ(read.filters[0].line, 2);
    std::string utf16 = "\xFF\xFE";
    // Builds UTF-16 with the low byte first, as the mark FF FE announces: each ASCII character is
    // followed by a zero byte. The braces matter, since std::string(c, '\0') would mean c zero
    // bytes. With the mark in front, these zero bytes must not make the text count as binary.
    for (char c : std::string("Filter: ON PK Fc 200 Hz Gain 2 dB Q 2\r\n"))
        utf16 += std::string{c, '\0'};
    ASSERT_EQ(ParseFilterText(utf16).filters.size(), 1u);
    EXPECT_EQ(ParseFilterText(utf16).filters[0].asked, (FilterBand{200, 2, 2}));

    // A file of nothing but bad lines lists the first ones and counts the rest.
    std::string bad;
    for (size_t i = 0; i < FILTER_TEXT_MAX_LISTED + 50; ++i)
        bad += "Filter: ON LS\n";
    const FilterImport flooded = ParseFilterText(bad);
    // The cap limits the list, not the count: the 50 lines past FILTER_TEXT_MAX_LISTED go into
    // refusedUnlisted, so the two together give the total.
    EXPECT_EQ(flooded.refused.size(), FILTER_TEXT_MAX_LISTED);
    EXPECT_EQ(flooded.refusedUnlisted, 50u);
}

// The folder is inspected after one successful write and two failing ones, so leftovers of any of
// them would be seen.
TEST(FilterText, WritingReplacesAFileInOneStepAndAFailedWriteLeavesNothing)
{
    TempDir dir("mvt330-filters");
    const fs::path path = dir.path() / "filters.txt";
    writeFile(path, "old");
    ASSERT_TRUE(WriteFilterTextFile(path, "new text"));
    EXPECT_EQ(readFile(path), "new text");

    fs::create_directory(dir.path() / "folder");
    EXPECT_FALSE(WriteFilterTextFile(dir.path() / "folder", "text")) << "a folder is in the way";
    // The parent folder does not exist and must not be created for the write: "missing" is not in
    // the listing below.
    EXPECT_FALSE(WriteFilterTextFile(dir.path() / "missing" / "filters.txt", "text"));
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives entries in no fixed order, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filters.txt", "folder"})) << "no temporary file is left";
    // The listing above does not descend into folders, so a file left inside this one has to be
    // looked for separately.
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
}

} // namespace
