// The main window: start-up, layout and skin, the messages of the link and the pages, channel
// selection, pairing, the main volume, the buttons, the title strip and the exit question.
#include "app/CMVT330Dlg.h"

#include "app/CAboutDlg.h"
#include "app/CJinDuTiao.h"
#include "app/CMVT330App.h"
#include "app/MainLinkHost.h"
#include "app/MainUpdateHost.h"
#include "app/OfflineFile.h"
#include "app/SingleInstance.h"
#include "controls/CEQ_G_1.h"
#include "controls/CGDI_Button.h"
#include "controls/CMy_Edit_0.h"
#include "controls/Cvox_CStatic.h"
#include "controls/SkinFrame.h"
#include "link/DeviceLink.h"
#include "platform/ArtworkIds.h"
#include "platform/ConsoleTrace.h"
#include "platform/MessageBox.h"
#include "platform/ProgramProcess.h"
#include "platform/Resources.h"
#include "platform/UiText.h"
#include "presets/CSystem.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"
#include "presets/PresetDiff.h"
#include "presets/PresetFileStore.h"
#include "tuning/CCH_Two.h"
#include "tuning/CWinCH_n.h"
#include "tuning/CWinDelay.h"
#include "tuning/CWin_EQ.h"
#include "tuning/ConsoleRequests.h"
#include "tuning/ParameterModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <utility>

namespace {
const QString INSTANCE_NAME = QStringLiteral("DSP-Z3");
const QString TITLE = QStringLiteral("DSP-Z3");
const QString FACE = QStringLiteral("微软雅黑");

// Design rectangle, skin and font size of every button; an empty rectangle is never shown.
struct ButtonLook {
    int left, top, right, bottom;
    int png;
    double fontSize;
};
constexpr std::array<ButtonLook, BUTTON_COUNT> BUTTON_LOOKS{{
    {1121, 5, 1149, 25, ART_MINIMISE_BUTTON, 12},    // minimise
    {1149, 5, 1177, 25, ART_MAXIMISE_BUTTON, 12},    // maximise / restore
    {1177, 5, 1224, 25, ART_CLOSE_BUTTON, 12},       // close
    {81, 76, 147, 100, ART_CONNECTION_BUTTON, 14.5}, // connection state, pause / resume
    {1034, 5, 1095, 27, ART_OPTION_BUTTON, 15},      // system dialog
    {0, 0, 0, 0, 0, 15},
    {0, 0, 0, 0, 0, 15},
    {0, 0, 0, 0, 0, 15},
    {169, 139, 255, 166, ART_MODE_ACTION_BUTTON, 15}, // store the selected mode
    {261, 139, 347, 166, ART_MODE_ACTION_BUTTON, 15}, // recall the selected mode
    {175, 75, 196, 96, ART_MODE_BUTTON, 15},          // modes 1..4
    {223, 75, 244, 96, ART_MODE_BUTTON, 15},
    {271, 75, 292, 96, ART_MODE_BUTTON, 15},
    {319, 75, 340, 96, ART_MODE_BUTTON, 15},
    {175, 105, 196, 126, ART_MODE_BUTTON, 15}, // modes 5..8
    {223, 105, 244, 126, ART_MODE_BUTTON, 15},
    {271, 105, 292, 126, ART_MODE_BUTTON, 15},
    {319, 105, 340, 126, ART_MODE_BUTTON, 15},
    {0, 0, 0, 0, 0, 15}, // 18..20 exist without their visibility flag
    {0, 0, 0, 0, 0, 15},
    {0, 0, 0, 0, 0, 15},
    {976, 5, 1004, 25, ART_UNDO_BUTTON, 12},
    {1004, 5, 1032, 25, ART_REDO_BUTTON, 12}, // undo, redo
    {806, 6, 836, 26, ART_TUNING_BUTTON, 13},
    {838, 6, 868, 26, ART_TUNING_BUTTON, 13}, // tunings A and B
    {876, 6, 916, 26, ART_OPTION_BUTTON, 12},
    {920, 6, 960, 26, ART_OPTION_BUTTON, 12}, // A -> B, B -> A
}};

// The captions of the buttons of the compared tunings; the same in every language.
const char *const TUNING_CAPTIONS[] = {"A", "B", "A→B", "B→A"};
const char *const TUNING_NAMES[] = {"A", "B"};

// With MVT330_TIMING set, the first paint and the connection are written to standard error with
// the monotonic clock's time in milliseconds, for the performance measurements; with
// MVT330_TIMING=paint the program ends after its first paint.
const QByteArray &timingRequest()
{
    static const QByteArray request = qgetenv("MVT330_TIMING");
    return request;
}

void reportTiming(const char *event)
{
    if (timingRequest().isEmpty())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "mvt330: %s at %.3f ms\n", event, std::chrono::duration<double, std::milli>(now).count());
    std::fflush(stderr);
}
} // namespace

