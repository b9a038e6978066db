// Face-name mapping for the skinned controls.
#include "controls/Fonts.h"

#include <QFontDatabase>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

struct FaceMapping {
    const char *face;        // as the windows name it, without a weight word
    double lineHeight;       // ascent + descent of that face, in units of its size
    const char *substitutes; // installed families with similar metrics, best first, ';'-separated
    bool serif;
};

// Line heights are those of the faces the layout was designed with; the substitutes are
// chosen for matching advance widths (Liberation is metric-compatible with the Latin faces)
// and for CJK coverage.
const FaceMapping FACE_MAPPINGS[] = {
    {"微软雅黑", 1.32, "Noto Sans CJK SC;Source Han Sans SC;WenQuanYi Micro Hei;Droid Sans Fallback", false},
    {"黑体", 1.0, "Noto Sans CJK SC;Source Han Sans SC;WenQuanYi Zen Hei;Droid Sans Fallback", false},
    {"宋体", 1.0, "Noto Serif CJK SC;Source Han Serif SC;AR PL UMing CN;Noto Sans CJK SC", true},
    {"Arial", 1.149, "Liberation Sans;Arimo;Nimbus Sans;DejaVu Sans", false},
    {"Times New Roman", 1.107, "Liberation Serif;Tinos;Nimbus Roman;DejaVu Serif", true},
};

// "Arial Bold" names a weight, not a family.
bool splitWeight(const QString &face, QString &family)
{
    static const QString BOLD_SUFFIX = QStringLiteral(" Bold");
    if (face.endsWith(BOLD_SUFFIX, Qt::CaseInsensitive)) {
        family = face.left(face.size() - BOLD_SUFFIX.size()).trimmed();
        return true;
    }
    family = face.trimmed();
    return false;
}

const FaceMapping *mappingFor(const QString &family)
{
    for (const FaceMapping &m : FACE_MAPPINGS)
        if (family.compare(QString::fromUtf8(m.face), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

} // namespace

QStringList fontFamiliesFor(const QString &face)
{
    // Asking the font database whether a family is installed costs a fontconfig lookup each
    // time, and every label and button asks whenever it draws its text: the answer per face is
    // kept for the run. Fonts belong to the user-interface thread, so no lock is needed.
    static QHash<QString, QStringList> known;
    if (const auto found = known.constFind(face); found != known.constEnd())
        return *found;
    QString family;
    splitWeight(face, family);
    QStringList families;
    if (!family.isEmpty())
        families << family;
    if (const FaceMapping *m = mappingFor(family)) {
        const QStringList substitutes = QString::fromUtf8(m->substitutes).split(QLatin1Char(';'));
        for (const QString &s : substitutes)
            if (QFontDatabase::hasFamily(s))
                families << s;
    }
    known.insert(face, families);
    return families;
}

QFont consoleFont(const QString &face, double pixelSize, int style)
{
    QString family;
    const bool bold = splitWeight(face, family);
    const FaceMapping *m = mappingFor(family);
    QFont font;
    font.setFamilies(fontFamiliesFor(face));
    font.setStyleHint(m && m->serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(bold || (style & FontBold));
    font.setItalic(style & FontItalic);
    font.setUnderline(style & FontUnderline);
    font.setStrikeOut(style & FontStrikeout);
    return font;
}

double pixelSizeForLineHeight(const QString &face, double lineHeight)
{
    QString family;
    splitWeight(face, family);
    const FaceMapping *m = mappingFor(family);
    return lineHeight / (m ? m->lineHeight : 1.15);
}
