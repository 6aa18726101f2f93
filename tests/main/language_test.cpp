#include "Language.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "Database.h"
#include "Form.h"
#include "TestDatabase.h"

using vistel::db::Database;
using Table = Translate::Table;

namespace {

// The main window's part of the language switch: its name and the submenu Extras > Sprache
// with the two built-in items.
struct MainWindowStub {
    QMainWindow window;
    QMenu* languages;
    QAction* de;
    QAction* en;

    explicit MainWindowStub(bool checkGerman = true)
    {
        window.setObjectName("HauptFenster");
        languages = window.menuBar()->addMenu("&Sprache");
        languages->setObjectName("ExtrasLanguageItem");
        auto* group = new QActionGroup(&window);
        de = languages->addAction("&Deutsch");
        de->setObjectName("LanguageItem_DE");
        en = languages->addAction("&Englisch");
        en->setObjectName("LanguageItem_EN");
        for (QAction* a : {de, en}) {
            a->setCheckable(true);
            group->addAction(a);
        }
        de->setChecked(checkGerman);
    }
};

class TranslateTest : public ::testing::Test {
protected:
    void Open(const std::string& sql)
    {
        dir_ = TestFolder();
        const auto path = dir_ / "SPRACHEN3.MDB";
        WriteDatabase(path, sql);
        db_ = Database::OpenReadOnly(path.string());
        ASSERT_TRUE(db_);
        translator_ = std::make_unique<Translate>(*db_);
    }
    void TearDown() override
    {
        vistel::ui::SetMessageHook({});
        translator_.reset();
        db_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Translate> translator_;
};

const char* kTwoLanguages =
    "CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT);"
    "INSERT INTO trans VALUES ('TEXT_001', 'Zeit', 'Time');"
    "INSERT INTO trans VALUES ('OnlyGerman', 'Nur deutsch', NULL);"
    "INSERT INTO trans VALUES ('EmptyEnglish', 'Leer', '');"
    "INSERT INTO trans VALUES ('BothEmpty', NULL, '');"
    "INSERT INTO trans VALUES ('Dup', 'erste', 'first');"
    "INSERT INTO trans VALUES ('dup', 'zweite', 'second');"
    "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);"
    "INSERT INTO hints VALUES ('OKBtn', 'Eingaben übernehmen', 'Accept the input');";

TEST_F(TranslateTest, LookupAnswersAsOneTable)
{
    Open(kTwoLanguages);
    MainWindowStub main;
    main.de->setChecked(false);
    main.en->setChecked(true);
    translator_->LoadTables(nullptr, main.languages);
    ASSERT_EQ(translator_->SelectedColumn(), 2);

    struct Case {
        const char* what;
        Table table;
        QString key;
        QString expected;
    };
    const Case cases[] = {
        {"hit", Table::Trans, "TEXT_001", "Time"},
        {"key differing in case", Table::Trans, "text_001", "Time"},
        {"NULL cell falls back to column 1", Table::Trans, "OnlyGerman", "Nur deutsch"},
        {"empty cell falls back to column 1", Table::Trans, "EmptyEnglish", "Leer"},
        {"both cells empty", Table::Trans, "BothEmpty", ""},
        {"missing key gives the default", Table::Trans, "TEXT_999", "default"},
        {"empty key gives the default", Table::Trans, "", "default"},
        {"duplicate key: first row wins", Table::Trans, "DUP", "first"},
        {"hints table", Table::Hints, "okbtn", "Accept the input"},
        {"key of the other table", Table::Hints, "TEXT_001", "default"},
    };
    for (const Case& c : cases) EXPECT_EQ(translator_->Lookup(c.table, c.key, "default"), c.expected) << c.what;
    EXPECT_EQ(translator_->Text("TEXT_999"), "");
    EXPECT_EQ(translator_->TransColumnCount(), 3);
}

TEST_F(TranslateTest, BeforeLoadingEveryLookupIsEmpty)
{
    Open(kTwoLanguages);
    EXPECT_EQ(GlobalTranslator, translator_.get());
    EXPECT_EQ(translator_->Lookup(Table::Trans, "TEXT_001", "default"), "");
    EXPECT_EQ(translator_->Lookup(Table::Hints, "", "default"), "");
    EXPECT_EQ(translator_->LanguageCode(), "DE");
    EXPECT_EQ(translator_->SelectedColumn(), 1);
    translator_.reset();
    EXPECT_EQ(GlobalTranslator, nullptr);
}

TEST_F(TranslateTest, WithNoItemCheckedTheFirstItemAndColumnOneAreTaken)
{
    Open(kTwoLanguages);
    MainWindowStub main(false);
    translator_->LoadTables(nullptr, main.languages);
    EXPECT_TRUE(main.de->isChecked());
    EXPECT_EQ(main.languages->defaultAction(), main.de);
    EXPECT_EQ(translator_->SelectedColumn(), 1);
    EXPECT_EQ(translator_->Text("TEXT_001"), "Zeit");
}

TEST_F(TranslateTest, AThirdLanguageColumnAddsItsItemAndSwitchesEverything)
{
    // "hints" lacks the third language: its texts fall back to the first language.
    Open("CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT, FR TEXT);"
         "INSERT INTO trans VALUES ('LanguageItem_FR', '&Französisch', '&French', '&Français');"
         "INSERT INTO trans VALUES ('L_ADRESSE', 'Adresse', 'Address', 'Adresse AS-i');"
         "INSERT INTO trans VALUES ('TEXT_002', 'Zeit', 'Time', NULL);"
         "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);"
         "INSERT INTO hints VALUES ('LanguageItem_FR', 'Alle Texte französisch', 'All texts in French');");
    MainWindowStub main;
    auto* label = new QLabel("Adresse", &main.window);
    label->setObjectName("L_ADRESSE");
    translator_->LoadTables(nullptr, main.languages);

    const QList<QAction*> items = main.languages->actions();
    ASSERT_EQ(items.size(), 3);
    QAction* fr = items[2];
    EXPECT_EQ(fr->objectName(), "LanguageItem_FR");
    EXPECT_EQ(fr->text(), "LanguageItem_FR");
    EXPECT_TRUE(fr->isCheckable());
    EXPECT_EQ(translator_->SelectedColumn(), 1);

    fr->trigger();
    EXPECT_EQ(translator_->SelectedColumn(), 3);
    EXPECT_EQ(translator_->LanguageCode(), "FR");
    EXPECT_TRUE(fr->isChecked());
    EXPECT_FALSE(main.de->isChecked());
    EXPECT_FALSE(main.en->isChecked());
    EXPECT_EQ(main.languages->defaultAction(), fr);
    EXPECT_EQ(label->text(), "Adresse AS-i");
    EXPECT_EQ(fr->text(), "&Français");
    EXPECT_EQ(fr->statusTip(), "Alle Texte französisch");
    EXPECT_EQ(translator_->Text("TEXT_002"), "Zeit");

    // Loading again (a second start) keeps the one item and the checked choice.
    translator_->LoadTables(nullptr, main.languages);
    EXPECT_EQ(main.languages->actions().size(), 3);
    EXPECT_EQ(translator_->SelectedColumn(), 3);
}

TEST_F(TranslateTest, JapaneseMemoLinesAndTheWayBack)
{
    Open("CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT, JA TEXT);"
         "INSERT INTO trans VALUES ('LanguageItem_JA', '&Japanisch', '&Japanese', '日本語');"
         "INSERT INTO trans VALUES ('ME_NOTE_0', 'Hinweis', 'Note', '注意');"
         "INSERT INTO trans VALUES ('ME_NOTE_1', 'Zweite Zeile', 'Second line', NULL);"
         "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT, JA TEXT);");
    MainWindowStub main;
    auto* memo = new QPlainTextEdit(&main.window);
    memo->setObjectName("ME_NOTE");
    memo->setPlainText("Hinweis\nZweite Zeile");
    const QFont font = memo->font();
    translator_->LoadTables(nullptr, main.languages);
    QObject::connect(main.de, &QAction::triggered, [&] { translator_->LanguageItemClick(main.de, &main.window); });
    ASSERT_EQ(main.languages->actions().size(), 3);
    QAction* ja = main.languages->actions()[2];
    ASSERT_EQ(ja->objectName(), "LanguageItem_JA");

    ja->trigger();
    EXPECT_EQ(translator_->LanguageCode(), "JA");
    // Every line comes through whole, in its script; a line without a text keeps column 1's.
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("注意\nZweite Zeile"));
    EXPECT_EQ(ja->text(), QString::fromUtf8("日本語"));

