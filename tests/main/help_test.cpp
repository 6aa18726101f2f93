// The Help menu: help pages by number through the shipped index, manuals by language, the
// reader started with one argument, the start assistant's wiring and the plug-in.
#include "Slurp.h"
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ImageBuilder.h"
#include "MainWindowFixture.h"
#include "MainWindowTestAccess.h"
#include "OASiKonfiguration.h"
#include "TInfoDialog.h"
#include "TSTARTDLG.h"

namespace fs = std::filesystem;

namespace {

class HelpTest : public MainWindowFixture {
protected:
    fs::path Program() const { return root_ / "prefix/share/vistel3"; }

    // A reader that writes how many arguments it got, and each on a line of its own.
    std::string FakeReader()
    {
        const fs::path reader = root_ / "reader.sh";
        trace_ = root_ / "trace";
        std::ofstream(reader) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << trace_.string() << ".tmp' && mv '"
                              << trace_.string() << ".tmp' '" << trace_.string() << "'\n";
        fs::permissions(reader, fs::perms::owner_all);
        return reader;
    }
    // The reader's arguments once it ran; empty after five seconds without.
    QStringList ReaderArguments()
    {
        QElapsedTimer clock;
        clock.start();
        while (!fs::exists(trace_) && clock.elapsed() < 5000)
            QThread::msleep(20);
        QStringList lines = QString::fromStdString(Slurp(trace_)).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        fs::remove(trace_);
        return lines;
    }
    THauptFenster* ShowWithReader()
    {
        THauptFenster* w = Show();
        MainWindowTestAccess::PdfReader(*w) = QString::fromStdString(FakeReader());
        MainWindowTestAccess::PdfReaderState(*w) = 1;
        return w;
    }

    fs::path trace_;
};

TEST_F(HelpTest, EveryHelpNumberOfTheProgramHasItsShippedPageInBothLanguages)
{
    // The installation may spell the folders otherwise than the program asks.
    fs::create_directories(Program());
    fs::copy(VISTEL_BUILT_HELP, Program() / "Help", fs::copy_options::recursive);
    fs::rename(Program() / "Help/DE", Program() / "Help/de");
    THauptFenster* w = Show();
    ASSERT_FALSE(MainWindowTestAccess::HelpFiles(*w).isEmpty()) << "the index is found ignoring case";
    const struct {
        int number;
        const char* page;
        const char* destination;
    } topics[] = {
        {1, "Hauptfenster.htm", "top"},      {2, "Bibliothek.htm", "top"},       {4, "Arbeitsfenster.htm", "top"},
        {300, "Monitor.htm", "top"},         {301, "Monitor.htm", "diagnosis"},  {306, "Monitor.htm", "release"},
        {310, "Monitor.htm", "port"},        {800, "index.htm", "top"},          {1000, "StartAssistent.htm", "top"},
        {2000, "MonitorInfo.htm", "top"},    {4000, "Protokoll.htm", "top"},     {5000, "KonfigFehler.htm", "top"},
        {6000, "Passwort.htm", "top"},       {7000, "Freigabe.htm", "top"},      {9000, "Adresskonflikt.htm", "top"},
        {10000, "Teach.htm", "top"},         {11000, "MonitorStatus.htm", "top"}, {1020004, "Bausteine.htm", "t20"},
        {1043020, "Bausteine.htm", "t43k20"}, {1043012, "index.htm", ""},
    };
    for (const char* language : {"LanguageItem_DE", "LanguageItem_EN"}) {
        w->LanguageItem_AnyClick(w->Item(language));
        for (const auto& t : topics) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(t.number));
            const THauptFenster::HelpTarget target = w->ResolveHelpTopic(t.number);
            ASSERT_TRUE(fs::is_regular_file(target.file.toStdString())) << target.file.toStdString();
            EXPECT_EQ(fs::path(target.file.toStdString()).filename(), t.page);
            EXPECT_EQ(target.destination, t.destination);
            if (*t.destination) {
                EXPECT_NE(Slurp(target.file.toStdString()).find("id=\"" + std::string(t.destination) + "\""),
                          std::string::npos)
                    << "the page has the destination";
            }
            const std::string html = Slurp(target.file.toStdString());
            EXPECT_NE(html.find(std::string("lang=\"") + (language[13] == 'D' ? "de" : "en") + "\""), std::string::npos);
        }
    }
}

