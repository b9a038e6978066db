// PNG resources through the Qt resource system.
#include "platform/Resources.h"

QString PngResourcePath(int id)
{
    return QStringLiteral(":/png/%1.png").arg(id);
}

bool LoadPngResource(int id, QImage &slot)
{
    QImage image;
    if (!image.load(PngResourcePath(id), "PNG"))
        return false;
    slot = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}
