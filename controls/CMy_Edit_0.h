// The value box: the numeric field of every tuning page. A painted box holds a borderless line
// edit; its value is an integer position between a minimum and a maximum that a value type
// turns into the real value (by a divisor or a value table) and into the text shown.
//
// A frequency box set by its owner to a value between two table steps (a device that holds
// 50.0 Hz where the table has 49.6 and 50.6) keeps and shows that value until the user changes
// it: the first wheel or key step then goes to the neighbouring table step on its side, and
// typing lands on the table as always.
//
// The user changes the position with the wheel, Up/Down/Enter or by typing, and by the page
// step with Ctrl+wheel and Page Up/Page Down; each such change is reported to the parent with the message numbered by
// the box's control id (wParam = index, lParam = new position), sent synchronously. Values set by the owner are never
// reported. Escape drops what was typed: the box shows its value again, the field loses the
// focus, and nothing is reported.
#pragma once

#include "controls/SkinnedControl.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <algorithm>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;

// How a position maps to a value and a text.
enum ValueBoxType : int {
    VALUE_PLAIN = 0,       // position / divisor, printed with the format
    VALUE_FREQUENCY = 3,   // frequency step table; "OFF" below 19.7 Hz
    VALUE_Q = 5,           // Q step table
    VALUE_GAIN = 6,        // plain
    VALUE_LEVEL = 7,       // plain, "OFF" at the minimum; a typed "OFF" gives the minimum
    VALUE_DELAY_MS = 8,    // samples at 48 kHz, shown in milliseconds
    VALUE_DELAY_CM = 9,    // the same value in milliseconds, shown and typed in centimetres
    VALUE_DELAY_INCH = 10, // ... in inches
    VALUE_THRESHOLD = 11,  // plain
    VALUE_ATTACK = 12,     // attack time table
};

// The owner's description of a box's scale.
struct ValueScale {
    int type = VALUE_PLAIN;
    int divisor = 1; // values below 1 count as 1
    int minimum = 0;
    int maximum = 100;
    std::string format = "%0.0fdB"; // printf-style, one floating conversion
};

// The value of a position. Table types give 0 for a position outside their table; the delay
// types always give milliseconds, whatever unit they show.
double ValueBoxValue(const ValueScale &scale, int position);
// The text of a position; empty when the format is empty.
std::string ValueBoxText(const ValueScale &scale, int position);
// The position of a value, clamped to minimum..maximum. typedText is the unfiltered text when
// the value was typed and empty when the owner sets it: "OFF" in a level box means the
// minimum, and the centimetre and inch boxes read typed numbers in their unit.
int ValueBoxPosition(const ValueScale &scale, double value, std::string_view typedText);
// A typed number: only 0-9, '-' and '.' are kept, then the longest number at the start is read
// regardless of the locale; 0 when there is none ("20k" is 20, "OFF" is 0).
double ParseTypedNumber(std::string_view text);
// printf-style formatting of one double, independent of the locale. Only the first %f, %e or
// %g (with flags, width and precision) is replaced; "%%" prints '%'; any other conversion is
// copied as text, so a wrong format cannot read past its argument.
std::string FormatValue(std::string_view format, double value);

class CMy_Edit_0 : public SkinnedControl<QWidget> {
public:
    static constexpr int EDIT_FIELD_ID = 1124; // object name of the inner line edit

    // controlId is the message number of every report to the parent.
    explicit CMy_Edit_0(QWidget *parent = nullptr, int controlId = 0);
    ~CMy_Edit_0() override;

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

    // Settings of the owner. Each redraws the box; none reports.
    void SetIndex(int index) { index_ = index; }
    int Index() const { return index_; }
    void SetRange(int minimum, int maximum); // clamps the position into the new range
    int Minimum() const { return scale_.minimum; }
    int Maximum() const { return scale_.maximum; }
    void SetDivisor(int divisor);
    int Divisor() const { return scale_.divisor; }
    void SetType(int type);
    int Type() const { return scale_.type; }
    void SetFormat(const QString &format);
    QString Format() const { return QString::fromStdString(scale_.format); }
    // Positions that Ctrl+wheel and Page Up/Page Down step at once; 1 unless the owner sets more
    // (ten tenths of a dB on a gain box, ten samples on a delay box).
    void SetPageStep(int positions) { pageStep_ = std::max(1, positions); }
    int PageStep() const { return pageStep_; }
    // Read-only boxes ignore the wheel, keys, clicks and typing and show a grey veil.
    void SetEditable(bool editable);
    bool IsEditable() const { return editable_; }
    // Colours as the pages give them, 0x00BBGGRR.
    void SetTextColour(uint32_t colorRef);
    void SetBackgroundColours(uint32_t idle, uint32_t focused);
    // Height in pixels and face name; the text rectangle and the line edit follow.
    void SetFont(int height, const QString &face);
    void ShowEditField(bool show);
    QLineEdit *EditField() const { return edit_; }

    // Converts the value to a position by the type (as if set, not typed) and shows it. A
    // frequency within the range but between two table steps is kept as it is (see above).
    void SetValue(double value);
    // The value of the current position by the type, or the frequency kept off the table.
    double GetValue() const;
    // A table position; a frequency kept off the table is let go.
    void SetPosition(int position);
    int Position() const { return position_; }
    // The text shown for the current position, or for the frequency kept off the table.
    QString Text() const;
    // Whether the box holds a frequency between two table steps, as its owner set it.
    bool HoldsOffTableValue() const { return offTable_.has_value(); }
    // 1 while the line edit has the keyboard focus.
    bool IsFocused() const { return focused_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The skin under the box is taken afresh whenever the box is redrawn.
    void drawFace(QImage &frame) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int typedPosition() const;
    // The off-table value is still what the line edit shows: nothing was typed over it.
    bool showsOffTableValue() const;
    // After a change of scale: the off-table value is kept only while the scale still allows it.
    void keepOffTableValue();
    void step(int delta);
    void focusGained();
    void focusLost();
    // Escape: the shown value comes back, the field is left, nothing is reported.
    void cancelTyping();
    void report();
    // The value or its scale changed: the line edit shows it, and the look is renewed.
    void changed();
    void restyled();
    QRect textRect() const;
    QColor fillColour() const;

    int controlId_;
    int index_ = 0;
    int position_ = 50;
    int pageStep_ = 1;
    ValueScale scale_;
    std::optional<double> offTable_; // a frequency between position_ - 1 and position_
    bool editable_ = true;
    bool focused_ = false;
    bool cancelling_ = false;
    QColor textColour_;
    QColor idleColour_;
    QColor focusedColour_;
    int fontHeight_ = 14;
    QFont font_;
    QLineEdit *edit_ = nullptr;
};