TEST_F(HelpTest, TheIndexResolvesByLanguageWithFallbacks)
{
    fs::create_directories(Program() / "HELP");
    std::ofstream(Program() / "HELP/HELP.INI") << "[files]\nf1=start.htm\nbus=bus.htm\n"
                                                  "[destinations_0]\n2000=page2/bus\n3000=x/unknown\n";
    for (const char* lang : {"DE", "EN"}) {
        fs::create_directories(Program() / "help" / lang);
        std::ofstream(Program() / "help" / lang / "start.htm") << "s";
        std::ofstream(Program() / "help" / lang / "bus.htm") << "b";
    }
    THauptFenster* w = Show();
    const struct {
        const char* language;
        int number;
        const char* file;
        const char* destination;
    } cases[] = {
        {"LanguageItem_DE", 2000, "help/DE/bus.htm", "page2"},
        {"LanguageItem_DE", 1234, "help/DE/start.htm", ""},   // no entry: the page "f1"
        {"LanguageItem_DE", 3000, "help/DE/start.htm", ""},   // an entry naming no page
        {"LanguageItem_EN", 2000, "help/EN/bus.htm", "page2"},  // no English list: language 0's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.number));
        w->LanguageItem_AnyClick(w->Item(c.language));
        const THauptFenster::HelpTarget t = w->ResolveHelpTopic(c.number);
        EXPECT_EQ(t.file.toStdString(), (Program() / c.file).string());
        EXPECT_EQ(t.destination, c.destination);
    }
}

TEST_F(HelpTest, TheReaderGetsThePageOrDocumentAsOneArgument)
{
    // Blanks, quotes and a bracket in the folder: none of them may split or end the argument.
    const fs::path folder = Program() / "help/DE";
    fs::create_directories(Program() / "HELP");
    std::ofstream(Program() / "HELP/HELP.INI") << "[files]\nf1=it's \"a\" page).htm\n[destinations_0]\n5=spot/f1\n";
    fs::create_directories(folder);
    const fs::path page = folder / "it's \"a\" page).htm";
    std::ofstream(page) << "p";
    THauptFenster* w = ShowWithReader();
    w->LoadHelpIndex();
    messages_.clear();

    w->ShowHelpTopic(800);  // no entry: the page without destination
    EXPECT_EQ(ReaderArguments(), QStringList({"1", QString::fromStdString(page.string())}));
    w->ShowHelpTopic(5);
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    url.setFragment(QStringLiteral("spot"));
    const QStringList withDestination = ReaderArguments();
    ASSERT_EQ(withDestination.size(), 2);
    EXPECT_EQ(withDestination[0], "1");
    EXPECT_EQ(QUrl(withDestination[1]), url);
    EXPECT_EQ(QUrl(withDestination[1]).toLocalFile().toStdString(), page.string());

    const fs::path manual = Program() / "manuals/de/Hand buch \"v2\".pdf";
    fs::create_directories(manual.parent_path());
    std::ofstream(manual) << "%PDF";
    EXPECT_TRUE(w->OpenDocument(QString::fromStdString((Program() / "manuals/DE/Hand buch \"v2\".pdf").string())));
    EXPECT_EQ(ReaderArguments(), QStringList({"1", QString::fromStdString(manual.string())}))
        << "found ignoring the case of its folder";
    EXPECT_TRUE(messages_.empty());
}

