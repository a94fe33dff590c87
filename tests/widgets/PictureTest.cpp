// Renders a dialog of the layer offscreen to var/pictures/widgets.png: a skinned title
// bar, a navigator, a tree grid of categories and a grid with row numbers in the
// settings forms' own grid styling, all with Chinese texts; and checks that no caption
// or title is cut off.
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TDataSetDriverEh.h"
#include "platform/widgets/TMemTableEh.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiGroupBox.h"
#include "shell/UnitDefineAndInit.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Kind = TZorvanNavigateBtn;

// Draws a small picture so that the test needs no image files. The half-pixel coordinates put the
// one-pixel outline on pixel centres, which keeps straight edges sharp under antialiasing.
QPixmap nodeImage(const QColor& color, bool folder)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(140));
    painter.setBrush(color);
    if (folder)
        painter.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
    else
        painter.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    return pixmap;
}

// Members are built in the order declared, and that order counts: the form exists before the frame
// is put on it, and each data set before the source that points at it. The raw pointers are
// widgets created with a parent, so nothing here deletes them.
struct PictureDialog
{
    QWidget form;
    TsuiForm* frame = new TsuiForm(&form);
    db::DataSet categories;
    TDataSetDriverEh driver;
    TMemTableEh tree;
    widgets::DataSource treeSource{&tree};
    db::DataSet products;
    widgets::DataSource productSource{&products};
    widgets::ImageList images;
    TZorvanNavigator* navigator = nullptr;
    TDBGridEh* treeGrid = nullptr;
    TDBGridEh* productGrid = nullptr;

    PictureDialog()
    {
        form.setWindowTitle(QStringLiteral("商品扣减项设置"));
        form.resize(900, 560);
        // The data sets are open before any control is attached, so the grids find their rows as
        // soon as they get a source.
        fillData();
        // The order of adding sets the image numbers used below: 0 for the column title, 1 for a
        // category with children, 2 for one without.
        images.add(nodeImage(QColor(90, 140, 200), true));
        images.add(nodeImage(QColor(242, 190, 70), true));
        images.add(nodeImage(QColor(110, 170, 90), false));

        // The layout belongs to the frame's client area, not to the form, so the contents stay
        // clear of the title bar.
        auto* layout = new QVBoxLayout(frame->clientArea());
        layout->setContentsMargins(8, 8, 8, 8);
        auto* top = new TsuiGroupBox(frame->clientArea());
        top->setFixedHeight(56);
        auto* topLayout = new QHBoxLayout(top);
        topLayout->addStretch();
        navigator = new TZorvanNavigator(top);
        navigator->setObjectName(QStringLiteral("zrvnvgtrButton"));
        // Eight buttons share 560 pixels, about 70 each. The captions with key names have to fit
        // into that, which the test measures.
        navigator->setFixedSize(560, 32);
        navigator->setVisibleButtons({Kind::First, Kind::Prior, Kind::Next, Kind::Last, Kind::Edit,
                                      Kind::Save, Kind::Cancel, Kind::Refresh});
        navigator->setCaption(Kind::Edit, QStringLiteral("[F3]"));
        navigator->setCaption(Kind::Save, QStringLiteral("[F4]"));
        navigator->setCaption(Kind::Cancel, QStringLiteral("[Esc]"));
        navigator->setCaption(Kind::Refresh, QStringLiteral("[F5]"));
        navigator->setDataSource(&productSource);
        topLayout->addWidget(navigator);
        layout->addWidget(top);

        auto* lists = new QHBoxLayout();
        treeGrid = new TDBGridEh(frame->clientArea());
        treeGrid->setObjectName(QStringLiteral("dbgrdhWineSort"));
        StyleGrid(treeGrid, false);
        // The tree column is described by a GridColumn because the short form of addColumn used
        // for the products takes no images.
        widgets::GridColumn category;
        category.fieldName = QStringLiteral("MaterialSortName");
        category.title = QStringLiteral("商品类别");
        category.width = 230;
        category.imageList = &images;
        category.showImageAndText = true;
        category.titleImageIndex = 0;
        treeGrid->addColumn(category);
        treeGrid->setDataSource(&treeSource);
        // Picks the picture each time the grid asks about a cell: 酒水 has children and gets 1,
        // while 啤酒 and 香烟 have none and get 2.
        QObject::connect(treeGrid, &TDBGridEh::getCellParams, [this](widgets::CellParams& p) {
            p.imageIndex = tree.nodeHasChildren(p.row) ? 1 : 2;
        });
        treeGrid->setFixedWidth(270);
        lists->addWidget(treeGrid);

        productGrid = new TDBGridEh(frame->clientArea());
        productGrid->setObjectName(QStringLiteral("dbgrdhMaterialInfo"));
        StyleGrid(productGrid, false);
        productGrid->setRowNumbersVisible(true);
        productGrid->addColumn(QStringLiteral("MaterialName"), QStringLiteral("商品名称"), 174);
        productGrid->addColumn(QStringLiteral("MaterialUnit"), QStringLiteral("单位"), 60,
                               Qt::AlignCenter);
        productGrid->addColumn(QStringLiteral("Price"), QStringLiteral("单价(元)"), 90,
                               Qt::AlignRight | Qt::AlignVCenter);
        productGrid->setDataSource(&productSource);
        lists->addWidget(productGrid);
        layout->addLayout(lists);

        auto* buttons = new QHBoxLayout();
        buttons->addStretch();
        auto* add = new TsuiButton(QStringLiteral("添加类别"), frame->clientArea());
        add->setMinimumSize(110, 30);
        buttons->addWidget(add);
        layout->addLayout(buttons);
        // Moves to the third product after the controls are attached, so the grid and the
        // navigator have to follow the change.
        products.setCurrentRow(2);
    }

