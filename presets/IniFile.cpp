// Profile files are parsed into line records that point into the file's text, so that a write
// can change one line and copy every other byte unchanged.
#include "presets/IniFile.h"

#include "platform/NewFile.h"
#include "presets/AsciiText.h"

#include <cstdint>
#include <fstream>
#include <random>
#include <span>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A settings file holds a handful of lines; anything larger is not ours and is not read whole.
constexpr std::uintmax_t kMaxProfileSize = 1u << 20;

enum class LineKind { Other, Section, Key };

struct Line {
    size_t begin = 0;   // first byte of the line
    size_t textEnd = 0; // end of the text, before CR LF or LF
    size_t end = 0;     // after the line ending (== textEnd on a last line without one)
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
};

std::vector<Line> parseLines(std::string_view text)
{
    std::vector<Line> lines;
    size_t pos = 0;
    // A UTF-8 byte order mark is not part of the first line's text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        size_t newline = text.find('\n', pos);
        line.end = newline == std::string_view::npos ? text.size() : newline + 1;
        line.textEnd = newline == std::string_view::npos ? text.size() : newline;
        if (line.textEnd > line.begin && text[line.textEnd - 1] == '\r')
            --line.textEnd;
        std::string_view body = TrimAsciiBlanks(text.substr(line.begin, line.textEnd - line.begin));
        if (!body.empty() && body.front() == '[') {
            size_t close = body.find(']');
            if (close != std::string_view::npos) {
                line.kind = LineKind::Section;
                line.name = TrimAsciiBlanks(body.substr(1, close - 1));
            }
        } else if (!body.empty() && body.front() != ';') {
            size_t equals = body.find('=');
            if (equals != std::string_view::npos) {
                line.kind = LineKind::Key;
                line.name = TrimAsciiBlanks(body.substr(0, equals));
                line.value = TrimAsciiBlanks(body.substr(equals + 1));
            }
        }
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

// Where a section and a key sit among the lines; npos fields when missing.
struct Location {
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t section = npos;  // index of the section's header line
    size_t key = npos;      // index of the key's line inside that section
    size_t lastUsed = npos; // last non-blank line of the section (its header at least)
};

Location locate(const std::vector<Line> &lines, std::string_view text, std::string_view section, std::string_view key)
{
    Location where;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        if (where.section == Location::npos) {
            if (line.kind == LineKind::Section && SameAsciiName(line.name, section))
                where.section = where.lastUsed = i;
            continue;
        }
        if (line.kind == LineKind::Section)
            break;
        if (!TrimAsciiBlanks(text.substr(line.begin, line.textEnd - line.begin)).empty())
            where.lastUsed = i;
        if (where.key == Location::npos && line.kind == LineKind::Key && SameAsciiName(line.name, key))
            where.key = i;
    }
    return where;
}

enum class LoadResult { Loaded, Missing, Failed };

// Reads a whole profile file. Missing covers "no such file"; a path that is not a regular file,
// a file over the size cap and a read error are failures.
LoadResult loadFile(const fs::path &file, std::string &text)
{
    std::error_code error;
    fs::file_status status = fs::status(file, error);
    if (!fs::exists(status))
        return LoadResult::Missing;
    if (!fs::is_regular_file(status))
        return LoadResult::Failed;
    std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxProfileSize)
        return LoadResult::Failed;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return LoadResult::Failed;
    // Read at most one byte past the cap, in case the file grew since it was measured.
    text.resize(static_cast<size_t>(kMaxProfileSize) + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return LoadResult::Failed;
    text.resize(static_cast<size_t>(in.gcount()));
    return text.size() > kMaxProfileSize ? LoadResult::Failed : LoadResult::Loaded;
}

bool writeWhole(const fs::path &file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return !out.fail();
}

fs::path temporaryBeside(const fs::path &file)
{
    static std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::uint64_t bits = generator();
    std::string suffix = ".";
    for (int i = 0; i < 12; ++i, bits >>= 4)
        suffix += digits[bits & 0xF];
    fs::path temporary = file;
    temporary += suffix + ".tmp";
    return temporary;
}

// Replaces the file's content: a new file beside it renamed over the old one, or, when no file
// can be created in its directory, the old file rewritten in place.
bool replaceFile(const fs::path &file, std::string_view text, bool existed)
{
    const fs::path temporary = temporaryBeside(file);
    std::error_code error;
    // The temporary file is created new (never through something already under its name).
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    switch (WriteNewFile(temporary, std::span<const std::uint8_t>(bytes, text.size()))) {
    case NewFileResult::Written:
        break;
    case NewFileResult::NotCreated:
    case NewFileResult::ReadOnly: // only a replace reports it
        return writeWhole(file, text);
    case NewFileResult::NotWritten:
        // A write that failed half-way (a full disk) must not be retried in place: that would
        // truncate the settings it was meant to keep.
        return false;
    }
    if (existed) {
        fs::perms perms = fs::status(file, error).permissions();
        if (!error)
            fs::permissions(temporary, perms, error);
    }
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

bool IsSymbolicLink(const fs::path &file)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(file, error));
}

std::optional<std::string> ReadProfileString(const fs::path &file, std::string_view section, std::string_view key)
{
    std::string text;
    if (loadFile(file, text) != LoadResult::Loaded)
        return std::nullopt;
    std::vector<Line> lines = parseLines(text);
    Location where = locate(lines, text, TrimAsciiBlanks(section), TrimAsciiBlanks(key));
    if (where.key == Location::npos)
        return std::nullopt;
    return std::string(lines[where.key].value);
}

int ProfileTextToInt(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    std::uint32_t result = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        result = result * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    if (negative)
        result = 0u - result;
    return static_cast<int>(result);
}

int ReadProfileInt(const fs::path &file, std::string_view section, std::string_view key, int defaultValue)
{
    std::optional<std::string> value = ReadProfileString(file, section, key);
    if (!value || value->empty())
        return defaultValue;
    return ProfileTextToInt(*value);
}

bool WriteProfileString(const fs::path &file, std::string_view section, std::string_view key, std::string_view value)
{
    section = TrimAsciiBlanks(section);
    key = TrimAsciiBlanks(key);
    value = TrimAsciiBlanks(value);
    if (key.empty() || key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';' ||
        hasLineBreak(key) || section.find(']') != std::string_view::npos || hasLineBreak(section) ||
        hasLineBreak(value))
        return false;

    // Settings are never written through a link: one in a folder handed to the user may point
    // at any file the user can write.
    if (IsSymbolicLink(file))
        return false;

    std::string text;
    LoadResult loaded = loadFile(file, text);
    if (loaded == LoadResult::Failed)
        return false;
    const bool existed = loaded == LoadResult::Loaded;

    std::vector<Line> lines = parseLines(text);
    Location where = locate(lines, text, section, key);
    std::string updated;
    if (where.key != Location::npos) {
        const Line &line = lines[where.key];
        if (line.value == value)
            return true;
        updated.append(text, 0, line.begin);
        updated.append(line.name).append("=").append(value);
        updated.append(text, line.textEnd, std::string::npos);
    } else if (where.section != Location::npos) {
        const Line &after = lines[where.lastUsed];
        updated.append(text, 0, after.end);
        if (after.end == after.textEnd)
            updated.append("\r\n");
        updated.append(key).append("=").append(value).append("\r\n");
        updated.append(text, after.end, std::string::npos);
    } else {
        updated = text;
        if (!updated.empty() && updated.back() != '\n')
            updated.append("\r\n");
        updated.append("[").append(section).append("]\r\n");
        updated.append(key).append("=").append(value).append("\r\n");
    }
    return replaceFile(file, updated, existed);
}
