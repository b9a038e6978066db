// The About box: program name, version and a short description.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget *parent = nullptr);
};
