#pragma once

#include <QString>

// The button kinds of the record navigator, by ordinal.
enum class TZorvanNavigateBtn {
    First = 0,
    Prior = 1,
    Next = 2,
    Last = 3,
    Insert = 4,
    Delete = 5,
    Edit = 6,
    Save = 7,
    Cancel = 8,
    Refresh = 9,
    BatchEdit = 10,
    SwitchBrowse = 11,
};

inline constexpr int navigateBtnCount = 12;

// The kind's name as the function keys write it ("First", "BatchEdit" ...).
QString navigateBtnName(TZorvanNavigateBtn kind);
