// The Save page: lists the preset files of the working and the store directory, and hands
// saves and uploads to the link thread, which talks to the device and shows their messages.
#include "presets/CWin_Save.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "presets/SystemRequests.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

const QString kExtension = QStringLiteral(".vxb");

// File names as the system decodes and encodes them. A name in another code page (from an
// unpacked archive or a FAT stick) is not valid in the system's encoding: it decodes with
// replacement characters and does not encode back, so a listed file keeps its real name beside
// the text that is shown.
QString shownName(const fs::path &path)
{
#if defined(_WIN32)
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

fs::path pathFromName(const QString &name)
{
#if defined(_WIN32)
    return fs::path(name.toStdWString());
#else
    return fs::path(QFile::encodeName(name).toStdString());
#endif
}

// A name that contains ".vxb", in any case, is a preset file's name; others get the extension.
bool hasPresetExtension(const QString &name)
{
    return name.contains(kExtension, Qt::CaseInsensitive);
}

// Saving and deleting work on a file name alone, inside the working or the store directory: no
// separator of either kind, no drive, and not a name that leaves a folder.
bool isPlainFileName(const QString &name)
{
    if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        return false;
    return !pathFromName(name).has_root_name();
}

struct PresetEntry {
    QString shown;
    fs::path name;
};

// The preset files of the directory ("*.vxb" in any case), sorted by their shown names; none
// when it is not a directory.
std::vector<PresetEntry> presetFilesIn(const fs::path &directory)
{
    std::vector<PresetEntry> entries;
    std::error_code error;
    if (!fs::is_directory(directory, error))
        return {};
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        std::error_code typeError;
        if (shownName(name.extension()).compare(kExtension, Qt::CaseInsensitive) == 0 && it->is_regular_file(typeError))
            entries.push_back({shownName(name), name});
    }
    std::sort(entries.begin(), entries.end(), [](const PresetEntry &a, const PresetEntry &b) {
        return a.shown != b.shown ? a.shown < b.shown : a.name < b.name;
    });
    return entries;
}

