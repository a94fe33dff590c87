#include "platform/widgets/DatePicker.h"

#include <QCalendarWidget>

namespace widgets {

namespace {

// Rows of the calendar: the weekday names and six weeks.
constexpr int calendarRows = 7;
constexpr int rowMargin = 8;

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QString::fromUtf8(defaultDisplayFormat));
    setCalendarPopup(true);
    setDate(QDate::currentDate());
    applySkin();
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    fitCalendarRows();
    QDateEdit::mousePressEvent(event);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    fitCalendarRows();
    QDateEdit::keyPressEvent(event);
}

// The calendar asks for barely its text's height per row, which leaves the last week
// touching the pop-up's edge: each row gets the text's height and a margin.
void DatePicker::fitCalendarRows()
{
    if (m_calendarFitted)
        return;
    m_calendarFitted = true;
    QCalendarWidget* calendar = calendarWidget();
    const QWidget* navigation =
        calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    const int navigationHeight = navigation ? navigation->sizeHint().height() : 0;
    calendar->setMinimumHeight(navigationHeight +
                               calendarRows * (calendar->fontMetrics().height() + rowMargin));
}

} // namespace widgets
