// Filter lists as plain text: the reader, the writer and the texts of what was refused.
#include "presets/FilterText.h"

#include "platform/NewFile.h"
#include "presets/AsciiText.h"
#include "presets/TextTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <variant>

namespace fs = std::filesystem;

namespace {

// Turns text filter lists into equaliser bands and bands back into text, in two passes on the way
// in. ParseFilterText settles the encoding, splits the lines and has Reader store what each one
// gave, tagged with the section in force at that point. ChooseFilterSection then rebuilds the
// filters, refusals and notes from those stored lines, so another section can be chosen without
// reading the text again. ApplyFilterImport lays the accepted filters over a channel's bands, and
// only when the import is applicable. In the other direction FormatFilterText builds the text and
// WriteFilterTextFile stores it; the functions at the end word the problems for the user.
constexpr std::string_view kPeaking = "PK";

// The character after the prefix is not looked at, so "Filter1:" matches "Filter" just as "Filter
// 1:" does; what follows is left to the caller.
bool startsWithWord(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameAsciiName(text.substr(0, prefix.size()), prefix);
}

// The words are views into the text, not copies, so the text must outlive them.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> found;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsAsciiBlank(text[at]))
            ++at;
        const size_t start = at;
        while (at < text.size() && !IsAsciiBlank(text[at]))
            ++at;
        // After trailing blanks the position stands at the end with nothing collected; the test
        // keeps an empty word out of the list.
        if (at > start)
            found.push_back(text.substr(start, at - start));
    }
    return found;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of a word without its unit ("100Hz") and its plus sign.
std::string_view numberPart(std::string_view word, std::string_view unit)
{
    // The word must be longer than the unit: "100Hz" becomes "100", but a bare "Hz" stays whole
    // and then fails as a number instead of turning into an empty one.
    if (!unit.empty() && word.size() > unit.size() && SameAsciiName(word.substr(word.size() - unit.size()), unit))
        word.remove_suffix(unit.size());
    // std::from_chars accepts a minus sign but no plus, so one plus is taken off here. "++3" keeps
    // its second plus and number() turns it away.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    return word;
}

// "1,000" or "-12,500": one to three digits not starting with 0, a comma and exactly three
// digits, which a program writes for a thousand as well as for 1.0 in a locale with a decimal
// comma. "0,707" and "1234,567" can only be decimal commas.
bool thousandsOrDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const size_t comma = text.find(',');
    // For "12,500" the comma is at 2 and the size is 6, which is 2 + 4, so it may be either.
    // "1,000,000" has its first comma at 1 but a size of 9, so it is not ambiguous here; number()
    // then rejects it for its two commas.
    if (comma == std::string_view::npos || comma == 0 || comma > 3 || text.size() != comma + 4 || text[0] == '0')
        return false;
    return std::all_of(text.begin(), text.begin() + std::ptrdiff_t(comma), isDigit) &&
           std::all_of(text.begin() + std::ptrdiff_t(comma) + 1, text.end(), isDigit);
}

