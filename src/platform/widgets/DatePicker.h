#pragma once

#include "platform/widgets/Skinnable.h"

#include <QDateEdit>

namespace widgets {

// A date picker with a drop-down calendar, showing its date in the display format
// "yyyy年MM月dd日" unless told otherwise.
class DatePicker : public QDateEdit, public Skinnable
{
    Q_OBJECT

public:
    static constexpr const char* defaultDisplayFormat = "yyyy年MM月dd日";

    explicit DatePicker(QWidget* parent = nullptr);

protected:
    QWidget* skinnedWidget() override { return this; }

private:
    void fitCalendarRows();
};

} // namespace widgets