const char *kPageStyle = R"(
CWin_Save { background: #1b1f24; }
QLabel { color: #e6eaee; font-size: 13px; }
QLineEdit, QListWidget {
    background: #121417; color: #e6eaee; border: 1px solid #3a424c; border-radius: 3px;
    selection-background-color: #2c8cd6; selection-color: #ffffff; font-size: 13px;
}
QLineEdit { padding: 3px 5px; }
QLineEdit:focus, QListWidget:focus { border-color: #2c8cd6; }
QListWidget::item { padding: 3px 4px; }
QPushButton {
    background: #2a3038; color: #e6eaee; border: 1px solid #3a424c; border-radius: 4px;
    padding: 6px 10px; font-size: 13px; min-height: 20px;
}
QPushButton:hover { background: #333b45; border-color: #2c8cd6; }
QPushButton:pressed { background: #2c8cd6; color: #ffffff; }
)";

} // namespace

QString PresetFileFilter(int language)
{
    switch (language) {
    case LANG_SIMPLIFIED:
        return QStringLiteral("默认文件(*.vxb)|*.vxb|所有文件 (*.*)|*.*||");
    case LANG_TRADITIONAL:
        return QStringLiteral("默認文件(*.vxb)|*.vxb|所有文件 (*.*)|*.*||");
    default:
        return QStringLiteral("The default file(*.vxb)|*.vxb|All the files (*.*)|*.*||");
    }
}

CWin_Save::CWin_Save(QWidget *parent, SystemRequests *requests) : MessageWindow(parent), requests_(requests)
{
    setObjectName(QStringLiteral("CWin_Save"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kPageStyle));

    nameLabel_ = new QLabel(this);
    nameEdit_ = new QLineEdit(this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    saveButton_ = new QPushButton(this);
    deleteButton_ = new QPushButton(this);
    updateButton_ = new QPushButton(this);
    findButton_ = new QPushButton(this);
    nameLabel_->setObjectName(QString::number(IDC_NAME_LABEL));
    list_->setObjectName(QString::number(IDC_FILE_LIST));
    nameEdit_->setObjectName(QString::number(IDC_FILE_LIST) + QStringLiteral("-edit"));

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    for (QPushButton *button : {saveButton_, deleteButton_, updateButton_, findButton_}) {
        // The page's default button does nothing: Enter in the name box must not press one.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumWidth(150);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(6);
    layout->addWidget(nameLabel_, 0, 0);
    layout->addWidget(nameEdit_, 1, 0);
    layout->addWidget(list_, 2, 0);
    layout->addLayout(buttons, 1, 1, 2, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);

    // A simple combo box: choosing an entry, also the one already selected, puts it into the
    // name box.
    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            nameEdit_->setText(text);
    });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { nameEdit_->setText(item->text()); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { onSave(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(updateButton_, &QPushButton::clicked, this, [this] { onUpdate(); });
    connect(findButton_, &QPushButton::clicked, this, [this] { onFind(); });

    Refresh();
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    Retranslate();
}

void CWin_Save::Retranslate()
{
    nameLabel_->setText(UiText(TXT_LOCAL_MODE_NAME));
    saveButton_->setText(UiText(TXT_SAVE_MODE_LOCAL));
    deleteButton_->setText(UiText(TXT_DELETE_IN_LOCAL));
    updateButton_->setText(UiText(TXT_UPDATE_TO_EQUIP));
    // An upload would replace the tuning of a preset file open for editing.
    const bool editingFile = requests_ && requests_->EditingFile();
    updateButton_->setEnabled(!editingFile);
    updateButton_->setToolTip(editingFile ? UiText(TXT_NOT_WITH_FILE) : QString());
    findButton_->setText(UiText(TXT_FIND_PC_MODE));
}

void CWin_Save::Refresh()
{
    const QListWidgetItem *current = list_->currentItem();
    const bool keep = current && current->text() == nameEdit_->text();
    const QString keptText = keep ? current->text() : QString();
    const fs::path keptPath = keep ? current->data(Qt::UserRole).value<fs::path>() : fs::path();

    // Rebuilding the list changes its current entry; that must not reach the name box.
    const QSignalBlocker blocker(list_);
    list_->clear();
    std::error_code error;
    for (const fs::path &directory : {fs::current_path(error), CZB_FileData().GetStoreDirectory()})
        for (const PresetEntry &entry : presetFilesIn(directory))
            addEntry(entry.shown, entry.name);
    if (!keep)
        return;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem *item = list_->item(i);
        if (item->text() == keptText && item->data(Qt::UserRole).value<fs::path>() == keptPath) {
            list_->setCurrentItem(item);
            break;
        }
    }
}

void CWin_Save::addEntry(const QString &shown, const fs::path &path)
{
    auto *item = new QListWidgetItem(shown, list_);
    item->setData(Qt::UserRole, QVariant::fromValue(path));
}

fs::path CWin_Save::pathOf(const QString &name) const
{
    // The entry the name box was taken from, while the box still shows it; else the typed name.
    if (const QListWidgetItem *item = list_->currentItem(); item && item->text() == name)
        return item->data(Qt::UserRole).value<fs::path>();
    return pathFromName(name);
}

QStringList CWin_Save::Entries() const
{
    QStringList entries;
    for (int i = 0; i < list_->count(); ++i)
        entries << list_->item(i)->text();
    return entries;
}

QPushButton *CWin_Save::Button(int id) const
{
    switch (id) {
    case IDC_SAVE_LOCAL:
        return saveButton_;
    case IDC_DELETE_LOCAL:
        return deleteButton_;
    case IDC_UPDATE_EQUIP:
        return updateButton_;
    case IDC_FIND_PC_MODE:
        return findButton_;
    default:
        return nullptr;
    }
}

int CWin_Save::message(const QString &text, const QString &caption, unsigned type)
{
    return ShowMessageOwned(caption, text, this, type);
}

std::optional<QString> CWin_Save::presetName(int emptyMessage)
{
    QString name = nameEdit_->text();
    if (name.isEmpty()) {
        message(UiText(emptyMessage));
        return std::nullopt;
    }
    if (!isPlainFileName(name)) {
        message(UiText(TXT_NAME_HAS_FOLDER));
        return std::nullopt;
    }
    if (!hasPresetExtension(name))
        name += kExtension;
    return name;
}

void CWin_Save::onSave()
{
    if (!requests_ || !requests_->LinkUp()) {
        message(UiText(TXT_NO_DEVICE));
        return;
    }
    const std::optional<QString> name = presetName(TXT_NO_FILES);
    if (!name)
        return;
    const fs::path path = pathOf(*name);
    Refresh();
    if (CZB_FileData().ModeFileExists(path)) {
        if (message(*name + UiText(TXT_FILE_EXISTS), UiText(TXT_WARNING), MB_OKCANCEL) != IDOK)
            return;
    } else {
        addEntry(*name, path);
    }
    filePath_ = *name;
    requestPath_ = path;
    requests_->SaveToFile(path);
}

void CWin_Save::onDelete()
{
    // Only what a save could have written: a name without the extension means the preset file.
    const std::optional<QString> name = presetName(TXT_DELETE_FAILED);
    if (!name)
        return;
    const fs::path path = pathOf(*name);
    CZB_FileData files;
    if (files.ModeFileExists(path)) {
        if (message(*name + u'\n' + UiText(TXT_DELETE_QUESTION), UiText(TXT_WARNING), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
        if (files.RemoveModeFile(path)) {
            // The box held the file that is gone; the next entry does not take its place.
            nameEdit_->clear();
            Refresh();
            return;
        }
    }
    message(UiText(TXT_DELETE_FAILED));
    Refresh();
}

void CWin_Save::onUpdate()
{
    const QString name = nameEdit_->text();
    if (name.isEmpty()) {
        message(UiText(TXT_NO_FILES));
        return;
    }
    filePath_ = name;
    requestPath_ = pathOf(name);
    if (requests_)
        requests_->UploadFile(requestPath_);
}

void CWin_Save::onFind()
{
    FileDialogRequest request;
    request.filter = PresetFileFilter(CurrentLanguage());
    request.defaultExtension = kExtension;
    request.languageId = CurrentLanguageIdentifier();
    request.owner = this;
    const std::optional<QString> chosen = GetOpenFileName(request);
    if (!chosen)
        return;
    QString path = *chosen;
    if (path.isEmpty()) {
        message(UiText(TXT_NO_FILES));
        return;
    }
    if (!hasPresetExtension(path))
        path += kExtension;
    addEntry(path, pathFromName(path));
}
