#include "Accessibility.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vistel::ui {

namespace {

// Set on a control whose name this layer gave, so a later pass may replace it.
constexpr const char* kGivenName = "vistelGivenName";

QString Plain(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

// The item before `widget` in the layout that holds it, searched from `layout` down.
QWidget* Before(QLayout* layout, QWidget* widget)
{
    if (!layout) return nullptr;
    QWidget* previous = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return previous;
        if (QLayout* inner = item->layout()) {
            if (QWidget* found = Before(inner, widget)) return found;
            if (inner->indexOf(widget) >= 0) return nullptr;
        }
        if (item->widget()) previous = item->widget();
    }
    return nullptr;
}

QString LabelOf(QWidget* control, const QList<QLabel*>& labels)
{
    for (QLabel* label : labels)
        if (label->buddy() == control && !Plain(label->text()).isEmpty()) return Plain(label->text());
    if (QWidget* parent = control->parentWidget())
        if (auto* label = qobject_cast<QLabel*>(Before(parent->layout(), control)))
            if (!Plain(label->text()).isEmpty()) return Plain(label->text());
    return {};
}

QString GroupOf(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto* group = qobject_cast<QGroupBox*>(w))
            if (!Plain(group->title()).isEmpty()) return Plain(group->title());
    return {};
}

bool Operable(QWidget* w)
{
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

QString NameFor(QWidget* control, const QList<QLabel*>& labels)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (!Plain(button->text()).isEmpty()) return {};  // Qt names it by its caption
        if (!button->toolTip().isEmpty()) return Plain(button->toolTip());
    }
    // The edit inside a combo box speaks for the combo box.
    if (auto* combo = qobject_cast<QComboBox*>(control->parentWidget()); combo && qobject_cast<QLineEdit*>(control))
        return combo->accessibleName();  // combo boxes are named first
    QString name = LabelOf(control, labels);
    if (name.isEmpty()) name = GroupOf(control);
    if (name.isEmpty()) name = Plain(control->toolTip());
    // A note without a caption is read by its first line.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control); name.isEmpty() && memo && memo->isReadOnly())
        name = Plain(memo->toPlainText().section(QLatin1Char('\n'), 0, 0));
    return name;
}

// A combo box named like any other control; its value is what it shows.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        auto* combo = static_cast<QComboBox*>(widget());
        if (t == QAccessible::Value) return combo->currentText();
        if (t == QAccessible::Name) return combo->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            static_cast<QComboBox*>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// A check box or radio button whose toggle action is a click, as with the mouse: the click
// handlers run, and a checked radio button stays checked.
class ClickedBox : public QAccessibleWidget {
public:
    ClickedBox(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && Button()->accessibleName().isEmpty()) return Plain(Button()->text());
        if (t == QAccessible::Accelerator) return QKeySequence::mnemonic(Button()->text()).toString();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.checkable = true;
        st.checked = Button()->isChecked();
        if (auto* box = qobject_cast<QCheckBox*>(Button()); box && box->checkState() == Qt::PartiallyChecked)
            st.checkStateMixed = true;
        st.pressed = Button()->isDown();
        return st;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (Button()->isEnabled()) names << toggleAction();
        return names << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            if (Button()->isEnabled()) Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* ControlFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("QComboBox")) return new NamedComboBox(static_cast<QComboBox*>(object));
    if (className == QLatin1String("QCheckBox"))
        return new ClickedBox(static_cast<QAbstractButton*>(object), QAccessible::CheckBox);
    if (className == QLatin1String("QRadioButton"))
        return new ClickedBox(static_cast<QAbstractButton*>(object), QAccessible::RadioButton);
    return nullptr;
}

}  // namespace

void NameControls(QWidget* window)
{
    if (!window) return;
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    QList<QWidget*> controls = window->findChildren<QWidget*>();
    // Combo boxes first, so the edits inside them find their names.
    std::stable_partition(controls.begin(), controls.end(), [](QWidget* w) { return qobject_cast<QComboBox*>(w); });
    for (QWidget* control : controls) {
        if (!Operable(control)) continue;
        const bool given = control->property(kGivenName).toBool();
        if (!control->accessibleName().isEmpty() && !given) continue;  // the window's own name
        const QString name = NameFor(control, labels);
        if (name.isEmpty() && !given) continue;
        control->setAccessibleName(name);
        control->setProperty(kGivenName, true);
    }
}

void InstallAccessibleNames()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(ControlFactory);
}

}  // namespace vistel::ui
