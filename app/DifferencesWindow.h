// The list of what differs between the compared tunings A and B: one line per difference, in
// the program's language, in a list that scrolls so that every line can be reached.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class DifferencesWindow : public QDialog {
public:
    explicit DifferencesWindow(QWidget *parent);

    // The title and the button in the current language, and the lines.
    void Show(const QStringList &lines);
    QListWidget *List() const { return list_; }

private:
    QListWidget *list_ = nullptr;
    QPushButton *close_ = nullptr;
};
