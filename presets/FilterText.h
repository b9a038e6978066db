// Filter lists as plain text, the form in which measurement and equaliser programs exchange
// parametric filters, read into the ten bands of a channel and written from them. C++ only.
//
// Two forms are read and written:
//   the numbered filter settings file: a few header lines (program, date, "Notes:",
//   "Equaliser: Generic"), then one line per slot with runs of spaces between the fields,
//     Filter  1: ON  PK       Fc   321.0 Hz  Gain  -1.90 dB  Q  1.554
//     Filter  5: ON  None
//   the equaliser configuration: "Preamp:" and filter lines without numbers,
//     Filter: ON PK Fc 100 Hz Gain -3.0 dB Q 1.41
// Header lines, blank lines, unused slots and filters switched off are skipped; "Preamp:" lines
// are noted and ignored. Only peaking filters (PK) can become bands: every other type, an
// eleventh peaking filter and beyond, a "Filter" line that does not read, and a value that is
// not a number (or not positive, for Fc and Q) are refused by line number. A decimal comma is
// read ("1,5" is 1.5, "0,707" is 0.707), but a comma with one to three digits before it (the
// first not 0) and exactly three after ("1,000") may as well separate thousands and is refused
// as ambiguous.
//
// A configuration may hold the filters of several channels, each group under a "Channel:" line
// ("Channel: L", "Channel: R", "Channel: L R", "Channel: 1 2"); "Channel: all" returns to every
// channel. Each name after "Channel:" is a section, taken as written (a section "L R" is not
// split into L and R). The filters before the first "Channel:" line and those under
// "Channel: all" belong to every section. One output takes one section: when the file names
// more than one, nothing applies until one is chosen, and the lines of the sections not chosen
// are listed as skipped, never taken for the chosen one.
#pragma once

#include "device/ValueTables.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Files above this size are refused unread: a filter list is a few kilobytes.
inline constexpr std::size_t FILTER_TEXT_MAX_BYTES = std::size_t{1} << 20;
// Refused lines listed at most; the rest are only counted.
inline constexpr std::size_t FILTER_TEXT_MAX_LISTED = 200;

// One band as the device holds it.
struct FilterBand {
    double frequency = 0; // Hz
    double gain = 0;      // dB
    double q = 0;
    bool operator==(const FilterBand &) const = default;
};
using FilterBands = std::array<FilterBand, BAND_COUNT>;

enum class FilterTextForm {
    Numbered,      // the filter settings file
    Configuration, // the equaliser configuration
};

enum class FilterFileProblem {
    None,
    CannotOpen, // missing, not a regular file, or not readable
    TooLarge,   // over FILTER_TEXT_MAX_BYTES
    NotText,    // holds bytes no text file holds (NUL)
};

enum class FilterRefusalReason {
    TooMany,     // a peaking filter beyond the tenth
    NotPeaking,  // text: the type as written ("LS", "HP", "NO"...)
    NoState,     // "ON" or "OFF" is not where it belongs; text: what is there
    Missing,     // field: "Fc", "Gain" or "Q" is not given
    Unexpected,  // text: a word the line should not hold
    NotANumber,  // field and text: the value as written
    NotPositive, // field and text: Fc or Q not above 0, or not finite
    Ambiguous,   // field and text: "1,000", a decimal comma or a thousands separator
    NoChannel,   // a "Channel:" line that names no channel; its filters go to no section
};

struct FilterRefusal {
    int line = 0; // 1-based
    FilterRefusalReason reason = FilterRefusalReason::Unexpected;
    std::string field;
    std::string text;
    bool operator==(const FilterRefusal &) const = default;
};

enum class FilterNoteKind {
    PreampIgnored, // text: the preamp as written
    SwitchedOff,   // a filter switched off, skipped
    OtherSection,  // text: the name of the section the line belongs to, not the one chosen
};

struct FilterNote {
    int line = 0;
    FilterNoteKind kind = FilterNoteKind::PreampIgnored;
    std::string text;
    bool operator==(const FilterNote &) const = default;
};

// A peaking filter of the file and what the device gets for it.
struct ImportedFilter {
    int line = 0;
    int band = 0; // 0..9: the k-th accepted filter takes band k
    FilterBand asked;
    int frequencyStep = 0; // entry of FREQUENCY_STEPS nearest to the asked frequency
    int qStep = 0;         // entry of Q_STEPS nearest to the asked Q
    double gain = 0;       // the asked gain in 0.1 dB steps within ±20 dB

