// Value box: position <-> value <-> text by type, input handling, and the painted frame.
#include "controls/CMy_Edit_0.h"

#include "device/ValueTables.h"
#include "platform/WindowMessages.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Sound travels 346 m/s: 34600 / 48 hundredths of a millimetre per sample at 48 kHz.
constexpr long long SOUND_PER_48_SAMPLES = 34600;
constexpr double CENTIMETRES_PER_MILLISECOND = 34.6;
constexpr double CENTIMETRES_PER_INCH = 2.54;

int divisorOf(const ValueScale &scale)
{
    return std::max(1, scale.divisor);
}

double tableValue(std::span<const double> table, int position)
{
    if (position < 0 || position >= static_cast<int>(table.size()))
        return 0;
    return table[position];
}

// trunc(value) clamped to the range; clamping first keeps the conversion defined for any
// double, and gives the same result because the bounds are whole numbers.
int clampedPosition(const ValueScale &scale, double value)
{
    const int maximum = std::max(scale.minimum, scale.maximum);
    if (std::isnan(value))
        return scale.minimum;
    return static_cast<int>(std::trunc(std::clamp(value, double(scale.minimum), double(maximum))));
}

bool containsOff(std::string_view text)
{
    // Any case: "off" typed into a level box must not read as 0 dB, the loudest setting.
    for (size_t i = 0; i + 3 <= text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) == 'O' &&
            std::toupper(static_cast<unsigned char>(text[i + 1])) == 'F' &&
            std::toupper(static_cast<unsigned char>(text[i + 2])) == 'F')
            return true;
    }
    return false;
}

QColor fromColorRef(uint32_t colorRef)
{
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// The pages name Windows faces ("黑体", "微软雅黑"). Where those are missing, a sans face with
// compact line spacing keeps digits inside the box's few pixels of height.
QFont boxFont(int height, const QString &face)
{
    QFont font;
    QStringList families;
    if (!face.isEmpty())
        families << face;
    families << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, height));
    return font;
}

const QColor OUTLINE = fromColorRef(0x595850);
const QColor VEIL(128, 128, 128, 120);

} // namespace

// ---------------------------------------------------------------------------------------------
// Mappings

double ValueBoxValue(const ValueScale &scale, int position)
{
    const int divisor = divisorOf(scale);
    switch (scale.type) {
    case VALUE_FREQUENCY:
        return tableValue(FREQUENCY_STEPS, position) / divisor;
    case VALUE_Q:
        return tableValue(Q_STEPS, position) / divisor;
    case VALUE_ATTACK:
        return tableValue(ATTACK_TIMES, position) / divisor;
    case VALUE_DELAY_MS:
    case VALUE_DELAY_CM:
    case VALUE_DELAY_INCH:
        return DelayMilliseconds(position) / divisor;
    default:
        return static_cast<double>(position) / divisor;
    }
}

namespace {

// The text of a position whose value is `value`: the position's own, or a frequency kept off
// the table.
std::string textOf(const ValueScale &scale, int position, double value)
{
    if (scale.format.empty())
        return {};
    const int divisor = divisorOf(scale);
    switch (scale.type) {
    case VALUE_FREQUENCY:
        if (value < FREQUENCY_STEPS[FREQUENCY_STEP_FIRST_BAND])
            return "OFF";
        return FormatValue(value < 100 ? "%0.1f" : "%0.0f", value);
    case VALUE_Q:
        return FormatValue(value < 10 ? "%0.2f" : value < 100 ? "%0.1f" : "%0.0f", value);
    case VALUE_ATTACK:
        return FormatValue(value < 1 ? "%0.1fms" : "%0.0fms", value);
    case VALUE_LEVEL:
        return position == scale.minimum ? std::string("OFF") : FormatValue(scale.format, value);
    case VALUE_DELAY_MS:
        // The microseconds the register carries: rounding the milliseconds, already rounded to
        // tenths of a microsecond, to three places again would show 0.001 for no delay and
        // 0.126 for 6 samples (125 µs).
        return FormatValue("%0.3f", DelayMicroseconds(position) / 1000.0);
    case VALUE_DELAY_CM:
    case VALUE_DELAY_INCH: {
        const double travelled = static_cast<double>(position * SOUND_PER_48_SAMPLES / 48) / divisor;
        return FormatValue("%0.2f", travelled / (scale.type == VALUE_DELAY_CM ? 1000 : 2540));
    }
    default:
        return FormatValue(scale.format, value);
    }
}

// A frequency the owner sets that lies within the box's range but between two table steps;
// nothing for any other value or type.
std::optional<double> offTableValue(const ValueScale &scale, int position, double value)
{
    if (scale.type != VALUE_FREQUENCY || divisorOf(scale) != 1 || !std::isfinite(value))
        return std::nullopt;
    if (value <= ValueBoxValue(scale, scale.minimum) || value >= ValueBoxValue(scale, scale.maximum) ||
        value == ValueBoxValue(scale, position))
        return std::nullopt;
    return value;
}

} // namespace

