// The main window: a borderless, skinned 1229 x 680 window that hosts every page of the console
// and is the one place where an edit becomes a register write.
#pragma once

#include "app/DifferencesWindow.h"
#include "link/LinkHost.h"
#include "platform/CMemDcClass.h"
#include "platform/WindowMessages.h"
#include "tuning/EditHistory.h"
#include "tuning/EditRoad.h"
#include "update/UpdateChecker.h"

#include <QIcon>
#include <QPointer>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CEQ_G_1;
class CGDI_Button;
class CJinDuTiao;
class CMy_Edit_0;
class CWinCH_n;
class CWinDelay;
class CWin_EQ;
class Cvox_CStatic;
class DeviceLink;
class HidBackend;
class OfflineFile;
class QMenu;
class SingleInstance;
class TuningPage;

// Messages the main window handles (the pages' messages are in tuning/TuningPage.h).
inline constexpr unsigned MSG_LINK = WM_USER + 1; // wParam 0: register lParam arrived;
                                                  // wParam 4: connection state lParam
inline constexpr unsigned MSG_MAIN_VOLUME_FADER = 0x1792;
inline constexpr unsigned MSG_MAIN_VOLUME_BOX = 0x179C;
inline constexpr unsigned MSG_FIRST_BUTTON = 0x0BD0; // + button index

// The buttons of the main window by index.
enum MainButton : int {
    BUTTON_MINIMISE = 0,
    BUTTON_MAXIMISE = 1,
    BUTTON_CLOSE = 2,
    BUTTON_CONNECTION = 3,
    BUTTON_OPTION = 4,
    BUTTON_SAVE = 8,
    BUTTON_CALL = 9,
    BUTTON_FIRST_MODE = 10, // .. 17: modes 1..8
    BUTTON_UNDO = 21,
    BUTTON_REDO = 22,
    BUTTON_TUNING_A = 23, // the two compared tunings
    BUTTON_TUNING_B = 24,
    BUTTON_A_TO_B = 25,
    BUTTON_B_TO_A = 26,
    BUTTON_COUNT = 27,
};

class CMVT330Dlg : public MessageWindow {
public:
    static constexpr int DESIGN_WIDTH = 1229;
    static constexpr int DESIGN_HEIGHT = 680;
    // The top strip that acts as a title bar, in design pixels.
    static constexpr int TITLE_STRIP_HEIGHT = 32;

    CMVT330Dlg();
    ~CMVT330Dlg() override;

    // Where the window opens on a screen whose work area is `available`: at the design size when
    // it fits, else scaled down with the design's proportions until it does; at the work area's
    // top-left corner either way, so that the title strip's buttons are always on the screen.
    static QRect OpeningGeometry(const QRect &available);

    // The device the link thread will talk to; without one the window never connects.
    void SetBackend(std::unique_ptr<HidBackend> backend);
    // Tests shorten the waits of the update check; the program keeps the defaults.
    void SetUpdateTiming(const UpdateTiming &timing) { updateTiming_ = timing; }
    void SetUpdatePort(uint16_t port) { updatePort_ = port; }
    // Tests give the update check their own publisher's key (nullopt: a build without one); the
    // program uses the key it was built with.
    void SetUpdatePublicKey(const std::optional<UpdatePublicKey> &key) { updateKey_ = key; }
    // The update check, while one runs: only with a server configured in the settings.
    UpdateChecker *UpdateCheck() const { return update_.get(); }

    // Start-up of the window. Returns false when another copy of the program already runs:
    // that copy has been asked to come forward and the user has been told; the caller ends
    // the process with exit code 0.
    bool OnInitDialog();

    // 0 until the end of start-up (and while a pairing stores every value), then 1: whether an
    // edit is marked for sending.
    int Initialised() const { return road_.Sending() ? 1 : 0; }
    // The road every edit of the window and its pages takes to the register image.
    EditRoad &Edits() { return road_; }
    const EditHistory &History() const { return history_; }
    // Undo and redo (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y): the step's values go back through the
    // edit road. False when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    // The caption of a step, in the current language: its action and the channels it touched
    // ("RST on CH1", "fit on CH1 and CH2"), or for a single edit its parameter ("band 5 gain on CH1").
    static QString StepCaption(const EditStep &step);

    // The two compared tunings: the scene registers of each. The tuning in use is the register
    // image itself; the other is kept here until it is switched to.
    int ActiveTuning() const { return activeTuning_; }
    // Switches to tuning 0 (A) or 1 (B): the registers that differ are written, as one step.
    void SwitchTuning(int tuning);
    // Copies tuning `from` over tuning `to` as one step, after asking when `to` differs; undo
    // puts back what `to` held, whether it is in use or not.
    void CopyTuning(int from, int to);
    // The scene values of a tuning (of the one in use: the image now).
    std::vector<int32_t> TuningValues(int tuning) const;
    // All registers of a preset file holding a tuning: the image, with the tuning's scene.
    std::vector<int32_t> TuningRegisters(int tuning) const;
    // Saves a tuning as a new preset file beside the others and says where; the path, or
    // nothing when it could not be written (the user is told).
    std::optional<std::filesystem::path> SaveTuning(int tuning);
    // What differs between A and B, one line each as the preset diff words it, in the program's
    // language: every line, or the line saying that they are the same.
    QString TuningDifferences() const;
    // The window "Differences between tunings A and B" shows them; null until first opened.
    DifferencesWindow *Differences() const { return differences_; }