CMVT330Dlg::CMVT330Dlg()
    : MessageWindow(nullptr, Qt::Window | Qt::FramelessWindowHint), road_(Registers()), unshown_(REGISTER_COUNT)
{
    road_.show = [this](int reg) { registerArrived(reg); };
    road_.groups = [this] { return delay_ ? delay_->Groups() : LinkGroups{}; };
    road_.actionDone = [this](const std::vector<RegisterChange> &changes, bool gesture) {
        stepTaken(changes, gesture);
    };
    // Values from the device end what the history could take back.
    road_.deviceChanged = [this] {
        if (!history_.CanUndo() && !history_.CanRedo())
            return;
        history_.Clear();
        historyChanged();
    };
    road_.edited = [this] { fileEditsChanged(); };
    // Values stored without sending (before a pairing) are no action of the user's.
    road_.actionBegins = [this] {
        if (!road_.Sending())
            return;
        pagesBefore_ = pageModes();
        pagesRecorded_ = false;
    };
    QImage picture;
    if (LoadPngResource(ART_APP_ICON, picture))
        icon_ = QIcon(QPixmap::fromImage(picture));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

CMVT330Dlg::~CMVT330Dlg()
{
    stopLink();
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

QRect CMVT330Dlg::OpeningGeometry(const QRect &available)
{
    const double fit =
        std::min({1.0, available.width() / double(DESIGN_WIDTH), available.height() / double(DESIGN_HEIGHT)});
    if (fit <= 0)
        return QRect(available.topLeft(), QSize(DESIGN_WIDTH, DESIGN_HEIGHT));
    return QRect(available.topLeft(),
                 QSize(std::max(1, int(DESIGN_WIDTH * fit)), std::max(1, int(DESIGN_HEIGHT * fit))));
}

void CMVT330Dlg::SetBackend(std::unique_ptr<HidBackend> backend)
{
    backend_ = std::move(backend);
}

void CMVT330Dlg::startLink()
{
    if (!backend_)
        return;
    ResumeLinkMessages();
    // The link keeps its host alive for as long as its thread may call it, also past this window.
    link_ = std::make_unique<DeviceLink>(Registers(), TheLinkState(), std::move(backend_),
                                         std::make_shared<MainLinkHost>(this, progress_),
                                         std::make_shared<PresetFileStore>());
    // A link thread let go at an earlier stop is waited for a while; one that still runs then is
    // never run beside a new one.
    const DeviceLink::StartResult started = link_->Start();
    if (started != DeviceLink::StartResult::Started) {
        link_.reset();
        ShowMessage(started == DeviceLink::StartResult::PreviousRunning ? UiText(TXT_LINK_STILL_ENDING)
                                                                         : QString::fromUtf8("创建串口发送线程失败！"),
                    windowTitle());
    }
}

// Stops the link thread before anything it reports to goes away. Waits it may be in on this
// window (a message box, the connection state) are let go first, so this never deadlocks. A
// thread that misses the bound is let go; the link keeps what it uses alive until it ends.
void CMVT330Dlg::stopLink()
{
    if (!link_ && !update_)
        return;
    CancelLinkMessages();
    // Every wait of the update check ends within about 100 ms of the stop; only a name lookup
    // cannot be cut short, and the window does not wait for it: the thread is let go and frees
    // what it uses when the lookup returns.
    if (update_)
        update_->Stop(std::chrono::milliseconds(500));
    update_.reset();
    if (!link_)
        return;
    link_->StopLink(std::chrono::milliseconds(2000));
    link_.reset();
}

bool CMVT330Dlg::OnInitDialog()
{
    setWindowIcon(icon_);

    // No settings file, no key or a value outside 0..2: English.
    SetCurrentLanguage(CZB_FileData().ReadLanguageSetting());

    instance_ = std::make_unique<SingleInstance>(INSTANCE_NAME);
    const SingleInstance::Claim claim = instance_->TryClaim();
    if (claim == SingleInstance::Claim::OtherCopy) {
        SingleInstance::AskRunningCopyToComeForward(INSTANCE_NAME);
        ShowMessage(UiText(TXT_PROGRAM_RUNNING), QString());
        return false;
    }
    // Only a lock held by another copy stops the start; one that cannot be used is skipped.
    if (claim == SingleInstance::Claim::WithoutLock)
        std::fprintf(stderr, "mvt330: cannot use the single-instance lock %s; starting without it\n",
                     qPrintable(instance_->Error()));
    instance_->onComeForward = [this] { ComeForward(); };

    setWindowTitle(TITLE);
    createControls();
    setGeometry(OpeningGeometry(screen() ? screen()->availableGeometry() : QRect(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT)));
    layoutControls();
    SetMainWindow(this);
    // Ctrl+Z and its kin reach the window wherever the keyboard is in it, a value box included.
    qApp->installEventFilter(this);
    // The progress window exists before the link thread that drives it.
    progress_ = new CJinDuTiao(this);
    // A file to open starts the link on the simulated processor loaded from it.
    if (fileOnStart_.empty() || !OpenFile(fileOnStart_))
        startLink();
    postMessage(MSG_RETRANSLATE);
    postMessage(MSG_SELECT_CHANNEL, 0, 0);
    startUpdateCheck();
    road_.SetSending(true);
    return true;
}

// Asks the update server in the background, when the settings name one and the program was built
// with its publisher's key. Without a server the check stays off and says nothing; a server in a
// build without a key, or a frame mark that cannot be used, is reported on standard error.
void CMVT330Dlg::startUpdateCheck()
{
    const CZB_FileData files;
    UpdateConfig config;
    switch (ApplyUpdateSettings(ReadUpdateSettings(files.WorkingDirectory(), files.GetStoreDirectory()), updateKey_,
                                config)) {
    case UpdateSetup::Ready:
        break;
    case UpdateSetup::NoHost:
        return;
    case UpdateSetup::NoKey:
        std::fprintf(stderr, "mvt330: update check off: this program was built without the publisher's key "
                             "(MVT330_UPDATE_PUBLIC_KEY)\n");
        return;
    case UpdateSetup::BadFrameMark:
        std::fprintf(stderr,
                     "mvt330: update check off: FrameMark in section [%s] of Language.ini must be two letters\n",
                     kUpdateSettingsSection);
        return;
    }
    config.version = BuiltReleaseVersion();
    config.identification = ReadProcessorIdentification();
    config.workingDirectory = files.WorkingDirectory();
    config.program = RunningExecutablePath();
    config.processId = CurrentProcessId();
    config.timing = updateTiming_;
    config.port = updatePort_;
    update_ = std::make_unique<UpdateChecker>(std::move(config), std::make_shared<MainUpdateHost>(this, progress_));
    if (!update_->Start())
        update_.reset();
}

void CMVT330Dlg::createControls()
{
    if (delay_)
        return;
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        auto *button = new CGDI_Button(this, int(MSG_FIRST_BUTTON) + i);
        button->SetUserValue(i);
        button->SetWindowText(QStringLiteral(" "));
        const ButtonLook &look = BUTTON_LOOKS[size_t(i)];
        if (look.png)
            button->SetImage(look.png, &skin_);
        button->SetState(i >= BUTTON_FIRST_MODE && i < BUTTON_FIRST_MODE + 8 ? BUTTON_OFF : BUTTON_PLAIN);
        if (i >= BUTTON_FIRST_MODE && i < BUTTON_FIRST_MODE + 8)
            button->SetWindowText(QString::asprintf("%d", i - BUTTON_FIRST_MODE + 1));
        // Buttons 5..7 and 18..20 exist without a place or their visibility flag: never shown.
        button->setVisible(look.right > look.left);
        buttons_[size_t(i)] = button;
    }
    buttons_[BUTTON_CONNECTION]->SetState(BUTTON_OFF);
    buttons_[BUTTON_CONNECTION]->SetWindowText(UiText(TXT_SEARCH));
    for (int i = BUTTON_TUNING_A; i <= BUTTON_B_TO_A; ++i)
        buttons_[size_t(i)]->SetWindowText(QString::fromUtf8(TUNING_CAPTIONS[i - BUTTON_TUNING_A]));
    showTunings();
    historyChanged();

    auto label = [this](int id) {
        auto *l = new Cvox_CStatic(this, id);
        l->SetOwnerBackground(&skin_);
        return l;
    };
    titleLabel_ = label(4024);
    connectLabel_ = label(13314);
    volumeLabel_ = label(6035);

    volumeFader_ = new CEQ_G_1(this, int(MSG_MAIN_VOLUME_FADER));
    // A drag of the fader is one step back, however long it takes.
    volumeFader_->onGesture = [this](bool pressed) {
        if (pressed == volumeGesture_)
            return;
        volumeGesture_ = pressed;
        if (pressed)
            road_.BeginAction();
        else
            endAction();
    };
    volumeFader_->SetVertical(0);
    volumeFader_->SetImage(FADER_STYLE_LEVEL, &skin_, ART_LEVEL_FADER);
    volumeFader_->SetRange(-60, 0);
    volumeFader_->SetMultiplier(1);
    volumeFader_->SetPosition(-60);

    volumeBox_ = new CMy_Edit_0(this, int(MSG_MAIN_VOLUME_BOX));
    volumeBox_->SetType(VALUE_LEVEL);
    volumeBox_->SetRange(-60, 0);
    volumeBox_->SetFormat(QStringLiteral("%0.0fdB"));
    volumeBox_->SetTextColour(0xFFFFFF);
    volumeBox_->SetBackgroundColours(0x3E3430, 0xD1AC89);
    volumeBox_->SetOwnerBackground(&skin_);
    volumeBox_->SetPosition(-60);

    for (int c = 0; c < CHANNEL_COUNT; ++c)
        strips_[size_t(c)] = new CWinCH_n(this, c);
    delay_ = new CWinDelay(this);
    // Only the page shown first is built before the first paint; the others follow from the
    // event loop after it (or at once when one is needed earlier).
    equaliser(selectedChannel_);
}

CWin_EQ *CMVT330Dlg::equaliser(int channel)
{
    CWin_EQ *&slot = equalisers_[size_t(channel)];
    if (slot)
        return slot;
    // Nothing the page does while it is built is an edit: it shows the image, it does not change it.
    building_ = WINDOW_FIRST_EQUALISER + channel;
    slot = new CWin_EQ(this, channel);
    slot->linkedOutputs = [this, channel] { return delay_ ? PartnersOf(channel, delay_->Groups()) : LinkPartners{}; };
    slot->hide();
    slot->SetParametricMode(parametricUnbuilt_[size_t(channel)]);
    if (retranslated_)
        slot->Retranslate();
    placeEqualiser(channel);
    for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
        if (!unshown_[size_t(reg)])
            continue;
        const std::optional<ParameterAddress> at = LocateRegister(reg);
        if (!at || at->window != slot->WindowNumber())
            continue;
        unshown_[size_t(reg)] = false;
        slot->Decode(at->parameter, Registers().GetRegister(reg));
    }
    building_ = -1;
    return slot;
}

