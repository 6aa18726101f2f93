/*
 * Answers text lookups from two tables held in memory and writes the results into live Qt objects,
 * using each object's name as the key. LoadTables fills the tables and takes the column of the
 * checked menu item; a click selects another column, and SetLanguage then re-translates the
 * windows through TranslateForm and TranslateComponent. Windows shown later are caught by an
 * application-wide event filter, which compares a mark on the window with the current language.
 * Lookups depend on the selected column, so it has to be chosen before SetLanguage runs.
 */
#include "Language.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTranslator>
#include <QToolButton>
#include <QTreeWidget>

#include "Accessibility.h"
#include "Database.h"
#include "Form.h"
#include "LanguageDatabase.h"

Translate* GlobalTranslator = nullptr;

namespace {

// Key of one text inside a component: entry 2 of a box named "CB" is looked up as "CB_2".
QString ItemKey(const QString& name, int index) { return name + QLatin1Char('_') + QString::number(index); }

// "LanguageItem_EN" gives "EN". A name without an underscore comes back whole, because lastIndexOf
// then returns -1 and the cut starts at 0.
QString CodeOfItem(const QString& itemName) { return itemName.mid(itemName.lastIndexOf(QLatin1Char('_')) + 1); }

// An action may sit in several widgets; the first menu among them wins, and an action in no menu
// gives null.
QMenu* MenuOf(QAction* item)
{
    for (QObject* o : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
    return nullptr;
}

// The language a window was last translated into.
constexpr const char* kTranslatedInto = "vistelTranslatedInto";

// Translates a window when it is shown for the first time in the selected language, before
// its own show handler fills in what it computes: forms created after the last language
// switch speak the language as well as those that existed then.
class ShowTranslator : public QObject {
public:
    explicit ShowTranslator(Translate& translate) : translate_(translate) {}

protected:
    // Returns false on every path, so the event still reaches the window and its own show handler.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        // Message boxes translate themselves; menus and tooltips carry no keys.
        if (!window->isWindow() || window->objectName().isEmpty() || qobject_cast<vistel::ui::MessageBox*>(window) ||
            qobject_cast<QMenu*>(window))
            return false;
        // A window not translated yet has no such property, which reads as an empty text and so
        // differs from the current mark. TranslateForm sets the mark, so showing the window again
        // costs just this comparison.
        if (window->property(kTranslatedInto).toString() != translate_.TranslationLanguage())
            translate_.TranslateForm(window);
        return false;
    }

private:
    Translate& translate_;
};

// Gives null when no main window exists; SetLanguage then re-translates the windows but leaves the
// language code as it is.
QWidget* FindMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HauptFenster")) return w;
    return nullptr;
}

}  // namespace

Translate::Translate(const vistel::db::Database& database) : database_(database)
{
    for (const char* table : {"trans", "hints"})
        if (!database_.HasTable(table))
            EndStart(QStringLiteral("Could not open File:  ") + QLatin1String(table), QStringLiteral(" "));
    // Without an application object there is nothing to filter events for; the text lookups work
    // all the same.
    if (QCoreApplication::instance()) {
        vistel::ui::InstallAccessibleNames();
        showTranslator_ = std::make_unique<ShowTranslator>(*this);
        QCoreApplication::instance()->installEventFilter(showTranslator_.get());
    }
    GlobalTranslator = this;
}

Translate::~Translate()
{
    // The application holds a bare pointer to the translator, so it is taken out before the member
    // frees it.
    if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
    // Cleared only while it still points here, so an instance registered later keeps its place.
    if (GlobalTranslator == this) GlobalTranslator = nullptr;
}

// Turns the table's rows into one list per column. A table that cannot be read gives a result of
// size 0, which Lookup checks for.
Translate::Columns Translate::ReadColumns(const vistel::db::Database& database, const char* table)
{
    Columns columns;
    const auto data = database.ReadTable(table);
    if (!data) return columns;
    for (const std::string& name : data->columns) {
        columns.names << QString::fromStdString(name);
        columns.cells.push_back(QStringList());
        columns.cells.back().reserve(static_cast<int>(data->rows.size()));
    }
    // A null cell is stored as an empty string instead of being skipped, so that one row number
    // fits the key column and the text columns alike.
    for (const auto& row : data->rows)
        for (std::size_t c = 0; c < row.size() && c < data->columns.size(); ++c)
            columns.cells[static_cast<int>(c)] << (row[c] ? QString::fromStdString(*row[c]) : QString());
    return columns;
}

