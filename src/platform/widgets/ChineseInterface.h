#pragma once

namespace widgets {

// Makes Qt's own texts Simplified Chinese, as the venue's users read them: Qt's translations
// of its dialogs and buttons (file, print and page dialogs, the standard OK and Cancel) from
// the system's Qt translation files, and the Chinese locale for month and day names, as the
// date pickers' calendars show them. Call once the application object exists. False when
// the translation files are not installed; the locale is set all the same.
bool installChineseInterface();

} // namespace widgets