void CMVT330Dlg::placeEqualiser(int channel)
{
    if (skin_.IsEmpty() || !equalisers_[size_t(channel)])
        return;
    equalisers_[size_t(channel)]->Place(designRect(408, 172, 1229, 680), ScaleX(), ScaleY(), Scale(), &skin_);
}

void CMVT330Dlg::firstPainted()
{
    reportTiming("first paint");
    if (timingRequest() == "paint") {
        QCoreApplication::exit(0);
        return;
    }
    buildNextEqualiser();
}

// One page per event-loop turn, so that input and the link's messages wait for one page at most.
void CMVT330Dlg::buildNextEqualiser()
{
    const auto missing = std::find(equalisers_.begin(), equalisers_.end(), nullptr);
    if (missing == equalisers_.end())
        return;
    equaliser(int(missing - equalisers_.begin()));
    QTimer::singleShot(0, this, &CMVT330Dlg::buildNextEqualiser);
}

QRect CMVT330Dlg::designRect(double left, double top, double right, double bottom) const
{
    const double sx = ScaleX(), sy = ScaleY(), s = Scale();
    return QRect(int(left * sx), int(top * sy), std::max(1, int((right - left) * sx)),
                 std::max(1, int((bottom - top) * s + 0.5)));
}

// On every size change: the skin stretched to the client, then every control and page at its
// design place for the new factors.
void CMVT330Dlg::layoutControls()
{
    if (!delay_ || width() <= 0 || height() <= 0)
        return;
    const double sx = ScaleX(), sy = ScaleY(), s = Scale();
    stretchSkin();

    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const ButtonLook &look = BUTTON_LOOKS[size_t(i)];
        CGDI_Button *button = buttons_[size_t(i)];
        if (look.right <= look.left)
            continue;
        button->setGeometry(designRect(look.left, look.top, look.right, look.bottom));
        button->SetTextStyle(float(look.fontSize * s), FACE, PAGE_TEXT_CENTRED, PAGE_CAPTION_COLOUR, PAGE_CAPTION_ON);
    }
    titleLabel_->setGeometry(designRect(100, 0, 780, 30)); // room for a preset file's name
    titleLabel_->SetTextStyle(int(15 * s + 0.5), FACE, PAGE_TEXT_LEFT, PAGE_CAPTION_COLOUR);
    connectLabel_->setGeometry(designRect(10, 76, 76, 100));
    connectLabel_->SetTextStyle(int(15 * s + 0.5), FACE, PAGE_TEXT_LEFT, PAGE_LABEL_COLOUR);
    volumeLabel_->setGeometry(designRect(10, 109, 78, 131));
    volumeLabel_->SetTextStyle(int(15 * s + 0.5), FACE, PAGE_TEXT_LEFT, PAGE_LABEL_COLOUR);
    volumeFader_->setGeometry(QRect(int(12 * sx), int(146 * sy), int(132 * s + 0.5), int(17 * s + 0.5)));
    volumeBox_->setGeometry(designRect(83, 109, 151, 131));
    volumeBox_->SetFont(int(14 * s + 0.5), QStringLiteral("黑体"));

    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        const double left = 358 + 145 * c;
        strips_[size_t(c)]->Place(designRect(left, 64, left + 142, 64 + 107), sx, sy, s, &skin_);
        placeEqualiser(c);
    }
    delay_->Place(designRect(0, 172, 408, 680), sx, sy, s, &skin_);
    update();
}

void CMVT330Dlg::stretchSkin()
{
    // At the screen's resolution: the picture drawn at twice the size above ratio 1, and the
    // stretched copy at the window's ratio, so the skin is never magnified from design pixels.
    const qreal ratio = devicePixelRatioF();
    if (!skin_.IsEmpty() && skin_.DevicePixelRatio() == ratio) {
        // Nothing but the stretch draws into the picture: at the same size it is up to date.
        if (QSize(skin_.Right(), skin_.Bottom()) == size())
            return;
        skinResized_ = true;
    }
    if (skinSource_.IsEmpty() || ArtworkScale(skinSource_.DevicePixelRatio()) != ArtworkScale(ratio))
        skinSource_ = CMemDcClass(CMemDcClass::Skin{}, ratio);
    // Until the window changes size the picture fits the client and the loaded skin is let go
    // once stretched (at ratio 2 a screen-sized picture and the loaded skin are some 35 MB).
    // A window that changed size once (a resize drag, maximising) keeps both, the picture as
    // large as the screen, so that a drag neither decodes nor allocates at every step.
    const QSize room = skinResized_ && screen() ? screen()->geometry().size().expandedTo(size()) : size();
    const QRect held = skin_.LogicalRect();
    if (held.width() < width() || held.height() < height() || skin_.DevicePixelRatio() != ratio)
        skin_.Recreate(0, 0, room.width(), room.height(), ratio);
    skin_.StretchDraw(skinSource_, rect(), QRect(0, 0, skinSource_.Right(), skinSource_.Bottom()));
    if (!skinResized_)
        skinSource_ = CMemDcClass();
}

std::vector<TuningPage *> CMVT330Dlg::pages() const
{
    std::vector<TuningPage *> all(strips_.begin(), strips_.end());
    for (CWin_EQ *page : equalisers_)
        if (page)
            all.push_back(page);
    all.push_back(delay_);
    return all;
}

