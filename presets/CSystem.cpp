// The System dialog: the tab control with the Mode and the Save page.
#include "presets/CSystem.h"

#include "platform/UiText.h"
#include "presets/CWin_Mode.h"
#include "presets/CWin_Save.h"

#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

CSystem::CSystem(QWidget *parent, SystemRequests *requests) : QDialog(parent)
{
    setModal(true);

    tabs_ = new QTabWidget(this);
    mode_ = new CWin_Mode(tabs_, requests);
    save_ = new CWin_Save(tabs_, requests);
    tabs_->addTab(mode_, QString());
    tabs_->addTab(save_, QString());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 3, 2);
    layout->addWidget(tabs_);

    // The template's default button: hidden, no action of its own, but it keeps Return in the
    // name edit from closing the dialog.
    auto *defaultButton = new QPushButton(this);
    defaultButton->setDefault(true);
    defaultButton->hide();

    resize(560, 420);
    Retranslate();
    tabs_->setCurrentIndex(0);
    mode_->Enter();
}

void CSystem::showEvent(QShowEvent *event)
{
    // The constructor opened the pages for the first showing.
    if (closed_ && !event->spontaneous()) {
        closed_ = false;
        tabs_->setCurrentIndex(0);
        mode_->Enter();
        save_->Refresh();
    }
    QDialog::showEvent(event);
}

void CSystem::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        closed_ = true;
        mode_->Leave();
    }
    QDialog::hideEvent(event);
}

void CSystem::Retranslate()
{
    setWindowTitle(UiText(TXT_SYSTEM_TITLE));
    tabs_->setTabText(0, UiText(TXT_MODEL_LANGUAGE));
    tabs_->setTabText(1, UiText(TXT_SAVE_UPLOAD));
    mode_->Retranslate();
    save_->Retranslate();
}
