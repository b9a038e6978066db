// The pictures compiled into the program, by resource id (res/png/<id>.png and, drawn at twice
// the size, res/png/<id>@2x.png; loaded with LoadPngResource and ArtworkImage). Strips hold their cells side by side: 0
// off, 1 on, 2 hover, 3 disabled.
#pragma once

enum ArtworkId : int {
    ART_APP_ICON = 128,
    ART_SKIN = 131,           // the main window's skin, in design pixels
    ART_PROGRESS_EMPTY = 133, // progress window, bar empty
    ART_PROGRESS_FULL = 134,  // the same picture, bar full
    ART_CLOSE_BUTTON = 135,   // title strip
    ART_MINIMISE_BUTTON = 136,
    ART_MAXIMISE_BUTTON = 137,
    ART_CONNECTION_BUTTON = 139, // connection state, pause / resume
    ART_LIST_FACE = 140,         // closed face of a drop-down list, 70 x 24
    ART_PHASE_BUTTON = 142,
    ART_MUTE_BUTTON = 143,
    ART_LEVEL_FADER = 144,        // fader sprite, horizontal: channel level and main volume
    ART_SPARE_FADER = 146,        // fader sprite, vertical; no window uses it
    ART_SPARE_BUTTON = 147,       // no window uses it
    ART_BAND_SWITCH = 148,        // equaliser band switch, 14 x 14
    ART_PAGE_BUTTON = 149,        // equaliser "RST", "Pass" and mode buttons
    ART_SMALL_LIST_FACE = 150,    // drop-down face, 70 x 15; no window uses it
    ART_CHECK_BOX = 151,          // delay page unit and link switches, 16 x 16
    ART_LINK_ICON = 152,          // no window uses it
    ART_RETURN_ICON = 153,        // no window uses it
    ART_DELAY_FADER = 154,        // fader sprite, vertical: delay page main volume
    ART_EQUALISER_FADER = 164,    // fader sprite, vertical: equaliser band gain
    ART_GRAPH_PANEL = 168,        // response graph background
    ART_SLIDER_PIECES = 169,      // loose slider pieces; no window uses them
    ART_MODE_ACTION_BUTTON = 170, // store and recall the selected mode
    ART_MODE_BUTTON = 171,        // modes 1..8
    ART_OPTION_BUTTON = 173,      // the System dialog
    ART_SPEAKER_UP = 174,         // speaker buttons of the delay page's seat diagram, by the
    ART_SPEAKER_RIGHT = 175,      // way the speaker faces
    ART_SPEAKER_LEFT = 176,
    ART_SPEAKER_DOWN = 177,
    ART_GROUP_BUTTON = 178, // no window uses it
    ART_UNDO_BUTTON = 179,  // undo and redo in the title strip
    ART_REDO_BUTTON = 180,
    ART_TUNING_BUTTON = 181, // the compared tunings A and B
};

// Every picture, for the checks that walk all of them.
inline constexpr ArtworkId ARTWORK_IDS[] = {
    ART_APP_ICON,           ART_SKIN,
    ART_PROGRESS_EMPTY,     ART_PROGRESS_FULL,
    ART_CLOSE_BUTTON,       ART_MINIMISE_BUTTON,
    ART_MAXIMISE_BUTTON,    ART_CONNECTION_BUTTON,
    ART_LIST_FACE,          ART_PHASE_BUTTON,
    ART_MUTE_BUTTON,        ART_LEVEL_FADER,
    ART_SPARE_FADER,        ART_SPARE_BUTTON,
    ART_BAND_SWITCH,        ART_PAGE_BUTTON,
    ART_SMALL_LIST_FACE,    ART_CHECK_BOX,
    ART_LINK_ICON,          ART_RETURN_ICON,
    ART_DELAY_FADER,        ART_EQUALISER_FADER,
    ART_GRAPH_PANEL,        ART_SLIDER_PIECES,
    ART_MODE_ACTION_BUTTON, ART_MODE_BUTTON,
    ART_OPTION_BUTTON,      ART_SPEAKER_UP,
    ART_SPEAKER_RIGHT,      ART_SPEAKER_LEFT,
    ART_SPEAKER_DOWN,       ART_GROUP_BUTTON,
    ART_UNDO_BUTTON,        ART_REDO_BUTTON,
    ART_TUNING_BUTTON,
};