void CMVT330Dlg::showEvent(QShowEvent *event)
{
    MessageWindow::showEvent(event);
    // The window itself takes the keyboard first: a value box that took it would count as
    // edited and report its value.
    if (!event->spontaneous())
        setFocus(Qt::OtherFocusReason);
}

void CMVT330Dlg::resizeEvent(QResizeEvent *event)
{
    MessageWindow::resizeEvent(event);
    layoutControls();
}

void CMVT330Dlg::ComeForward()
{
    // The request comes through the single-instance channel, so it reaches this window whatever
    // its title has become since the start (the connected form, an open file).
    ConsoleTrace(QStringLiteral("come-forward asked"));
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    ConsoleTrace(QStringLiteral("come-forward %1").arg(windowTitle()));
}

LRESULT CMVT330Dlg::onMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message >= MSG_FIRST_BUTTON && message < MSG_FIRST_BUTTON + BUTTON_COUNT) {
        buttonPressed(int(lParam));
        return 0;
    }
    switch (message) {
    case MSG_LINK:
        if (wParam == 0) {
            if (file_)
                file_->Arrived(int(lParam));
            road_.Arrived(int(lParam));
        } else if (wParam == 4)
            showConnection(LinkConnection(lParam));
        break;
    case MSG_RETRANSLATE:
        retranslate();
        break;
    case MSG_SELECT_CHANNEL:
        selectChannel(int(lParam));
        break;
    case MSG_PARAMETER_CHANGED:
        if (lParam != 0 && building_ < 0)
            parameterChanged(*reinterpret_cast<const ParameterEdit *>(lParam));
        break;
    case MSG_EDIT_ACTION:
        if (building_ >= 0)
            break;
        if (wParam == 1)
            road_.BeginAction(EditActionOfParam(lParam), EditChannelOfParam(lParam));
        else
            endAction();
        break;
    case MSG_PAIRING_REQUEST:
        pairingRequest(int(lParam));
        break;
    case MSG_MAIN_VOLUME_FADER:
        mainVolumeFromFader();
        break;
    case MSG_MAIN_VOLUME_BOX:
        mainVolumeFromBox();
        break;
    default:
        break;
    }
    return 0;
}

TuningPage *CMVT330Dlg::page(int window) const
{
    if (window >= WINDOW_FIRST_STRIP && window < WINDOW_FIRST_STRIP + CHANNEL_COUNT)
        return strips_[size_t(window - WINDOW_FIRST_STRIP)];
    if (window >= WINDOW_FIRST_EQUALISER && window < WINDOW_FIRST_EQUALISER + CHANNEL_COUNT)
        return equalisers_[size_t(window - WINDOW_FIRST_EQUALISER)];
    if (window == WINDOW_DELAY)
        return delay_;
    return nullptr;
}

// A register has a new value (from the device, or from a link copy): the page that shows it
// decodes it; nothing is reported back. The edit road calls this for both.
void CMVT330Dlg::registerArrived(int reg)
{
    if (reg < 0 || reg >= REGISTER_COUNT || !delay_)
        return;
    const int value = Registers().GetRegister(reg);
    if (reg == REG_CURRENT_MODE) {
        if (value >= 1 && value <= 8)
            selectMode(value);
        return;
    }
    const std::optional<ParameterAddress> at = LocateRegister(reg);
    if (!at)
        return;
    if (at->kind == ParameterKind::MainVolume)
        showMainVolume(DecodeMainVolume(value));
    if (TuningPage *target = page(at->window))
        target->Decode(at->parameter, value);
    else if (at->window >= WINDOW_FIRST_EQUALISER && at->window < WINDOW_FIRST_EQUALISER + CHANNEL_COUNT)
        unshown_[size_t(reg)] = true; // shown when its page is built
}

void CMVT330Dlg::showConnection(LinkConnection state)
{
    connectionState_ = state;
    if (state == LinkConnection::Connected)
        reportTiming("connected");
    ConsoleTrace(QStringLiteral("connection %1 %2").arg(int(connectionState_)).arg(windowTitle()));
    if (!delay_)
        return;
    titleLabel_->SetText(windowTitle());
    CGDI_Button *button = buttons_[BUTTON_CONNECTION];
    // A paused link shows "Suspended" whatever it reports: a search it had begun, or a reply to a
    // probe sent just before the pause, does not make it look connected or searching.
    const bool paused = TheLinkState().linkPaused.load() != 0;
    button->SetState(state == LinkConnection::Connected && !paused ? BUTTON_ON : BUTTON_OFF);
    button->SetWindowText(UiText(paused                                 ? TXT_SUSPENDED
                                 : state == LinkConnection::Connected   ? TXT_SUCCESSFUL
                                 : state == LinkConnection::NotOpenable ? TXT_NO_ACCESS
                                                                        : TXT_SEARCH));
    showConnectionHint();
}

// A processor that may not be opened: the button's tooltip says what to do, as the message did.
void CMVT330Dlg::showConnectionHint()
{
    CGDI_Button *button = buttons_[BUTTON_CONNECTION];
    const bool refused = button->GetWindowText() == UiText(TXT_NO_ACCESS);
    button->setToolTip(refused ? UiText(TXT_DEVICE_NOT_OPENABLE) : QString());
}

void CMVT330Dlg::retranslate()
{
    UseQtTranslations(CurrentLanguage());
    if (!delay_)
        return;
    retranslated_ = true;
    // The connection button keeps its state in the new language.
    CGDI_Button *connection = buttons_[BUTTON_CONNECTION];
    for (int row : {TXT_SUCCESSFUL, TXT_SEARCH, TXT_SUSPENDED, TXT_NO_ACCESS})
        for (int language = 0; language < 3; ++language)
            if (connection->GetWindowText() == QString::fromUtf8(Text(row, language)))
                connection->SetWindowText(UiText(row));
    showConnectionHint();
    buttons_[BUTTON_OPTION]->SetWindowText(UiText(TXT_OPTION));
    buttons_[BUTTON_SAVE]->SetWindowText(UiText(TXT_SAVE));
    buttons_[BUTTON_CALL]->SetWindowText(UiText(TXT_CALL));
    showModeCommands();
    titleLabel_->SetText(windowTitle());
    showTunings();
    historyChanged();
    connectLabel_->SetText(UiText(TXT_CONNECT));
    volumeLabel_->SetText(UiText(TXT_MAIN_VOLUME) + u':');

    for (TuningPage *p : pages())
        p->Retranslate();
    if (differences_)
        differences_->Show(TuningDifferences().split(u'\n'));
    // Values from the register image: every register a page shows. Until the device has sent
    // values the image holds only zeros, which are no settings (a gain of 0 reads -20 dB and
    // would become the gain that "Pass" brings back): the pages keep their defaults.
    if (road_.HoldsDeviceValues()) {
        for (int reg = 0; reg < REGISTER_COUNT; ++reg)
            registerArrived(reg);
    }
}

