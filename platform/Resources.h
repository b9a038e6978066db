// Pictures compiled into the program, found by their numeric resource id.
#pragma once

#include <QImage>
#include <QString>

// ":/png/<id>.png"
QString PngResourcePath(int id);
// Decodes the picture with that id into slot. A missing or unreadable picture leaves the slot
// unchanged and returns false.
bool LoadPngResource(int id, QImage &slot);
