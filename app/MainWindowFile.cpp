// The main window with a preset file open for editing without a processor: opening (--open and
// "Open file..." in the title strip's menu), saving (Ctrl+S and "Save file"), the title with the
// file's name and a mark while it has unsaved edits, and the question about them.
#include "app/CMVT330Dlg.h"

#include "app/MainLinkHost.h"
#include "app/OfflineFile.h"
#include "controls/CGDI_Button.h"
#include "controls/Cvox_CStatic.h"
#include "link/DeviceLink.h"
#include "link/LinkState.h"
#include "link/RegisterImage.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/UiText.h"
#include "presets/CWin_Save.h"
#include "presets/Language.h"
#include "sim/SimulatedHidBackend.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {

// The file system's name of a path the user chose or typed.
std::filesystem::path localPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

bool CMVT330Dlg::OpenFile(const QString &path)
{
    return OpenFile(localPath(path));
}

void CMVT330Dlg::OpenOnStart(const QString &path)
{
    fileOnStart_ = localPath(path);
}

bool CMVT330Dlg::OpenFile(const std::filesystem::path &path)
{
    const auto refuse = [this](LinkNotice notice) {
        const NoticeWords words = WordNotice(notice, {});
        ShowMessage(words.text, words.caption.isEmpty() ? windowTitle() : words.caption);
        return false;
    };
    auto file = std::make_unique<OfflineFile>();
    // The path keeps its bytes: a name that is not valid text opens that very file or none.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    switch (file->Open(error ? path : absolute, PROCESSOR_MODEL)) {
    case OfflineFile::Opened::Ok:
        break;
    case OfflineFile::Opened::NotRead:
        return refuse(LinkNotice::FileNotRead);
    case OfflineFile::Opened::OtherVersion:
        return refuse(LinkNotice::FileOfAnotherVersion);
    case OfflineFile::Opened::Locked:
        return refuse(LinkNotice::FileLocked);
    case OfflineFile::Opened::OtherModel:
        return refuse(LinkNotice::FileOfAnotherModel);
    }
    if (!settleFileEdits())
        return false;

    auto processor = std::make_shared<SimulatedProcessor>();
    file->LoadInto(*processor);
    if (!file_)
        linkTitle_ = windowTitle();
    file_ = std::move(file);
    fileEdited_ = false;
    // The values reach the pages with the link's first read; the modes and link groups, which
    // no register holds, follow from them now.
    showFileModes(file_->Values());
    showFileTitle();
    showModeCommands();
    // The link starts again on the processor loaded from the file: its first full read brings
    // the file into every page, and the values that arrive clear the history.
    if (link_) {
        CancelLinkMessages();
        link_->StopLink(std::chrono::milliseconds(2000));
        link_.reset();
    }
    TheLinkState().linkPaused = 0;
    backend_ = std::make_unique<SimulatedHidBackend>(std::move(processor));
    // A link thread that had to be let go still shares the link state: the start waits for it,
    // and says so when it does not end.
    if (progress_)
        startLink();
    return true;
}

bool CMVT330Dlg::SaveFile()
{
    if (!file_)
        return false;
    const int result = file_->Save(Registers());
    if (result == MODE_FILE_READ_ONLY)
        return askToSaveElsewhere(FilePath()) && SaveFileAs();
    return fileSaved(result);
}

bool CMVT330Dlg::SaveFileAs()
{
    if (!file_)
        return false;
    FileDialogRequest request;
    request.caption = UiText(TXT_SAVE_FILE_AS_TITLE);
    request.directory = QFileInfo(FilePath()).absolutePath();
    request.filter = PresetFileFilter(CurrentLanguage());
    request.defaultExtension = QStringLiteral(".vxb");
    request.languageId = CurrentLanguageIdentifier();
    request.owner = this;
    for (;;) {
        const std::optional<SaveFileChoice> chosen = GetSaveFileName(request);
        if (!chosen || chosen->path.isEmpty())
            return false;
        const int result = file_->SaveAs(Registers(), localPath(QFileInfo(chosen->path).absoluteFilePath()));
        if (result != MODE_FILE_READ_ONLY)
            return fileSaved(result);
        if (!askToSaveElsewhere(chosen->path))
            return false;
    }
}