TEST_F(HelpTest, MissingReaderPagesAndManualsAreSaidClearly)
{
    THauptFenster* w = Show();
    const struct {
        const char* name;
        int readerState;
        std::function<void(THauptFenster*)> run;
        const char* key;
        const char* file;  // the message names it
    } cases[] = {
        {"no reader, help", 0, [](THauptFenster* w) { w->ShowHelpTopic(800); }, "HELP_NO_VIEWER_PAGE", "help/DE/"},
        {"no reader, document", 0,
         [](THauptFenster* w) { w->OpenDocument(MainWindowTestAccess::ManualFolder(*w) + "x.pdf"); },
         "HELP_NO_VIEWER_MANUAL", "x.pdf"},
        {"no help installed", 1, [](THauptFenster* w) { w->ShowHelpTopic(800); }, "HELP_DOCUMENT_MISSING", ""},
        {"no such manual", 1,
         [](THauptFenster* w) { w->OpenDocument(MainWindowTestAccess::ManualFolder(*w) + "x.pdf"); },
         "HELP_DOCUMENT_MISSING", "x.pdf"},
    };
    MainWindowTestAccess::PdfReader(*w) = QString::fromStdString(FakeReader());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowTestAccess::PdfReaderState(*w) = c.readerState;
        messages_.clear();
        c.run(w);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].type, vistel::ui::DialogType::Error);
        const QString text = w->Translator.Text(QString::fromLatin1(c.key)).section(QStringLiteral("%s"), 0, 0);
        EXPECT_TRUE(messages_[0].text.startsWith(text)) << messages_[0].text.toStdString();
        EXPECT_TRUE(messages_[0].text.contains(QLatin1String(c.file))) << messages_[0].text.toStdString();
        EXPECT_FALSE(messages_[0].text.contains(QStringLiteral("%s")));
        EXPECT_FALSE(fs::exists(trace_)) << "nothing was started";
    }
    // A reader that cannot start counts as none from then on.
    MainWindowTestAccess::PdfReader(*w) = QString::fromStdString(root_ / "gone");
    MainWindowTestAccess::PdfReaderState(*w) = 1;
    fs::create_directories(Program() / "manuals/DE");
    std::ofstream(Program() / "manuals/DE/a.pdf") << "%PDF";
    messages_.clear();
    EXPECT_FALSE(w->OpenDocument(MainWindowTestAccess::ManualFolder(*w) + "a.pdf"));
    EXPECT_EQ(MainWindowTestAccess::PdfReaderState(*w), 0);
    ASSERT_EQ(messages_.size(), 1u);
}

TEST_F(HelpTest, TheManualMenuListsThePdfFilesOfTheLanguage)
{
    THauptFenster* w = Show();
    auto* menu = w->findChild<QMenu*>(QStringLiteral("HelpManualItem"));
    ASSERT_NE(menu, nullptr);
    w->FillManualMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[0]->text().contains(QStringLiteral("manuals/DE/"))) << "it says where they belong";
    EXPECT_TRUE(menu->menuAction()->isVisible());

    fs::create_directories(Program() / "Manuals/de");
    for (const char* f : {"Safety & Co.PDF", "Monitor.pdf", "notes.txt"})
        std::ofstream(Program() / "Manuals/de" / f) << "%PDF";
    fs::create_directories(Program() / "Manuals/en");
    std::ofstream(Program() / "Manuals/en/English.pdf") << "%PDF";
    w->FillManualMenu();
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Monitor.pdf", "Safety && Co.PDF"}));
    EXPECT_EQ(menu->actions()[1]->data().toString().toStdString(), (Program() / "Manuals/de/Safety & Co.PDF").string());
    w->LanguageItem_AnyClick(w->Item("LanguageItem_EN"));
    w->FillManualMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "English.pdf");
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
}

