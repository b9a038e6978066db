// Draws the desktop icon in the sizes of the hicolor icon theme and writes them as
// <output folder>/<size>.png:
//
//   mvt330-icon <output folder>
//
// The picture is the program's own icon (faders of an equaliser on a dark rounded plate), drawn
// for each size on whole pixels so that the small sizes stay sharp instead of being shrunk
// from the large one: below 48 pixels three faders instead of five.
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

namespace {

constexpr int SIZES[] = {16, 24, 32, 48, 64, 128, 256};

QLinearGradient topToBottom(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// A length of the 256-pixel design at this size, in whole pixels, at least `least`.
int pixels(double design, int size, int least)
{
    return std::max(least, int(std::lround(design * size / 256.0)));
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const double inset = std::max(0.5, size / 32.0);
    const QRectF plate(inset, inset, size - 2 * inset, size - 2 * inset);
    const double radius = size * 0.2;
    p.setPen(Qt::NoPen);
    p.setBrush(topToBottom(plate, QColor(0x2a, 0x31, 0x3b), QColor(0x12, 0x14, 0x17)));
    p.drawRoundedRect(plate, radius, radius);
    const double edge = std::max(1.0, size / 64.0);
    p.setPen(QPen(QColor(0x6c, 0xb8, 0xf0, 90), edge));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(plate.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), radius, radius);

    static constexpr double five[] = {0.35, 0.62, 0.80, 0.55, 0.30};
    static constexpr double three[] = {0.45, 0.80, 0.35};
    const std::span<const double> levels = size >= 48 ? std::span<const double>(five) : three;
    const double first = size * 60 / 256.0, last = size - first;
    const double pitch = (last - first) / double(levels.size() - 1);
    // Knobs keep a pixel between them.
    const int bar = pixels(10, size, 2), knobHeight = pixels(18, size, 2);
    const int knobWidth = std::min(pixels(30, size, 3), int(pitch) - 1);
    const int top = pixels(58, size, 3), bottom = size - pixels(58, size, 3);
    for (size_t i = 0; i < levels.size(); ++i) {
        const double centre = first + pitch * double(i);
        const int left = int(std::lround(centre - bar / 2.0));
        // The slot, then the lit part below the knob, then the knob.
        p.setPen(Qt::NoPen);
        if (size >= 32) {
            const int rim = pixels(2, size, 1);
            p.setBrush(QColor(0x0a, 0x0c, 0x0f));
            p.drawRoundedRect(QRectF(left - rim, top, bar + 2 * rim, bottom - top), bar / 2.0 + rim, bar / 2.0 + rim);
        }
        const int knob = top + int(std::lround((1 - levels[i]) * (bottom - top - knobHeight)));
        const QRectF lit(left, knob + knobHeight / 2, bar, bottom - knob - knobHeight / 2);
        p.setBrush(topToBottom(lit, QColor(0x6c, 0xb8, 0xf0), QColor(0x1f, 0x6a, 0xa8)));
        p.drawRoundedRect(lit, bar / 2.0, bar / 2.0);
        const QRectF cap(std::lround(centre - knobWidth / 2.0), knob, knobWidth, knobHeight);
        p.setBrush(topToBottom(cap, QColor(0xe0, 0xe5, 0xea), QColor(0x7b, 0x85, 0x90)));
        const double round = size >= 32 ? knobHeight / 3.5 : 0.5;
        p.drawRoundedRect(cap, round, round);
    }
    return image;
}

} // namespace

// Shapes and gradients only: painting them on a QImage needs no application object.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvt330-icon <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "mvt330-icon: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const int size : SIZES) {
        const QString path = folder.filePath(QStringLiteral("%1.png").arg(size));
        if (!drawIcon(size).convertToFormat(QImage::Format_ARGB32).save(path, "PNG", 9)) {
            std::fprintf(stderr, "mvt330-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