bool CMVT330Dlg::askToSaveElsewhere(const QString &readOnlyPath)
{
    const QByteArray name = QFileInfo(readOnlyPath).fileName().toUtf8();
    return ShowMessage(QString::asprintf(Text(TXT_FILE_READ_ONLY), name.constData()), UiText(TXT_TIP),
                       MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool CMVT330Dlg::fileSaved(int result)
{
    if (result != MODE_FILE_OK) {
        ShowMessage(UiText(TXT_SAVE_FAILED), windowTitle());
        return false;
    }
    fileEdited_ = false;
    showFileTitle();
    return true;
}

QString CMVT330Dlg::FilePath() const
{
    return file_ ? QFile::decodeName(QByteArray::fromStdString(file_->Path().string())) : QString();
}

void CMVT330Dlg::FillTitleMenu(QMenu &menu)
{
    // With a processor connected the menu stays as it always was.
    if (file_ || connectionState_ != LinkConnection::Connected)
        menu.addAction(UiText(TXT_OPEN_FILE_MENU), this, &CMVT330Dlg::chooseFile);
    if (file_) {
        QAction *save = menu.addAction(UiText(TXT_SAVE_FILE_MENU), this, &CMVT330Dlg::SaveFile);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        save->setShortcutVisibleInContextMenu(true);
        menu.addAction(UiText(TXT_SAVE_FILE_AS_MENU), this, &CMVT330Dlg::SaveFileAs);
    }
    if (!menu.isEmpty())
        menu.addSeparator();
    addTuningEntries(menu);
    menu.addSeparator();
    menu.addAction(UiText(TXT_ABOUT_MENU), this, &CMVT330Dlg::showAbout);
}

void CMVT330Dlg::chooseFile()
{
    FileDialogRequest request;
    if (file_)
        request.directory = QFileInfo(FilePath()).absolutePath();
    request.filter = PresetFileFilter(CurrentLanguage());
    request.defaultExtension = QStringLiteral(".vxb");
    request.languageId = CurrentLanguageIdentifier();
    request.owner = this;
    const std::optional<QString> chosen = GetOpenFileName(request);
    if (!chosen)
        return;
    if (chosen->isEmpty()) {
        ShowMessage(UiText(TXT_NO_FILES), windowTitle());
        return;
    }
    OpenFile(*chosen);
}

// The road tells of every value it stores; the file compares its settings with the image, so an
// undo back to the saved values clears the mark again.
void CMVT330Dlg::fileEditsChanged()
{
    if (!file_)
        return;
    const bool edited = file_->Edited(Registers());
    if (edited == fileEdited_)
        return;
    fileEdited_ = edited;
    showFileTitle();
}

void CMVT330Dlg::showFileTitle()
{
    if (!file_)
        return;
    QString title = QFileInfo(FilePath()).fileName();
    if (fileEdited_)
        title += u'*';
    setWindowTitle(title + QStringLiteral(" - ") + linkTitle_);
    if (titleLabel_)
        titleLabel_->SetText(windowTitle());
}

void CMVT330Dlg::changeEvent(QEvent *event)
{
    MessageWindow::changeEvent(event);
    // The link names the window as it connects; an open file's name stays in front.
    if (event->type() != QEvent::WindowTitleChange || !file_)
        return;
    const QString title = windowTitle();
    if (!title.endsWith(QStringLiteral(" - ") + linkTitle_)) {
        linkTitle_ = title;
        showFileTitle();
    }
}

bool CMVT330Dlg::settleFileEdits()
{
    fileEditsChanged();
    if (!file_ || !fileEdited_)
        return true;
    const QByteArray name = QFileInfo(FilePath()).fileName().toUtf8();
    switch (ShowMessage(QString::asprintf(Text(TXT_UNSAVED_EDITS), name.constData()), UiText(TXT_TIP),
                        MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveFile();
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CMVT330Dlg::showModeCommands()
{
    if (!delay_)
        return;
    const bool allowed = modeCommandsAllowed();
    for (int index : {BUTTON_SAVE, BUTTON_CALL}) {
        buttons_[size_t(index)]->SetButtonEnabled(allowed ? 1 : 0);
        buttons_[size_t(index)]->setToolTip(allowed ? QString() : UiText(TXT_NOT_WITH_FILE));
    }
}
