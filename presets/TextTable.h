// Every text the program shows, as rows of three strings (Simplified Chinese, Traditional
// Chinese, English). Texts are UTF-8; some carry printf fields that the caller fills in.
#pragma once

// Rows 1..135 are the common rows, numbered as every window refers to them. The rows that
// single windows add follow them.
enum TextRow : int {
    TXT_FIRST_COMMON = 1,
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
    TXT_ROW_END
};

// Row numbers of the common rows that code refers to by name.
enum : int {
    TXT_PROGRAM_RUNNING = 1,
    TXT_SUCCESSFUL = 2,
    TXT_SEARCH = 3,
    TXT_SUSPENDED = 4,
    TXT_TIP = 27,
    TXT_EXIT_QUESTION = 31,
    TXT_FIRST_CHANNEL_NAME = 82, // "Front-Left" .. "Right_Bass", by channel index 0..5
};

// The text of a row in the given language. A row outside the table gives "", a language
// outside 0..2 gives the English column; neither ever reads past the table.
const char *Text(int row, int language);
// The text of a row in the current language.
const char *Text(int row);