// Shows channel L's equaliser page and frames L with the partners of the groups now on.
void CMVT330Dlg::selectChannel(int channel)
{
    if (channel < 0 || channel >= CHANNEL_COUNT || !delay_)
        return;
    selectedChannel_ = channel;
    std::array<bool, CHANNEL_COUNT> framed{};
    framed[size_t(channel)] = true;
    const LinkPartners partners = PartnersOf(channel, delay_->Groups());
    for (int i = 0; i < partners.count; ++i)
        framed[size_t(partners.channels[size_t(i)])] = true;
    for (int c = 0; c < CHANNEL_COUNT; ++c) {
        if (c == channel)
            equaliser(c)->show();
        else if (equalisers_[size_t(c)])
            equalisers_[size_t(c)]->hide();
        delay_->SetSpeakerSelected(c, framed[size_t(c)]);
        strips_[size_t(c)]->SetSelected(framed[size_t(c)]);
    }
}

// A page reported a value: the edit road stores it and copies it to linked channels. The window's
// own main volume follows the delay page's.
void CMVT330Dlg::parameterChanged(const ParameterEdit &edit)
{
    if (!road_.SetParameter(edit))
        return;
    if (edit.window == WINDOW_DELAY && edit.parameter == DELAY_MAIN_VOLUME)
        showMainVolume(DecodeMainVolume(edit.value));
}

void CMVT330Dlg::storePageValues()
{
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        equaliser(c);
    const bool sending = road_.Sending();
    road_.SetSending(false);
    for (TuningPage *p : pages()) {
        const int count = p == delay_                                   ? DELAY_MAIN_VOLUME + 1
                          : p->WindowNumber() >= WINDOW_FIRST_EQUALISER ? CWin_EQ::PARAMETER_COUNT
                                                                        : STRIP_MUTE + 1;
        for (int n = 0; n < count; ++n)
            road_.SetParameter({p->WindowNumber(), n, p->Encode(n)});
    }
    road_.SetSending(sending);
}

// A link group was switched on: store every page's values, ask for the reference channel and
// copy it to the partners, or leave the group off.
void CMVT330Dlg::pairingRequest(int group)
{
    if (group < 1 || group > 4 || !delay_)
        return;
    storePageValues();
    const int reference = CCH_Two::Ask(this, group - 1);
    if (reference < 1 || reference > CHANNEL_COUNT) {
        delay_->SetGroupOn(group - 1, false);
        return;
    }
    // The copy and the group it switched on are one step: undo switches the group off again.
    // The button switched itself on before the question, so the step starts with it off.
    road_.BeginAction();
    pagesBefore_.groups.Set(group - 1, false);
    delay_->SetGroupOn(group - 1, true);
    // Selected after the group is on, so that the partners are framed at once.
    selectChannel(reference - 1);
    road_.CopyToPartners(reference - 1);
    endAction();
}

void CMVT330Dlg::mainVolumeFromFader()
{
    const int db = volumeFader_->Position();
    volumeBox_->SetValue(db);
    writeMainVolume(db);
}

void CMVT330Dlg::mainVolumeFromBox()
{
    const double db = volumeBox_->GetValue();
    volumeFader_->SetPosition(int(db));
    writeMainVolume(db);
}

void CMVT330Dlg::writeMainVolume(double db)
{
    const int value = EncodeMainVolume(db);
    road_.SetParameter({WINDOW_DELAY, DELAY_MAIN_VOLUME, value});
    delay_->Decode(DELAY_MAIN_VOLUME, value);
}

void CMVT330Dlg::showMainVolume(double db)
{
    volumeFader_->SetPosition(int(db));
    volumeBox_->SetValue(db);
}

int CMVT330Dlg::SelectedMode() const
{
    for (int m = 1; m <= 8; ++m)
        if (buttons_[size_t(BUTTON_FIRST_MODE + m - 1)] &&
            buttons_[size_t(BUTTON_FIRST_MODE + m - 1)]->State() == BUTTON_ON)
            return m;
    return 0;
}

void CMVT330Dlg::selectMode(int mode)
{
    for (int m = 1; m <= 8; ++m)
        buttons_[size_t(BUTTON_FIRST_MODE + m - 1)]->SetState(m == mode ? BUTTON_ON : BUTTON_OFF);
}

