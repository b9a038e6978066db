// Every text the program shows, as rows of three strings (Simplified Chinese, Traditional
// Chinese, English). Texts are UTF-8; some carry printf fields that the caller fills in.
#pragma once

#include <cstdio>
#include <string>

// Every row of the table that code refers to, one name per row. Rows 1..135 are the common
// rows, numbered as every window refers to them; the rows that single windows add follow them.
// A name marked "first" starts a run of rows that code indexes (by channel, by band row...).
enum TextRow : int {
    TXT_FIRST_COMMON = 1,
    TXT_PROGRAM_RUNNING = 1,
    TXT_SUCCESSFUL = 2,
    TXT_SEARCH = 3,
    TXT_SUSPENDED = 4,
    TXT_LANGUAGE = 5,
    TXT_CONNECT = 6,
    TXT_MODE = 9,
    TXT_MODE_NUMBER = 10,
    TXT_MODE_NAME = 11,
    TXT_SAVE = 12,
    TXT_CALL = 13,
    TXT_LOCAL_MODE_NAME = 15,
    TXT_SAVE_MODE_LOCAL = 16,
    TXT_DELETE_IN_LOCAL = 17,
    TXT_UPDATE_TO_EQUIP = 18,
    TXT_FIND_PC_MODE = 19,
    TXT_READ_DEVICE_DATA = 21,    // progress, with a percentage field
    TXT_UPDATE_DISPLAY_DATA = 22, // progress, with a percentage field
    TXT_TIP = 27,
    TXT_ONLINE_UPDATE = 29, // progress, with a percentage field
    TXT_EXIT_QUESTION = 31,
    TXT_RESET_QUESTION = 32,
    TXT_SAVE_FAILED = 35,
    TXT_WRITE_FAILED = 36,
    TXT_READ_FAILED = 37,
    TXT_SAVE_SUCCESSFULLY = 38,
    TXT_NO_FILES = 40,
    TXT_PASSWORD = 41,
    TXT_WRONG_FILE_VERSION = 42,
    TXT_ENTER_FILE_NAME = 43,
    TXT_FILE_EXISTS = 44,
    TXT_DELETE_FAILED = 45,
    TXT_DELETE_QUESTION = 46,
    TXT_NO_DEVICE = 47,
    TXT_WARNING = 48,
    TXT_ENCRYPTED_MODE = 50,
    TXT_MODEL_WRONG = 51,
    TXT_UPDATE_QUESTION = 61,
    TXT_UPDATE_NOT_ALLOWED = 62,
    TXT_NAME_NOT_SUPPORTED = 67,
    TXT_BENCHMARK_QUESTION = 68, // "Choose what channel as a benchmark"
    TXT_OK = 76,
    TXT_EXIT = 77,
    TXT_GEQ_MODE = 78,
    TXT_PEQ_MODE = 79,
    TXT_EQUALIZER = 80,
    TXT_X_OVER = 81,
    TXT_FIRST_CHANNEL_NAME = 82, // "Front-Left" .. "Right_Bass", by channel index 0..5
    TXT_PHASE_NORMAL = 90,       // "0'"
    TXT_PHASE_INVERTED = 91,     // "180'"
    TXT_HIGH_PASS = 92,          // "HPF"
    TXT_FREQUENCY_LABEL = 93,    // "Freq:"
    TXT_TYPE_LABEL = 94,
    TXT_SLOPE_LABEL = 95,
    TXT_LOW_PASS = 96, // "LPF"
    TXT_LIMITER = 97,
    TXT_THRESHOLD_LABEL = 98, // "DBu:"
    TXT_ATTACK_LABEL = 99,
    TXT_RELEASE_LABEL = 100,
    TXT_MAIN_VOLUME = 101,
    TXT_FRONT = 102,
    TXT_REAR = 103,
    TXT_ALL = 104,
    TXT_BASS = 105,
    TXT_DELAY_SET = 106,
    TXT_LINK_LEFT_RIGHT = 108,
    TXT_UNIT_MS = 109,
    TXT_UNIT_CM = 110,
    TXT_UNIT_INCH = 111,
    TXT_OPTION = 112,
    TXT_FIRST_ROW_TITLE = 113, // "No", "Freq", "Q", "Gain"
    TXT_RESET = 117,           // "RST"
    TXT_PASS = 118,
    TXT_FIRST_TYPE = 119, // "Butter", "Bessel", "Link"
    TXT_HIGH_LEVEL = 125,
    TXT_LOW_LEVEL = 126,
    TXT_LAST_COMMON = 135,