void Translate::LoadTables(OASiKonfiguration* model, QMenu* languageMenu)
{
    model_ = model;
    transColumns_ = ReadColumns(database_, "trans");
    hintsColumns_ = ReadColumns(database_, "hints");
    // Selects the same column number again, because the language name must come from the names
    // just read. This choice stands when there is no menu or the menu has no items.
    SelectColumn(selectedColumn_);
    if (!languageMenu) return;

    // The group of the first item that has one is reused, so that built-in and added items exclude
    // each other; a new group is made only when none is found.
    QActionGroup* group = nullptr;
    for (QAction* a : languageMenu->actions())
        if (!group && a->actionGroup()) group = a->actionGroup();
    if (!group) group = new QActionGroup(languageMenu);
    group->setExclusive(true);
    for (QAction* a : languageMenu->actions()) {
        a->setCheckable(true);
        if (a->actionGroup() != group) group->addAction(a);
    }

    // Starts at 1 because column 0 holds the keys. The check by object name keeps a second load
    // from adding an item twice.
    for (int c = 1; c < transColumns_.size(); ++c) {
        const QString itemName = QStringLiteral("LanguageItem_") + transColumns_.names[c];
        bool present = false;
        for (QAction* a : languageMenu->actions())
            if (a->objectName() == itemName) present = true;
        if (present) continue;
        // Its real caption comes with the translation of the menu items.
        auto* item = new QAction(itemName, languageMenu->parent() ? languageMenu->parent() : languageMenu);
        item->setObjectName(itemName);
        item->setCheckable(true);
        group->addAction(item);
        languageMenu->addAction(item);
        // The hook is looked up at the click and not here, so it may be set after the tables are
        // loaded.
        QObject::connect(item, &QAction::triggered, item, [this, item] {
            if (OnLanguageItemClick)
                OnLanguageItemClick(item);
            else
                LanguageItemClick(item, FindMainWindow());
        });
    }

    // Fetched again, since the list now includes the items added above.
    const QList<QAction*> items = languageMenu->actions();
    if (items.isEmpty()) return;
    int checked = -1;
    for (int i = 0; i < items.size() && checked < 0; ++i)
        if (items[i]->isChecked()) checked = i;
    // With nothing checked the first item becomes the choice, so that the menu and the selected
    // column agree.
    if (checked < 0) {
        checked = 0;
        items[0]->setChecked(true);
    }
    languageMenu->setDefaultAction(items[checked]);
    // With the names key, DE, EN the item "LanguageItem_EN" gives column 2. If the code is no
    // column name, the menu position decides: the first item, index 0, means column 1. A match at
    // 0 would be the key column and is refused.
    const int byName = transColumns_.names.indexOf(CodeOfItem(items[checked]->objectName()));
    SelectColumn(byName > 0 ? byName : checked + 1);
}

// A number outside the table leaves the language name empty; ColumnOf then has no name to search
// for.
void Translate::SelectColumn(int column)
{
    selectedColumn_ = column;
    selectedLanguage_ = column > 0 && column < transColumns_.size() ? transColumns_.names[column] : QString();
}

// Searches by name first because the tables may order their languages differently: FR can be
// column 3 in one and column 2 in the other.
int Translate::ColumnOf(const Columns& columns) const
{
    if (!selectedLanguage_.isEmpty()) {
        const int byName = columns.names.indexOf(selectedLanguage_);
        if (byName > 0) return byName;
    }
    // The number was counted in the trans table and means nothing in another one. The test
    // compares addresses, so the member itself must be passed, not a copy.
    if (&columns == &transColumns_ && selectedColumn_ > 0 && selectedColumn_ < columns.size()) return selectedColumn_;
    // The table lacks the language: its first language answers.
    return 1;
}

QString Translate::Lookup(Table table, const QString& key, const QString& defaultText) const
{
    const Columns& columns = table == Table::Trans ? transColumns_ : hintsColumns_;
    // A table that was not read answers with an empty text, not with the default, so LoadTables
    // belongs before the first translation.
    if (columns.size() == 0) return QString();
    if (key.isEmpty()) return defaultText;
    const QStringList& keys = columns.cells[0];
    int row = -1;
    // Keys match without regard to case, and the first of several equal keys wins.
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].compare(key, Qt::CaseInsensitive) == 0) {
            row = i;
            break;
        }
    if (row < 0) return defaultText;
    const int column = ColumnOf(columns);
    QString text = column < columns.size() ? columns.cells[column][row] : QString();
    // A key that exists but has no text in the selected language falls back to column 1. If that
    // is empty too, the result is empty; the default serves only for empty or unknown keys.
    if (text.isEmpty() && columns.size() > 1) text = columns.cells[1][row];
    return text;
}

