// The process-wide language index and the message-box language identifiers that follow it.
#pragma once

#include <cstdint>

// 0 Simplified Chinese, 1 Traditional Chinese, 2 English.
enum : int { LANG_SIMPLIFIED = 0, LANG_TRADITIONAL = 1, LANG_ENGLISH = 2 };

// The current language index; always 0, 1 or 2. Readable from any thread.
int CurrentLanguage();
// Any value outside 0..2 (a damaged or hand-edited settings file) selects English.
void SetCurrentLanguage(int language);
// Folds any stored value into 0..2: negative and above 2 become English.
int NormaliseLanguage(int language);
// 2052 for Simplified Chinese, 1028 for Traditional Chinese, 1033 otherwise.
int LanguageIdentifier(int language);
inline int CurrentLanguageIdentifier()
{
    return LanguageIdentifier(CurrentLanguage());
}
