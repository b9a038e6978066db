// The Save page of the System dialog: the preset files on the PC ("*.vxb" in the working and
// the store directory), saving the device to a file, deleting a file, uploading a file into the
// device and finding a file elsewhere.
#pragma once

#include "platform/WindowMessages.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

class SystemRequests;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The file-open dialog's filter of preset files in the language (0..2).
QString PresetFileFilter(int language);

class CWin_Save : public MessageWindow {
public:
    // link may be null: nothing is requested then.
    CWin_Save(QWidget *parent, SystemRequests *requests);
    // Texts in the current language.
    void Retranslate();
    // Lists the files again. The name box keeps its text, and the entry it was taken from stays
    // chosen; no entry moves into the box.
    void Refresh();

    // Control numbers of the page.
    enum : int {
        IDC_NAME_LABEL = 1032,
        IDC_FILE_LIST = 1147,
        IDC_SAVE_LOCAL = 1070,
        IDC_DELETE_LOCAL = 1071,
        IDC_UPDATE_EQUIP = 1072,
        IDC_FIND_PC_MODE = 1073,
    };
    // Read access for tests and the dialog around the page.
    QStringList Entries() const;
    QLineEdit *NameEdit() const { return nameEdit_; }
    QPushButton *Button(int id) const;
    QLabel *NameLabel() const { return nameLabel_; }
    // The name or path the last request was raised with, as the name box showed it.
    const QString &FilePath() const { return filePath_; }
    // The file that request was handed: for a listed file its name as its folder holds it.
    const std::filesystem::path &RequestPath() const { return requestPath_; }

private:
    void onSave();
    void onDelete();
    void onUpdate();
    void onFind();
    int message(const QString &text, const QString &caption = QString(), unsigned type = 0);
    // The name box as the name of a preset file in the working or the store directory, the
    // extension added when it has none; nothing, after the message, when the box is empty (the
    // row given) or holds a path.
    std::optional<QString> presetName(int emptyMessage);
    void addEntry(const QString &shown, const std::filesystem::path &path);
    // The file a name of the name box means.
    std::filesystem::path pathOf(const QString &name) const;

    SystemRequests *requests_;
    QLabel *nameLabel_ = nullptr;
    QLineEdit *nameEdit_ = nullptr;
    QListWidget *list_ = nullptr;
    QPushButton *saveButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QPushButton *updateButton_ = nullptr;
    QPushButton *findButton_ = nullptr;
    QString filePath_;
    std::filesystem::path requestPath_;
};
