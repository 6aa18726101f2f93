/*
 * Exercises the modal form, the radio group and the image index kept on a tree node. ShowModal
 * blocks until the form ends, so each step that acts on the open form is queued beforehand with a
 * zero timer and runs inside the form's event loop.
 */
#include "Form.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

using namespace vistel::ui;

namespace {

class RefusingForm : public ModalForm {
public:
    int refusals = 0;

protected:
    // Like a dialog whose input is wrong: retry keeps it open.
    bool CanClose(int result) override
    {
        if (result == mrRetry) {
            ++refusals;
            return false;
        }
        return true;
    }
};

TEST(ModalFormTest, ResultsEndTheFormUnlessRefused)
{
    RefusingForm form;
    auto* ok = new QPushButton("OK", &form);
    form.SetButtonResult(ok, mrOk);
    QTimer::singleShot(0, [&] {
        form.SetModalResult(mrRetry);
        EXPECT_TRUE(form.isVisible());
        // A refused result is taken back to mrNone, so the form stays open and the click on OK can
        // still end it.
        EXPECT_EQ(form.ModalResult(), mrNone);
        ok->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.refusals, 1);

    // The same form is shown a second time; closing its window counts as Cancel.
    QTimer::singleShot(0, [&] { form.close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(RadioGroupTest, ItemsAreExclusiveAndKeepTheirIndex)
{
    RadioGroup group;
    group.SetItems({"eins", "zwei", "drei"});
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(2);
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_FALSE(group.ItemButton(2)->isChecked());
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(0);
    group.SetItemText(0, "one");
    group.SetItems({"a", "b"});
    EXPECT_EQ(group.Items(), (QStringList{"a", "b"}));
    // Index 0 survives the exchange of the items.
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(group.ItemButton(5), nullptr);
}

TEST(TreeItemTest, ImageIndexTravelsWithTheNode)
{
    QTreeWidgetItem item;
    EXPECT_EQ(ImageIndex(&item), -1);
    SetImageIndex(&item, 17);
    EXPECT_EQ(ImageIndex(&item), 17);
}

}  // namespace
