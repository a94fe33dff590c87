#pragma once

#include <QString>

namespace grid {

class BandedTableView;

// Keeps the user's layout of a banded view in an ini file, in the section of the view's
// name: column order, widths, visibility, band placement, sorting and grouping, band
// widths and visibility, and on request the column filters and summaries. The file's
// other sections stay as they are.
class ViewLayoutStore
{
public:
    struct Parts
    {
        bool filters = false;
        bool summaries = false;
    };

    static void store(const BandedTableView& view, const QString& fileName, Parts parts);
    // Applies what the file holds to the columns and bands the file and the view share;
    // columns of the file that the view no longer has are passed over. The bands' widths
    // and visibility and the columns' bands are taken only from a file whose bands are the
    // view's (the same captions in the same order): bands are the report's own, and a
    // column stays in the band the view gives it when they changed. False when the file
    // has no section for the view.
    static bool restore(BandedTableView& view, const QString& fileName, Parts parts);
};

} // namespace grid