    FilterBand Device() const;
};

// A name after "Channel:" ("all" aside), with the first line that gives it.
struct FilterSection {
    std::string name; // as written, runs of blanks as one space
    int line = 0;
    bool operator==(const FilterSection &) const = default;
};

// FilterImport::section when no section is chosen; FilterLineRead::section for a line of every
// section, and for one under a "Channel:" line that names nothing.
inline constexpr int FILTER_NO_SECTION = -1;
inline constexpr int FILTER_EVERY_SECTION = -1;
inline constexpr int FILTER_UNNAMED_SECTION = -2;

// What one line of the file gave, whatever section it is in.
struct FilterLineRead {
    int section = FILTER_EVERY_SECTION; // or an index into FilterImport::sections
    // A readable peaking filter (its band and steps are set once a section is chosen), a
    // refused line or a note.
    std::variant<ImportedFilter, FilterRefusal, FilterNote> what;
};

struct FilterImport {
    FilterFileProblem problem = FilterFileProblem::None;
    // The sections the file names, in the order of their first "Channel:" line; none when it
    // has no such line (or only "Channel: all").
    std::vector<FilterSection> sections;
    // The section the lists below are for: an index into sections, or FILTER_NO_SECTION. A file
    // with one section has it chosen; one with several has none until ChooseFilterSection.
    int section = FILTER_NO_SECTION;
    // The filters of every section and of the chosen one, in bands 1, 2, ...
    std::vector<ImportedFilter> filters;
    // In line order, at most FILTER_TEXT_MAX_LISTED; refusedUnlisted counts the rest.
    std::vector<FilterRefusal> refused;
    std::size_t refusedUnlisted = 0;
    std::vector<FilterNote> notes; // in line order, at most FILTER_TEXT_MAX_LISTED
    // Every line that gave something, in line order: what the lists above are made from for the
    // section chosen.
    std::vector<FilterLineRead> lines;

    // A file with sections and none chosen: nothing applies.
    bool NeedsSection() const { return section == FILTER_NO_SECTION && !sections.empty(); }
    bool Applicable() const { return problem == FilterFileProblem::None && !NeedsSection() && !filters.empty(); }
};

// Reads a filter list from text (UTF-8 with or without a byte-order mark, or UTF-16 with one;
// any line ends).
FilterImport ParseFilterText(std::string_view text);
// Reads a file: a missing, oversized or binary file gives its problem and nothing else.
FilterImport ReadFilterTextFile(const std::filesystem::path &path);

// The import for one section (an index into import.sections, or FILTER_NO_SECTION): the filters
// of every section and of that one in bands 1, 2, ..., in line order; the lines of the other
// sections as OtherSection notes. With no section chosen only the lines of every section count,
// and a file with sections applies nothing.
FilterImport ChooseFilterSection(FilterImport import, int section);
// The index of the section of that name (ASCII case and runs of blanks aside), or
// FILTER_NO_SECTION.
int FindFilterSection(const FilterImport &import, std::string_view name);

// The channel's bands once the import is applied: band k from the k-th accepted filter, the
// bands after the last one at 0 dB with their frequency and Q kept, so that the channel's
// response is the file's.
FilterBands ApplyFilterImport(const FilterImport &import, const FilterBands &current);

// What the header lines of a written list say; empty fields are left out.
struct FilterTextHeader {
    std::string program; // "MVT330 console 1.4.0"
    std::string date;    // "2026-12-15 09:30:00"
    std::string notes;   // "CH2 Front-Right"
};

// All ten bands, each as a switched-on peaking filter (0 dB bands too), with enough digits for
// every value to read back as the same table entry and gain step. Lines end in CR LF.
std::string FormatFilterText(const FilterBands &bands, FilterTextForm form, const FilterTextHeader &header);

// Puts the text under the path in one step: written in full beside it and renamed over it, so
// a write that fails keeps the old file. False when the text could not be stored.
bool WriteFilterTextFile(const std::filesystem::path &path, std::string_view text);

// The texts of refusals, notes and file problems in a language (0, 1, 2 as the text table).
std::string FilterRefusalText(const FilterRefusal &refusal, int language);
std::string FilterNoteText(const FilterNote &note, int language);
std::string FilterFileProblemText(FilterFileProblem problem, int language);