void CMVT330Dlg::buttonPressed(int index)
{
    switch (index) {
    case BUTTON_MINIMISE:
        showMinimized();
        break;
    case BUTTON_MAXIMISE:
        ToggleMaximised();
        break;
    case BUTTON_CLOSE:
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        break;
    case BUTTON_CONNECTION: {
        CGDI_Button *button = buttons_[BUTTON_CONNECTION];
        if (!link_) {
            button->SetState(connectionState_ == LinkConnection::Connected ? BUTTON_ON : BUTTON_OFF);
            break;
        }
        if (TheLinkState().linkPaused.load()) {
            // Resuming drops the link: the thread reconnects and reads everything again, and
            // the button follows the connection states it reports.
            link_->Resume();
            button->SetState(BUTTON_OFF);
            button->SetWindowText(UiText(TXT_SEARCH));
        } else {
            link_->Pause();
            button->SetState(BUTTON_OFF);
            button->SetWindowText(UiText(TXT_SUSPENDED));
        }
        showConnectionHint();
        break;
    }
    case BUTTON_OPTION: {
        ConsoleRequests requests(road_, Registers(), TheLinkState(), link_.get());
        requests.SetEditingFile(!modeCommandsAllowed());
        CSystem dialog(this, &requests);
        dialog.exec();
        break;
    }
    case BUTTON_UNDO:
        Undo();
        break;
    case BUTTON_REDO:
        Redo();
        break;
    case BUTTON_TUNING_A:
    case BUTTON_TUNING_B:
        SwitchTuning(index - BUTTON_TUNING_A);
        break;
    case BUTTON_A_TO_B:
        CopyTuning(0, 1);
        break;
    case BUTTON_B_TO_A:
        CopyTuning(1, 0);
        break;
    case BUTTON_SAVE:
        if (!modeCommandsAllowed())
            break;
        // The store sends the name buffer, which holds whichever name the device sent last (mode
        // 16's after the names are read): the selected mode keeps its own name.
        Registers().SetModeNameBuffer(Registers().ModeNameOf(SelectedMode()));
        road_.StoreMode(SelectedMode());
        if (link_)
            link_->RequestStoreMode(SelectedMode(), Registers().ModeNameOf(SelectedMode()));
        break;
    case BUTTON_CALL:
        if (!modeCommandsAllowed())
            break;
        road_.RecallMode(SelectedMode());
        if (link_)
            link_->RequestRecallMode(SelectedMode());
        break;
    default:
        if (index >= BUTTON_FIRST_MODE && index < BUTTON_FIRST_MODE + 8) {
            const int mode = index - BUTTON_FIRST_MODE + 1;
            selectMode(mode);
            road_.SelectMode(mode);
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Undo and redo

void CMVT330Dlg::stepTaken(const std::vector<RegisterChange> &changes, bool gesture)
{
    switchToParametricWhereNeeded(changes);
    EditStep step;
    step.changes = changes;
    step.gesture = gesture;
    step.at = EditHistory::Clock::now();
    step.action = road_.Action();
    step.actionChannel = road_.ActionChannel();
    step.pagesBefore = pagesBefore_;
    step.pagesAfter = pageModes();
    pagesRecorded_ = true;
    history_.Push(std::move(step));
    historyChanged();
}

void CMVT330Dlg::endAction()
{
    road_.EndAction();
    if (road_.InAction() || pagesRecorded_)
        return;
    // No register changed, but a page's mode or a link group may have: that is a step as well.
    if (pageModes() != pagesBefore_)
        stepTaken({}, true);
    pagesRecorded_ = true;
}

PageModes CMVT330Dlg::pageModes() const
{
    PageModes modes;
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        modes.parametric[size_t(c)] = parametric(c);
    if (delay_)
        modes.groups = delay_->Groups();
    return modes;
}

bool CMVT330Dlg::parametric(int channel) const
{
    const CWin_EQ *page = equalisers_[size_t(channel)];
    return page ? !page->GraphicMode() : parametricUnbuilt_[size_t(channel)];
}

void CMVT330Dlg::setParametric(int channel, bool on)
{
    if (CWin_EQ *page = equalisers_[size_t(channel)])
        page->SetParametricMode(on);
    else
        parametricUnbuilt_[size_t(channel)] = on;
}

void CMVT330Dlg::switchToParametricWhereNeeded(const std::vector<RegisterChange> &changes)
{
    for (const RegisterChange &c : changes) {
        if (GraphicModeHolds(c.reg, c.after))
            continue;
        const std::optional<ParameterAddress> at = LocateRegister(c.reg);
        if (at && at->channel >= 0 && !parametric(at->channel))
            setParametric(at->channel, true);
    }
}

void CMVT330Dlg::showPageModes(const EditStep &step, bool undo)
{
    const PageModes &to = undo ? step.pagesBefore : step.pagesAfter;
    const PageModes &from = undo ? step.pagesAfter : step.pagesBefore;
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        if (to.parametric[size_t(c)] != from.parametric[size_t(c)])
            setParametric(c, to.parametric[size_t(c)]);
    if (!delay_ || to.groups == from.groups)
        return;
    for (int g = 0; g < LinkGroups::COUNT; ++g)
        if (to.groups.On(g) != from.groups.On(g))
            delay_->SetGroupOn(g, to.groups.On(g));
    // The partners framed anew.
    selectChannel(selectedChannel_);
}

void CMVT330Dlg::showFileModes(std::span<const int32_t> values)
{
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        setParametric(c, !GraphicModeHoldsChannel(c, values));
    if (!delay_)
        return;
    const LinkGroups groups = GroupsHeldBy(values);
    for (int g = 0; g < LinkGroups::COUNT; ++g)
        delay_->SetGroupOn(g, groups.On(g));
    selectChannel(selectedChannel_);
}

bool CMVT330Dlg::Undo()
{
    return stepBack(history_.TakeUndo(), true);
}

bool CMVT330Dlg::Redo()
{
    return stepBack(history_.TakeRedo(), false);
}

// Puts a step's values back (its before values for undo, its after values for redo); a switch
// between the compared tunings switches back as well.
bool CMVT330Dlg::stepBack(const std::optional<EditStep> &step, bool undo)
{
    if (!step)
        return false;
    const int tuning = undo ? step->tuningBefore : step->tuningAfter;
    if (tuning >= 0) {
        tunings_[size_t(activeTuning_)] = TuningValues(activeTuning_);
        activeTuning_ = tuning;
    }
    if (step->keptTuning >= 0)
        tunings_[size_t(step->keptTuning)] = undo ? step->keptBefore : step->keptAfter;
    showPageModes(*step, undo);
    road_.Restore(undo ? UndoValues(*step) : RedoValues(*step));
    showTunings();
    historyChanged();
    return true;
}

namespace {

// "CH1", "CH1 and CH2", "CH1, CH2 and CH3" in the current language, for the channels of a mask.
QByteArray channelList(unsigned channels)
{
    QStringList names;
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        if (channels & (1u << c))
            names << QStringLiteral("CH%1").arg(c + 1);
    if (names.size() < 2)
        return names.join(QString()).toUtf8();
    const QString last = names.takeLast();
    return QString::asprintf(Text(TXT_STEP_LAST_CHANNEL),
                             names.join(UiText(TXT_STEP_CHANNEL_SEPARATOR)).toUtf8().constData(),
                             last.toUtf8().constData())
        .toUtf8();
}

} // namespace

QString CMVT330Dlg::StepCaption(const EditStep &step)
{
    const auto text = [](int row, auto... values) { return QString::asprintf(Text(row), values...); };
    if (step.tuningAfter >= 0)
        return text(TXT_SWITCH_TO_TUNING, TUNING_NAMES[step.tuningAfter]);
    const StepSubject subject = SubjectOf(step);
    const int channel = subject.channel + 1;
    // An action is named with every channel it changed, and the one it began on when it changed
    // none there (a mode switch that only changed the page's mode).
    const unsigned touched =
        subject.channels | (step.actionChannel >= 0 && subject.channels == 0 ? 1u << step.actionChannel : 0u);
    const auto onChannels = [&](int row) { return text(row, channelList(touched).constData()); };
    switch (step.action) {
    case EditAction::Reset:
        return onChannels(TXT_STEP_RESET);
    case EditAction::Pass:
        return onChannels(TXT_STEP_PASS);
    case EditAction::GraphicMode:
        return onChannels(TXT_STEP_GRAPHIC_MODE);
    case EditAction::ParametricMode:
        return onChannels(TXT_STEP_PARAMETRIC_MODE);
    case EditAction::ImportFilters:
        return onChannels(TXT_STEP_IMPORT_FILTERS);
    case EditAction::Fit:
        return onChannels(TXT_STEP_FIT);
    case EditAction::PairingCopy:
        if (step.actionChannel < 0)
            break;
        return text(TXT_STEP_PAIRING, step.actionChannel + 1,
                    channelList(subject.channels & ~(1u << step.actionChannel)).constData());
    case EditAction::Distances:
        // One delay per output.
        return std::popcount(subject.channels) == 1 ? text(TXT_STEP_DISTANCES_ONE, channel)
                                                    : text(TXT_STEP_DISTANCES, std::popcount(subject.channels));
    case EditAction::CopyTuningAToB:
        return text(TXT_COPY_TUNING, TUNING_NAMES[0], TUNING_NAMES[1]);
    case EditAction::CopyTuningBToA:
        return text(TXT_COPY_TUNING, TUNING_NAMES[1], TUNING_NAMES[0]);
    default:
        break;
    }
    if (subject.parameters == 1) {
        switch (subject.kind) {
        case ParameterKind::BandFrequency:
            return text(TXT_STEP_BAND_FREQUENCY, subject.band + 1, channel);
        case ParameterKind::BandGain:
            return text(TXT_STEP_BAND_GAIN, subject.band + 1, channel);
        case ParameterKind::BandQ:
            return text(TXT_STEP_BAND_Q, subject.band + 1, channel);
        case ParameterKind::LevelPhase:
            return text(TXT_STEP_LEVEL, channel);
        case ParameterKind::Mute:
            return text(TXT_STEP_MUTE, channel);
        case ParameterKind::Delay:
            return text(TXT_STEP_DELAY, channel);
        case ParameterKind::HighPassCode:
        case ParameterKind::HighPassCorner:
            return text(TXT_STEP_HIGH_PASS, channel);
        case ParameterKind::LowPassCode:
        case ParameterKind::LowPassCorner:
            return text(TXT_STEP_LOW_PASS, channel);
        case ParameterKind::LimiterThreshold:
        case ParameterKind::LimiterAttack:
        case ParameterKind::LimiterRelease:
            return text(TXT_STEP_LIMITER, channel);
        case ParameterKind::MainVolume:
            return text(TXT_STEP_MAIN_VOLUME);
        case ParameterKind::NoiseGate:
            return text(TXT_STEP_NOISE_GATE);
        case ParameterKind::InputSource:
            return text(TXT_STEP_INPUT);
        default:
            break;
        }
    }
    return subject.channel >= 0 ? text(TXT_STEP_SETTINGS_ON, subject.parameters, channel)
                                : text(TXT_STEP_SETTINGS, subject.parameters);
}

void CMVT330Dlg::historyChanged()
{
    if (!delay_)
        return;
    const auto show = [](CGDI_Button *button, const EditStep *step, int row) {
        button->SetButtonEnabled(step ? 1 : 0);
        button->setToolTip(step ? QString::asprintf(Text(row), StepCaption(*step).toUtf8().constData()) : QString());
    };
    show(buttons_[BUTTON_UNDO], history_.NextUndo(), TXT_UNDO_STEP);
    show(buttons_[BUTTON_REDO], history_.NextRedo(), TXT_REDO_STEP);
}

bool CMVT330Dlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
            if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Z)) {
                Undo();
                return true;
            }
            if (pressed == QKeySequence(Qt::CTRL | Qt::Key_S) && file_) {
                SaveFile();
                return true;
            }
            if (pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) ||
                pressed == QKeySequence(Qt::CTRL | Qt::Key_Y)) {
                Redo();
                return true;
            }
        }
    }
    return MessageWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The compared tunings

