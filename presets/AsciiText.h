// Small helpers for the plain ASCII words of settings and filter files: blanks, trimming and
// names compared without regard to ASCII case.
#pragma once

#include <algorithm>
#include <string_view>

// Space, tab, vertical tab, form feed and a carriage return left from a CR LF line end.
inline bool IsAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

inline std::string_view TrimAsciiBlanks(std::string_view text)
{
    while (!text.empty() && IsAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same text but for the case of ASCII letters.
inline bool SameAsciiName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
