// The delay page's distance dialog: the distance of each output's speaker to the listening
// position and the air temperature in, the delays that make every speaker's sound arrive
// together out, shown exact, rounded to the device's step and with the rounding error before
// they are applied.
#pragma once

#include "tuning/SpeakerDistances.h"

#include <QDialog>

#include <array>
#include <functional>

class CZB_FileData;
class QLabel;
class QLineEdit;
class QPushButton;

class CDistanceDlg : public QDialog {
public:
    // The columns of the table right of the distance fields.
    enum Column : int { COLUMN_DELAY = 0, COLUMN_ROUNDED, COLUMN_ERROR, COLUMN_MARK, COLUMN_COUNT };

    // The fields show the setup; inches: the distances are typed in inches instead of
    // centimetres.
    CDistanceDlg(QWidget *parent, const DistanceSetup &setup, bool inches);

    // What the fields hold now: the distances in centimetres (a field that is not a distance holds
    // a not-a-number, which the computation refuses) and the temperature (not-a-number likewise).
    DistanceSetup Setup() const;
    // The delays of that setup, as the table shows them.
    const DistanceDelays &Result() const { return result_; }

    QLineEdit *DistanceField(int channel) const { return distances_[size_t(channel)]; }
    QLineEdit *TemperatureField() const { return temperature_; }
    QPushButton *ApplyButton() const { return apply_; }
    QString Cell(int channel, Column column) const;
    QString MessageText() const;

    // Runs the dialog modally: true when the user applied delays that can be applied. While a hook
    // is set, the hook answers instead and no window is shown (tests).
    bool Run();
    using Hook = std::function<bool(CDistanceDlg &dialog)>;
    static void SetHook(Hook hook);

    // The setup kept in the settings between runs; the defaults for whatever is missing or
    // unreadable.
    static DistanceSetup LoadSetup(const CZB_FileData &files);
    // Keeps the setup (distances in centimetres with '.' as the decimal point whatever the
    // language); whether both keys were written.
    static bool SaveSetup(const CZB_FileData &files, const DistanceSetup &setup);

    void accept() override;

private:
    void refresh();

    bool inches_;
    // Each field's text as it was filled and the distance it stood for, so that a distance shown
    // in inches and left alone keeps its centimetres exactly.
    std::array<QString, CHANNEL_COUNT> filledTexts_{};
    SpeakerDistances filled_{};
    std::array<QLineEdit *, CHANNEL_COUNT> distances_{};
    std::array<std::array<QLabel *, COLUMN_COUNT>, CHANNEL_COUNT> cells_{};
    QLineEdit *temperature_ = nullptr;
    QLabel *speed_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *apply_ = nullptr;
    DistanceDelays result_;
};