std::vector<int32_t> CMVT330Dlg::TuningValues(int tuning) const
{
    const std::vector<int32_t> &kept = tunings_[size_t(tuning == 1 ? 1 : 0)];
    if (tuning != activeTuning_ && !kept.empty())
        return kept;
    // The tuning in use, and one never filled, which starts as a copy of it.
    const std::vector<int> &scene = SceneRegisters();
    std::vector<int32_t> values(scene.size());
    for (size_t i = 0; i < scene.size(); ++i)
        values[i] = Registers().GetRegister(scene[i]);
    return values;
}

void CMVT330Dlg::writeTuning(const std::vector<int32_t> &values, int tuningBefore, int tuningAfter, EditAction action)
{
    const std::vector<int> &scene = SceneRegisters();
    EditStep step;
    step.gesture = true;
    step.at = EditHistory::Clock::now();
    step.tuningBefore = tuningBefore;
    step.tuningAfter = tuningAfter;
    step.action = action;
    std::vector<std::pair<int, int32_t>> writes;
    for (size_t i = 0; i < scene.size() && i < values.size(); ++i) {
        const int32_t now = Registers().GetRegister(scene[i]);
        if (now == values[i])
            continue;
        step.changes.push_back({scene[i], now, values[i]});
        writes.emplace_back(scene[i], values[i]);
    }
    // Only what differs is written, and sent by the normal write pass.
    road_.Restore(writes);
    history_.Push(std::move(step));
    historyChanged();
}

void CMVT330Dlg::SwitchTuning(int tuning)
{
    if (tuning < 0 || tuning > 1 || tuning == activeTuning_) {
        showTunings();
        return;
    }
    const std::vector<int32_t> target = TuningValues(tuning);
    const int before = activeTuning_;
    tunings_[size_t(before)] = TuningValues(before);
    activeTuning_ = tuning;
    writeTuning(target, before, tuning, EditAction::Edit);
    showTunings();
}

void CMVT330Dlg::CopyTuning(int from, int to)
{
    if (from < 0 || from > 1 || to < 0 || to > 1 || from == to)
        return;
    const std::vector<int32_t> values = TuningValues(from);
    if (values == TuningValues(to)) {
        // Nothing is overwritten; the copy still keeps the tuning not in use as it is now.
        if (to != activeTuning_)
            tunings_[size_t(to)] = values;
        return;
    }
    if (ShowMessage(
            QString::asprintf(Text(TXT_COPY_TUNING_QUESTION), TUNING_NAMES[from], TUNING_NAMES[to], TUNING_NAMES[to]),
            UiText(TXT_TIP), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const EditAction action = from == 0 ? EditAction::CopyTuningAToB : EditAction::CopyTuningBToA;
    if (to == activeTuning_) {
        writeTuning(values, -1, -1, action);
        return;
    }
    // The tuning not in use lives only here: the step keeps what it held, to put it back.
    EditStep step;
    step.gesture = true;
    step.at = EditHistory::Clock::now();
    step.action = action;
    step.keptTuning = to;
    step.keptBefore = tunings_[size_t(to)];
    step.keptAfter = values;
    tunings_[size_t(to)] = values;
    history_.Push(std::move(step));
    historyChanged();
}

void CMVT330Dlg::showTunings()
{
    if (!delay_)
        return;
    for (int t = 0; t < 2; ++t) {
        CGDI_Button *button = buttons_[size_t(BUTTON_TUNING_A + t)];
        button->SetState(t == activeTuning_ ? BUTTON_ON : BUTTON_OFF);
        button->setToolTip(QString::asprintf(Text(TXT_SWITCH_TO_TUNING), TUNING_NAMES[t]));
    }
    buttons_[BUTTON_A_TO_B]->setToolTip(QString::asprintf(Text(TXT_COPY_TUNING), "A", "B"));
    buttons_[BUTTON_B_TO_A]->setToolTip(QString::asprintf(Text(TXT_COPY_TUNING), "B", "A"));
}

bool CMVT330Dlg::inTitleStrip(const QPoint &pos) const
{
    return pos.y() < TITLE_STRIP_HEIGHT * ScaleY();
}

void CMVT330Dlg::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (skin_.IsEmpty()) {
        painter.fillRect(event->rect(), QColor(0x12, 0x14, 0x17));
        return;
    }
    // Moved to a screen of another device pixel ratio: the skin follows before anything is
    // painted; the controls take their pieces of it anew as their frames no longer fit.
    if (skin_.DevicePixelRatio() != devicePixelRatioF())
        stretchSkin();
    // The pages and controls paint themselves over their own areas.
    skin::paintSkin(painter, this, skin_, event->rect());
    if (!painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &CMVT330Dlg::firstPainted);
    }
}