    TXT_CENTER = 136,      // variant of row 86 that no window shows
    TXT_SUB,               // variant of row 87 that no window shows
    TXT_MODEL_LANGUAGE,    // System dialog tab
    TXT_SAVE_UPLOAD,       // System dialog tab
    TXT_CONNECT_CLOUD,     // Mode window
    TXT_INPUT_SET,         // Mode window
    TXT_NOISE_GATE,        // Mode window
    TXT_UPDATE_SCENE_DATA, // link thread progress text
    TXT_INVOCATION_FAILED, // link thread: recall failed
    TXT_ABOUT_MENU,        // the About entry of the title strip's menu
    TXT_BASIS_CHANNEL,     // reference-channel dialog: channel number and channel name
    TXT_NAME_HAS_FOLDER,   // Save page: a preset name must not lead out of the preset folders
    // Undo and redo: the buttons' tooltips and what a step changed.
    TXT_UNDO_STEP,
    TXT_REDO_STEP,
    TXT_STEP_BAND_FREQUENCY, // band number, channel number
    TXT_STEP_BAND_GAIN,
    TXT_STEP_BAND_Q,
    TXT_STEP_LEVEL, // channel number
    TXT_STEP_MUTE,
    TXT_STEP_DELAY,
    TXT_STEP_HIGH_PASS,
    TXT_STEP_LOW_PASS,
    TXT_STEP_LIMITER,
    TXT_STEP_MAIN_VOLUME,
    TXT_STEP_NOISE_GATE,
    TXT_STEP_INPUT,
    TXT_STEP_SETTINGS_ON, // number of settings, channel number
    TXT_STEP_SETTINGS,    // number of settings
    // The comparison of two tunings (A and B).
    TXT_SWITCH_TO_TUNING, // "A" or "B"
    TXT_COPY_TUNING,      // from, to
    TXT_SAVE_TUNING,      // "A" or "B"
    TXT_COMPARE_TUNINGS,
    TXT_TUNINGS_EQUAL,
    // A preset file edited without a processor.
    TXT_OPEN_FILE_MENU,
    TXT_SAVE_FILE_MENU,
    TXT_UNSAVED_EDITS, // file name
    // The equaliser page's tools: filter text files and the measurement overlay.
    TXT_EQ_TOOLS,
    TXT_IMPORT_FILTERS,
    TXT_EXPORT_FILTERS,
    TXT_LOAD_MEASUREMENT,
    TXT_REMOVE_MEASUREMENT,
    // The delay page's distance dialog: speaker distances to delays.
    TXT_DISTANCES_BUTTON,
    TXT_DISTANCES_TITLE,
    TXT_DISTANCES_HINT,
    TXT_DISTANCE_OUTPUT,
    TXT_DISTANCE_CM,
    TXT_DISTANCE_INCH,
    TXT_DISTANCE_DELAY,
    TXT_DISTANCE_ROUNDED,
    TXT_DISTANCE_ERROR,
    TXT_AIR_TEMPERATURE,
    TXT_SPEED_OF_SOUND, // metres per second
    TXT_DISTANCE_KEPT,
    TXT_DISTANCE_BEYOND,
    TXT_DISTANCE_REFUSED,
    TXT_DISTANCE_BAD,       // output name
    TXT_TEMPERATURE_BAD,    // lowest, highest temperature
    TXT_DELAY_BEYOND_LIMIT, // output names, longest delay in ms
    TXT_DISTANCE_NONE,
    TXT_DISTANCES_READY, // number of delays
    TXT_APPLY,
    TXT_CANCEL,
    // Filter text files: why a line was refused or skipped, what is wrong with a file, the
    // import's review and the export.
    TXT_FILTER_TOO_MANY,
    TXT_FILTER_NOT_PEAKING, // the type as written
    TXT_FILTER_NO_STATE,
    TXT_FILTER_MISSING,        // "Fc", "Gain" or "Q"
    TXT_FILTER_UNEXPECTED,     // the word
    TXT_FILTER_NOT_A_NUMBER,   // "Fc", "Gain" or "Q", the value as written
    TXT_FILTER_NOT_POSITIVE,   // "Fc" or "Q", the value as written
    TXT_FILTER_PREAMP_IGNORED, // the preamp as written
    TXT_FILTER_SWITCHED_OFF,
    TXT_FILTER_CANNOT_OPEN,
    TXT_FILTER_TOO_LARGE,
    TXT_FILTER_NOT_TEXT,
    TXT_FILTER_IMPORT_TITLE,
    TXT_FILTER_IMPORT_SUMMARY, // number of filters, channel
    TXT_FILTER_ZERO_BANDS,     // first band set to 0 dB
    TXT_FILTER_TO_PARAMETRIC,
    TXT_FILTER_NOTHING,
    TXT_FIRST_FILTER_COLUMN, // "Band", "Line", Fc, gain and Q in the file, then on the device
    TXT_FILTER_REASON_COLUMN = TXT_FIRST_FILTER_COLUMN + 8,
    TXT_FILTER_SKIPPED_TITLE,
    TXT_FILTER_MORE_REFUSED, // how many more
    TXT_CLOSE,
    TXT_FILTER_EXPORT_TITLE,
    TXT_FILTER_NUMBERED_FORM,
    TXT_FILTER_CONFIGURATION_FORM,
    TXT_FILTER_FILES,
    TXT_ALL_FILES,
    TXT_FILTER_WRITE_FAILED, // file name
    // The measurement overlay: legend names, the offset, the file dialog and what a file that
    // cannot be loaded is told with.
    TXT_MEASURED_CURVE,
    TXT_PREDICTED_CURVE,
    TXT_PROPOSED_CURVE,
    TXT_MEASUREMENT_OFFSET,
    TXT_MEASUREMENT_OFFSET_PROMPT,
    TXT_MEASUREMENT_FILTER,     // description|patterns|...|| as the file dialog takes it
    TXT_MEASUREMENT_NOT_LOADED, // file name
    TXT_MEASUREMENT_CANNOT_READ,
    TXT_MEASUREMENT_TOO_LARGE,
    TXT_MEASUREMENT_NOT_A_POINT,   // line number
    TXT_MEASUREMENT_BAD_FREQUENCY, // line number
    TXT_MEASUREMENT_BAD_LEVEL,     // line number
    TXT_MEASUREMENT_TOO_FEW_POINTS,
    // The equaliser fit: the tools menu entry, the dialog's labels and buttons, the errors
    // before and after and why a fit gave no result.
    TXT_FIT_MENU,
    TXT_FIT_TITLE, // channel number
    TXT_FIT_TARGET,
    TXT_FIT_FLAT,
    TXT_FIT_HOUSE_CURVE,
    TXT_FIT_TARGET_FILE,
    TXT_FIT_CHOOSE_FILE,
    TXT_FIT_NO_FILE,
    TXT_FIT_TILT,
    TXT_FIT_SHELF,
    TXT_FIT_CORNER,
    TXT_FIT_RANGE,
    TXT_FIT_SMOOTHING,
    TXT_FIT_OCTAVE_FRACTION, // denominator
    TXT_FIT_MAX_BOOST,
    TXT_FIT_MAX_CUT,
    TXT_FIT_LOCKED,
    TXT_FIT_RUN,
    TXT_FIT_STOP,
    TXT_FIT_BEFORE, // RMS, largest deviation
    TXT_FIT_AFTER,  // RMS, largest deviation
    TXT_FIT_STOPPED,
    TXT_FIT_OUTSIDE_RANGE,
    TXT_FIT_BAD_INPUT,
    TXT_FIT_NEEDS_FILE,
    TXT_FIT_TARGET_NOT_LOADED, // file name
    TXT_FIT_TO_PARAMETRIC,
    // Preset files and settings: a file that does not hold the model's register set, a
    // read-only file at a save, and the save under another name.
    TXT_PRESET_OTHER_VERSION,
    TXT_FILE_READ_ONLY, // file name
    TXT_SAVE_FILE_AS_MENU,
    TXT_SAVE_FILE_AS_TITLE,
    // The link: a start refused while an earlier link thread still ends; the question when the
    // processor comes back while the console holds edits it never received, and its two answers.
    TXT_LINK_STILL_ENDING,
    TXT_UNSENT_EDITS_QUESTION,
    TXT_SEND_CONSOLE_SETTINGS,
    TXT_TAKE_PROCESSOR_SETTINGS,
    // Measurement and filter files that cannot be read as they stand: a frequency outside what
    // is measured, a fit that gives no numbers, a number with an ambiguous comma, and the
    // sections of a filter file that holds several channels.
    TXT_MEASUREMENT_FREQUENCY_RANGE, // line number
    TXT_FIT_NOT_COMPUTABLE,
    TXT_FILTER_AMBIGUOUS_COMMA, // "Fc", "Gain" or "Q", the value as written
    TXT_FILTER_NO_CHANNEL,
    TXT_FILTER_OTHER_SECTION, // the section's name
    TXT_FILTER_SECTION_LABEL,
    TXT_FILTER_SECTION_CHOOSE,
    TXT_FILTER_SECTION_ITEM, // the section's name, its first line
    TXT_FILTER_SECTION_NEEDED,
    // The main window's mode commands while a preset file is open, and the compared tuning at
    // exit.
    TXT_NOT_WITH_FILE,
    TXT_UNSAVED_TUNING, // "A" or "B"
    // Undo steps named by their action and the channels they touched, and the question before a
    // copy over a compared tuning that differs.
    TXT_STEP_RESET, // channels
    TXT_STEP_PASS,
    TXT_STEP_GRAPHIC_MODE,
    TXT_STEP_PARAMETRIC_MODE,
    TXT_STEP_PAIRING,        // reference channel number, channels
    TXT_STEP_IMPORT_FILTERS, // channels
    TXT_STEP_FIT,
    TXT_STEP_DISTANCES,     // number of delays
    TXT_STEP_DISTANCES_ONE, // channel number
    TXT_STEP_CHANNEL_SEPARATOR,
    TXT_STEP_LAST_CHANNEL,    // the channels before, the last one
    TXT_COPY_TUNING_QUESTION, // from, to, to
    // The connection: a processor that is present but may not be opened, on the connection
    // button and in full.
    TXT_NO_ACCESS,
    TXT_DEVICE_NOT_OPENABLE,
    // The differences between two register sets in the user's language (the console's list of
    // what differs between tunings A and B), and the System dialog's title.
    TXT_DIFF_LINE, // label, before, after
    TXT_DIFF_HIGH_PASS,
    TXT_DIFF_LOW_PASS,
    TXT_DIFF_BAND, // band number
    TXT_DIFF_LEVEL_PHASE,
    TXT_DIFF_MUTE,
    TXT_DIFF_DELAY,
    TXT_DIFF_LIMITER,
    TXT_DIFF_MAIN_VOLUME,
    TXT_DIFF_NOISE_GATE,
    TXT_DIFF_INPUT_SOURCE,
    TXT_DIFF_OFF,
    TXT_DIFF_FILTER_OFF,  // the filter's settings
    TXT_DIFF_CODE,        // filter code, corner
    TXT_DIFF_LEVEL_VALUE, // level, phase
    TXT_DIFF_ON,
    TXT_DIFF_NOT_ON,
    TXT_DIFF_DELAY_SAMPLES, // milliseconds, number of samples
    TXT_DIFF_DELAY_SAMPLE,  // milliseconds (one sample)
    TXT_DIFF_LIMITER_VALUE, // threshold, attack, release
    TXT_DIFF_NO_INPUT,
    TXT_DIFF_ABSENT,
    TXT_DIFF_REGISTER, // register number
    TXT_SYSTEM_TITLE,
    // The fit dialog's table of proposed bands, the outputs linked to the fitted one and a
    // proposal the settings have moved away from; the filter export's suggested file name and
    // where it wrote.
    TXT_FIT_FREQUENCY_COLUMN,
    TXT_FIT_Q_COLUMN,
    TXT_FIT_GAIN_COLUMN,
    TXT_FIT_WAS_COLUMN,
    TXT_FIT_WAS_VALUE, // frequency as shown, Q, gain
    TXT_FIT_BAND_LOCKED,
    TXT_FIT_BAND_UNCHANGED,
    TXT_FIT_LINKED, // the linked outputs, joined by TXT_LIST_SEPARATOR
    TXT_LIST_SEPARATOR,
    TXT_FIT_STALE,
    TXT_FILTER_EXPORT_NAME, // channel number, channel name, date
    TXT_FILTER_EXPORTED,    // channel number, the file's full path
    TXT_ROW_END
};

// The text of a row in the given language. A row outside the table gives "", a language
// outside 0..2 gives the English column; neither ever reads past the table.
const char *Text(int row, int language);
// The text of a row in the current language.
const char *Text(int row);

// A row of the table with its printf fields filled in.
template <typename... Args>
std::string FormatRow(int row, int language, Args... args)
{
    const char *pattern = Text(row, language);
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    if (size <= 0)
        return pattern;
    std::string text(size_t(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.resize(size_t(size));
    return text;
}
