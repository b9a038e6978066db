// Fonts of the skinned controls. The windows name Windows-era faces ("微软雅黑", "黑体", "宋体",
// "Arial Bold", "Times New Roman"); each maps to installed families with similar metrics and
// glyph coverage, the face itself first so that a system that has it uses it.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Font style bits as the windows pass them: 0 regular, 1 bold, 2 italic, 4 underline,
// 8 strike-out; other bits are ignored.
enum ConsoleFontStyle : int {
    FontRegular = 0,
    FontBold = 1,
    FontItalic = 2,
    FontUnderline = 4,
    FontStrikeout = 8,
};

// Families to ask for, best first: the face (without a weight word such as " Bold"), then
// installed substitutes. An unknown face yields just itself; the generic sans-serif family
// is the last resort of every font made by consoleFont.
QStringList fontFamiliesFor(const QString &face);

// The font for a face at a size in pixels (rounded to whole pixels, at least 1) with the
// style bits. A face whose name carries " Bold" is bold whatever the bits say.
QFont consoleFont(const QString &face, double pixelSize, int style = FontRegular);

// Some windows give a font's height as the height of a whole text line (ascent plus descent)
// rather than as its size. This converts such a line height into a size in pixels, using the
// proportions of the named face (not of its substitute), so that texts keep the size the
// layout was made for.
double pixelSizeForLineHeight(const QString &face, double lineHeight);
