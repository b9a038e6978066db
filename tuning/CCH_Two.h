// The reference-channel dialog of a pairing: which channel a link group that was just switched
// on takes its settings from.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QRadioButton;

class CCH_Two : public QDialog {
public:
    // group: 0 Front, 1 Rear, 2 All, 3 Bass. Only that group's channels can be chosen, and its
    // first channel is chosen already.
    CCH_Two(QWidget *parent, int group);

    int Group() const { return group_; }
    // The chosen reference channel, 1..6.
    int Choice() const { return choice_; }
    void SetChoice(int channel);
    // The row of channel 1..6 in the current language: its number and the name its strip shows.
    static QString ChoiceText(int channel);
    // Whether channel 1..6 can be chosen for this group.
    bool IsChoiceEnabled(int channel) const;

    // Runs the dialog modally: the chosen channel 1..6 on "OK", 0 on "exit" or when it is
    // closed. While a hook is set, the hook answers instead and no window is shown (tests).
    static int Ask(QWidget *parent, int group);
    using Hook = std::function<int(CCH_Two &dialog)>;
    static void SetHook(Hook hook);

private:
    int group_;
    int choice_ = 0;
    std::array<QRadioButton *, 6> radios_{};
};
