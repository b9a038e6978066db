// The distance dialog: one row per output with its distance field and its delays, the air
// temperature, a message line, "Apply" and "Cancel".
#include "tuning/CDistanceDlg.h"

#include "controls/Fonts.h"
#include "device/ValueTables.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// LoadSetup() and SaveSetup() share this stem and the two keys. Changing one of them makes values
// stored earlier unfindable.
constexpr char SETTINGS_STEM[] = "Language";
constexpr char DISTANCES_KEY[] = "Distances";
constexpr char TEMPERATURE_KEY[] = "AirTemperature";

const QString FACE = QStringLiteral("微软雅黑");
constexpr int FONT_SIZE = 13;
constexpr int FIELD_WIDTH = 90;
// Stands in a figure's cell when there is no figure to show; the mark column is left empty
// instead.
const QString NOT_SHOWN = QStringLiteral("–");
const QString PROBLEM_COLOUR = QStringLiteral("#ff7a6b");
const QString MUTED_COLOUR = QStringLiteral("#7a848f");

// Keeps "entered but unreadable" apart from "nothing entered", which is an empty optional. It
// compares unequal even to itself, so test for it with std::isnan or std::isfinite.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// One hook for all dialogs, built on the first call, so it exists even if SetHook() runs during
// static initialisation.
CDistanceDlg::Hook &runHook()
{
    static CDistanceDlg::Hook instance;
    return instance;
}

// Takes the index counted from 0, the same one the rows and arrays use.
QString channelName(int channel)
{
    return UiText(TXT_FIRST_CHANNEL_NAME + channel);
}

// A field's number: empty text for nothing entered, a not-a-number for text that is no number.
std::optional<double> fieldNumber(const QString &text)
{
    // Blanks alone count as nothing entered.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return ParseDecimal(text.toStdString()).value_or(NOT_A_NUMBER);
}

QString colouredText(const QString &colour)
{
    return QStringLiteral("color: %1;").arg(colour);
}

} // namespace

