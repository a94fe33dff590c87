// The keypad dialog rendered offscreen to var/pictures/keypad.png, with a check that
// no key, caption or the edit is cut off or covered.
#include "KeypadFixture.h"
#include "framework/UnitRealNumberForm.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiGroupBox.h"
#include "platform/widgets/TsuiNumberEdit.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

// Widgets with different parents have geometries in different coordinates. Mapping each origin to
// the client area makes their rectangles comparable; mapTo requires the widget to be a descendant
// of that area.
QRect inClientArea(const TRealNumberForm& form, const QWidget* widget)
{
    return QRect(widget->mapTo(form.suiForm1->clientArea(), QPoint(0, 0)), widget->size());
}

TEST_F(KeypadFixture, PictureShowsEveryKeyWhole)
{
    widgets::installFontFallbacks();
    TRealNumberForm form;
    form.Setdatatype(1);
    form.SetInputCaption(QStringLiteral("比例:"));
    // The unit is set so that its label is shown and can be measured with the rest.
    form.SetUnit(QStringLiteral("%"));
    form.Edit_Number->setText(QStringLiteral("12.5"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const QRect client = form.suiForm1->clientArea()->rect();
    const QList<TsuiButton*> keys = form.findChildren<TsuiButton*>();
    // The loop below would pass without checking anything if no key were found, so the count is
    // asserted first.
    ASSERT_EQ(keys.size(), 14);
    for (const TsuiButton* key : keys) {
        const QRect place = inClientArea(form, key);
        EXPECT_TRUE(client.contains(place)) << key->objectName().toStdString();
        // The caption needs 16 pixels to spare: one 30 wide calls for a key at least 46 wide.
        EXPECT_LE(key->fontMetrics().horizontalAdvance(key->text()) + 16, key->width())
            << key->objectName().toStdString();
        EXPECT_LE(key->fontMetrics().height() + 8, key->height());
        EXPECT_GE(key->height(), 40) << "a key for a finger";
        for (const TsuiButton* other : keys) {
            if (other == key)
                continue;
            EXPECT_FALSE(place.intersects(inClientArea(form, other)))
                << key->objectName().toStdString() << " " << other->objectName().toStdString();
        }
        EXPECT_FALSE(place.intersects(inClientArea(form, form.suiGroupBox1)));
    }
    // geometry() is relative to the parent, so for children of the group box it compares directly
    // with the box's own rect(), without mapping.
    const QRect box = form.suiGroupBox1->rect();
    EXPECT_TRUE(box.contains(form.Edit_Number->geometry()));
    EXPECT_TRUE(box.contains(form.lbl_Number->geometry()));
    EXPECT_LE(form.lbl_Number->fontMetrics().horizontalAdvance(form.lbl_Number->text()),
              form.lbl_Number->width());
    EXPECT_LE(form.Edit_Number->fontMetrics().height() + 6, form.Edit_Number->height());
    EXPECT_FALSE(form.lbl_Number->geometry().intersects(form.Edit_Number->geometry()));
    EXPECT_TRUE(box.contains(form.lbl_Unit->geometry()));
    EXPECT_TRUE(form.lbl_Unit->isVisible());
    EXPECT_LE(form.lbl_Unit->fontMetrics().horizontalAdvance(form.lbl_Unit->text()),
              form.lbl_Unit->width());
    EXPECT_FALSE(form.lbl_Unit->geometry().intersects(form.Edit_Number->geometry()));

    // The checks on place and size are EXPECTs, which do not end the test, so the picture is still
    // written when one of them fails and can be looked at.
    const QImage picture = form.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString folder = QStringLiteral(COMMISSION_PICTURE_DIR);
    // mkpath also creates missing parent folders and succeeds when the folder is already there;
    // save() creates none.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/keypad.png")));
}

} // namespace
