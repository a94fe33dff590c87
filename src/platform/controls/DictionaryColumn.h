#pragma once

#include <QString>

// A column of the lookup edit's drop-down list.
struct DictionaryColumn
{
    QString fieldName;
    QString title;
    int width = 80;
    bool visible = true;
};