    // A preset file edited without a processor: the link (re)starts on the simulated processor
    // loaded from the file. A file that cannot be read, is locked or is of another model is
    // refused with the link's messages and nothing changes; unsaved edits of the file open now
    // are asked about first. True when the file is open.
    // The path as the file system names it, byte for byte; a QString is a name the user chose
    // or typed.
    bool OpenFile(const std::filesystem::path &path);
    bool OpenFile(const QString &path);
    // The file to open at start-up instead of looking for a processor (--open).
    void OpenOnStart(const std::filesystem::path &path) { fileOnStart_ = path; }
    void OpenOnStart(const QString &path);
    // Writes the edits back into the open file (Ctrl+S); false, after a message, when the file
    // could not be written (it is then as it was). A read-only file is not written: the user is
    // told so and offered "Save file as...".
    bool SaveFile();
    // Writes the open file's settings, edited or not, into a file the user chooses, which is the
    // open file from then on. False when cancelled or not written (after a message).
    bool SaveFileAs();
    // The open file's full path (empty without one), and whether it has unsaved edits.
    QString FilePath() const;
    bool FileEdited() const { return fileEdited_; }
    // The title strip's menu: "Open file..." while no processor is connected or a file is open,
    // "Save file" with a file, and "About". The context menu shows it.
    void FillTitleMenu(QMenu &menu);

    // Called when a later copy of the program asks this one to come forward.
    void ComeForward();
    // The maximise button and a double click on the title strip: fills the screen's work area,
    // or gives back the size and place the window had before; with or without a window manager.
    void ToggleMaximised();
    bool Maximised() const;
    // The last connection state the link reported.
    LinkConnection ConnectionState() const { return connectionState_; }
    DeviceLink *Link() const { return link_.get(); }
    CJinDuTiao *Progress() const { return progress_; }
    // Horizontal, vertical and uniform factors of the current size against the design size.
    double ScaleX() const { return width() / double(DESIGN_WIDTH); }
    double ScaleY() const { return height() / double(DESIGN_HEIGHT); }
    double Scale() const { return std::min(ScaleX(), ScaleY()); }

    int SelectedChannel() const { return selectedChannel_; }
    // The mode button in the selected state, 1..8, or 0.
    int SelectedMode() const;

    // The window's parts, for the tests and the pages' owner.
    CGDI_Button *Button(int index) const { return buttons_[size_t(index)]; }
    CWinCH_n *Strip(int channel) const { return strips_[size_t(channel)]; }
    // Channel L's equaliser page, built now when it has not been yet.
    CWin_EQ *Equaliser(int channel) { return equaliser(channel); }
    // Whether the page is built: the selected channel's is built before the first paint, the
    // others one by one from the event loop after it.
    bool EqualiserBuilt(int channel) const { return equalisers_[size_t(channel)] != nullptr; }
    CWinDelay *Delay() const { return delay_; }
    CEQ_G_1 *VolumeFader() const { return volumeFader_; }
    CMy_Edit_0 *VolumeBox() const { return volumeBox_; }
    Cvox_CStatic *TitleLabel() const { return titleLabel_; }
    const CMemDcClass &SkinPicture() const { return skin_; }

protected:
    LRESULT onMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createControls();
    void layoutControls();
    // The skin picture stretched to the client at the window's device pixel ratio.
    void stretchSkin();
    // A design rectangle in pixels: positions by the horizontal and vertical factors, the width
    // by the horizontal one and the height by the uniform one.
    QRect designRect(double left, double top, double right, double bottom) const;
    // The pages built so far.
    std::vector<TuningPage *> pages() const;
    // Builds channel L's equaliser page when it is not there yet, with every value delivered for
    // it meanwhile; never reports an edit.
    CWin_EQ *equaliser(int channel);
    void placeEqualiser(int channel);
    // After the first paint: builds the next page not built yet, and asks for another turn.
    void buildNextEqualiser();
    // The first event-loop turn after the window's first paint.
    void firstPainted();
    bool inTitleStrip(const QPoint &pos) const;
    void showAbout();

    void startLink();
    // Ends the update check and the link thread.
    void stopLink();
    void startUpdateCheck();

