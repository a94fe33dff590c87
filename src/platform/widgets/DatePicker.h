#pragma once

#include "platform/widgets/Skinnable.h"

#include <QDateEdit>

namespace widgets {

// A date picker with a drop-down calendar, showing its date in the display format
// "yyyy年MM月dd日" unless told otherwise. The calendar is made when it first drops down,
// not with the picker: a report form has two pickers, and making their calendars was a
// fifth of the form's cost.
class DatePicker : public QDateEdit, public Skinnable
{
    Q_OBJECT

public:
    static constexpr const char* defaultDisplayFormat = "yyyy年MM月dd日";

    explicit DatePicker(QWidget* parent = nullptr);

protected:
    QWidget* skinnedWidget() override { return this; }
    // The calendar drops down from a click or a key: it is fitted first.
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitCalendarRows();

    bool m_calendarFitted = false;
};

} // namespace widgets