// The default is empty here, so an unknown key gives an empty text and not the key.
QString Translate::Text(const QString& key) const { return Lookup(Table::Trans, key, QString()); }

int Translate::MessageDialog(const QString& text, vistel::ui::DialogType type, vistel::ui::MessageButtons buttons,
                             int variant)
{
    // Widgets need a QApplication; without one the question counts as cancelled and nothing is
    // shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return vistel::ui::mrCancel;
    vistel::ui::MessageBox dialog(text, type, buttons);
    TranslateDialog(&dialog, type, variant);
    return dialog.Execute();
}

int Translate::TranslateDialog(vistel::ui::MessageBox* dialog, vistel::ui::DialogType type, int variant)
{
    using vistel::ui::DialogType;
    // Types not listed keep the title the box already has.
    switch (type) {
        case DialogType::Error: dialog->setWindowTitle(Text(TextKey("mtError"))); break;
        case DialogType::Information: dialog->setWindowTitle(Text(TextKey("mtInformation"))); break;
        case DialogType::Confirmation: dialog->setWindowTitle(Text(TextKey("mtConfirmation"))); break;
        default: break;
    }
    const bool twoChoices = variant == 99;
    // Buttons are told apart by object name, not by caption, so the match does not depend on the
    // language shown. A button with another name keeps its text.
    for (QPushButton* button : dialog->Buttons()) {
        const QString name = button->objectName();
        const char* key = nullptr;
        if (name == QLatin1String("Yes"))
            key = twoChoices ? TextKey("AktivBtn") : TextKey("YesBtn");
        else if (name == QLatin1String("No"))
            key = twoChoices ? TextKey("NeutralBtn") : TextKey("NoBtn");
        else if (name == QLatin1String("Cancel"))
            key = TextKey("CancelBtn");
        else if (name == QLatin1String("Help"))
            key = TextKey("HelpBtn");
        else if (name == QLatin1String("OK"))
            key = TextKey("OKBtn");
        if (key) button->setText(Text(QLatin1String(key)));
    }
    return static_cast<int>(dialog->Buttons().size());
}