// A number as written ("321.0", "-1.90", "+3", ".5", "1e3", "321,0"), optionally followed by its
// unit without a space ("100Hz"). Nothing when the word is not that; infinity for a number too
// large for a double, 0 for one too small.
std::optional<double> number(std::string_view word, std::string_view unit)
{
    word = numberPart(word, unit);
    // A decimal comma, where a program wrote its numbers in the user's locale.
    std::string text(word);
    // Only a single comma with no point beside it is taken as a decimal comma. "1,234.5" keeps its
    // comma, and the conversion then stops there and yields nothing.
    if (text.find('.') == std::string::npos && std::count(text.begin(), text.end(), ',') == 1)
        std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    const char *end = text.data() + text.size();
    // from_chars ignores the locale, so a point is the decimal sign on every machine. It also
    // reads "inf" and "nan", which is why filter() tests the values for being finite.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole word must be used up: "3x" stops at the x. A word with no number at all stops at
    // its first character and leaves here too.
    if (stop != end)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Beyond a double: too small (a negative exponent) reads as 0, too large as infinity.
        const size_t exponent = text.find_first_of("eE");
        // For an out-of-range number from_chars leaves value unchanged, so the result has to come
        // from the spelling: "1e-400" gives 0, "1e400" infinity and "-1e400" minus infinity.
        if (exponent != std::string::npos && exponent + 1 < text.size() && text[exponent + 1] == '-')
            return 0.0;
        return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// The rest of a line that starts "Filter:" or "Filter n:" (the colon may be missing after a
// number); nothing for any other line ("Filter Settings file" is a header).
std::optional<std::string_view> filterLineBody(std::string_view line)
{
    constexpr std::string_view keyword = "Filter";
    if (!startsWithWord(line, keyword))
        return std::nullopt;
    // The slot number is skipped, not returned, since bands are filled in line order. "Filter 7:
    // ON PK" gives " ON PK", and "Filter 7 ON PK" gives "ON PK".
    std::string_view rest = TrimAsciiBlanks(line.substr(keyword.size()));
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    rest = TrimAsciiBlanks(rest.substr(digits));
    if (!rest.empty() && rest.front() == ':')
        return rest.substr(1);
    // With neither colon nor number the line is ordinary text. "Filter 3" alone does count as a
    // filter line, with an empty body that filter() refuses.
    if (digits == 0)
        return std::nullopt;
    return rest;
}

bool isValueName(std::string_view word)
{
    // "BW" ends the type although filter() has no value of that name. "PK BW 0.5" is therefore
    // refused for the unexpected word "BW", not as a filter of type "PK BW 0.5".
    return SameAsciiName(word, "Fc") || SameAsciiName(word, "Gain") || SameAsciiName(word, "Q") ||
           SameAsciiName(word, "BW");
}

// The name of a section as compared: its words, one space between them.
std::string sectionName(std::string_view text)
{
    // "  L   R " becomes "L R", and a text of blanks alone becomes an empty name, which
    // startSection treats as no channel.
    std::string name;
    for (std::string_view word : words(text)) {
        if (!name.empty())
            name += ' ';
        name += word;
    }
    return name;
}

// The rest of a line that starts "Channel:"; nothing for any other line.
std::optional<std::string_view> channelLineBody(std::string_view line)
{
    constexpr std::string_view keyword = "Channel";
    if (!startsWithWord(line, keyword))
        return std::nullopt;
    const std::string_view rest = TrimAsciiBlanks(line.substr(keyword.size()));
    // The colon is required here, unlike after a numbered "Filter", so a header line such as
    // "Channel 2 measurement" starts no section.
    if (rest.empty() || rest.front() != ':')
        return std::nullopt;
    return rest.substr(1);
}

// Names are compared without regard to ASCII case, so "Channel: l" continues section "L", which
// keeps its first spelling.
int findSection(const std::vector<FilterSection> &sections, const std::string &name)
{
    for (size_t i = 0; i < sections.size(); ++i)
        if (SameAsciiName(sections[i].name, name))
            return int(i);
    return FILTER_NO_SECTION;
}

// Reads the lines into FilterImport::sections and FilterImport::lines; the lists of the chosen
// section are made from them afterwards.
class Reader {
public:
    // Only sections and lines are filled while reading; ParseFilterText moves the whole result out
    // after the last line.
    FilterImport result;

    void read(int line, std::string_view text)
    {
        text = TrimAsciiBlanks(text);
        if (const std::optional<std::string_view> channels = channelLineBody(text)) {
            startSection(line, sectionName(*channels));
            return;
        }
        if (startsWithWord(text, "Preamp")) {
            // 6 is the length of "Preamp". The colon is optional, so "Preamp: -3 dB" and "Preamp
            // -3 dB" both note "-3 dB".
            std::string_view value = TrimAsciiBlanks(text.substr(6));
            if (!value.empty() && value.front() == ':')
                value = TrimAsciiBlanks(value.substr(1));
            note(line, FilterNoteKind::PreampIgnored, std::string(value));
            return;
        }
        // Anything else that is not a filter line is a header line, a comment or blank.
        if (const std::optional<std::string_view> body = filterLineBody(text))
            filter(line, words(*body));
    }

private:
    void startSection(int line, const std::string &name)
    {
        // The order matters, because refuse() stamps the line with current_. The refusal itself
        // goes to every section, so it shows whichever one is chosen; the lines below it get the
        // unnamed mark, which equals no choice.
        if (name.empty()) {
            // Its filters are for some channel the file does not say: they go to no section.
            current_ = FILTER_EVERY_SECTION;
            refuse(line, FilterRefusalReason::NoChannel, "", "");
            current_ = FILTER_UNNAMED_SECTION;
            return;
        }
        // "all" is not stored as a section, so a file that uses only this name has no sections and
        // applies without a choice.
        if (SameAsciiName(name, "all")) {
            current_ = FILTER_EVERY_SECTION;
            return;
        }
        // A repeated name returns to its earlier section. Sections are only appended, so the
        // indexes already stored in lines stay valid.
        current_ = findSection(result.sections, name);
        if (current_ == FILTER_NO_SECTION) {
            current_ = int(result.sections.size());
            result.sections.push_back({name, line});
        }
    }

    // Stores at most one entry per line: the first thing wrong ends the reading, and an unused
    // slot leaves no trace.
    void filter(int line, const std::vector<std::string_view> &fields)
    {
        if (fields.empty() || !(SameAsciiName(fields[0], "ON") || SameAsciiName(fields[0], "OFF"))) {
            refuse(line, FilterRefusalReason::NoState, "", fields.empty() ? "" : std::string(fields[0]));
            return;
        }
        // Tested before the type and values are looked at, so a filter that is switched off is
        // noted and not refused, whatever the rest of its line holds.
        if (SameAsciiName(fields[0], "OFF")) {
            note(line, FilterNoteKind::SwitchedOff, "");
            return;
        }
        // The type runs up to the first value's name: "PK", "LS 6dB", "None".
        size_t at = 1;
        std::string type;
        // Without a value's name the type takes in all remaining words: "ON PK 100" has the type
        // "PK 100" and is refused as not peaking.
        for (; at < fields.size() && !isValueName(fields[at]); ++at) {
            if (!type.empty())
                type += ' ';
            type += fields[at];
        }
        if (type.empty() || SameAsciiName(type, "None"))
            return; // an unused slot
        if (!SameAsciiName(type, kPeaking)) {
            refuse(line, FilterRefusalReason::NotPeaking, "", type);
            return;
        }

        // The values: each name once, followed by its number and optionally its unit.
        struct Value {
            std::string_view name, unit;
            bool positive;
            std::optional<double> value;
        };
        // The order is relied on below, where values[0], [1] and [2] become frequency, gain and Q.
        // The line itself may give them in any order.
        std::array<Value, 3> values{{{"Fc", "Hz", true, {}}, {"Gain", "dB", false, {}}, {"Q", "", true, {}}}};
        while (at < fields.size()) {
            const std::string_view name = fields[at++];
            const auto found = std::find_if(values.begin(), values.end(),
                                            [name](const Value &v) { return SameAsciiName(v.name, name); });
            // A value already filled in counts as unexpected too, so a second "Fc" on the line is
            // refused and does not replace the first.
            if (found == values.end() || found->value) {
                refuse(line, FilterRefusalReason::Unexpected, "", std::string(name));
                return;
            }
            // A name at the end of the line has no number to read; its value stays empty and the
            // check after the loop reports it as missing.
            if (at >= fields.size())
                break;
            const std::string_view written = fields[at++];
            // Must come before number(), which would read "1,000" as 1. The unit is taken off
            // first so that "1,000Hz" is caught as well.
            if (thousandsOrDecimal(numberPart(written, found->unit))) {
                refuse(line, FilterRefusalReason::Ambiguous, std::string(found->name), std::string(written));
                return;
            }
            const std::optional<double> value = number(written, found->unit);
            // An infinite gain ends here as not a number. An infinite or NaN Fc or Q passes on to
            // the next test, where it is refused as not positive.
            if (!value || (!found->positive && !std::isfinite(*value))) {
                refuse(line, FilterRefusalReason::NotANumber, std::string(found->name), std::string(written));
                return;
            }
            if (found->positive && !(*value > 0 && std::isfinite(*value))) {
                refuse(line, FilterRefusalReason::NotPositive, std::string(found->name), std::string(written));
                return;
            }
            found->value = value;
            // Takes the unit as a word of its own ("100 Hz"); left in place it would be read as
            // the next value's name. Q has no unit, so nothing is skipped after it.
            if (!found->unit.empty() && at < fields.size() && SameAsciiName(fields[at], found->unit))
                ++at;
        }
        // When several values are absent only the first is reported, in the order Fc, Gain, Q.
        for (const Value &v : values) {
            if (!v.value) {
                refuse(line, FilterRefusalReason::Missing, std::string(v.name), "");
                return;
            }
        }
        // Band and table steps stay at 0 for now: which band the filter takes depends on the
        // section chosen later.
        ImportedFilter accepted;
        accepted.line = line;
        accepted.asked = {*values[0].value, *values[1].value, *values[2].value};
        result.lines.push_back({current_, accepted});
    }

    void refuse(int line, FilterRefusalReason reason, std::string field, std::string text)
    {
        result.lines.push_back({current_, FilterRefusal{line, reason, std::move(field), std::move(text)}});
    }

    void note(int line, FilterNoteKind kind, std::string text)
    {
        result.lines.push_back({current_, FilterNote{line, kind, std::move(text)}});
    }

    // An index into result.sections or one of the negative marks; it is stamped on each line as
    // the line is stored.
    int current_ = FILTER_EVERY_SECTION;
};

// The lists of FilterImport for the section chosen, from its lines.
class SectionLists {
public:
    // Holds a reference, so the import must outlive this object.
    explicit SectionLists(FilterImport &import) : import_(import) {}

    void add(const ImportedFilter &read)
    {
        // A filter past the last band becomes a refusal under its own line number, and the limit
        // counts only filters of the section being listed.
        if (import_.filters.size() >= size_t(BAND_COUNT)) {
            add(FilterRefusal{read.line, FilterRefusalReason::TooMany, "", ""});
            return;
        }
        ImportedFilter accepted = read;
        // The size before the push is the next free band: with two filters accepted the third gets
        // band 2. The asked values are kept beside the steps they were rounded to.
        accepted.band = int(import_.filters.size());
        accepted.frequencyStep = NearestBandFrequencyStep(accepted.asked.frequency);
        accepted.qStep = NearestQStep(accepted.asked.q);
        accepted.gain = SnapBandGain(accepted.asked.gain);
        import_.filters.push_back(accepted);
    }

    void add(const FilterRefusal &refusal)
    {
        // 205 refusals give 200 entries and a count of 5. Notes beyond the same limit are dropped
        // without a count.
        if (import_.refused.size() >= FILTER_TEXT_MAX_LISTED)
            ++import_.refusedUnlisted;
        else
            import_.refused.push_back(refusal);
    }

    void add(const FilterNote &note)
    {
        if (import_.notes.size() < FILTER_TEXT_MAX_LISTED)
            import_.notes.push_back(note);
    }

private:
    FilterImport &import_;
};

int lineOf(const FilterLineRead &read)
{
    // One generic lambda serves all three alternatives because each has a line member; a new
    // alternative would need one too.
    return std::visit([](const auto &what) { return what.line; }, read.what);
}

// UTF-16 text (with its byte-order mark) as the ASCII that filter lines are written in; other
// characters, which only header lines hold, become '?'.
std::string fromUtf16(std::string_view bytes, bool littleEndian)
{
    std::string text;
    text.reserve(bytes.size() / 2);
    // Starts at 2 to skip the byte-order mark, and the bound drops an odd last byte that has no
    // partner.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // The cast to unsigned char keeps bytes from 0x80 up from turning negative and spoiling
        // the combined unit. In little-endian text 46 00 gives 0x0046, the letter F.
        const unsigned low = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
        const unsigned high = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        const unsigned unit = high << 8 | low;
        text += unit < 0x80 ? char(unit) : '?';
    }
    return text;
}