    main.de->trigger();
    EXPECT_EQ(translator_->LanguageCode(), "DE");
    EXPECT_EQ(memo->toPlainText(), "Hinweis\nZweite Zeile");
    EXPECT_EQ(memo->font(), font);
}

TEST_F(TranslateTest, LanguageSwitchRunsTheMainWindowHooksInOrder)
{
    Open("CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT);"
         "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);"
         "INSERT INTO hints VALUES ('ShowHintTranslate', 'Übersetze ...', 'Translating ...');");
    MainWindowStub main;
    translator_->LoadTables(nullptr, main.languages);
    QStringList calls;
    translator_->ShowApplicationHint = [&](const QString& hint) { calls << "hint:" + hint; };
    translator_->SetLanguageFolders = [&](const QString& code) { calls << "folders:" + code; };
    translator_->TranslateAll = [&] { calls << "translate"; };
    QObject::connect(main.en, &QAction::triggered, [&] { translator_->LanguageItemClick(main.en, &main.window); });

    main.en->trigger();
    // The column is chosen first, so the hint already speaks the new language.
    EXPECT_EQ(calls, (QStringList{"hint:Translating ...", "folders:EN", "translate", "hint:"}));
    EXPECT_EQ(translator_->SelectedColumn(), 2);
    EXPECT_EQ(translator_->LanguageCode(), "EN");

    // Asked by a form other than the main window, the switch keeps the language code.
    calls.clear();
    QWidget other;
    translator_->SetLanguage("LanguageItem_DE", &other);
    EXPECT_EQ(calls, (QStringList{"hint:Translating ...", "translate", "hint:"}));
    EXPECT_EQ(translator_->LanguageCode(), "EN");
}

TEST_F(TranslateTest, FormsAreTranslatedByComponentNameAndClass)
{
    Open("CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT);"
         "INSERT INTO trans VALUES ('TestDlg', 'Prüfung', 'Check');"
         "INSERT INTO trans VALUES ('L_ADRESSE', 'Adresse', 'Address');"
         "INSERT INTO trans VALUES ('OKBtn', 'OK', 'Accept');"
         "INSERT INTO trans VALUES ('CB_TEST', 'Test', 'Test run');"
         "INSERT INTO trans VALUES ('RB_AUTO', 'Automatisch', 'Automatic');"
         "INSERT INTO trans VALUES ('GB_START', 'Anlauf', 'Start-up');"
         "INSERT INTO trans VALUES ('RG_MODE', 'Betrieb', 'Mode');"
         "INSERT INTO trans VALUES ('RG_MODE_0', 'einkanalig', 'single channel');"
         "INSERT INTO trans VALUES ('RG_MODE_1', 'zweikanalig', 'two channels');"
         "INSERT INTO trans VALUES ('COB_KIND_1', 'Ausgang', 'Output');"
         "INSERT INTO trans VALUES ('LB_LIST_0', 'Erster', 'First');"
         "INSERT INTO trans VALUES ('ME_INFO_0', 'Zeile eins', 'Line one');"
         "INSERT INTO trans VALUES ('TS_MONITOR', 'Monitor', 'Safety monitor');"
         "INSERT INTO trans VALUES ('TV_OSSD1_0', 'Ausgangskreis 1', 'Output circuit 1');"
         "INSERT INTO trans VALUES ('TV_OTHER_0', 'Anderer', 'Other');"
         "INSERT INTO trans VALUES ('StartItem', '&Start', '&Start monitor');"
         "INSERT INTO trans VALUES ('SB_OPEN', 'Öffnen', 'Open');"
         "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);"
         "INSERT INTO hints VALUES ('OKBtn', 'Übernehmen', 'Take the input');"
         "INSERT INTO hints VALUES ('CB_TEST', 'Test an', 'Test on');"
         "INSERT INTO hints VALUES ('StartItem', 'Monitor starten', 'Start the monitor');"
         "INSERT INTO hints VALUES ('SB_OPEN', 'Datei öffnen', 'Open a file');");
    MainWindowStub main(false);
    main.en->setChecked(true);
    translator_->LoadTables(nullptr, main.languages);

    QDialog form;
    form.setObjectName("TestDlg");
    form.setWindowTitle("Prüfung");
    auto* layout = new QVBoxLayout(&form);
    auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(name);
        layout->addWidget(w);
        return w;
    };
    auto* label = static_cast<QLabel*>(add(new QLabel("Adresse"), "L_ADRESSE"));
    auto* unknown = static_cast<QLabel*>(add(new QLabel("Entwurf"), "L_UNKNOWN"));
    auto* unnamed = new QLabel("ohne Namen", &form);
    auto* ok = static_cast<QPushButton*>(add(new QPushButton("OK"), "OKBtn"));
    vistel::ui::SetShowHint(ok, true);
    auto* check = static_cast<QCheckBox*>(add(new QCheckBox("Test"), "CB_TEST"));
    auto* radio = static_cast<QRadioButton*>(add(new QRadioButton("Automatisch"), "RB_AUTO"));
    auto* box = static_cast<QGroupBox*>(add(new QGroupBox("Anlauf"), "GB_START"));
    auto* group = static_cast<vistel::ui::RadioGroup*>(add(new vistel::ui::RadioGroup, "RG_MODE"));
    group->SetItems({"einkanalig", "zweikanalig", "dreikanalig"});
    auto* combo = static_cast<QComboBox*>(add(new QComboBox, "COB_KIND"));
    combo->addItems({"Eingang", "Ausgang"});
    auto* list = static_cast<QListWidget*>(add(new QListWidget, "LB_LIST"));
    list->addItems({"Erster", "Zweiter"});
    auto* memo = static_cast<QPlainTextEdit*>(add(new QPlainTextEdit, "ME_INFO"));
    memo->setPlainText("Zeile eins\nZeile zwei");
    auto* tabs = add(new QTabWidget, "PageControl1");
    auto* page = new QWidget;
    page->setObjectName("TS_MONITOR");
    static_cast<QTabWidget*>(tabs)->addTab(page, "Monitor");
    auto* ossd = static_cast<QTreeWidget*>(add(new QTreeWidget, "TV_OSSD1"));
    ossd->addTopLevelItem(new QTreeWidgetItem(QStringList{"Ausgangskreis 1"}));
    auto* other = static_cast<QTreeWidget*>(add(new QTreeWidget, "TV_OTHER"));
    other->addTopLevelItem(new QTreeWidgetItem(QStringList{"bleibt"}));
    auto* speed = static_cast<QToolButton*>(add(new QToolButton, "SB_OPEN"));
    speed->setText("Öffnen");
    auto* start = new QAction("&Start", &form);
    start->setObjectName("StartItem");

