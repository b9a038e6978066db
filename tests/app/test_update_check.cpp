// The main window's update check: off without a configured server or without the key the program
// was built with; with both, the question is asked through the main window in the program's
// language.
#include "HangGuard.h"
#include "ConsoleTestFixture.h"
#include "UpdateTestServer.h"
#include "app/CJinDuTiao.h"
#include "app/CMVT330Dlg.h"
#include "presets/IniFile.h"
#include "presets/Language.h"
#include "presets/TextTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

class UpdateCheckTest : public ConsoleTestFixture {
protected:
    static bool waitFor(const std::function<bool()> &condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < kHangGuard.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    // Starts the window with the update check on the port, its cycle shortened, and the key as if
    // the program had been built with it.
    static bool start(CMVT330Dlg &dialog, uint16_t port, const std::optional<UpdatePublicKey> &builtInKey)
    {
        dialog.SetUpdatePort(port);
        dialog.SetUpdatePublicKey(builtInKey);
        UpdateTiming quick;
        quick.cycle = 10;
        dialog.SetUpdateTiming(quick);
        return dialog.OnInitDialog();
    }
    std::filesystem::path settingsFile() const { return work_.filePath(QStringLiteral("Language.ini")).toStdString(); }

    UpdateTestServer server;
};

} // namespace

TEST_F(UpdateCheckTest, NoServerOrNoBuiltInKeyMeansNoCheck)
{
    UpdatePublicKey key{};
    key.fill(0x77);
    {
        CMVT330Dlg dialog; // a key, but no server named
        ASSERT_TRUE(start(dialog, server.Port(), key));
        EXPECT_EQ(dialog.UpdateCheck(), nullptr);
    }
    // A server, and a key in the settings file: a program built without a key still never asks.
    ASSERT_TRUE(WriteProfileString(settingsFile(), "Update", "Host", "127.0.0.1"));
    ASSERT_TRUE(WriteProfileString(settingsFile(), "Update", "PublicKey", PublicKeyHex(key)));
    CMVT330Dlg dialog;
    ASSERT_TRUE(start(dialog, server.Port(), std::nullopt));
    EXPECT_EQ(dialog.UpdateCheck(), nullptr);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(server.Contacts(), 0);
}

TEST_F(UpdateCheckTest, QuestionComesThroughTheMainWindowInItsLanguage)
{
    ASSERT_TRUE(WriteProfileString(settingsFile(), "CP950", "Language", "1"));
    ASSERT_TRUE(WriteProfileString(settingsFile(), "Update", "Host", "127.0.0.1"));
    ASSERT_TRUE(WriteProfileString(settingsFile(), "Update", "FrameMark", "Qz"));
    UpdateTestServer markedServer({'Q', 'z'});
    markedServer.SetAnswer(UpdateTestServer::Answer::Update, {1});
    answer = IDCANCEL;

    CMVT330Dlg dialog;
    UpdatePublicKey key{};
    key.fill(0x77);
    ASSERT_TRUE(start(dialog, markedServer.Port(), key));
    ASSERT_NE(dialog.UpdateCheck(), nullptr);
    ASSERT_TRUE(waitFor([&] { return dialog.UpdateCheck()->End() != UpdateEnd::Running; }));
    EXPECT_EQ(dialog.UpdateCheck()->End(), UpdateEnd::Declined);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(Text(TXT_UPDATE_QUESTION, LANG_TRADITIONAL)));
    EXPECT_EQ(boxes[0].caption, QString::fromUtf8(Text(TXT_TIP, LANG_TRADITIONAL)));
    EXPECT_EQ(boxes[0].type, unsigned(MB_OKCANCEL));
    EXPECT_EQ(boxes[0].languageId, 1028);
    EXPECT_EQ(boxes[0].owner, &dialog);
    EXPECT_TRUE(markedServer.DownloadRequests().empty());
    EXPECT_FALSE(dialog.Progress()->isVisible());
}