    TuningPage *page(int window) const;
    void registerArrived(int reg);
    void showConnection(LinkConnection state);
    void showConnectionHint();
    void retranslate();
    void selectChannel(int channel);
    void parameterChanged(const ParameterEdit &edit);
    void pairingRequest(int group);
    void mainVolumeFromFader();
    void mainVolumeFromBox();
    void showMainVolume(double db);
    void writeMainVolume(double db);
    // Every page's parameters as its controls show them, into the image without sending.
    void storePageValues();
    void buttonPressed(int index);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void stepTaken(const std::vector<RegisterChange> &changes, bool gesture);
    // The end of a bracketed action: the road hands over what it changed in the registers; an
    // action that switched only a page's mode or a link group is handed to stepTaken here.
    void endAction();
    // The pages' modes and the link groups now, and channel L's mode whether or not its page is
    // built yet.
    PageModes pageModes() const;
    bool parametric(int channel) const;
    void setParametric(int channel, bool on);
    // Pages in graphic mode that took band values only parametric mode holds (a link copy, a
    // pairing copy) switch to parametric, within the step that changed them.
    void switchToParametricWhereNeeded(const std::vector<RegisterChange> &changes);
    // Puts back the modes and groups a step switched: those before it for undo, after for redo.
    void showPageModes(const EditStep &step, bool undo);
    // An opened preset file: each channel in the mode that can show its bands, the link groups
    // its channels agree in.
    void showFileModes(std::span<const int32_t> values);
    void historyChanged();
    bool stepBack(const std::optional<EditStep> &step, bool undo);
    // Writes scene values into the image through the edit road and records the step.
    void writeTuning(const std::vector<int32_t> &values, int tuningBefore, int tuningAfter, EditAction action);
    void showTunings();
    void showTuningDifferences();
    // The title strip menu's entries for the compared tunings.
    void addTuningEntries(QMenu &menu);
    void selectMode(int mode);
    // The open file: the title with its name and a mark while it has unsaved edits; the file
    // dialog of "Open file..."; the question about unsaved edits (false: the user stays).
    void fileEditsChanged();
    void showFileTitle();
    void chooseFile();
    bool settleFileEdits();
    // Tells the user that the file is read-only; true when they want to save elsewhere.
    bool askToSaveElsewhere(const QString &readOnlyPath);
    // After a save with this MODE_FILE_* code: the title without the edit mark, or a message.
    bool fileSaved(int result);
    // While a file is open, "Save" and "Call" (and the System dialog's mode commands and upload)
    // are off with a tooltip saying why: they would store the file's tuning in a mode of the
    // simulated processor, or replace it with a mode's, behind the file's back.
    bool modeCommandsAllowed() const { return !file_; }
    void showModeCommands();
    // The compared tuning (the one not in use) when it differs from the processor's and was not
    // saved since it last changed: -1 when there is none. It is asked about at exit (false: the
    // user stays).
    int unsavedComparedTuning() const;
    bool settleComparedTuning();

    QIcon icon_;
    EditRoad road_;
    EditHistory history_;
    int activeTuning_ = 0;
    bool volumeGesture_ = false; // the main volume fader is pressed
    // The tuning not in use, by index; empty until first switched away from or copied into.
    std::array<std::vector<int32_t>, 2> tunings_;
    // The scene values each tuning had when it was last saved as a preset file.
    std::array<std::vector<int32_t>, 2> savedTunings_;
    LinkConnection connectionState_ = LinkConnection::Starting;
    int selectedChannel_ = 0;
    QRect normalGeometry_;   // the size and place to restore after maximising
    bool maximised_ = false; // maximised by ToggleMaximised
    std::optional<QPoint> titlePress_; // a press on the title strip that may become a move
    std::unique_ptr<HidBackend> backend_;
    CJinDuTiao *progress_ = nullptr;
    std::unique_ptr<DeviceLink> link_;
    UpdateTiming updateTiming_;
    uint16_t updatePort_ = kUpdatePort;
    std::optional<UpdatePublicKey> updateKey_ = BuiltInUpdatePublicKey();
    std::unique_ptr<UpdateChecker> update_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<OfflineFile> file_;
    std::filesystem::path fileOnStart_;
    bool fileEdited_ = false;
    QString linkTitle_; // the title the link gave, which the file's name goes in front of
    QPointer<DifferencesWindow> differences_;

    CMemDcClass skinSource_; // ART_SKIN as loaded for the device pixel ratio, once resized
    CMemDcClass skin_;       // stretched to the client on every size change
    bool skinResized_ = false; // the client changed size after its skin was first stretched
    std::array<CGDI_Button *, BUTTON_COUNT> buttons_{};
    Cvox_CStatic *titleLabel_ = nullptr;
    Cvox_CStatic *connectLabel_ = nullptr;
    Cvox_CStatic *volumeLabel_ = nullptr;
    CEQ_G_1 *volumeFader_ = nullptr;
    CMy_Edit_0 *volumeBox_ = nullptr;
    std::array<CWinCH_n *, 6> strips_{};
    std::array<CWin_EQ *, 6> equalisers_{}; // null until built
    // The mode of a page not built yet (true: parametric), which it takes when it is built.
    std::array<bool, 6> parametricUnbuilt_{};
    // The pages' modes and groups as the action under way began, and whether that action has
    // been recorded as a step yet.
    PageModes pagesBefore_;
    bool pagesRecorded_ = true;
    // Registers whose value was delivered while the page showing them was not built yet: shown
    // from the image when it is built.
    std::vector<bool> unshown_;
    int building_ = -1;         // the window number of the page being built
    bool retranslated_ = false; // the first language update is done
    bool painted_ = false;      // the first paint is done
    CWinDelay *delay_ = nullptr;
};