    translator_->TranslateForm(&form);

    EXPECT_EQ(form.windowTitle(), "Check");
    EXPECT_EQ(label->text(), "Address");
    EXPECT_EQ(unknown->text(), "Entwurf");
    EXPECT_EQ(unnamed->text(), "ohne Namen");
    EXPECT_EQ(ok->text(), "Accept");
    EXPECT_EQ(ok->toolTip(), "Take the input");
    EXPECT_EQ(check->text(), "Test run");
    EXPECT_EQ(check->toolTip(), "") << "a check box has no hint rule";
    EXPECT_EQ(radio->text(), "Automatic");
    EXPECT_EQ(box->title(), "Start-up");
    EXPECT_EQ(group->title(), "Mode");
    EXPECT_EQ(group->Items(), (QStringList{"single channel", "two channels", "dreikanalig"}));
    EXPECT_EQ(combo->itemText(0), "Eingang");
    EXPECT_EQ(combo->itemText(1), "Output");
    EXPECT_EQ(list->item(0)->text(), "First");
    EXPECT_EQ(memo->toPlainText(), "Line one\nZeile zwei");
    EXPECT_EQ(static_cast<QTabWidget*>(tabs)->tabText(0), "Safety monitor");
    EXPECT_EQ(ossd->topLevelItem(0)->text(0), "Output circuit 1");
    EXPECT_EQ(other->topLevelItem(0)->text(0), "bleibt");
    EXPECT_EQ(speed->text(), "Öffnen") << "a tool button keeps its caption";
    EXPECT_EQ(speed->toolTip(), "Open a file");
    EXPECT_EQ(start->text(), "&Start monitor");
    EXPECT_EQ(start->statusTip(), "Start the monitor");
}

