// The fader's sprite layouts, shared by the fader and the tool that draws the sprites.
//
// A sprite holds two copies of the track and two knobs. Vertical styles put the tracks side by
// side (the first, x from 0, is drawn above the knob; the second, x from the track width, below
// it); horizontal styles stack them (the first, y from 0, left of the knob; the second, y from
// the track height, right of it). Axis positions are in track pixels along the fader's axis,
// the centre across it.
#pragma once

#include <array>

struct FaderKnobRect {
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
};

struct FaderStyle {
    int trackWidth, trackHeight;
    int knobWidth, knobHeight; // the knob's size on the track (hit box and drawn height or width)
    int axisMin, axisCentre, axisMax;
    FaderKnobRect knobNormal, knobFocused; // source rectangles in the sprite
};

inline constexpr int FADER_STYLE_COUNT = 10;

inline constexpr std::array<FaderStyle, FADER_STYLE_COUNT> FADER_STYLES = {{
    {18, 98, 16, 23, 86, 9, 12, {0, 120, 18, 143}, {0, 150, 18, 173}},
    {51, 124, 16, 23, 112, 40, 12, {0, 150, 51, 173}, {0, 180, 51, 203}},
    {79, 137, 16, 23, 125, 39, 12, {0, 150, 79, 173}, {0, 190, 79, 213}},
    {40, 98, 16, 23, 86, 20, 12, {0, 120, 40, 143}, {0, 150, 40, 173}},
    {38, 122, 16, 23, 111, 30, 10, {0, 150, 38, 173}, {0, 180, 38, 203}},
    {131, 22, 30, 20, 15, 11, 116, {140, 0, 170, 22}, {180, 0, 210, 22}},
    {79, 137, 16, 23, 125, 39, 12, {0, 150, 79, 173}, {0, 190, 79, 213}},
    {22, 181, 20, 30, 166, 11, 15, {0, 200, 22, 230}, {0, 240, 22, 270}},
    {40, 75, 14, 14, 68, 20, 7, {0, 100, 22, 115}, {0, 130, 22, 145}},
    {132, 17, 14, 14, 27, 8, 105, {137, 0, 151, 17}, {167, 0, 181, 17}},
}};

// Styles the program uses, with their sprites.
inline constexpr int FADER_STYLE_DELAY = 7;     // sprite 154, vertical
inline constexpr int FADER_STYLE_EQUALISER = 8; // sprite 164, vertical
inline constexpr int FADER_STYLE_LEVEL = 9;     // sprite 144, horizontal
