#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

namespace print {

// One part (left, centre or right) of a page header or footer: its lines and where they
// sit in the header's height. Lines may hold the place-holders "[Page #]",
// "[Total Pages]", "[Date Printed]" and "[Time Printed]".
struct TitlePart
{
    QStringList lines;
    Qt::Alignment vertical = Qt::AlignVCenter;
};

struct PageTitle
{
    TitlePart left;
    TitlePart center;
    TitlePart right;
    QFont font;
};

// The page setup of a report link: paper by printer paper code (9 is A4), orientation,
// margins in thousandths of a millimetre measured from the paper edge (the header and
// footer margins are where the page header and footer begin), page header and footer,
// grey shading of headers and footers, and the formats of the printed place-holders.
class PageSetup
{
public:
    PageSetup();

    int paperCode = 9;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int marginTop = 25400;
    int marginBottom = 25400;
    int marginLeft = 25400;
    int marginRight = 25400;
    int marginHeader = 6350;
    int marginFooter = 6350;
    PageTitle header;
    PageTitle footer;
    bool grayShading = false;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QString timeFormat = QStringLiteral("hh:mm:ss");
    // How "[Page #]" and "[Total Pages]" print: "0" as numerals, "I" or "i" as Roman numerals.
    QString pageNumberFormat = QStringLiteral("0");

    QPageSize pageSize() const;
    // The paper, orientation and margins as a printer's page layout, and back from one
    // (the paper stays as it is).
    QPageLayout pageLayout() const;
    void takePageLayout(const QPageLayout& layout);
    // Fills a part's text the way the printed page shows it.
    static QString expand(const QString& text, int page, int pages, const PageSetup& setup);

    void save(const QString& fileName) const;
    // False when the file does not exist; values the file lacks stay as they are.
    bool load(const QString& fileName);
};

} // namespace print
