#pragma once

#include <QString>

// One token of a formula row: its caption (the formula text it stands for), its
// component name and its place on the formula area, in pixels relative to the area.
struct FormulaToken
{
    QString name;
    QString caption;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
};