std::string ValueBoxText(const ValueScale &scale, int position)
{
    return textOf(scale, position, ValueBoxValue(scale, position));
}

int ValueBoxPosition(const ValueScale &scale, double value, std::string_view typedText)
{
    const double scaled = value * divisorOf(scale);
    const bool typed = !typedText.empty();
    switch (scale.type) {
    case VALUE_FREQUENCY:
        return clampedPosition(scale, FrequencyStep(scaled));
    case VALUE_Q:
        return clampedPosition(scale, QStep(scaled));
    case VALUE_ATTACK:
        return clampedPosition(scale, AttackStep(scaled));
    case VALUE_LEVEL:
        return containsOff(typedText) ? scale.minimum : clampedPosition(scale, scaled);
    case VALUE_DELAY_CM:
        if (typed)
            return clampedPosition(scale, scaled * 48 / CENTIMETRES_PER_MILLISECOND + 0.5);
        return clampedPosition(scale, scaled * 48 + 0.5);
    case VALUE_DELAY_INCH:
        if (typed)
            return clampedPosition(scale, scaled * 48 / CENTIMETRES_PER_MILLISECOND * CENTIMETRES_PER_INCH + 0.5);
        return clampedPosition(scale, scaled * 48 + 0.5);
    case VALUE_DELAY_MS:
        return clampedPosition(scale, scaled * 48 + 0.5);
    default:
        return clampedPosition(scale, scaled);
    }
}

double ParseTypedNumber(std::string_view text)
{
    std::string kept;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            kept.push_back(c);
    }
    double value = 0;
    const auto result = std::from_chars(kept.data(), kept.data() + kept.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

std::string FormatValue(std::string_view format, double value)
{
    std::string out;
    bool converted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out.push_back(format[i]);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool left = false, plus = false, space = false, zeros = false;
        for (; j < format.size() && std::strchr("-+ 0#", format[j]) && format[j] != '\0'; ++j) {
            left |= format[j] == '-';
            plus |= format[j] == '+';
            space |= format[j] == ' ';
            zeros |= format[j] == '0';
        }
        int width = 0;
        for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
            width = std::min(width * 10 + (format[j] - '0'), 64);
        int precision = 6;
        if (j < format.size() && format[j] == '.') {
            precision = 0;
            for (++j; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
                precision = std::min(precision * 10 + (format[j] - '0'), 64);
        }
        const char conversion = j < format.size() ? format[j] : '\0';
        if (converted || conversion == '\0' || !std::strchr("fFeEgG", conversion)) {
            out.append(format.substr(i, j - i + (conversion ? 1 : 0)));
            i = j;
            continue;
        }
        converted = true;
        i = j;

        const std::chars_format style = (conversion == 'f' || conversion == 'F')   ? std::chars_format::fixed
                                        : (conversion == 'e' || conversion == 'E') ? std::chars_format::scientific
                                                                                   : std::chars_format::general;
        char digits[400];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, style, precision);
        std::string number(digits, result.ec == std::errc() ? result.ptr : digits);
        if (std::isupper(static_cast<unsigned char>(conversion)))
            for (char &c : number)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string sign;
        if (!number.empty() && number[0] == '-') {
            sign = "-";
            number.erase(0, 1);
        } else if (plus) {
            sign = "+";
        } else if (space) {
            sign = " ";
        }
        const int padding = width - static_cast<int>(sign.size() + number.size());
        if (padding <= 0)
            out += sign + number;
        else if (left)
            out += sign + number + std::string(padding, ' ');
        else if (zeros && std::isfinite(value))
            out += sign + std::string(padding, '0') + number;
        else
            out += std::string(padding, ' ') + sign + number;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The control

CMy_Edit_0::CMy_Edit_0(QWidget *parent, int controlId)
    : SkinnedControl(parent, Background::Fresh), controlId_(controlId), textColour_(Qt::white),
      idleColour_(fromColorRef(0x2E2515)), focusedColour_(fromColorRef(0x2E2C12)),
      font_(boxFont(fontHeight_, QString()))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(EDIT_FIELD_ID));
    edit_->setFrame(false);
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setFont(font_);
    edit_->installEventFilter(this);
    // Clicks and focus on the box go to its line edit, so focus is gained and lost once.
    setFocusProxy(edit_);
    changed();
}

