// The application object: options, the main window's start-up and the event loop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <filesystem>
#include <optional>

class CMVT330App {
public:
    // Reads the command line as the program got it, argv's bytes (Qt's own options such as
    // -platform pass through), before any window system is opened. Answers --help and --version
    // and refuses an option it does not know on the console: returns the exit code then, nothing
    // to go on. A file name keeps its bytes, valid text or not.
    std::optional<int> ParseCommandLine(const QList<QByteArray> &arguments);
    // The file --open names, as the file system names it.
    const std::optional<std::filesystem::path> &FileToOpen() const { return open_; }

    // Runs the console with the options read; returns the process's exit code. A second copy
    // of the program returns 0 after telling the user.
    int InitInstance();

private:
    bool simulator_ = false;
    std::optional<QString> answer_, bridge_;
    std::optional<std::filesystem::path> open_;
};

// Where Qt keeps its translations (on Debian /usr/share/qt6/translations, qt6-translations-l10n).
QString QtTranslationsFolder();
// Qt's own texts (the file dialogs' "Look in", "File name", their buttons and menus) in the
// language of the text table's index (0..2): Qt's translation for Simplified or Traditional
// Chinese from `folder`, Qt's own English for English. A language whose file is missing or
// unreadable leaves Qt's texts in English without a word: the console itself is unaffected.
// Returns whether Qt's texts are now in the language asked for.
bool UseQtTranslations(int language, const QString &folder = QtTranslationsFolder());
