/*
 * Maps a button kind to its Latin name through a table that must keep the enum's order; a value
 * outside it, such as 12, gives an empty string.
 */
#include "platform/controls/TZorvanNavigateBtn.h"

QString navigateBtnName(TZorvanNavigateBtn kind)
{
    static const char* const names[navigateBtnCount] = {
        "First", "Prior", "Next",   "Last",    "Insert",    "Delete",
        "Edit",  "Save",  "Cancel", "Refresh", "BatchEdit", "SwitchBrowse"};
    const int ordinal = int(kind);
    return ordinal >= 0 && ordinal < navigateBtnCount ? QString::fromLatin1(names[ordinal])
                                                      : QString();
}
