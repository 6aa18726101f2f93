// What a screen reader's actions do to a block dialog's controls: the same as the mouse.
#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "Accessibility.h"
#include "BlockDialogFixture.h"
#include "BlockDialogs.h"
#include "ImageBuilder.h"

namespace {

using blockdlg_test::BlockDialogTest;
using blockdlg_test::Bytes;

// What a user sees of the dialog after acting, and what OK stored.
struct Outcome {
    int result = 0;
    QStringList bits;
    bool secondGroupEnabled = false;
    bool popupShown = false;
    Bytes record{};
    // Compares every field, so one comparison in the test covers the result code, the bit list,
    // the second group, the popup and the stored record together.
    bool operator==(const Outcome&) const = default;
};

class AccessibleActionsTest : public BlockDialogTest {
protected:
    void SetUp() override
    {
        vistel::ui::InstallAccessibleNames();
        CreateBlockDialogs();
    }
    void TearDown() override { DestroyBlockDialogs(); }

    // A new EDM block by slave (`symbol` 63: with operational switching) on a bus of standard
    // slaves, acted on by `act`, then ended with OK (pressed by `ok`).
    Outcome Act(int symbol, const std::function<void(QWidget*)>& act, const QString& control,
                const std::function<void(QPushButton*)>& ok)
    {
        // Bus and entry are set up anew on each call, so that the outcomes of several runs can be
        // compared with each other.
        ImageBuilder bus;
        for (int a = 10; a <= 16; ++a)
            bus.Slave(a, kSlaveStandardPresent);
        model.Image() = bus.Build();
        model.RebuildSlaveTable();
        auto entry = Template(kTypeEdmBySlave, 0, symbol);
        TDeviceDlg* dlg = DeviceDialogFor(entry->Record, entry->NameRecord, true);
        Outcome out;
        out.result = Run(*dlg, *entry, true, [&] {
            auto* target = dlg->findChild<QWidget*>(control);
            ASSERT_NE(target, nullptr) << control.toStdString();
            act(target);
            // Whether the popup is open has to be read before it is closed again; closing it keeps
            // an open list from catching the click on OK.
            if (auto* combo = qobject_cast<QComboBox*>(target)) {
                out.popupShown = combo->view()->isVisible();
                combo->hidePopup();
            }
            // The bit list and the second group are read while the dialog is still up and before
            // OK, so they show what the action alone did.
            auto* bits = dlg->findChild<QComboBox*>(QStringLiteral("COB_BIT_ADRESSE"));
            for (int i = 0; i < bits->count(); ++i)
                out.bits << bits->itemText(i);
            auto* second = dlg->findChild<QWidget*>(QStringLiteral("COB_STD_ADRESSE2"));
            // isEnabledTo leaves the state of the dialog itself out of account and looks at the
            // widget and its parents below the dialog. A dialog without a second group counts as
            // not enabled.
            out.secondGroupEnabled = second != nullptr && second->isEnabledTo(dlg);
            // The spy must exist before OK is pressed, or a click delivered at once would be
            // missed. Qt's accessible press animates the button and clicks a moment later, so an
            // empty spy means waiting for the signal.
            QSignalSpy clicked(dlg->OKBtn, &QPushButton::clicked);
            ok(dlg->OKBtn);
            if (clicked.isEmpty())
                clicked.wait();
        });
        out.record = blockdlg_test::BytesOf(*entry->Record);
        return out;
    }
};

void Mouse(QWidget* w)
{
    // Six pixels from the left edge at half height hits the indicator of a check box or radio
    // button, whatever the length of its label.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

void Accessible(QWidget* w, const QString& action)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(node, nullptr);
    QAccessibleActionInterface* actions = node->actionInterface();
    ASSERT_NE(actions, nullptr);
    // doAction returns nothing, so an action the control does not offer would go unnoticed; the
    // names are checked first and listed on failure.
    ASSERT_TRUE(actions->actionNames().contains(action)) << actions->actionNames().join(',').toStdString();
    actions->doAction(action);
}

TEST_F(AccessibleActionsTest, EveryKindOfControlDoesWhatTheMouseDoes)
{
    struct Case {
        int symbol;
        const char* control;
        QString action;
    };
    // The combo box comes twice because both its menu action and its press action have to match a
    // click, which opens the list.
    const Case cases[] = {
        {63, "CB_BETRIEBSBEREITSCHAFT", QAccessibleActionInterface::toggleAction()},
        {48, "RB_ASLAVE", QAccessibleActionInterface::toggleAction()},
        {48, "CB_INVERT", QAccessibleActionInterface::toggleAction()},
        {48, "COB_STD_ADRESSE", QAccessibleActionInterface::showMenuAction()},
        {48, "COB_STD_ADRESSE", QAccessibleActionInterface::pressAction()},
    };
    const auto mouseOk = [](QPushButton* ok) { Mouse(ok); };
    const auto accessibleOk = [](QPushButton* ok) { Accessible(ok, QAccessibleActionInterface::pressAction()); };
    for (const Case& c : cases) {
        // The inner parentheses are needed: they make a std::string first, as two plain character
        // pointers cannot be added.
        SCOPED_TRACE(c.control + (" " + c.action.toStdString()));
        const QString name = QString::fromLatin1(c.control);
        // The baseline names OKBtn as its target merely so that the lookup succeeds; its action is
        // empty.
        const Outcome untouched = Act(c.symbol, [](QWidget*) {}, QStringLiteral("OKBtn"), mouseOk);
        const Outcome mouse = Act(c.symbol, Mouse, name, mouseOk);
        const Outcome accessible = Act(c.symbol, [&](QWidget* w) { Accessible(w, c.action); }, name, accessibleOk);
        EXPECT_EQ(mouse.result, vistel::ui::mrOk);
        // Without this check two runs in which nothing happened would be equal and the comparison
        // below would pass for no reason.
        EXPECT_FALSE(mouse == untouched) << "the control changes something";
        EXPECT_TRUE(accessible == mouse) << "bits " << accessible.bits.join(',').toStdString() << " / "
                                         << mouse.bits.join(',').toStdString();
    }
}

}  // namespace
