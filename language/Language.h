#pragma once
// The language service: every text the program shows, looked up by key in the language
// chosen from Extras > Sprache. Both text tables are read whole at start; every later lookup
// is answered from memory.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

#include "MessageBox.h"
#include "TextKey.h"

class OASiKonfiguration;
class QAction;
class QMenu;
class QObject;
class QTranslator;
class QTreeWidget;
class QWidget;

namespace vistel::db {
class Database;
}

class Translate {
public:
    enum class Table { Trans, Hints };

    // Which catalogue groups the tree "TV_AUSWAHL" leaves out (its group keys skip them).
    struct CatalogueOptions {
        bool mutingEnabled = false;
        bool enhancedRange = false;
    };

    // Checks that "trans" and then "hints" exist. A missing table ends the program with
    // "Could not open File:  " + its name (caption " ") and exit code 1.
    explicit Translate(const vistel::db::Database& database);
    ~Translate();
    Translate(const Translate&) = delete;
    Translate& operator=(const Translate&) = delete;

    // Reads both tables and adds a language item to `languageMenu` (Extras > Sprache) for
    // every language column it does not hold yet; then takes the checked item's language.
    // The items it adds run OnLanguageItemClick; the built-in items are the main window's
    // own and connected by it.
    void LoadTables(OASiKonfiguration* model, QMenu* languageMenu);

    QString Lookup(Table table, const QString& key, const QString& defaultText) const;
    QString Text(const QString& key) const;

    // A message box with translated caption and buttons; variant 99 turns Yes/No into the
    // two choices of the diagnosis display. Returns the modal result (6 for a box without buttons).
    int MessageDialog(const QString& text, vistel::ui::DialogType type, vistel::ui::MessageButtons buttons,
                      int variant = 0);
    // Translates the caption and buttons of a message box; returns its number of buttons.
    int TranslateDialog(vistel::ui::MessageBox* dialog, vistel::ui::DialogType type, int variant);

    // Translates one component by its class; TranslateForm also every component inside it.
    // A window is translated anyway when it is shown first after a language switch.
    void TranslateComponent(QObject* component);
    void TranslateForm(QObject* form);
    // Names the tables and language a window was translated with.
    QString TranslationLanguage() const;

    // Switches to the language of the item named `itemName` (e.g. "LanguageItem_EN") when
    // `form` is the main window, and re-translates every form.
    void SetLanguage(const QString& itemName, QWidget* form);
    // What a click on a language item does in the service: select its column, check it,
    // make it the default item, switch the language.
    void LanguageItemClick(QAction* item, QWidget* mainWindow);

    // Hooks of the main window; each has a default that serves without one.
    // Runs on a click on a language item (default: LanguageItemClick with the item's window).
    std::function<void(QAction*)> OnLanguageItemClick;
    // Shows the hint of a running language switch; empty text clears it (default: nothing).
    std::function<void(const QString&)> ShowApplicationHint;
    // Sets the help and manual folders for a language code (default: nothing).
    std::function<void(const QString&)> SetLanguageFolders;
    // Translates every form (default: TranslateForm on every top-level window).
    std::function<void()> TranslateAll;
    // Tells which catalogue groups are shown (default: neither muting nor enhanced range).
    std::function<CatalogueOptions()> CatalogueState;

    // Qt's own texts (file, print and colour dialogs, standard buttons) for a language code:
    // Qt's translation catalogue of that language when it is installed, else Qt's English.
    void InstallQtTranslations(const QString& code);
    bool HasQtTranslations() const { return qtTranslator_ != nullptr; }

    QString LanguageCode() const { return languageCode_; }
    int SelectedColumn() const { return selectedColumn_; }
    int TransColumnCount() const { return transColumns_.size(); }
    int HintsColumnCount() const { return hintsColumns_.size(); }
    OASiKonfiguration* Model() const { return model_; }

private:
    struct Columns {
        QVector<QStringList> cells;  // one list per column, column 0 the keys
        QStringList names;           // field names, the language codes from column 1 on
        int size() const { return cells.size(); }
    };

    static Columns ReadColumns(const vistel::db::Database& database, const char* table);
    // Column of the selected language in a table; the tables are matched by language code,
    // so a table that lacks the language (or lists it elsewhere) still answers safely.
    int ColumnOf(const Columns& columns) const;
    void SelectColumn(int column);
    void TranslateCatalogue(QTreeWidget* tree);
    void DefaultTranslateAll();

    const vistel::db::Database& database_;
    QString languageCode_ = QStringLiteral("DE");
    Columns transColumns_;
    Columns hintsColumns_;
    OASiKonfiguration* model_ = nullptr;
    int selectedColumn_ = 1;
    QString selectedLanguage_;  // field name of the selected column
    std::unique_ptr<QTranslator> qtTranslator_;  // installed in the application while set
    std::unique_ptr<QObject> showTranslator_;    // the application's event filter
};

// The one instance, from the end of its constructor to its destructor.
extern Translate* GlobalTranslator;

// A download time as the image holds it (year / 100, year % 100, month, day, hour, minute)
// in the form "dd.<month> yyyy  /  hh:nn", the month named in the selected language (its
// number without a translator or for a month the calendar does not know); empty when the
// first byte is 0, for an image never downloaded.
QString DownloadTimeText(const Translate* translator, const unsigned char* time);
// The same with the month names from `text` (key to text; an empty text counts as missing).
QString DownloadTimeText(const std::function<QString(const QString& key)>& text, const unsigned char* time);