void Translate::TranslateComponent(QObject* component)
{
    if (!component) return;
    const QString name = component->objectName();
    // The current text goes in as the default, so a component whose name is not in the table keeps
    // its caption.
    auto trans = [&](const QString& current) { return Lookup(Table::Trans, name, current); };
    auto hint = [&](const QString& current) { return Lookup(Table::Hints, name, current); };
    auto item = [&](int i, const QString& current) { return Lookup(Table::Trans, ItemKey(name, i), current); };

    // The checks run from the most derived class to the base, like the class walk they stand for.
    if (auto* action = qobject_cast<QAction*>(component)) {
        if (action->isSeparator() || name.isEmpty()) return;
        action->setText(trans(action->text()));
        const QString h = hint(action->statusTip());
        action->setStatusTip(h);
        // The status tip is set in any case, the tooltip only from a hint that has text.
        if (!h.isEmpty()) action->setToolTip(h);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(component);
    if (!widget) return;

    // A page of a tab widget: its tab caption.
    if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget())) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int index = tabs->indexOf(widget);
            if (index >= 0) {
                tabs->setTabText(index, trans(tabs->tabText(index)));
                return;
            }
        }
    }
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        menu->setTitle(trans(menu->title()));
        // A menu is shown in its parent through its menuAction, so the hint is set there.
        menu->menuAction()->setStatusTip(hint(menu->menuAction()->statusTip()));
        return;
    }
    if (auto* group = qobject_cast<vistel::ui::RadioGroup*>(widget)) {
        group->setTitle(trans(group->title()));
        for (int i = 0; i < group->ItemCount(); ++i) group->SetItemText(i, item(i, group->ItemButton(i)->text()));
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(trans(button->text()));
        if (vistel::ui::ShowsHint(button)) button->setToolTip(hint(button->toolTip()));
        return;
    }
    // Only the hint is translated; the button's text stays as it is.
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
        button->setToolTip(hint(button->toolTip()));
        return;
    }
    if (auto* button = qobject_cast<QRadioButton*>(widget)) {
        button->setText(trans(button->text()));
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setText(trans(box->text()));
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(trans(label->text()));
        return;
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(trans(box->title()));
        return;
    }
    // Texts are replaced in place, which keeps the current index and the items' data; clearing and
    // refilling would lose both.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, item(i, combo->itemText(i)));
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setText(item(i, list->item(i)->text()));
        return;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        // Qt's fonts cover every script, so the memo needs no character set per language.
        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        // The lines were copied out above, because this empties the memo before they return one by
        // one. A line without an entry in the table goes back unchanged.
        memo->clear();
        for (int i = 0; i < lines.size(); ++i) memo->appendPlainText(item(i, lines[i]));
        return;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        // The catalogue has keys for its nodes; in the three other trees only the first root is
        // translated, for example by "TV_OSSD1_0", and the nodes below it are left alone.
        if (name == QLatin1String("TV_AUSWAHL")) {
            TranslateCatalogue(tree);
        } else if (name == QLatin1String("TV_NONE") || name == QLatin1String("TV_OSSD1") ||
                   name == QLatin1String("TV_OSSD2")) {
            if (tree->topLevelItemCount() > 0) {
                QTreeWidgetItem* root = tree->topLevelItem(0);
                root->setText(0, item(0, root->text(0)));
            }
        }
        return;
    }
    // Must stay ahead of the window check: a QFileDialog is also a QDialog and would have its
    // title replaced there.
    if (qobject_cast<QSplitter*>(widget) || qobject_cast<QStatusBar*>(widget) || qobject_cast<QFileDialog*>(widget))
        return;
    // An MDI subwindow lies inside another window, so isWindow() is false for it and it needs its
    // own check.
    if (qobject_cast<QMainWindow*>(widget) || qobject_cast<QDialog*>(widget) ||
        qobject_cast<QMdiSubWindow*>(widget) || widget->isWindow()) {
        widget->setWindowTitle(trans(widget->windowTitle()));
        if (name == QLatin1String("HauptFenster")) vistel::ui::SetApplicationTitle(widget->windowTitle());
    }
}

void Translate::TranslateCatalogue(QTreeWidget* tree)
{
    const CatalogueOptions options = CatalogueState ? CatalogueState() : CatalogueOptions{};
    int group = 0;
    // The iterator visits a parent before its children and the roots in their order, so counting
    // the roots gives the group number.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node->parent()) {
            // Children are keyed by their picture: image index 7 gives "ICON_0007", and nodes with
            // the same picture share one text.
            const QString key = QString::asprintf("ICON_%04d", vistel::ui::ImageIndex(node));
            node->setText(0, Lookup(Table::Trans, key, node->text(0)));
            continue;
        }
        // Groups left out of the catalogue keep their numbers, so later groups keep their keys.
        if (group == 2 && (!options.mutingEnabled || !options.enhancedRange)) group = 3;
        if (group == 6 && !options.enhancedRange) group = 7;
        node->setText(0, Lookup(Table::Trans, ItemKey(QStringLiteral("TV_AUSWAHL"), group), node->text(0)));
        ++group;
    }
}

// Reads for example "4/EN" for four columns. The count makes a window translated before the tables
// were loaded, marked "0/", differ afterwards, so it is translated again when next shown.
QString Translate::TranslationLanguage() const
{
    return QString::number(transColumns_.size()) + QLatin1Char('/') + selectedLanguage_;
}

void Translate::TranslateForm(QObject* form)
{
    if (!form) return;
    // Only windows get the mark, since the show filter looks at nothing else.
    if (form->isWidgetType() && static_cast<QWidget*>(form)->isWindow())
        form->setProperty(kTranslatedInto, TranslationLanguage());
    TranslateComponent(form);
    // Translating a component may replace objects inside it (a memo's text blocks, say).
    QList<QPointer<QObject>> children;
    for (QObject* child : form->findChildren<QObject*>()) children << child;
    // A QPointer turns null when its object is destroyed, so children that vanish during the loop
    // are passed over.
    for (const QPointer<QObject>& child : children)
        if (child) TranslateComponent(child);
    // Names for a screen reader follow the texts just set.
    if (form->isWidgetType()) vistel::ui::NameControls(static_cast<QWidget*>(form));
}

