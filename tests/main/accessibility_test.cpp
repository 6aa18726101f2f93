// What a screen reader finds: every control a user can operate has a name, and the
// accessibility actions of the address boxes do what the mouse does.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "OASiKonfiguration.h"
#include "TBMDLG.h"
#include "TPASSDLG.h"

namespace {

// Roles outside this list need no name themselves, but Unnamed() still walks through them to their
// children.
bool Operable(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// The operable controls of a window's accessibility tree that have no name.
void Unnamed(QAccessibleInterface* node, QStringList& found, int depth = 0)
{
    // An invisible node ends the walk for its whole subtree. The root has depth 0, so nodes down
    // to depth 40 are looked at.
    if (node == nullptr || depth > 40 || node->state().invisible)
        return;
    if (Operable(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = node->object();
        // An entry reads as class name, blank, object name; accessible nodes without a QObject
        // behind them appear as a question mark.
        found << (object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName()
                         : QStringLiteral("?"));
    }
    for (int i = 0; i < node->childCount(); ++i)
        Unnamed(node->child(i), found, depth + 1);
}

QStringList UnnamedControls(QWidget* window)
{
    QStringList found;
    Unnamed(QAccessible::queryAccessibleInterface(window), found);
    return found;
}

// Runs the same name check over all named windows, once per language.
class AccessibilityTest : public MainWindowFixture {
protected:
    // The main window and every other window of the program, each shown as it would be.
    void ExpectEveryWindowNamed(const char* language)
    {
        // Must come before Show(), which starts the program, so that the language is already in
        // the registry then.
        Registry(std::string("\"LangId\"=\"") + language + "\"\n");
        THauptFenster* w = Show();
        // Comparing the joined list with an empty string makes a failure print the offending
        // controls.
        EXPECT_EQ(UnnamedControls(w).join(QLatin1Char('|')).toStdString(), "") << "main window";
        // Created before the loop so that this dialog is among the top-level widgets too.
        CreateBusInfoDialog(w);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == w || top->objectName().isEmpty() || top->isVisible())
                continue;
            SCOPED_TRACE(top->objectName().toStdString());
            // A hidden window counts as invisible, so Unnamed() would stop at its root and the
            // check would pass without looking at a single control.
            top->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(UnnamedControls(top).join(QLatin1Char('|')).toStdString(), "");
            top->hide();
        }
        // Combo boxes are named by their label, not by what they show.
        for (QComboBox* combo : BMDLG->findChildren<QComboBox*>()) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(combo);
            // A known current text exposes a combo box whose name merely falls back on its
            // selection: the name would then be "value".
            combo->addItem(QStringLiteral("value"));
            combo->setCurrentIndex(combo->count() - 1);
            EXPECT_NE(node->text(QAccessible::Name), QStringLiteral("value")) << combo->objectName().toStdString();
        }
        DestroyBusInfoDialog();
    }
};

TEST_F(AccessibilityTest, EveryOperableControlOfEveryWindowHasANameInGerman) { ExpectEveryWindowNamed("DE"); }
TEST_F(AccessibilityTest, EveryOperableControlOfEveryWindowHasANameInEnglish) { ExpectEveryWindowNamed("EN"); }

TEST_F(AccessibilityTest, AddressBoxesSayTheirAddressAndTheirActionCountsAsAClick)
{
    THauptFenster* w = Show();
    OASiKonfiguration& model = *w->Configuration;
    model.SetTitle("Linie 1");
    CreateBusInfoDialog(w);
    QString name, description;
    const int result = [&] {
        // Execute() blocks in its own event loop, so the steps are queued first and run once the
        // dialog is up. The captured references stay valid because Execute() returns only
        // afterwards.
        QTimer::singleShot(0, [&] {
            QCheckBox* box = BMDLG->Grid[7].safe;
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
            name = node->text(QAccessible::Name);
            description = node->text(QAccessible::Description);
            // Without an action interface nothing is toggled, and the isChecked() expectation
            // below reports it.
            if (QAccessibleActionInterface* actions = node->actionInterface())
                actions->doAction(QAccessibleActionInterface::toggleAction());
            EXPECT_TRUE(box->isChecked());
            BMDLG->OKBtn->click();
            // If OK is refused the dialog stays open; Cancel then ends the modal loop, so the test
            // fails on the result instead of hanging.
            if (BMDLG->isVisible())
                BMDLG->CancelBtn->click();
        });
        return BMDLG->Execute(&model, false, false);
    }();
    EXPECT_TRUE(name.contains(QStringLiteral("7"))) << name.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("7"))) << description.toStdString();
    // On failure the last logged message box tells why the dialog did not accept.
    EXPECT_EQ(result, vistel::ui::mrOk) << (messages_.empty() ? std::string() : messages_.back().text.toStdString());
    // The table has one byte per address, so box 7 is stored at kSlaveTable1 + 7. The int casts
    // make a failure print numbers, not characters.
    EXPECT_EQ(int(model.Image()[image::kSlaveTable1 + 7]), int(kSlaveSafePresent)) << "OK stores what was ticked";
    DestroyBusInfoDialog();
}

}  // namespace
