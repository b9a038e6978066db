// The list of what differs between the compared tunings A and B.
#include "app/DifferencesWindow.h"

#include "platform/UiText.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Room for about a dozen lines; more scroll.
constexpr int WIDTH = 640, HEIGHT = 360;
} // namespace

DifferencesWindow::DifferencesWindow(QWidget *parent) : QDialog(parent)
{
    list_ = new QListWidget(this);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    close_ = new QPushButton(this);
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    auto *column = new QVBoxLayout(this);
    column->addWidget(list_, 1);
    column->addWidget(close_, 0, Qt::AlignRight);
    resize(WIDTH, HEIGHT);
}

void DifferencesWindow::Show(const QStringList &lines)
{
    setWindowTitle(UiText(TXT_COMPARE_TUNINGS));
    close_->setText(UiText(TXT_CLOSE));
    list_->clear();
    list_->addItems(lines);
}