// Distances arrive in centimetres whatever the unit shown; inches affects the heading, the field
// texts and how Setup() reads them back. The widgets are all made before the closing refresh(),
// which writes to every one of the result labels, the message and the button.
CDistanceDlg::CDistanceDlg(QWidget *parent, const DistanceSetup &setup, bool inches) : QDialog(parent), inches_(inches)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setWindowTitle(UiText(TXT_DISTANCES_TITLE));
    // The face the pages use, so that the three languages look as they do on the skin.
    setFont(consoleFont(FACE, FONT_SIZE));

    auto *hint = new QLabel(UiText(TXT_DISTANCES_HINT), this);
    hint->setWordWrap(true);

    auto *table = new QGridLayout;
    table->setHorizontalSpacing(18);
    table->setVerticalSpacing(6);
    // Grid columns 0 and 1 hold the output's name and its field, so result column n sits at n + 2.
    // The last heading is empty because the marks explain themselves.
    const QString headings[] = {UiText(TXT_DISTANCE_OUTPUT), UiText(inches_ ? TXT_DISTANCE_INCH : TXT_DISTANCE_CM),
                                UiText(TXT_DISTANCE_DELAY),  UiText(TXT_DISTANCE_ROUNDED),
                                UiText(TXT_DISTANCE_ERROR),  QString()};
    for (int column = 0; column < int(std::size(headings)); ++column) {
        auto *heading = new QLabel(headings[column], this);
        heading->setStyleSheet(colouredText(MUTED_COLOUR));
        heading->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        table->addWidget(heading, 0, column);
    }

    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        table->addWidget(new QLabel(channelName(c), this), c + 1, 0);

        auto *field = new QLineEdit(this);
        field->setAlignment(Qt::AlignRight);
        field->setFixedWidth(FIELD_WIDTH);
        field->setMaxLength(16);
        const std::optional<double> &cm = setup.centimetres[size_t(c)];
        // A missing or non-finite distance leaves the field empty, which Setup() reads back as no
        // distance.
        if (cm && std::isfinite(*cm)) {
            // The exact value is kept beside its two-decimal text so that opening and applying
            // does not alter it. 100 cm shows as 39.37 inches, which would convert back to 99.9998
            // cm; while the text is unchanged, Setup() returns the 100.
            filled_[size_t(c)] = cm;
            filledTexts_[size_t(c)] = QString::fromStdString(FormatDecimal(inches_ ? *cm / CM_PER_INCH : *cm, 2));
            field->setText(filledTexts_[size_t(c)]);
        }
        // Connected after setText() on purpose: an earlier signal would run refresh() while later
        // rows and the message label do not exist yet.
        connect(field, &QLineEdit::textChanged, this, &CDistanceDlg::refresh);
        table->addWidget(field, c + 1, 1, Qt::AlignRight);
        distances_[size_t(c)] = field;

        for (int column = 0; column < COLUMN_COUNT; ++column) {
            auto *cell = new QLabel(this);
            cell->setAlignment((column == COLUMN_MARK ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            table->addWidget(cell, c + 1, column + 2);
            cells_[size_t(c)][size_t(column)] = cell;
        }
    }
    table->setColumnStretch(COLUMN_MARK + 2, 1);
    // Room for the longest mark, so that the table does not jump while the user types.
    int markWidth = 0;
    for (int row : {TXT_DISTANCE_KEPT, TXT_DISTANCE_BEYOND, TXT_DISTANCE_REFUSED})
        markWidth = std::max(markWidth, fontMetrics().horizontalAdvance(UiText(row)));
    table->setColumnMinimumWidth(COLUMN_MARK + 2, markWidth);

    // The air temperature under the distances, its field in their column.
    const int airRow = CHANNEL_COUNT + 1;
    // This row stays empty as a gap of at least 8 pixels; the temperature goes in the row after
    // it.
    table->setRowMinimumHeight(airRow, 8);
    table->addWidget(new QLabel(UiText(TXT_AIR_TEMPERATURE), this), airRow + 1, 0);
    temperature_ = new QLineEdit(QString::fromStdString(FormatDecimal(setup.celsius, 1)), this);
    temperature_->setAlignment(Qt::AlignRight);
    temperature_->setFixedWidth(FIELD_WIDTH);
    temperature_->setMaxLength(16);
    connect(temperature_, &QLineEdit::textChanged, this, &CDistanceDlg::refresh);
    table->addWidget(temperature_, airRow + 1, 1, Qt::AlignRight);
    speed_ = new QLabel(this);
    speed_->setStyleSheet(colouredText(MUTED_COLOUR));
    table->addWidget(speed_, airRow + 1, 2, 1, COLUMN_COUNT);

    message_ = new QLabel(this);
    message_->setWordWrap(true);

    apply_ = new QPushButton(UiText(TXT_APPLY), this);
    auto *cancel = new QPushButton(UiText(TXT_CANCEL), this);
    apply_->setDefault(true);
    apply_->setMinimumWidth(80);
    cancel->setMinimumWidth(80);
    // accept() is virtual, so the click runs this class's override and its check, although the
    // base class is named here.
    connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    layout->addWidget(hint);
    layout->addLayout(table);
    layout->addWidget(message_);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The hint wraps to the width of the table rather than widening the dialog.
    hint->setMinimumWidth(1);
    // Fills the cells, the message and the button's state for the starting values; the signals
    // report later edits only.
    refresh();
}

// Reads the fields as they stand, in centimetres. Empty, unreadable and numeric texts stay three
// different outcomes: no value, not-a-number and the number.
DistanceSetup CDistanceDlg::Setup() const
{
    DistanceSetup setup;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        const QString text = distances_[size_t(c)]->text();
        // The comparison is by text, so typing the original digits again also brings back the
        // exact value.
        if (!filledTexts_[size_t(c)].isEmpty() && text == filledTexts_[size_t(c)]) {
            setup.centimetres[size_t(c)] = filled_[size_t(c)];
            continue;
        }
        std::optional<double> d = fieldNumber(text);
        // 10 inches become 25.4 cm. Not-a-number stays so through the multiplication, and an empty
        // field is skipped.
        if (d && inches_)
            *d *= CM_PER_INCH;
        setup.centimetres[size_t(c)] = d;
    }
    // A blank temperature becomes not-a-number too, since unlike a distance it cannot be left out.
    setup.celsius = fieldNumber(temperature_->text()).value_or(NOT_A_NUMBER);
    return setup;
}