std::string fixed(double value, int decimals)
{
    // Minus zero compares equal to 0, so this assignment drops its sign.
    if (value == 0)
        value = 0; // no "-0.00"
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// Gives the fewest digits that read back as exactly the same double, so 1.41 is written as "1.41"
// with no fixed number of decimals.
std::string shortest(double value)
{
    if (value == 0)
        value = 0;
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string padLeft(const std::string &text, size_t width)
{
    // A text wider than the column is returned whole: the columns shift, but no digit is lost.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A value as the file wrote it, shortened so that a long word cannot flood a message.
std::string quoted(const std::string &text)
{
    constexpr size_t kLongest = 40;
    return text.size() <= kLongest ? text : text.substr(0, kLongest) + "...";
}

} // namespace

FilterBand ImportedFilter::Device() const
{
    // Uses the table entries and the snapped gain, not the asked values, so the steps must have
    // been set by SectionLists first.
    return {FREQUENCY_STEPS[size_t(frequencyStep)], gain, Q_STEPS[size_t(qStep)]};
}

FilterImport ParseFilterText(std::string_view text)
{
    // Declared outside the branch because text becomes a view into it and is read until the end of
    // the function.
    std::string converted;
    if (text.size() >= 2 && (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")) {
        converted = fromUtf16(text, text[0] == '\xFF');
        text = converted;
    } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    // Must follow the conversion: ASCII characters in UTF-16 each carry a zero byte, and the raw
    // text would be refused as binary.
    if (text.find('\0') != std::string_view::npos) {
        FilterImport refused;
        refused.problem = FilterFileProblem::NotText;
        return refused;
    }

    Reader reader;
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        // Lines end in LF, CR LF or a lone CR.
        size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        // Blank and header lines are counted too, so the numbers match those of a text editor.
        reader.read(++number, text.substr(at, end - at));
        at = end;
        if (at < text.size() && text[at] == '\r')
            ++at;
        // At most one line end is consumed per turn: CR LF goes as a pair, while the second LF of
        // "a\n\nb" yields an empty line of its own and keeps the count right.
        if (at < text.size() && text[at] == '\n' && (at == end || text[end] == '\r'))
            ++at;
    }
    // Worked out before the result is moved from. A single section leaves nothing to choose; with
    // none or several, no section is chosen.
    const int only = reader.result.sections.size() == 1 ? 0 : FILTER_NO_SECTION;
    return ChooseFilterSection(std::move(reader.result), only);
}

// Takes the import by value, so a caller who passes a copy keeps the old one. The lists are
// emptied first because they are rebuilt in full; lines and sections stay as they are, ready for
// the next choice.
FilterImport ChooseFilterSection(FilterImport import, int section)
{
    import.section = section >= 0 && size_t(section) < import.sections.size() ? section : FILTER_NO_SECTION;
    import.filters.clear();
    import.refused.clear();
    import.refusedUnlisted = 0;
    import.notes.clear();
    SectionLists lists(import);
    for (const FilterLineRead &read : import.lines) {
        // The marks for no section and every section are both -1, so without a choice both tests
        // select the same lines. The unnamed mark is -2 and matches neither.
        if (read.section == FILTER_EVERY_SECTION || read.section == import.section) {
            std::visit([&lists](const auto &what) { lists.add(what); }, read.what);
            continue;
        }
        // A line of another section, or under a "Channel:" line that names nothing.
        const bool named = read.section >= 0 && size_t(read.section) < import.sections.size();
        // Refusals and notes of other sections are replaced as well, so a faulty line there is
        // listed as skipped, without its fault. Under a nameless "Channel:" the note's text is
        // empty.
        lists.add(FilterNote{lineOf(read), FilterNoteKind::OtherSection,
                             named ? import.sections[size_t(read.section)].name : std::string()});
    }
    return import;
}

int FindFilterSection(const FilterImport &import, std::string_view name)
{
    // The name goes through the same normalising as those in the file, so "l   r" finds "L R".
    // "all" finds nothing, as it is not stored.
    return findSection(import.sections, sectionName(name));
}

FilterImport ReadFilterTextFile(const fs::path &path)
{
    FilterImport refused;
    std::error_code error;
    // The error_code overload reports failure without throwing; a missing path and a directory
    // both end here.
    if (!fs::is_regular_file(path, error)) {
        refused.problem = FilterFileProblem::CannotOpen;
        return refused;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    // A size that cannot be had is not fatal: the capped read below decides instead.
    if (!error && size > FILTER_TEXT_MAX_BYTES) {
        refused.problem = FilterFileProblem::TooLarge;
        return refused;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        refused.problem = FilterFileProblem::CannotOpen;
        return refused;
    }
    // Read no further than the cap, whatever the size said: the file may grow meanwhile.
    std::string text(FILTER_TEXT_MAX_BYTES + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here; only
    // badbit means that reading itself failed.
    if (in.bad()) {
        refused.problem = FilterFileProblem::CannotOpen;
        return refused;
    }
    text.resize(size_t(in.gcount()));
    // The buffer holds one byte more than the cap, so filling it shows that the file is too large,
    // while a file of exactly the cap passes.
    if (text.size() > FILTER_TEXT_MAX_BYTES) {
        refused.problem = FilterFileProblem::TooLarge;
        return refused;
    }
    return ParseFilterText(text);
}

FilterBands ApplyFilterImport(const FilterImport &import, const FilterBands &current)
{
    FilterBands bands = current;
    // An import without filters is not applicable either, so a file with nothing usable leaves the
    // bands as they were and does not flatten them.
    if (!import.Applicable())
        return bands;
    // With three filters, bands 0 to 2 are replaced and the later ones only have their gain set to
    // 0.
    for (int b = 0; b < BAND_COUNT; ++b) {
        if (size_t(b) < import.filters.size())
            bands[size_t(b)] = import.filters[size_t(b)].Device();
        else
            bands[size_t(b)].gain = 0;
    }
    return bands;
}

std::string FormatFilterText(const FilterBands &bands, FilterTextForm form, const FilterTextHeader &header)
{
    constexpr std::string_view kEnd = "\r\n";
    std::string text;
    const auto line = [&text, kEnd](const std::string &content) {
        text += content;
        text += kEnd;
    };
    if (form == FilterTextForm::Numbered) {
        line("Filter Settings file");
        line("");
        if (!header.program.empty())
            line(header.program);
        if (!header.date.empty())
            line("Dated: " + header.date);
        line("");
        line(header.notes.empty() ? "Notes:" : "Notes: " + header.notes);
        line("");
        line("Equaliser: Generic");
        for (int b = 0; b < BAND_COUNT; ++b) {
            const FilterBand &band = bands[size_t(b)];
            std::string number = std::to_string(b + 1);
            // The widths line up the columns: 321, -1.9 and 1.554 give "Fc   321.0 Hz  Gain  -1.90
            // dB  Q  1.554". ParseFilterText skips the runs of blanks.
            line("Filter " + padLeft(number, 2) + ": ON  PK       Fc " + padLeft(fixed(band.frequency, 1), 7) +
                 " Hz  Gain " + padLeft(fixed(band.gain, 2), 6) + " dB  Q " + padLeft(fixed(band.q, 3), 6));
        }
        return text;
    }
    // The leading "# " keeps these lines from being taken for filter, channel or preamp lines when
    // the text is read back.
    for (const std::string *comment : {&header.program, &header.date, &header.notes})
        if (!comment->empty())
            line("# " + *comment);
    // No slot numbers are written, so the order of the lines alone carries the band; flat bands
    // must be written too, or later ones would move up.
    for (const FilterBand &band : bands)
        line("Filter: ON PK Fc " + shortest(band.frequency) + " Hz Gain " + fixed(band.gain, 1) + " dB Q " +
             shortest(band.q));
    return text;
}

bool WriteFilterTextFile(const fs::path &path, std::string_view text)
{
    std::random_device seed;
    std::mt19937 random(seed());
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    // The span only points at the text, which must stay alive during the call. Every result other
    // than Written becomes false, and the caller does not learn which it was.
    return ReplaceFile(path, std::span<const uint8_t>(bytes, text.size()), random) == NewFileResult::Written;
}

std::string FilterRefusalText(const FilterRefusal &refusal, int language)
{
    // Shortened once for all cases. The field needs no such limit, since the reader fills it only
    // with "Fc", "Gain" or "Q".
    const std::string text = quoted(refusal.text);
    switch (refusal.reason) {
    case FilterRefusalReason::TooMany:
        return Text(TXT_FILTER_TOO_MANY, language);
    case FilterRefusalReason::NotPeaking:
        return FormatRow(TXT_FILTER_NOT_PEAKING, language, text.c_str());
    case FilterRefusalReason::NoState:
        return Text(TXT_FILTER_NO_STATE, language);
    case FilterRefusalReason::Missing:
        return FormatRow(TXT_FILTER_MISSING, language, refusal.field.c_str());
    case FilterRefusalReason::Unexpected:
        return FormatRow(TXT_FILTER_UNEXPECTED, language, text.c_str());
    case FilterRefusalReason::NotANumber:
        // Field first, then text: the arguments must keep the order in which the table row uses
        // them.
        return FormatRow(TXT_FILTER_NOT_A_NUMBER, language, refusal.field.c_str(), text.c_str());
    case FilterRefusalReason::NotPositive:
        return FormatRow(TXT_FILTER_NOT_POSITIVE, language, refusal.field.c_str(), text.c_str());
    case FilterRefusalReason::Ambiguous:
        return FormatRow(TXT_FILTER_AMBIGUOUS_COMMA, language, refusal.field.c_str(), text.c_str());
    case FilterRefusalReason::NoChannel:
        return Text(TXT_FILTER_NO_CHANNEL, language);
    }
    return {};
}

std::string FilterNoteText(const FilterNote &note, int language)
{
    switch (note.kind) {
    case FilterNoteKind::PreampIgnored:
        // The temporary string lives until the end of the full expression, so the pointer stays
        // valid for the whole FormatRow call.
        return FormatRow(TXT_FILTER_PREAMP_IGNORED, language, quoted(note.text).c_str());
    case FilterNoteKind::SwitchedOff:
        return Text(TXT_FILTER_SWITCHED_OFF, language);
    case FilterNoteKind::OtherSection:
        return FormatRow(TXT_FILTER_OTHER_SECTION, language, quoted(note.text).c_str());
    }
    return {};
}

std::string FilterFileProblemText(FilterFileProblem problem, int language)
{
    switch (problem) {
    case FilterFileProblem::None:
        // No problem gives an empty text, so a caller can tell from the text alone that there is
        // nothing to show.
        return {};
    case FilterFileProblem::CannotOpen:
        return Text(TXT_FILTER_CANNOT_OPEN, language);
    case FilterFileProblem::TooLarge:
        return Text(TXT_FILTER_TOO_LARGE, language);
    case FilterFileProblem::NotText:
        return Text(TXT_FILTER_NOT_TEXT, language);
    }
    return {};
}
