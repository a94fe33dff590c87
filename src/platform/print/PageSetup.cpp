/*
 * Holds the settings of a printed page, converts them to and from Qt's page layout, fills the
 * place-holders of header and footer text, and keeps everything in an INI file. The constructor
 * supplies the title fonts, and load then overwrites just the values it finds, so an incomplete
 * file leaves the rest as it was. Saving and loading share group and key names as plain strings,
 * which must change together. The page layout carries neither the header and footer margins nor
 * the titles, so these travel in the setup alone.
 */
#include "platform/print/PageSetup.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <cmath>

namespace print {

namespace {

QFont defaultTitleFont()
{
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPointSize(10);
    return font;
}

// The group prefixes the keys, so header and footer can use the same names: the header's left
// lines land under PageHeader as LeftLines. The closing endGroup matters because groups nest, and
// the next title would otherwise be stored inside this one.
void saveTitle(QSettings& settings, const QString& group, const PageTitle& title)
{
    settings.beginGroup(group);
    const auto savePart = [&settings](const QString& name, const TitlePart& part) {
        settings.setValue(name + QStringLiteral("Lines"), part.lines);
        settings.setValue(name + QStringLiteral("Vertical"), int(part.vertical));
    };
    savePart(QStringLiteral("Left"), title.left);
    savePart(QStringLiteral("Center"), title.center);
    savePart(QStringLiteral("Right"), title.right);
    settings.setValue(QStringLiteral("Font"), title.font.toString());
    settings.endGroup();
}

void loadTitle(QSettings& settings, const QString& group, PageTitle& title)
{
    settings.beginGroup(group);
    const auto loadPart = [&settings](const QString& name, TitlePart& part) {
        part.lines = settings.value(name + QStringLiteral("Lines"), part.lines).toStringList();
        // The alignment is stored as the integer of its Qt flags; the part's present value serves
        // as the default, so a missing key changes nothing.
        part.vertical = Qt::Alignment(
            settings.value(name + QStringLiteral("Vertical"), int(part.vertical)).toInt());
    };
    loadPart(QStringLiteral("Left"), title.left);
    loadPart(QStringLiteral("Center"), title.center);
    loadPart(QStringLiteral("Right"), title.right);
    if (settings.contains(QStringLiteral("Font")))
        title.font.fromString(settings.value(QStringLiteral("Font")).toString());
    settings.endGroup();
}

QString romanNumeral(int number)
{
    static const std::pair<int, const char*> digits[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString text;
    for (const auto& [value, letters] : digits)
        for (; number >= value; number -= value)
            text += QLatin1String(letters);
    return text;
}

QString pageNumberText(int number, const QString& format)
{
    if (format == u"I")
        return romanNumeral(number);
    if (format == u"i")
        return romanNumeral(number).toLower();
    // Any format other than the two Roman ones ends up here and prints plain decimal digits.
    return QString::number(number);
}

} // namespace

PageSetup::PageSetup()
{
    // A default-constructed QFont would be the application's font, so both titles get their own
    // here; a stored font replaces it on load.
    header.font = defaultTitleFont();
    footer.font = defaultTitleFont();
}

QPageSize PageSetup::pageSize() const
{
    // Printer paper codes of the report definitions.
    switch (paperCode) {
    case 1:
        return QPageSize(QPageSize::Letter);
    case 5:
        return QPageSize(QPageSize::Legal);
    case 8:
        return QPageSize(QPageSize::A3);
    case 11:
        return QPageSize(QPageSize::A5);
    case 13:
        return QPageSize(QPageSize::B5);
    // Code 9 and every code not listed above fall back to A4.
    default:
        return QPageSize(QPageSize::A4);
    }
}

QPageLayout PageSetup::pageLayout() const
{
    QPageLayout layout(pageSize(), orientation,
                       QMarginsF(marginLeft / 1000.0, marginTop / 1000.0, marginRight / 1000.0,
                                 marginBottom / 1000.0),
                       QPageLayout::Millimeter);
    // In full-page mode the paint area is the whole paper and the margins are only recorded, so
    // painting code has to apply them itself, as pageFrameOf does. Without it the origin would
    // move to the margin corner and the margins would count twice.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// The inverse of pageLayout for orientation and the four content margins. The paper code and the
// header and footer margins keep their values.
void PageSetup::takePageLayout(const QPageLayout& layout)
{
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    orientation = layout.orientation();
    // Rounding rather than truncating keeps a round trip stable: a product a hair below 25400
    // would otherwise become 25399.
    marginLeft = int(std::lround(margins.left() * 1000));
    marginTop = int(std::lround(margins.top() * 1000));
    marginRight = int(std::lround(margins.right() * 1000));
    marginBottom = int(std::lround(margins.bottom() * 1000));
}

// The page number is expected to count from 1, so paintPageTitle adds one before calling.
// Place-holders are matched exactly, including case, and each occurrence is replaced; other text
// passes through unchanged.
QString PageSetup::expand(const QString& text, int page, int pages, const PageSetup& setup)
{
    QString out = text;
    // The clock is read once per call, so date and time within one text belong to the same moment,
    // while texts expanded later may show a later time.
    const QDateTime now = QDateTime::currentDateTime();
    out.replace(QStringLiteral("[Page #]"), pageNumberText(page, setup.pageNumberFormat));
    out.replace(QStringLiteral("[Total Pages]"), pageNumberText(pages, setup.pageNumberFormat));
    out.replace(QStringLiteral("[Date Printed]"), now.toString(setup.dateFormat));
    out.replace(QStringLiteral("[Time Printed]"), now.toString(setup.timeFormat));
    return out;
}

void PageSetup::save(const QString& fileName) const
{
    QSettings settings(fileName, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("PageSetup"));
    settings.setValue(QStringLiteral("PaperCode"), paperCode);
    // Stored as a word instead of the enum's number; load compares against exactly this spelling.
    settings.setValue(QStringLiteral("Orientation"), orientation == QPageLayout::Landscape
                                                         ? QStringLiteral("Landscape")
                                                         : QStringLiteral("Portrait"));
    settings.setValue(QStringLiteral("MarginTop"), marginTop);
    settings.setValue(QStringLiteral("MarginBottom"), marginBottom);
    settings.setValue(QStringLiteral("MarginLeft"), marginLeft);
    settings.setValue(QStringLiteral("MarginRight"), marginRight);
    settings.setValue(QStringLiteral("MarginHeader"), marginHeader);
    settings.setValue(QStringLiteral("MarginFooter"), marginFooter);
    settings.setValue(QStringLiteral("GrayShading"), grayShading);
    settings.setValue(QStringLiteral("DateFormat"), dateFormat);
    settings.setValue(QStringLiteral("TimeFormat"), timeFormat);
    settings.setValue(QStringLiteral("PageNumberFormat"), pageNumberFormat);
    // The group has to be closed before the titles are saved, since their groups sit beside this
    // one at the top level, where load looks for them.
    settings.endGroup();
    saveTitle(settings, QStringLiteral("PageHeader"), header);
    saveTitle(settings, QStringLiteral("PageFooter"), footer);
    // Writes pending changes to the file now instead of leaving that to the destructor.
    settings.sync();
}

bool PageSetup::load(const QString& fileName)
{
    // QSettings opens a missing file as an empty one, so without this check the caller could not
    // tell that nothing was loaded.
    if (!QFile::exists(fileName))
        return false;
    QSettings settings(fileName, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("PageSetup"));
    paperCode = settings.value(QStringLiteral("PaperCode"), paperCode).toInt();
    // Three cases: the stored word Landscape selects landscape, any other stored value selects
    // portrait, and a missing key keeps the current orientation.
    orientation = settings.value(QStringLiteral("Orientation")).toString() == u"Landscape"
                      ? QPageLayout::Landscape
                  : settings.contains(QStringLiteral("Orientation")) ? QPageLayout::Portrait
                                                                     : orientation;
    marginTop = settings.value(QStringLiteral("MarginTop"), marginTop).toInt();
    marginBottom = settings.value(QStringLiteral("MarginBottom"), marginBottom).toInt();
    marginLeft = settings.value(QStringLiteral("MarginLeft"), marginLeft).toInt();
    marginRight = settings.value(QStringLiteral("MarginRight"), marginRight).toInt();
    marginHeader = settings.value(QStringLiteral("MarginHeader"), marginHeader).toInt();
    marginFooter = settings.value(QStringLiteral("MarginFooter"), marginFooter).toInt();
    grayShading = settings.value(QStringLiteral("GrayShading"), grayShading).toBool();
    dateFormat = settings.value(QStringLiteral("DateFormat"), dateFormat).toString();
    timeFormat = settings.value(QStringLiteral("TimeFormat"), timeFormat).toString();
    pageNumberFormat =
        settings.value(QStringLiteral("PageNumberFormat"), pageNumberFormat).toString();
    settings.endGroup();
    loadTitle(settings, QStringLiteral("PageHeader"), header);
    loadTitle(settings, QStringLiteral("PageFooter"), footer);
    return true;
}

} // namespace print
