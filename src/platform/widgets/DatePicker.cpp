#include "platform/widgets/DatePicker.h"

namespace widgets {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QString::fromUtf8(defaultDisplayFormat));
    setCalendarPopup(true);
    setDate(QDate::currentDate());
    applySkin();
}

} // namespace widgets
