// Progress window: bar pictures 133 (empty) and 134 (full), red percentage text.
#include "app/CJinDuTiao.h"

#include "platform/ArtworkIds.h"
#include "platform/ProgramProcess.h"
#include "platform/Resources.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace {

constexpr int BAR_START = 27;
constexpr int BAR_LENGTH = 489;

// A plain bar in the program's colours, for a build without the artwork.
QImage plainBar(bool filled)
{
    QImage image(CJinDuTiao::WIDTH, CJinDuTiao::HEIGHT, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x1b, 0x1f, 0x24));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(BAR_START - 6, 46, BAR_LENGTH + 12, 28);
    painter.setPen(QPen(QColor(0x4a, 0x54, 0x60), 2));
    painter.setBrush(QColor(0x12, 0x14, 0x17));
    painter.drawRoundedRect(bar, 6, 6);
    if (filled) {
        QLinearGradient gradient(0, bar.top(), 0, bar.bottom());
        gradient.setColorAt(0, QColor(0x5c, 0xb8, 0xff));
        gradient.setColorAt(1, QColor(0x2c, 0x8c, 0xd6));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(bar.adjusted(3, 3, -3, -3), 4, 4);
    }
    return image;
}

} // namespace

CJinDuTiao::CJinDuTiao(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner),
      format_(QString::fromUtf8("欢迎使用!"))
{
    setWindowOpacity(220.0 / 255.0);
    setFixedSize(WIDTH, HEIGHT);
    // The window is made with the main window but shown later, if at all: its picture is drawn
    // when it is first needed, not during the start.
    shownText_ = FormatText(0);
    centreOnOwner();
}

const QImage &CJinDuTiao::Picture()
{
    if (picture_.isNull())
        draw(position_);
    return picture_;
}

int CJinDuTiao::FilledWidth(int position) const
{
    const int total = std::max(1, total_);
    return BAR_START + int(double(BAR_LENGTH) * position / total);
}

QString CJinDuTiao::FormatText(int position) const
{
    // The texts come from the program's own table: at most one floating-point field.
    const QByteArray format = format_.toUtf8();
    char text[512];
    std::snprintf(text, sizeof text, format.constData(), double(position) * 100.0 / std::max(1, total_));
    return QString::fromUtf8(text);
}

void CJinDuTiao::draw(int position)
{
    // The bars drawn at the size that fits the screen, loaded when the ratio first asks.
    const qreal ratio = devicePixelRatioF();
    if (empty_.isNull() || ArtworkScale(empty_.devicePixelRatio()) != ArtworkScale(ratio)) {
        // Decoded for this window alone, so that hiding it frees them.
        empty_ = DecodeArtwork(ART_PROGRESS_EMPTY, ratio);
        full_ = DecodeArtwork(ART_PROGRESS_FULL, ratio);
        if (empty_.isNull())
            empty_ = plainBar(false);
        if (full_.isNull())
            full_ = plainBar(true);
    }
    position_ = position;
    picture_ = QImage((QSizeF(WIDTH, HEIGHT) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(ratio);
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio != empty_.devicePixelRatio());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF whole(0, 0, WIDTH, HEIGHT);
    painter.drawImage(whole, empty_, PictureRect(empty_, whole));
    const QRectF filled(0, 0, std::clamp(FilledWidth(position), 0, WIDTH), HEIGHT);
    painter.drawImage(filled, full_, PictureRect(full_, filled));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    shownText_ = FormatText(position);
    QFont font;
    font.setFamilies({QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")});
    font.setPointSize(25);
    painter.setFont(font);
    painter.setPen(QColor(0xff, 0x3b, 0x30));
    painter.drawText(QRect(0, 90, WIDTH, HEIGHT - 90), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     shownText_);
}

void CJinDuTiao::SetProgress(int position)
{
    draw(position);
    centreOnOwner();
    update();
}

void CJinDuTiao::centreOnOwner()
{
    const QWidget *anchor = owner_ ? owner_->window() : nullptr;
    const QRect area = anchor ? anchor->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - QPoint(WIDTH / 2, HEIGHT / 2));
}

void CJinDuTiao::paintEvent(QPaintEvent *)
{
    // Not drawn yet, or shown on a screen of another device pixel ratio than it was drawn for.
    if (picture_.isNull() || picture_.devicePixelRatio() != devicePixelRatioF())
        draw(position_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), picture_);
}

void CJinDuTiao::resizeEvent(QResizeEvent *)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Shown for seconds at a time: hidden, it holds no pictures (some 4 MB at ratio 2), and what the
// start-up freed goes back to the system with them; they are drawn again when next needed.
void CJinDuTiao::hideEvent(QHideEvent *event)
{
    empty_ = full_ = picture_ = QImage();
    ReturnFreedMemory();
    QWidget::hideEvent(event);
}

void CJinDuTiao::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void CJinDuTiao::closeEvent(QCloseEvent *event)
{
    centreOnOwner();
    format_.clear();
    draw(0);
    event->accept();
}
