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
// not a number (or not positive, for Fc and Q) are refused by line number.
#pragma once

#include "device/ValueTables.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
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

struct FilterImport {
    FilterFileProblem problem = FilterFileProblem::None;
    std::vector<ImportedFilter> filters;
    // In line order, at most FILTER_TEXT_MAX_LISTED; refusedUnlisted counts the rest.
    std::vector<FilterRefusal> refused;
    std::size_t refusedUnlisted = 0;
    std::vector<FilterNote> notes; // in line order, at most FILTER_TEXT_MAX_LISTED

    bool Applicable() const { return problem == FilterFileProblem::None && !filters.empty(); }
};

// Reads a filter list from text (UTF-8 with or without a byte-order mark, or UTF-16 with one;
// any line ends).
FilterImport ParseFilterText(std::string_view text);
// Reads a file: a missing, oversized or binary file gives its problem and nothing else.
FilterImport ReadFilterTextFile(const std::filesystem::path &path);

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
