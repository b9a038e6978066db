// libFuzzer target for the filter text reader: any bytes read without reading outside the input,
// and the import keeps its promises for every section the file names and for none: at most ten
// filters in bands 1, 2, ... in line order, each on a table entry with a gain within the limits;
// every refusal and note has a text in every language; each section is found by its own name;
// and what applies, written out in either form, reads back as the same bands.
#include "presets/FilterText.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Bands whose frequencies and Qs are table entries, as a page holds them.
FilterBands tableBands()
{
    FilterBands bands;
    for (int b = 0; b < BAND_COUNT; ++b)
        bands[size_t(b)] = {FREQUENCY_STEPS[size_t(FREQUENCY_STEP_FIRST_BAND + 12 * b)], 0, Q_STEPS[size_t(b)]};
    return bands;
}

void check(const FilterImport &import)
{
    if (import.filters.size() > size_t(BAND_COUNT) || import.refused.size() > FILTER_TEXT_MAX_LISTED ||
        import.notes.size() > FILTER_TEXT_MAX_LISTED)
        std::abort();
    int line = 0;
    for (size_t i = 0; i < import.filters.size(); ++i) {
        const ImportedFilter &filter = import.filters[i];
        if (filter.band != int(i) || filter.line <= line)
            std::abort();
        line = filter.line;
        if (!(filter.asked.frequency > 0) || !std::isfinite(filter.asked.frequency) || !(filter.asked.q > 0) ||
            !std::isfinite(filter.asked.q) || !std::isfinite(filter.asked.gain))
            std::abort();
        if (filter.frequencyStep < 0 || size_t(filter.frequencyStep) >= FREQUENCY_STEPS.size() || filter.qStep < 0 ||
            size_t(filter.qStep) >= Q_STEPS.size() || !(std::abs(filter.gain) <= BAND_GAIN_LIMIT))
            std::abort();
        (void)filter.Device();
    }
    for (int language = 0; language < 3; ++language) {
        for (const FilterRefusal &refusal : import.refused)
            if (FilterRefusalText(refusal, language).empty())
                std::abort();
        for (const FilterNote &note : import.notes)
            if (FilterNoteText(note, language).empty())
                std::abort();
    }
    if (import.Applicable() == import.filters.empty() && !import.NeedsSection())
        std::abort();
    if (!import.Applicable())
        return;

    const FilterBands current = tableBands();
    const FilterBands bands = ApplyFilterImport(import, current);
    for (const FilterTextForm form : {FilterTextForm::Numbered, FilterTextForm::Configuration}) {
        const FilterImport again = ParseFilterText(FormatFilterText(bands, form, {"fuzz", "", ""}));
        if (!again.Applicable() || again.filters.size() != size_t(BAND_COUNT) ||
            ApplyFilterImport(again, current) != bands)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FilterImport import = ParseFilterText(std::string_view(reinterpret_cast<const char *>(data), size));
    if (import.problem != FilterFileProblem::None) {
        if (!import.lines.empty() || !import.filters.empty())
            std::abort();
        return 0;
    }
    check(import);
    if (import.section != (import.sections.size() == 1 ? 0 : FILTER_NO_SECTION))
        std::abort();
    for (int section = FILTER_NO_SECTION; section < int(import.sections.size()); ++section) {
        if (section >= 0 && FindFilterSection(import, import.sections[size_t(section)].name) != section)
            std::abort();
        const FilterImport chosen = ChooseFilterSection(import, section);
        if (chosen.section != section)
            std::abort();
        check(chosen);
    }
    return 0;
}
