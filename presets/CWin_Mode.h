// The Mode page of the System dialog: the device's modes with their names (select, recall,
// store), the program's language, the hidden input list and the noise gate.
#pragma once

#include "platform/WindowMessages.h"

#include <array>
#include <cstdint>
#include <string>

class SystemRequests;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

// The page's registers (input source, noise gate, current mode, mode command) and the
// noise-gate steps come from the register layout and the value tables.

class CWin_Mode : public MessageWindow {
public:
    // link may be null: nothing is requested then.
    CWin_Mode(QWidget *parent, SystemRequests *requests);
    ~CWin_Mode() override;
    // Texts in the current language.
    void Retranslate();
    // Called when the page is shown: the list opens on the device's current mode (register
    // 1504), shows the name the device last sent for it and asks for it again.
    void Enter();
    // Called when the page closes: the name poll stops until the next Enter.
    void Leave();
    // The work of the 500 ms timer: shows the selected mode's name when it arrived, unless the
    // name edit has the keyboard focus. Names of other modes (the link reads all sixteen after a
    // store) never reach the name edit.
    void PollModeName();

    // Controls, for tests and the System dialog.
    QComboBox *ModeList() const { return modeList_; }
    QLineEdit *NameEdit() const { return nameEdit_; }
    QPushButton *CallButton() const { return callButton_; }
    QPushButton *SaveButton() const { return saveButton_; }
    QComboBox *LanguageList() const { return languageList_; }
    QComboBox *InputList() const { return inputList_; }
    QSpinBox *NoiseGate() const { return noiseGate_; }
    QGroupBox *ModeGroup() const { return modeGroup_; }
    QGroupBox *NoiseGateGroup() const { return gateGroup_; }
    QTimer *NameTimer() const { return timer_; }

private:
    // The input source the device holds (1 high-level, 2 low-level), 0 without requests.
    int deviceInputSource() const;
    // The mode the list shows, 1..8.
    int selectedMode() const;
    // Shows a mode's name: its first 20 units, without trailing spaces and control codes.
    void showName(std::u16string name);
    void selectMode(int index);
    void recallMode();
    void storeMode();
    void changeLanguage(int index);
    void changeInput(int index);
    void fillInputList();

    SystemRequests *requests_;
    QGroupBox *modeGroup_ = nullptr;
    QLabel *modeNumberLabel_ = nullptr;
    QComboBox *modeList_ = nullptr;
    QLabel *modeNameLabel_ = nullptr;
    QLineEdit *nameEdit_ = nullptr;
    QPushButton *callButton_ = nullptr;
    QPushButton *saveButton_ = nullptr;
    QGroupBox *languageGroup_ = nullptr;
    QComboBox *languageList_ = nullptr;
    QGroupBox *gateGroup_ = nullptr;
    QSpinBox *noiseGate_ = nullptr;
    QComboBox *inputList_ = nullptr;
    QPushButton *cloudButton_ = nullptr;
    QTimer *timer_ = nullptr;
};