void Translate::DefaultTranslateAll()
{
    // Hidden windows are in this list as well, so closed forms change language together with the
    // visible ones.
    for (QWidget* w : QApplication::topLevelWidgets()) TranslateForm(w);
}

// Does not choose the column itself: called without SelectColumn before it, it translates into the
// language selected last.
void Translate::SetLanguage(const QString& itemName, QWidget* form)
{
    if (!languageCode_.isEmpty()) {
        if (ShowApplicationHint) ShowApplicationHint(Lookup(Table::Hints, HintKey("ShowHintTranslate"), QString()));
        // Paints at once, because the work below does not return to the event loop until the
        // switch is done.
        if (form) form->repaint();
    }
    // Only the main window changes the code, the folders and Qt's own texts; with another form or
    // null the windows are just translated again.
    if (form && form->objectName() == QLatin1String("HauptFenster")) {
        languageCode_ = CodeOfItem(itemName);
        if (SetLanguageFolders) SetLanguageFolders(languageCode_);
        InstallQtTranslations(languageCode_);
    }
    // Override cursors form a stack, so this call needs its restoreOverrideCursor on every way out
    // of the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (TranslateAll)
        TranslateAll();
    else
        DefaultTranslateAll();
    if (ShowApplicationHint) ShowApplicationHint(QString());
    QApplication::restoreOverrideCursor();
}

void Translate::InstallQtTranslations(const QString& code)
{
    // The old catalogue goes first, so that a switch to English or a failed load does not leave
    // the previous language in place.
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    // Qt speaks English by itself; "qt_<code>" gathers the catalogues of every Qt module.
    if (code.isEmpty() || code.compare(QLatin1String("EN"), Qt::CaseInsensitive) == 0) return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qt_") + code.toLower(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // installTranslator does not take ownership; the member keeps the object alive while the
    // application uses it.
    QCoreApplication::installTranslator(translator.get());
    qtTranslator_ = std::move(translator);
}

// Selects the column before SetLanguage, which already looks up its hint in the new language.
void Translate::LanguageItemClick(QAction* item, QWidget* mainWindow)
{
    QMenu* menu = MenuOf(item);
    // An item in no menu counts as position 0, so a code that is no column name then leads to
    // column 1.
    const int position = menu ? static_cast<int>(menu->actions().indexOf(item)) : 0;
    const int byName = transColumns_.names.indexOf(CodeOfItem(item->objectName()));
    SelectColumn(byName > 0 ? byName : position + 1);
    // Emits toggled but not triggered, so checking the item does not start a second click.
    item->setChecked(true);
    if (menu) menu->setDefaultAction(item);
    SetLanguage(item->objectName(), mainWindow);
}

QString DownloadTimeText(const Translate* translator, const unsigned char* time)
{
    std::function<QString(const QString&)> text;
    // Without a translator the function stays empty, which the other overload tests before it
    // calls it.
    if (translator) text = [translator](const QString& key) { return translator->Text(key); };
    return DownloadTimeText(text, time);
}

// Reads six bytes unless the first is 0. The bytes 20, 24, 3, 5, 14, 7 give "05.03 2024  /  14:07"
// when no month name is found.
QString DownloadTimeText(const std::function<QString(const QString& key)>& text, const unsigned char* time)
{
    if (time == nullptr || time[0] == 0) return {};
    static constexpr const char* kMonths[12] = {
        TextKey("MONTH_01"), TextKey("MONTH_02"), TextKey("MONTH_03"), TextKey("MONTH_04"),
        TextKey("MONTH_05"), TextKey("MONTH_06"), TextKey("MONTH_07"), TextKey("MONTH_08"),
        TextKey("MONTH_09"), TextKey("MONTH_10"), TextKey("MONTH_11"), TextKey("MONTH_12"),
    };
    const int month = time[2];
    QString monthName;
    // The range check guards the array index: months 0 and 13 skip the names and appear as "00"
    // and "13".
    if (text && month >= 1 && month <= 12) monthName = text(QLatin1String(kMonths[month - 1]));
    if (monthName.isEmpty()) monthName = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(time[3]) + QLatin1Char('.') + monthName + QLatin1Char(' ') +
           QStringLiteral("%1").arg(time[0] * 100 + time[1], 4, 10, QLatin1Char('0')) + QStringLiteral("  /  ") +
           two(time[4]) + QLatin1Char(':') + two(time[5]);
}
