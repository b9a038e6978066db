// Rows of the text table as QString, in the current language.
#pragma once

#include "presets/TextTable.h"

#include <QString>

inline QString UiText(int row)
{
    return QString::fromUtf8(Text(row));
}
