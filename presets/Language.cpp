// The language index lives in one atomic word: the link thread formats texts while the
// user-interface thread may switch the language.
#include "presets/Language.h"

#include <atomic>

namespace {
std::atomic<int> g_language{LANG_ENGLISH};
}

int NormaliseLanguage(int language)
{
    return (language >= LANG_SIMPLIFIED && language <= LANG_ENGLISH) ? language : LANG_ENGLISH;
}

int CurrentLanguage()
{
    return g_language.load(std::memory_order_relaxed);
}

void SetCurrentLanguage(int language)
{
    g_language.store(NormaliseLanguage(language), std::memory_order_relaxed);
}

int LanguageIdentifier(int language)
{
    switch (language) {
    case LANG_SIMPLIFIED:
        return 2052;
    case LANG_TRADITIONAL:
        return 1028;
    default:
        return 1033;
    }
}
