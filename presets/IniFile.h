// Reader and writer of profile (INI) files: "[section]" lines and "key=value" lines.
// Section and key names match without regard to ASCII case; whitespace around names and values
// is ignored; LF and CRLF line ends are both read. Lines that are neither a section nor a key
// (comments, blank lines, anything else) are kept as they are when a value is written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The value text of a key, trimmed. nullopt when the file, the section or the key is missing,
// when the path is not a regular file, and when the file is larger than a settings file can
// sensibly be (1 MiB). The first matching section and, in it, the first matching key count.
std::optional<std::string> ReadProfileString(const std::filesystem::path &file, std::string_view section,
                                             std::string_view key);

// The integer of a key, read as the Windows profile reader reads it. A missing file, section or
// key, and an empty value, give defaultValue; any other text goes through ProfileTextToInt.
int ReadProfileInt(const std::filesystem::path &file, std::string_view section, std::string_view key, int defaultValue);

// Leading whitespace, an optional sign, then decimal digits up to the first other character.
// Text without digits gives 0. Digits beyond the range of 32 bits wrap around modulo 2^32, as
// the Windows reader does, rather than saturate.
int ProfileTextToInt(std::string_view text);

// Sets one key. Every other line of the file is kept byte for byte; a key that exists keeps its
// line ending, a new key or section is added with CRLF. A missing file is created, a missing
// directory is not. The new file is written beside the old one and renamed over it, so an
// interrupted write leaves the old settings in place; only when no file can be created beside
// it, the existing file is rewritten in place. Refuses (false) names and values that would break
// the line format: an empty key, a key holding '=' or a line break, a section holding ']' or a
// line break, a value holding a line break. A path that is a symbolic link is refused too (false,
// nothing written anywhere): a link may point at any file the user can write. Returns whether
// the file now holds the value.
bool WriteProfileString(const std::filesystem::path &file, std::string_view section, std::string_view key,
                        std::string_view value);

// Whether the path itself is a symbolic link (a dangling one included).
bool IsSymbolicLink(const std::filesystem::path &file);
