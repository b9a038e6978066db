// The System dialog: a modal dialog with two tabs, "Model/Language" (the Mode page) and
// "Save/UpLoad" (the Save page); it always opens on the Mode page and relabels its tabs at once
// when the language changes.
#pragma once

#include <QDialog>

class CWin_Mode;
class CWin_Save;
class SystemRequests;
class QTabWidget;

class CSystem : public QDialog {
public:
    // The pages' requests go to `requests`, which outlives the dialog; null: they raise none.
    CSystem(QWidget *parent, SystemRequests *requests);

    CWin_Mode *ModePage() const { return mode_; }
    CWin_Save *SavePage() const { return save_; }
    QTabWidget *Tabs() const { return tabs_; }
    // The title, the tab captions and both pages' texts in the current language.
    void Retranslate();

protected:
    // Each opening of the dialog, also of one that was closed and is shown again, starts on the
    // Mode page, which asks the device for the selected mode's name.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTabWidget *tabs_ = nullptr;
    CWin_Mode *mode_ = nullptr;
    CWin_Save *save_ = nullptr;
    bool closed_ = false; // hidden by a close, not by the window system (minimised)
};