// Gives the text on display; an index outside the table gives an empty string.
QString CDistanceDlg::Cell(int channel, Column column) const
{
    if (channel < 0 || channel >= CHANNEL_COUNT || column < 0 || column >= COLUMN_COUNT)
        return {};
    return cells_[size_t(channel)][size_t(column)]->text();
}

QString CDistanceDlg::MessageText() const
{
    return message_->text();
}

// Recomputes and redraws the whole table after an edit to any field. It leaves its outcome in
// result_, which accept() and Run() consult, so a change to the inputs has to pass through here.
// It alters labels and styles but no field text, and so does not set itself off again.
void CDistanceDlg::refresh()
{
    const DistanceSetup setup = Setup();
    result_ = ComputeDelays(setup.centimetres, setup.celsius);

    QStringList beyond;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        const SpeakerDelay &s = result_.speakers[size_t(c)];
        // Each row starts as three dashes and no mark; the cases below overwrite just what they
        // can show.
        QString texts[COLUMN_COUNT] = {NOT_SHOWN, NOT_SHOWN, NOT_SHOWN, QString()};
        QString colour;
        switch (s.status) {
        case DelayStatus::LeftOut:
            texts[COLUMN_MARK] = UiText(TXT_DISTANCE_KEPT);
            colour = MUTED_COLOUR;
            break;
        case DelayStatus::BadDistance:
            texts[COLUMN_MARK] = UiText(TXT_DISTANCE_REFUSED);
            colour = PROBLEM_COLOUR;
            break;
        // The computed delay is still shown, so the user sees how far out it is, while the rounded
        // value and the error keep their dashes.
        case DelayStatus::BeyondLimit:
            texts[COLUMN_DELAY] = QString::number(s.milliseconds, 'f', 3);
            texts[COLUMN_MARK] = UiText(TXT_DISTANCE_BEYOND);
            colour = PROBLEM_COLOUR;
            beyond << channelName(c);
            break;
        // A delay the register carries as 1500 microseconds reads 1.500 here. The error has a sign
        // and one decimal: 0.26 reads +0.3, while 0.04 reads 0.0.
        case DelayStatus::Ready:
            if (!result_.temperatureTaken)
                break;
            texts[COLUMN_DELAY] = QString::number(s.milliseconds, 'f', 3);
            // As the delay box shows it: the microseconds the register carries.
            texts[COLUMN_ROUNDED] = QString::number(DelayMicroseconds(s.samples) / 1000.0, 'f', 3);
            // Never "-0.0": a rounding error that small is none.
            texts[COLUMN_ERROR] = std::abs(s.errorMicroseconds) < 0.05
                                      ? QStringLiteral("0.0")
                                      : QString::asprintf("%+.1f", s.errorMicroseconds);
            break;
        }
        for (int column = 0; column < COLUMN_COUNT; ++column) {
            QLabel *cell = cells_[size_t(c)][size_t(column)];
            cell->setText(texts[column]);
            // The colour goes to the delay and the mark only. The style is set on every pass, an
            // empty one included, or a corrected row would keep its old colour.
            cell->setStyleSheet(colour.isEmpty() || column == COLUMN_ROUNDED || column == COLUMN_ERROR
                                    ? QString()
                                    : colouredText(colour));
        }
        distances_[size_t(c)]->setStyleSheet(s.status == DelayStatus::BadDistance
                                                 ? QStringLiteral("border: 1px solid %1;").arg(PROBLEM_COLOUR)
                                                 : QString());
    }
    temperature_->setStyleSheet(result_.temperatureTaken ? QString()
                                                         : QStringLiteral("border: 1px solid %1;").arg(PROBLEM_COLOUR));
    speed_->setText(result_.temperatureTaken ? QString::asprintf(Text(TXT_SPEED_OF_SOUND), result_.speedOfSound)
                                             : QString());

    QString message;
    // The index of the first row with that status; a negative result means there is none.
    const int bad = result_.First(DelayStatus::BadDistance);
    // One message at a time, the most pressing first: the temperature, then a bad distance, then
    // delays beyond the limit, then nothing entered, and last the count of ready outputs.
    if (!result_.temperatureTaken) {
        message = QString::asprintf(Text(TXT_TEMPERATURE_BAD), AIR_TEMPERATURE_MIN, AIR_TEMPERATURE_MAX);
    } else if (bad >= 0) {
        // The temporary byte array lives to the end of the full statement, so the pointer stays
        // valid throughout the call. asprintf() reads a %s argument as UTF-8.
        message = QString::asprintf(Text(TXT_DISTANCE_BAD), channelName(bad).toUtf8().constData());
    } else if (!beyond.isEmpty()) {
        const QString separator = CurrentLanguage() == LANG_ENGLISH ? QStringLiteral(", ") : QStringLiteral("、");
        // All outputs beyond the limit are named together, and the limit itself is derived from
        // DELAY_SAMPLES_MAX, so the text follows that constant.
        message = QString::asprintf(Text(TXT_DELAY_BEYOND_LIMIT), beyond.join(separator).toUtf8().constData(),
                                    DelayMicroseconds(DELAY_SAMPLES_MAX) / 1000.0);
    } else if (result_.First(DelayStatus::Ready) < 0) {
        message = UiText(TXT_DISTANCE_NONE);
    } else {
        int ready = 0;
        for (const SpeakerDelay &s : result_.speakers)
            ready += s.status == DelayStatus::Ready ? 1 : 0;
        message = QString::asprintf(Text(TXT_DISTANCES_READY), ready);
    }
    // One answer sets both the message colour and the button, so a red message and a disabled
    // "Apply" go together.
    const bool applicable = result_.Applicable();
    message_->setText(message);
    message_->setStyleSheet(applicable ? QString() : colouredText(PROBLEM_COLOUR));
    apply_->setEnabled(applicable);
}