    void fillData()
    {
        // Each row names its parent by ID. The parent of 全部类别, -2, is no row's ID, which makes it
        // the root. 酒水 (1) hangs under -1 and 啤酒 (11) under 1, so the tree is three levels deep.
        categories.open({{QStringLiteral("MaterialSortID"), db::FieldType::Integer},
                         {QStringLiteral("FatherMaterialSortID"), db::FieldType::Integer},
                         {QStringLiteral("MaterialSortName"), db::FieldType::Text}},
                        {{-1, -2, QStringLiteral("全部类别")},
                         {1, -1, QStringLiteral("酒水")},
                         {11, 1, QStringLiteral("啤酒")},
                         {12, 1, QStringLiteral("洋酒")},
                         {13, 1, QStringLiteral("红酒")},
                         {2, -1, QStringLiteral("小吃")},
                         {21, 2, QStringLiteral("果盘")},
                         {22, 2, QStringLiteral("干果")},
                         {3, -1, QStringLiteral("香烟")}});
        // The chain is set up from the source outwards: the driver gets the categories, the tree
        // gets the driver and the two fields that link child to parent, and only then is the tree
        // opened.
        driver.setProviderDataSet(&categories);
        tree.setDataDriver(&driver);
        tree.setTreeKeyField(QStringLiteral("MaterialSortID"));
        tree.setTreeParentField(QStringLiteral("FatherMaterialSortID"));
        tree.open();
        QVector<QVector<QVariant>> rows;
        // Names, units and prices are parallel arrays matched by index. A new product needs an
        // entry in all three and a higher bound in the loop below.
        const char* const names[] = {"青岛纯生啤酒", "百威啤酒(330ml)", "芝华士12年", "轩尼诗VSOP",
                                     "长城干红",     "水果拼盘(大)",    "开心果",     "中华(软)"};
        const char* const units[] = {"瓶", "瓶", "支", "支", "支", "份", "碟", "包"};
        const char* const prices[] = {"18.00",  "22.00", "688.00", "1280.00",
                                      "238.00", "88.00", "38.00",  "65.00"};
        for (int i = 0; i < 8; ++i)
            rows.append({QString::fromUtf8(names[i]), QString::fromUtf8(units[i]),
                         QString::fromLatin1(prices[i])});
        // The price is a text field here, so the amounts appear just as written, "18.00" with both
        // decimals.
        products.open({{QStringLiteral("MaterialName"), db::FieldType::Text},
                       {QStringLiteral("MaterialUnit"), db::FieldType::Text},
                       {QStringLiteral("Price"), db::FieldType::Text}},
                      rows);
    }
};

// Titles and captions whose text is wider than their place would be cut off.
void expectTitlesFit(const TDBGridEh& grid)
{
    // Measures with the title font, which need not be the font of the cells.
    const QFontMetrics metrics(grid.titleFont());
    for (int column = 0; column < grid.columnCount(); ++column) {
        const auto& def = grid.column(column);
        // A title picture takes 19 pixels from the text, and 6 more are kept as margin. The
        // category column, 230 wide, leaves 205 for its title; the price column, 90 wide and
        // without a picture, leaves 84.
        const int image = def.titleImageIndex >= 0 ? 19 : 0;
        EXPECT_LE(metrics.horizontalAdvance(def.title) + image + 6, grid.columnWidthOf(column))
            << grid.objectName().toStdString() << " " << def.title.toStdString();
    }
}

TEST(Picture, DialogWithTitleBarNavigatorAndGrids)
{
    // Comes before the dialog is built, so that its controls are laid out and measured with the
    // fallback fonts in place.
    widgets::installFontFallbacks();
    PictureDialog dialog;
    // Showing the form runs its layouts, so the widths read below are the final ones.
    dialog.form.show();

    for (Kind kind : dialog.navigator->visibleButtons()) {
        const QPushButton* button = dialog.navigator->button(kind);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
            << button->text().toStdString();
    }
    expectTitlesFit(*dialog.treeGrid);
    expectTitlesFit(*dialog.productGrid);
    // There are eight products, so "8" stands for the widest row number; the header must hold it
    // with 8 pixels to spare.
    EXPECT_GE(dialog.productGrid->verticalHeader()->width(),
              dialog.productGrid->fontMetrics().horizontalAdvance(QStringLiteral("8")) + 8);
    // The tree has its own data set and stays on its first row, although the products moved to row
    // 2.
    EXPECT_EQ(dialog.tree.currentRow(), 0);

    const QImage picture = dialog.form.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString folder = QStringLiteral(COMMISSION_PICTURE_DIR);
    // Creates missing parent folders too, and succeeds when the folder is already there. Without
    // the folder the picture could not be saved, so the test stops here.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/widgets.png")));
}

} // namespace
