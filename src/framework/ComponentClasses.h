#pragma once

// The classes the headers of the framework and of the forms name without needing their
// definitions: the components a form holds and the types its helpers take, declared
// once here instead of in every header.

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QObject;
class QSize;
class QSplitter;
class QVBoxLayout;
class QWidget;

class TComboBoxCode;
class TCustomMsgList;
class TDBGridEh;
class TDataSetDriverEh;
class TDictionaryExEdit;
class TMemTableEh;
class TZorvanNavigator;
class TcxGrid;
class TsuiArrowButton;
class TsuiButton;
class TsuiEdit;
class TsuiForm;
class TsuiGroupBox;
class TsuiMemo;
class TsuiPageControl;
class TsuiPanel;
class TsuiPopupMenu;

namespace db {
class Connection;
class DataSet;
class Decimal;
class Query;
class StoredProc;
} // namespace db

namespace grid {
class BandedColumn;
class BandedTableView;
} // namespace grid

namespace print {
class ComponentPrinter;
class GridReportLink;
class PageSetup;
} // namespace print

namespace widgets {
class DataSource;
class DatePicker;
class ImageList;
struct CellDrawArgs;
struct CellParams;
} // namespace widgets

namespace framework {
class ModuleForm;
} // namespace framework