// Does nothing when the results cannot be applied, which leaves the dialog open with its message.
void CDistanceDlg::accept()
{
    // Enter in a field presses the default button even when the results cannot be applied.
    if (result_.Applicable())
        QDialog::accept();
}

// The hook gets the live dialog and replaces exec(). Its yes is still checked against result_, so
// a hook that accepts refused input gets false, as a user would.
bool CDistanceDlg::Run()
{
    if (runHook())
        return runHook()(*this) && result_.Applicable();
    return exec() == QDialog::Accepted && result_.Applicable();
}

// Stays in force for later dialogs until replaced; an empty hook brings the real window back.
void CDistanceDlg::SetHook(Hook hook)
{
    runHook() = std::move(hook);
}

// Without stored distances the setup keeps its default ones. A missing temperature goes to
// ParseTemperatureSetting() as empty text, so that function decides what applies.
DistanceSetup CDistanceDlg::LoadSetup(const CZB_FileData &files)
{
    DistanceSetup setup;
    if (const std::optional<std::string> text = files.ReadSettingString(DISTANCES_KEY, SETTINGS_STEM))
        setup.centimetres = ParseDistanceSetting(*text);
    setup.celsius = ParseTemperatureSetting(files.ReadSettingString(TEMPERATURE_KEY, SETTINGS_STEM).value_or(""));
    return setup;
}

// Both writes are tried before the results are combined; joining the calls directly with && would
// skip the temperature after a failed first write. On false, one of the two may still have been
// stored.
bool CDistanceDlg::SaveSetup(const CZB_FileData &files, const DistanceSetup &setup)
{
    const bool distances =
        files.WriteSettingString(DISTANCES_KEY, SETTINGS_STEM, FormatDistanceSetting(setup.centimetres));
    const bool celsius = files.WriteSettingString(TEMPERATURE_KEY, SETTINGS_STEM, FormatDecimal(setup.celsius, 2));
    return distances && celsius;
}