TEST_F(TranslateTest, CatalogueGroupsKeepTheKeysOfTheirPlaceInTheFullCatalogue)
{
    std::string sql = "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);"
                      "CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT);"
                      "INSERT INTO trans VALUES ('ICON_0021', 'Not-Halt', 'Emergency stop');";
    for (int g = 0; g < 10; ++g)
        sql += "INSERT INTO trans VALUES ('TV_AUSWAHL_" + std::to_string(g) + "', 'Gruppe', 'G" +
               std::to_string(g) + "');";
    Open(sql);
    MainWindowStub main(false);
    main.en->setChecked(true);
    translator_->LoadTables(nullptr, main.languages);

    struct Case {
        bool muting, enhanced;
        QStringList groups;
    };
    const Case cases[] = {
        {true, true, {"G0", "G1", "G2", "G3", "G4", "G5", "G6", "G7"}},
        {false, true, {"G0", "G1", "G3", "G4", "G5", "G6", "G7", "G8"}},
        {true, false, {"G0", "G1", "G3", "G4", "G5", "G7", "G8", "G9"}},
        {false, false, {"G0", "G1", "G3", "G4", "G5", "G7", "G8", "G9"}},
    };
    for (const Case& c : cases) {
        translator_->CatalogueState = [c] { return Translate::CatalogueOptions{c.muting, c.enhanced}; };
        QTreeWidget tree;
        tree.setObjectName("TV_AUSWAHL");
        QTreeWidgetItem* block = nullptr;
        for (int g = 0; g < 8; ++g) {
            auto* group = new QTreeWidgetItem(&tree, QStringList{"?"});
            block = new QTreeWidgetItem(group, QStringList{"Baustein"});
            vistel::ui::SetImageIndex(block, g == 0 ? 21 : 99);
        }
        translator_->TranslateComponent(&tree);
        QStringList groups;
        for (int g = 0; g < tree.topLevelItemCount(); ++g) groups << tree.topLevelItem(g)->text(0);
        EXPECT_EQ(groups, c.groups) << c.muting << c.enhanced;
        EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "Emergency stop");
        EXPECT_EQ(block->text(0), "Baustein") << "a symbol without text keeps its caption";
    }
}