TEST_F(HelpTest, ThePluginRunsOnlyFromTheProgramFolderOnCtrlRightClick)
{
    const fs::path trace = root_ / "plugin-trace";
    ::setenv("QUILLMOR_TRACE", trace.c_str(), 1);
    THauptFenster* w = Show();
    const QString model = QString::asprintf("%p", static_cast<void*>(w->Configuration.get()));
    // Not installed: nothing happens, nothing is said. A copy beside the test or on the
    // library path is no installation.
    const fs::path elsewhere = root_ / "lib";
    fs::create_directories(elsewhere);
    fs::copy_file(VISTEL_TEST_PLUGIN, elsewhere / "libQuillmor.so");
    ::setenv("LD_LIBRARY_PATH", elsewhere.c_str(), 1);
    w->HelpAboutButtonMouseDown(Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(MainWindowTestAccess::PluginLibrary(*w), nullptr);
    EXPECT_FALSE(fs::exists(trace));
    EXPECT_TRUE(messages_.empty());
    ::unsetenv("LD_LIBRARY_PATH");

    fs::create_directories(Program());
    fs::copy_file(VISTEL_TEST_PLUGIN, Program() / "libQuillmor.so");
    const struct {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        bool runs;
    } cases[] = {
        {Qt::RightButton, Qt::NoModifier, false},
        {Qt::LeftButton, Qt::ControlModifier, false},
        {Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::RightButton | Qt::LeftButton, Qt::ControlModifier, false},
        {Qt::RightButton, Qt::ControlModifier, true},
    };
    for (const auto& c : cases) {
        fs::remove(trace);
        w->HelpAboutButtonMouseDown(c.buttons, c.modifiers);
        EXPECT_EQ(fs::exists(trace), c.runs) << int(c.buttons) << " " << int(c.modifiers);
    }
    EXPECT_EQ(QString::fromStdString(Slurp(trace)), model) << "called with the model";
    EXPECT_NE(MainWindowTestAccess::PluginLibrary(*w), nullptr);
    ::unsetenv("QUILLMOR_TRACE");
}

TEST_F(HelpTest, TheStartAssistantRunsTheChosenOptionAndKeepsItsCheckMark)
{
    OASiKonfiguration model;
    model.NewConfiguration();
    model.SetTitle("chosen");
    const std::string file = root_ / "chosen.WQ3";
    ASSERT_EQ(model.WriteConfigurationFile(file), 0);
    const struct {
        const char* name;
        int result;
        int option;
        bool showAgain;
        bool loaded;
    } cases[] = {
        {"open a file", vistel::ui::mrOk, kStartOpenFile, false, true},
        {"cancelled", vistel::ui::mrCancel, kStartOpenFile, true, false},
        {"keep asking", vistel::ui::mrOk, kStartOpenFile, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THauptFenster* w = Show();
        int asked = 0;
        int status = -1;
        w->StartAssistant = [&](int s, bool& showAtStart, int& option) {
            ++asked;
            status = s;
            EXPECT_TRUE(showAtStart) << "it shows the menu's check mark";
            showAtStart = c.showAgain;
            option = c.option;
            return c.result;
        };
        w->ChooseOpenFile = [&](const QString&) { return QString::fromStdString(file); };
        w->StartTimerTimer();
        EXPECT_EQ(asked, 1);
        // No monitor answers here: the options that need one are off.
        EXPECT_EQ(DisabledStartOptions(status), (1u << kStartDiagnosis) | (1u << kStartReadMonitor));
        EXPECT_EQ(w->ConfigLoaded, c.loaded);
        EXPECT_EQ(w->Item("ExtrasStartAssistentItem")->isChecked(), c.result == vistel::ui::mrOk ? c.showAgain : true);
        DestroyApplicationForms();
    }
}

TEST_F(HelpTest, TheInfoItemAndTheStartTimerOpenTheRealDialogs)
{
    THauptFenster* w = Show();
    // The about box through the Info item, closed with its OK.
    int shown = 0;
    QTimer::singleShot(300, [&] {
        TInfoDialog* about = InfoDialog();
        shown += about->isVisible();
        Screenshot(about, QStringLiteral("about_box"));
        about->SetModalResult(vistel::ui::mrOk);
    });
    w->Item("HelpAboutItem")->trigger();
    EXPECT_EQ(shown, 1);
    // The start assistant of the main window, without a monitor: diagnosis and reading off.
    w = nullptr;
    DestroyApplicationForms();
    w = Show();
    bool diagnosisOff = false, readOff = false;
    QTimer::singleShot(300, [&] {
        TSTARTDLG* assistant = STARTDLG();
        diagnosisOff = !assistant->STARTDLG_RG_OPTIONEN->ItemButton(kStartDiagnosis)->isEnabled();
        readOff = !assistant->STARTDLG_RG_OPTIONEN->ItemButton(kStartReadMonitor)->isEnabled();
        Screenshot(assistant, QStringLiteral("start_assistant"));
        assistant->SetModalResult(vistel::ui::mrCancel);
    });
    w->StartTimerTimer();
    EXPECT_TRUE(diagnosisOff);
    EXPECT_TRUE(readOff);
    auto* help = w->findChild<QMenu*>(QStringLiteral("HelpManualItem"));
    w->FillManualMenu();
    help->adjustSize();
    Screenshot(help, QStringLiteral("help_no_manuals"));
    Screenshot(w, QStringLiteral("main_window"));
}

}  // namespace
