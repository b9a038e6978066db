// Main window start-up, title strip, About entry and the exit question.
#include "app/CMVT330Dlg.h"

#include "app/CAboutDlg.h"
#include "app/CJinDuTiao.h"
#include "app/MainLinkHost.h"
#include "app/SingleInstance.h"
#include "link/LinkThread.h"
#include "platform/ConsoleTrace.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/UiText.h"
#include "presets/CZB_FileData.h"
#include "presets/Language.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <cstdio>

namespace {
const QString kInstanceName = QStringLiteral("DSP-Z3");
const QString kTitle = QStringLiteral("DSP-Z3");
} // namespace

CMVT330Dlg::CMVT330Dlg() : MessageWindow(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    QImage picture;
    if (LoadPngResource(128, picture))
        icon_ = QIcon(QPixmap::fromImage(picture));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CMVT330Dlg::~CMVT330Dlg()
{
    stopLink();
    if (MainWindow() == this)
        SetMainWindow(nullptr);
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
                                         std::make_shared<MainLinkHost>(this, progress_));
    if (!link_->Start()) {
        link_.reset();
        ShowMessage(QString::fromUtf8("创建串口发送线程失败！"), windowTitle());
    }
}

// Stops the link thread before anything it reports to goes away. Waits it may be in on this
// window (a message box, the connection state) are let go first, so this never deadlocks. A
// thread that misses the bound is let go; the link keeps what it uses alive until it ends.
void CMVT330Dlg::stopLink()
{
    if (!link_)
        return;
    CancelLinkMessages();
    link_->StopLink(std::chrono::milliseconds(2000));
    link_.reset();
}

bool CMVT330Dlg::OnInitDialog()
{
    setWindowIcon(icon_);

    // No settings file, no key or a value outside 0..2: English.
    SetCurrentLanguage(CZB_FileData().ReadLanguageSetting());

    instance_ = std::make_unique<SingleInstance>(kInstanceName);
    const SingleInstance::Claim claim = instance_->TryClaim();
    if (claim == SingleInstance::Claim::OtherCopy) {
        SingleInstance::AskRunningCopyToComeForward(kInstanceName);
        ShowMessage(UiText(TXT_PROGRAM_RUNNING), QString());
        return false;
    }
    // Only a lock held by another copy stops the start; one that cannot be used is skipped.
    if (claim == SingleInstance::Claim::WithoutLock)
        std::fprintf(stderr, "mvt330: cannot use the single-instance lock %s; starting without it\n",
                     qPrintable(instance_->Error()));
    instance_->onComeForward = [this] { ComeForward(); };

    setWindowTitle(kTitle);
    resize(DESIGN_WIDTH, DESIGN_HEIGHT);
    move(0, 0);
    SetMainWindow(this);
    // The progress window exists before the link thread that drives it.
    progress_ = new CJinDuTiao(this);
    startLink();
    postMessage(MSG_RETRANSLATE);
    initialised_ = 1;
    return true;
}

void CMVT330Dlg::ComeForward()
{
    // Only while the title is still exactly the start-up title, as a later copy looks for the
    // window by that title.
    if (windowTitle() != kTitle)
        return;
    ConsoleTrace(QStringLiteral("come-forward"));
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
}

LRESULT CMVT330Dlg::onMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MSG_LINK:
        if (wParam == 4) {
            connectionState_ = int(lParam);
            ConsoleTrace(QStringLiteral("connection %1 %2").arg(connectionState_).arg(windowTitle()));
            update();
        }
        break;
    case MSG_RETRANSLATE:
        update();
        break;
    default:
        break;
    }
    return 0;
}

bool CMVT330Dlg::inTitleStrip(const QPoint &pos) const
{
    return pos.y() < TITLE_STRIP_HEIGHT * ScaleY();
}

void CMVT330Dlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double sy = ScaleY();
    const double s = std::min(ScaleX(), sy);
    painter.fillRect(rect(), QColor(0x12, 0x14, 0x17));
    const QRectF strip(0, 0, width(), TITLE_STRIP_HEIGHT * sy);
    painter.fillRect(strip, QColor(0x1b, 0x1f, 0x24));
    painter.fillRect(QRectF(0, strip.bottom(), width(), std::max(1.0, s)), QColor(0x2c, 0x8c, 0xd6));

    QFont font = painter.font();
    font.setPixelSize(std::max(8, int(15 * s)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xe6, 0xea, 0xee));
    // The title label's place: (100, 0)..(300, 30) in design pixels.
    painter.drawText(QRectF(100 * ScaleX(), 0, 200 * ScaleX(), 30 * sy), Qt::AlignVCenter | Qt::AlignLeft,
                     windowTitle());

    // The connection state at the connection button's place, (81, 76)..(147, 100).
    const bool connected = connectionState_ == LINK_CONNECTED;
    const QRectF button(81 * ScaleX(), 76 * sy, 66 * ScaleX(), 24 * s);
    painter.setPen(QPen(connected ? QColor(0x2c, 0x8c, 0xd6) : QColor(0x4a, 0x54, 0x60), 1));
    painter.setBrush(connected ? QColor(0x1d, 0x4a, 0x6e) : QColor(0x2a, 0x30, 0x38));
    painter.drawRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    font.setBold(false);
    font.setPixelSize(std::max(8, int(13 * s)));
    painter.setFont(font);
    painter.setPen(QColor(0xe6, 0xea, 0xee));
    painter.drawText(button, Qt::AlignCenter, UiText(connected ? TXT_SUCCESSFUL : TXT_SEARCH));
}

void CMVT330Dlg::mousePressEvent(QMouseEvent *event)
{
    // The whole top strip acts as a title bar, except while maximised.
    if (event->button() == Qt::LeftButton && inTitleStrip(event->position().toPoint()) && !isMaximized() &&
        windowHandle()) {
        setCursor(Qt::PointingHandCursor);
        windowHandle()->startSystemMove();
        unsetCursor();
        return;
    }
    MessageWindow::mousePressEvent(event);
}

void CMVT330Dlg::contextMenuEvent(QContextMenuEvent *event)
{
    // A frameless window has no system menu: the title strip offers the About entry instead.
    if (!inTitleStrip(event->pos()))
        return;
    QMenu menu(this);
    menu.addAction(UiText(TXT_ABOUT_MENU), this, &CMVT330Dlg::showAbout);
    menu.exec(event->globalPos());
}

void CMVT330Dlg::showAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CMVT330Dlg::closeEvent(QCloseEvent *event)
{
    if (ShowMessage(UiText(TXT_EXIT_QUESTION), UiText(TXT_TIP), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        event->ignore();
        return;
    }
    hide();
    stopLink();
    event->accept();
}