TEST_F(TranslateTest, MessageDialogTranslatesCaptionAndButtons)
{
    Open("CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT);"
         "INSERT INTO trans VALUES ('mtError', 'Fehler', 'Error');"
         "INSERT INTO trans VALUES ('mtConfirmation', 'Bestätigung', 'Confirm');"
         "INSERT INTO trans VALUES ('YesBtn', '&Ja', '&Yes');"
         "INSERT INTO trans VALUES ('NoBtn', '&Nein', '&No');"
         "INSERT INTO trans VALUES ('CancelBtn', 'Abbrechen', 'Cancel');"
         "INSERT INTO trans VALUES ('AktivBtn', 'Aktiv', 'Active');"
         "INSERT INTO trans VALUES ('NeutralBtn', 'Neutral', 'Neutral');"
         "INSERT INTO trans VALUES ('OKBtn', 'OK', 'OK');"
         "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);");
    MainWindowStub main;
    translator_->LoadTables(nullptr, main.languages);
    vistel::ui::SetApplicationTitle("Konfigurator");

    using vistel::ui::DialogType;
    struct Case {
        DialogType type;
        vistel::ui::MessageButtons buttons;
        int variant;
        QString caption;
        QStringList captions;
    };
    const Case cases[] = {
        {DialogType::Confirmation, vistel::ui::mbYesNoCancel, 0, "Bestätigung", {"&Ja", "&Nein", "Abbrechen"}},
        {DialogType::Confirmation, vistel::ui::mbYesNo, 88, "Bestätigung", {"&Ja", "&Nein"}},
        {DialogType::Confirmation, vistel::ui::mbYesNo, 99, "Bestätigung", {"Aktiv", "Neutral"}},
        {DialogType::Error, vistel::ui::mbOK | vistel::ui::mbRetry, 0, "Fehler", {"OK", "&Retry"}},
        {DialogType::Custom, vistel::ui::mbOK, 0, "Konfigurator", {"OK"}},
    };
    for (const Case& c : cases) {
        vistel::ui::MessageRecord seen;
        vistel::ui::SetMessageHook([&](const vistel::ui::MessageRecord& r) {
            seen = r;
            return vistel::ui::mrNo;
        });
        EXPECT_EQ(translator_->MessageDialog("Text", c.type, c.buttons, c.variant), vistel::ui::mrNo);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.buttonCaptions, c.captions);
    }
}

TEST_F(TranslateTest, MessageDialogWithoutButtonsClosesItselfAndCountsAsYes)
{
    Open("CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT); CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);");
    translator_->LoadTables(nullptr, nullptr);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(translator_->MessageDialog("Bitte warten", vistel::ui::DialogType::Information, 0), vistel::ui::mrYes);
    EXPECT_GE(clock.elapsed(), vistel::ui::kButtonlessMessageMs - 50);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<vistel::ui::MessageBox*>(w));
}

}  // namespace