CMy_Edit_0::~CMy_Edit_0() = default;

void CMy_Edit_0::SetRange(int minimum, int maximum)
{
    scale_.minimum = minimum;
    scale_.maximum = std::max(minimum, maximum);
    position_ = std::clamp(position_, scale_.minimum, scale_.maximum);
    keepOffTableValue();
    changed();
}

void CMy_Edit_0::SetDivisor(int divisor)
{
    scale_.divisor = divisor;
    keepOffTableValue();
    changed();
}

void CMy_Edit_0::SetType(int type)
{
    scale_.type = type;
    keepOffTableValue();
    changed();
}

void CMy_Edit_0::SetFormat(const QString &format)
{
    scale_.format = format.toStdString();
    changed();
}

void CMy_Edit_0::SetEditable(bool editable)
{
    editable_ = editable;
    edit_->setReadOnly(!editable);
    changed();
}

void CMy_Edit_0::SetTextColour(uint32_t colorRef)
{
    textColour_ = fromColorRef(colorRef);
    restyled();
}

void CMy_Edit_0::SetBackgroundColours(uint32_t idle, uint32_t focused)
{
    idleColour_ = fromColorRef(idle);
    focusedColour_ = fromColorRef(focused);
    restyled();
}

void CMy_Edit_0::SetFont(int height, const QString &face)
{
    fontHeight_ = std::max(1, height);
    font_ = boxFont(fontHeight_, face);
    edit_->setFont(font_);
    edit_->setGeometry(textRect());
    restyled();
}

void CMy_Edit_0::ShowEditField(bool show)
{
    edit_->setVisible(show);
}

void CMy_Edit_0::SetValue(double value)
{
    position_ = ValueBoxPosition(scale_, value, {});
    offTable_ = offTableValue(scale_, position_, value);
    changed();
}

double CMy_Edit_0::GetValue() const
{
    return offTable_ ? *offTable_ : ValueBoxValue(scale_, position_);
}

void CMy_Edit_0::SetPosition(int position)
{
    position_ = std::clamp(position, scale_.minimum, scale_.maximum);
    offTable_.reset();
    changed();
}

QString CMy_Edit_0::Text() const
{
    return QString::fromStdString(textOf(scale_, position_, GetValue()));
}

// ---------------------------------------------------------------------------------------------
// Input

int CMy_Edit_0::typedPosition() const
{
    const std::string text = edit_->text().toStdString();
    return ValueBoxPosition(scale_, ParseTypedNumber(text), text);
}

void CMy_Edit_0::keepOffTableValue()
{
    if (offTable_)
        offTable_ = offTableValue(scale_, position_, *offTable_);
}

bool CMy_Edit_0::showsOffTableValue() const
{
    return offTable_ && edit_->text() == Text();
}

void CMy_Edit_0::step(int delta)
{
    if (!editable_)
        return;
    if (showsOffTableValue()) {
        // Enter keeps the value; a step goes to the table entry on its side first (position_ is
        // the entry above the value, position_ - 1 the one below).
        if (delta != 0) {
            position_ = std::clamp(position_ + (delta > 0 ? delta - 1 : delta), scale_.minimum, scale_.maximum);
            offTable_.reset();
        }
    } else {
        position_ = std::clamp(typedPosition() + delta, scale_.minimum, scale_.maximum);
        offTable_.reset();
    }
    changed();
    report();
}

