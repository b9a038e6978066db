// The Save page: lists the preset files of the working and the store directory, and hands
// saves and uploads to the link thread, which talks to the device and shows their messages.
#include "presets/CWin_Save.h"

#include "link/LinkState.h"
#include "link/LinkThread.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "presets/SceneList.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Rows of the text table.
enum : int {
    kLocalModeName = 15,
    kSaveModeLocal = 16,
    kDeleteInLocal = 17,
    kUpdateToEquip = 18,
    kFindPcMode = 19,
    kNoFiles = 40,
    kFileExists = 44,
    kDeleteFailed = 45,
    kNoDevice = 47,
    kWarning = 48,
};

const QString kExtension = QStringLiteral(".vxb");

std::filesystem::path toPath(const QString &name)
{
    return std::filesystem::path(name.toStdU16String());
}

// The names of the "*.vxb" files in the directory, sorted; none when it is not a directory.
QStringList presetFilesIn(const std::filesystem::path &directory)
{
    std::vector<QString> names;
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return {};
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->path().extension() == ".vxb" && it->is_regular_file(typeError))
            names.push_back(QString::fromStdU16String(it->path().stem().u16string()) + kExtension);
    }
    std::sort(names.begin(), names.end());
    return QStringList(names.begin(), names.end());
}

// The file-open dialog's filter in the language.
QString findFilter(int language)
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

CWin_Save::CWin_Save(QWidget *parent, DeviceLink *link) : MessageWindow(parent), link_(link)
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
    Retranslate();
}

void CWin_Save::Retranslate()
{
    nameLabel_->setText(UiText(kLocalModeName));
    saveButton_->setText(UiText(kSaveModeLocal));
    deleteButton_->setText(UiText(kDeleteInLocal));
    updateButton_->setText(UiText(kUpdateToEquip));
    findButton_->setText(UiText(kFindPcMode));
}

void CWin_Save::Refresh()
{
    list_->clear();
    nameEdit_->clear();
    std::error_code error;
    list_->addItems(presetFilesIn(std::filesystem::current_path(error)));
    list_->addItems(presetFilesIn(CZB_FileData().GetStoreDirectory()));
    if (list_->count() > 0)
        list_->setCurrentRow(0);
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

void CWin_Save::onSave()
{
    if (!TheLinkState().linkUp.load()) {
        message(UiText(kNoDevice));
        return;
    }
    QString name = nameEdit_->text();
    if (name.isEmpty()) {
        message(UiText(kNoFiles));
        return;
    }
    if (!name.contains(kExtension))
        name += kExtension;
    Refresh();
    if (CZB_FileData().ModeFileExists(toPath(name))) {
        if (message(name + UiText(kFileExists), UiText(kWarning), MB_OKCANCEL) != IDOK)
            return;
    } else {
        list_->addItem(name);
    }
    filePath_ = name;
    if (link_)
        link_->RequestSaveToFile(toPath(name));
}

void CWin_Save::onDelete()
{
    const QString name = nameEdit_->text();
    if (name.isEmpty()) {
        message(UiText(kDeleteFailed));
        return;
    }
    CZB_FileData().RemoveModeFile(toPath(name));
    Refresh();
}

void CWin_Save::onUpdate()
{
    const QString name = nameEdit_->text();
    if (name.isEmpty()) {
        message(UiText(kNoFiles));
        return;
    }
    filePath_ = name;
    if (link_)
        link_->RequestLoadScene(toPath(name), SceneRegisters());
}

void CWin_Save::onFind()
{
    FileDialogRequest request;
    request.filter = findFilter(CurrentLanguage());
    request.defaultExtension = kExtension;
    request.languageId = CurrentLanguageIdentifier();
    request.owner = this;
    const std::optional<QString> chosen = GetOpenFileName(request);
    if (!chosen)
        return;
    QString path = *chosen;
    if (path.isEmpty()) {
        message(UiText(kNoFiles));
        return;
    }
    if (!path.contains(kExtension))
        path += kExtension;
    list_->addItem(path);
}
