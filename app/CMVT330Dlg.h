// The main window: a borderless 1229 x 680 window that hosts every page of the console.
#pragma once

#include "platform/WindowMessages.h"

#include <QIcon>

#include <memory>

class CJinDuTiao;
class DeviceLink;
class HidBackend;
class SingleInstance;

// Messages the main window handles.
inline constexpr unsigned MSG_LINK = WM_USER + 1;   // wParam 0: register lParam arrived;
                                                    // wParam 4: connection state lParam
inline constexpr unsigned MSG_RETRANSLATE = 0x5860; // apply the current language's texts

// Connection states of message 1025 code 4.
enum : int { LINK_CONNECTED = 0, LINK_SEARCHING = 1, LINK_STARTING = 3 };

class CMVT330Dlg : public MessageWindow {
public:
    static constexpr int DESIGN_WIDTH = 1229;
    static constexpr int DESIGN_HEIGHT = 680;
    // The top strip that acts as a title bar, in design pixels.
    static constexpr int TITLE_STRIP_HEIGHT = 32;

    CMVT330Dlg();
    ~CMVT330Dlg() override;

    // The device the link thread will talk to; without one the window never connects.
    void SetBackend(std::unique_ptr<HidBackend> backend);

    // Start-up of the window. Returns false when another copy of the program already runs:
    // that copy has been asked to come forward and the user has been told; the caller ends
    // the process with exit code 0.
    bool OnInitDialog();

    // 0 until the end of start-up, then 1: tells every window whether an edit is sent.
    int Initialised() const { return initialised_; }

    // Called when a later copy of the program asks this one to come forward.
    void ComeForward();
    // The last connection state the link reported.
    int ConnectionState() const { return connectionState_; }
    DeviceLink *Link() const { return link_.get(); }
    CJinDuTiao *Progress() const { return progress_; }
    // Horizontal and vertical factors of the current size against the design size.
    double ScaleX() const { return width() / double(DESIGN_WIDTH); }
    double ScaleY() const { return height() / double(DESIGN_HEIGHT); }

protected:
    LRESULT onMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool inTitleStrip(const QPoint &pos) const;
    void showAbout();

    void startLink();
    void stopLink();

    QIcon icon_;
    int initialised_ = 0;
    int connectionState_ = LINK_STARTING;
    std::unique_ptr<HidBackend> backend_;
    CJinDuTiao *progress_ = nullptr;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<SingleInstance> instance_;
};