void CMy_Edit_0::focusGained()
{
    focused_ = true;
    if (editable_ && !showsOffTableValue()) {
        position_ = typedPosition();
        offTable_.reset();
    }
    changed();
    // Reported even without a change: the owner learns which box is active.
    if (editable_)
        report();
}

void CMy_Edit_0::focusLost()
{
    focused_ = false;
    bool moved = false;
    if (editable_ && !cancelling_ && !showsOffTableValue()) {
        const int typed = typedPosition();
        moved = typed != position_ || offTable_.has_value();
        position_ = typed;
        offTable_.reset();
    }
    changed();
    if (moved)
        report();
}

void CMy_Edit_0::cancelTyping()
{
    // What was typed is dropped unread: the field shows the box's value again and gives up the
    // focus, so leaving it cannot take the typed text as a change.
    cancelling_ = true;
    edit_->setText(Text());
    edit_->clearFocus();
    if (focused_) // the window was not active, so no focus-out came
        focusLost();
    cancelling_ = false;
}

void CMy_Edit_0::report()
{
    SendMessageTo(parentWidget(), static_cast<unsigned>(controlId_), static_cast<WPARAM>(index_), position_);
}

bool CMy_Edit_0::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!editable_)
            break;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
            step(1);
            return true;
        case Qt::Key_Down:
            step(-1);
            return true;
        case Qt::Key_PageUp:
            step(pageStep_);
            return true;
        case Qt::Key_PageDown:
            step(-pageStep_);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            step(0);
            return true;
        case Qt::Key_Escape:
            // Consumed: a dialog around the box must not close on the Escape meant for the field.
            cancelTyping();
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    case QEvent::FocusIn:
        // A context menu of the line edit takes the focus for a moment; that is not leaving.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            focusGained();
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            focusLost();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CMy_Edit_0::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Horizontal wheels and the empty begin/end events of touch pads carry no vertical step.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const int steps = event->modifiers() & Qt::ControlModifier ? pageStep_ : 1;
    step(delta > 0 ? steps : -steps);
}

void CMy_Edit_0::mousePressEvent(QMouseEvent *event)
{
    if (editable_ && event->button() == Qt::LeftButton)
        edit_->setFocus(Qt::MouseFocusReason);
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CMy_Edit_0::changed()
{
    // The line edit shows what the frame shows, unless the user's text already reads the same.
    const QString text = Text();
    if (edit_->text() != text)
        edit_->setText(text);
    restyled();
}

// A change of look only: what the user is typing stays in the line edit.
void CMy_Edit_0::restyled()
{
    // Setting a palette makes the line edit resolve and propagate it: only when it changes.
    QPalette palette = edit_->palette();
    if (palette.color(QPalette::Base) != fillColour() || palette.color(QPalette::Text) != textColour_) {
        palette.setColor(QPalette::Base, fillColour());
        palette.setColor(QPalette::Text, textColour_);
        edit_->setPalette(palette);
    }
    invalidateFrame();
}

QRect CMy_Edit_0::textRect() const
{
    return QRect(2, (height() - fontHeight_) / 2, std::max(0, width() - 4), fontHeight_);
}

QColor CMy_Edit_0::fillColour() const
{
    return focused_ ? focusedColour_ : idleColour_;
}

void CMy_Edit_0::drawFace(QImage &frame)
{
    QPainter painter(&frame);
    const QRect box = rect();
    painter.fillRect(box, fillColour());
    painter.setPen(OUTLINE);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const QString text = Text();
    if (!text.isEmpty()) {
        painter.setFont(font_);
        painter.setPen(textColour_);
        painter.drawText(textRect(), Qt::AlignCenter, text);
    }
    if (!editable_)
        painter.fillRect(box, VEIL);
}

void CMy_Edit_0::resizeEvent(QResizeEvent *event)
{
    edit_->setGeometry(rect().adjusted(1, 1, -1, -1));
    SkinnedControl::resizeEvent(event);
}