// The window is maximised by hand: it is sized to its screen's work area, and restoring gives
// back the size and place it had. The window manager's maximised state is not asked for: a window
// manager may drop it again as soon as the borderless window is sized, after which the window
// would count as restored while it fills the screen; without a window manager nothing acts on it.
// A window that the window manager maximised by itself is restored by clearing that state.
void CMVT330Dlg::ToggleMaximised()
{
    if (Maximised()) {
        // Maximised by the window manager alone, it gives the place back itself.
        const bool byHand = std::exchange(maximised_, false);
        if (isMaximized())
            setWindowState(windowState() & ~Qt::WindowMaximized);
        if (byHand)
            setGeometry(normalGeometry_);
        return;
    }
    if (!screen())
        return;
    normalGeometry_ = geometry();
    maximised_ = true;
    setGeometry(screen()->availableGeometry());
}

bool CMVT330Dlg::Maximised() const
{
    return maximised_ || isMaximized();
}

void CMVT330Dlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    // As on a title bar: a double click on the strip maximises or restores.
    if (event->button() == Qt::LeftButton && inTitleStrip(event->position().toPoint())) {
        titlePress_.reset();
        ToggleMaximised();
        return;
    }
    MessageWindow::mouseDoubleClickEvent(event);
}

void CMVT330Dlg::mousePressEvent(QMouseEvent *event)
{
    // The whole top strip acts as a title bar, except while maximised. The move starts once the
    // pointer has moved: a window manager takes the pointer for a move, and a double click on the
    // strip would never arrive if the first press already started one.
    titlePress_.reset();
    if (event->button() == Qt::LeftButton && inTitleStrip(event->position().toPoint()) && !Maximised() &&
        windowHandle()) {
        titlePress_ = event->position().toPoint();
        return;
    }
    MessageWindow::mousePressEvent(event);
}

void CMVT330Dlg::mouseMoveEvent(QMouseEvent *event)
{
    if (titlePress_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *titlePress_).manhattanLength() >= QApplication::startDragDistance()) {
        titlePress_.reset();
        setCursor(Qt::PointingHandCursor);
        windowHandle()->startSystemMove();
        unsetCursor();
        return;
    }
    MessageWindow::mouseMoveEvent(event);
}

void CMVT330Dlg::mouseReleaseEvent(QMouseEvent *event)
{
    titlePress_.reset();
    MessageWindow::mouseReleaseEvent(event);
}

void CMVT330Dlg::contextMenuEvent(QContextMenuEvent *event)
{
    // A frameless window has no system menu: the title strip offers the About entry instead.
    if (!inTitleStrip(event->pos()))
        return;
    QMenu menu(this);
    FillTitleMenu(menu);
    menu.exec(event->globalPos());
}

void CMVT330Dlg::addTuningEntries(QMenu &menu)
{
    // The compared tunings: kept only while the program runs, unless saved as preset files.
    for (int t = 0; t < 2; ++t)
        menu.addAction(QString::asprintf(Text(TXT_SAVE_TUNING), TUNING_NAMES[t]), this, [this, t] { SaveTuning(t); });
    menu.addAction(UiText(TXT_COMPARE_TUNINGS), this, &CMVT330Dlg::showTuningDifferences);
}

std::vector<int32_t> CMVT330Dlg::TuningRegisters(int tuning) const
{
    std::vector<int32_t> values(kPresetRegisterCount);
    for (int reg = 0; reg < kPresetRegisterCount; ++reg)
        values[size_t(reg)] = Registers().GetRegister(reg);
    const std::vector<int> &scene = SceneRegisters();
    const std::vector<int32_t> tuned = TuningValues(tuning);
    for (size_t i = 0; i < scene.size() && i < tuned.size(); ++i)
        values[size_t(scene[i])] = tuned[i];
    return values;
}

std::optional<std::filesystem::path> CMVT330Dlg::SaveTuning(int tuning)
{
    // A new file each time, beside the other preset files, so that nothing is overwritten.
    const QString name = QStringLiteral("Tuning %1 %2.vxb")
                             .arg(QString::fromUtf8(TUNING_NAMES[tuning == 1 ? 1 : 0]),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    const std::vector<int32_t> values = TuningRegisters(tuning);
    CZB_FileData file;
    file.SetModelCode(PROCESSOR_MODEL);
    const std::filesystem::path path = QFile::encodeName(name).toStdString();
    if (file.SaveModeFile(path, std::span<const int32_t, kPresetRegisterCount>(values.data(), kPresetRegisterCount)) !=
        0) {
        ShowMessage(UiText(TXT_SAVE_FAILED), windowTitle());
        return std::nullopt;
    }
    const std::filesystem::path saved =
        std::filesystem::exists(path) ? std::filesystem::absolute(path) : file.GetStoreDirectory() / path;
    savedTunings_[size_t(tuning == 1 ? 1 : 0)] = TuningValues(tuning);
    ShowMessage(QString::fromStdString(saved.string()), UiText(TXT_SAVE_SUCCESSFULLY));
    return saved;
}

QString CMVT330Dlg::TuningDifferences() const
{
    const std::vector<int32_t> a = TuningRegisters(0), b = TuningRegisters(1);
    const int language = CurrentLanguage();
    QStringList lines;
    for (const PresetDifference &d : DiffRegisterValues(a, b, language))
        lines << QString::fromStdString(
            FormatRow(TXT_DIFF_LINE, language, d.label.c_str(), d.before.c_str(), d.after.c_str()));
    return lines.isEmpty() ? UiText(TXT_TUNINGS_EQUAL) : lines.join(u'\n');
}

// A window of its own, not a message box: the list scrolls, and the console stays usable
// beside it.
void CMVT330Dlg::showTuningDifferences()
{
    if (!differences_) {
        differences_ = new DifferencesWindow(this);
        differences_->setAttribute(Qt::WA_DeleteOnClose);
    }
    differences_->Show(TuningDifferences().split(u'\n'));
    differences_->show();
    differences_->raise();
    differences_->activateWindow();
}

int CMVT330Dlg::unsavedComparedTuning() const
{
    // The tuning in use is the processor's own; the other lives only here. One never switched
    // away from or copied into is a copy of the one in use.
    const int other = activeTuning_ == 1 ? 0 : 1;
    const std::vector<int32_t> &kept = tunings_[size_t(other)];
    if (kept.empty() || kept == TuningValues(activeTuning_) || kept == savedTunings_[size_t(other)])
        return -1;
    return other;
}

bool CMVT330Dlg::settleComparedTuning()
{
    const int tuning = unsavedComparedTuning();
    if (tuning < 0)
        return true;
    switch (ShowMessage(QString::asprintf(Text(TXT_UNSAVED_TUNING), TUNING_NAMES[tuning]), UiText(TXT_TIP),
                        MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveTuning(tuning).has_value(); // a file that could not be written keeps the program open
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CMVT330Dlg::showAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CMVT330Dlg::closeEvent(QCloseEvent *event)
{
    // Unsaved edits of a preset file, and a compared tuning that lives only here, are asked about
    // instead: saving them or not ends the program, cancelling stays.
    const bool leave =
        fileEdited_ || unsavedComparedTuning() >= 0
            ? settleFileEdits() && settleComparedTuning()
            : ShowMessage(UiText(TXT_EXIT_QUESTION), UiText(TXT_TIP), MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (!leave) {
        event->ignore();
        return;
    }
    hide();
    stopLink();
    event->accept();
}
