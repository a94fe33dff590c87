/*
 * Builds fonts whose family list ends in the CJK fallback, and registers the same fallback with Qt
 * for fonts that other code makes by family name. The two public makers share familyFont() and
 * differ only in the unit of the size.
 */
#include "platform/widgets/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace widgets {

namespace {

QStringList familiesWithFallback(const QString& family)
{
    // Qt tries the families in list order. Asking for the fallback family itself gives a list of
    // one, not the same name twice.
    QStringList families{family};
    if (family != QLatin1String(cjkFallbackFamily))
        families << QString::fromLatin1(cjkFallbackFamily);
    return families;
}

QFont familyFont(const QString& family, bool bold)
{
    QFont font;
    font.setFamilies(familiesWithFallback(family));
    font.setBold(bold);
    return font;
}

} // namespace

QFont makeFont(const QString& family, int pixelSize, bool bold)
{
    QFont font = familyFont(family, bold);
    font.setPixelSize(pixelSize);
    return font;
}

QFont makePointFont(const QString& family, int pointSize, bool bold)
{
    QFont font = familyFont(family, bold);
    font.setPointSize(pointSize);
    return font;
}

void installFontFallbacks()
{
    // Substitution goes by name, so a family is listed under both its Chinese and its Latin name.
    static const char* const windowsFamilies[] = {
        "宋体", "SimSun", "新宋体", "微软雅黑", "Microsoft YaHei", "黑体", "SimHei"};
    const QString fallback = QString::fromLatin1(cjkFallbackFamily);
    for (const char* family : windowsFamilies) {
        const QString name = QString::fromUtf8(family);
        if (!QFont::substitutes(name).contains(fallback))
            QFont::insertSubstitution(name, fallback);
    }
}

} // namespace widgets
