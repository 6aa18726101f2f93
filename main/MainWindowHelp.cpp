// The Help menu: help pages by topic number through the help index, the manuals of the
// chosen language, the about box and the plug-in behind the Info button.
#include "THauptFenster.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>

#include <dlfcn.h>

#include <algorithm>

#include "DialogHost.h"
#include "Folders.h"
#include "IniFile.h"
#include "OASiKonfiguration.h"
#include "Opener.h"
#include "TInfoDialog.h"

#include "MainWindowCommon.h"

using namespace mainwindow;
using vistel::settings::IniFile;

namespace {

constexpr char kPluginFile[] = "libQuillmor.so";
constexpr char kPluginEntry[] = "_Go";
constexpr int kHelpTopicsNumber = 800;
constexpr int kMainWindowHelpContext = 1;

// The file an installation path names, each part below the program folder found ignoring
// case (an exact match wins); empty when a part is missing.
QString FindInstalled(const QString& path)
{
    QString folder = ::ProgramFolder;
    QString rest = path;
    if (!folder.isEmpty() && rest.startsWith(folder))
        rest = rest.mid(folder.size());
    else if (rest.startsWith(QLatin1Char('/')))
        folder = QStringLiteral("/");
    else
        return {};
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    std::string current = Path(folder);
    for (const QString& part : parts) {
        current = vistel::folders::FindIgnoringCase(current, Path(part));
        if (current.empty())
            return {};
    }
    return FromPath(current);
}

// The value of `key` in a list of "key=value" lines; none when absent.
std::optional<QString> ValueOf(const QStringList& list, const QString& key)
{
    for (const QString& line : list) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

// Shows the Info button's plug-in its mouse presses: a tool button has no signal for them.
class AboutButtonPress : public QObject {
public:
    AboutButtonPress(THauptFenster* window, QToolButton* button) : QObject(button), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            window_->HelpAboutButtonMouseDown(m->buttons(), m->modifiers());
        }
        return false;
    }

private:
    THauptFenster* window_;
};

}  // namespace

void THauptFenster::LoadHelpIndex()
{
    HelpFiles.clear();
    for (QStringList& list : HelpDestinations)
        list.clear();
    const std::string help = vistel::folders::FindIgnoringCase(Path(::ProgramFolder), "HELP");
    if (help.empty())
        return;
    const std::string index =
        vistel::folders::FindIgnoringCase(help, OemId == QLatin1String("KORVA") ? "HELP_M.INI" : "HELP.INI");
    if (index.empty())
        return;
    const IniFile ini(index);
    for (const auto& [key, value] : ini.ReadSectionValues("files"))
        HelpFiles << FromUtf8(key) + QLatin1Char('=') + FromUtf8(value);
    for (std::size_t n = 0; n < HelpDestinations.size(); ++n)
        for (const auto& [key, value] : ini.ReadSectionValues("destinations_" + std::to_string(n)))
            HelpDestinations[n] << FromUtf8(key) + QLatin1Char('=') + FromUtf8(value);
}

THauptFenster::HelpTarget THauptFenster::ResolveHelpTopic(int number) const
{
    const int language = Translator.SelectedColumn() - 1;
    const QStringList* destinations = nullptr;
    if (language >= 0 && language < static_cast<int>(HelpDestinations.size()) && !HelpDestinations[language].isEmpty())
        destinations = &HelpDestinations[language];
    else if (!HelpDestinations.empty())
        destinations = &HelpDestinations[0];

    HelpTarget target;
    QString fileKey = QStringLiteral("f1");
    if (destinations)
        if (const auto entry = ValueOf(*destinations, QString::number(number))) {
            const int slash = entry->indexOf(QLatin1Char('/'));
            const QString key = slash >= 0 ? entry->mid(slash + 1).trimmed() : QString();
            // An entry naming no listed page falls back to the first page, without destination.
            if (ValueOf(HelpFiles, key)) {
                target.destination = entry->left(slash).trimmed();
                fileKey = key;
            }
        }
    const auto file = ValueOf(HelpFiles, fileKey);
    if (file && !file->isEmpty())
        target.file = FindInstalled(HelpFolder + *file);
    if (target.file.isEmpty() && file)
        target.file = HelpFolder + *file;  // for the message: what was looked for
    return target;
}

namespace {

// Says what could not be shown for want of a viewer: `key` holds "%s" for the file.
QString NoViewerText(const Translate& translator, const char* key, const QString& file)
{
    QString text = translator.Text(QLatin1String(key));
    text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(file));
    return text;
}

}  // namespace

void THauptFenster::ShowHelpTopic(int number)
{
    const HelpTarget target = ResolveHelpTopic(number);
    const QString page = target.file.isEmpty() ? HelpFolder : target.file;
    if (PdfReaderState == 0) {
        Translator.MessageDialog(NoViewerText(Translator, TextKey("HELP_NO_VIEWER_PAGE"), page),
                                 vistel::ui::DialogType::Error, vistel::ui::mbOK);
        return;
    }
    if (target.file.isEmpty() || !QFileInfo(target.file).isFile()) {
        QString text = Translator.Text(QStringLiteral("HELP_DOCUMENT_MISSING"));
        text.replace(QStringLiteral("%s"), target.file.isEmpty() ? QDir::toNativeSeparators(HelpFolder) : target.file);
        Translator.MessageDialog(text, vistel::ui::DialogType::Error, vistel::ui::mbOK);
        return;
    }
    // A page with a destination goes to the browser as one address; the path's blanks and
    // quotes are encoded there and never reach a shell.
    QString argument = target.file;
    if (!target.destination.isEmpty()) {
        QUrl url = QUrl::fromLocalFile(target.file);
        url.setFragment(target.destination);
        argument = url.toString(QUrl::FullyEncoded);
    }
    std::string error;
    if (!vistel::opener::OpenDocument(Path(PdfReader), Path(argument), &error)) {
        PdfReaderState = 0;
        Translator.MessageDialog(NoViewerText(Translator, TextKey("HELP_NO_VIEWER_PAGE"), page),
                                 vistel::ui::DialogType::Error, vistel::ui::mbOK);
        return;
    }
    // The reader takes the whole request at once: nothing is left pending.
    PdfFile = target.file;
    PdfDestination = target.destination;
    PdfCommandState = 0;
}

bool THauptFenster::OpenDocument(const QString& file)
{
    const QString found = FindInstalled(file);
    if (PdfReaderState == 0) {
        Translator.MessageDialog(NoViewerText(Translator, TextKey("HELP_NO_VIEWER_MANUAL"), found.isEmpty() ? file : found),
                                 vistel::ui::DialogType::Error, vistel::ui::mbOK);
        return false;
    }
    if (found.isEmpty() || !QFileInfo(found).isFile()) {
        // Manuals come with the installation, not with the program: say which one is missing.
        QString text = Translator.Text(QStringLiteral("HELP_DOCUMENT_MISSING"));
        text.replace(QStringLiteral("%s"), file);
        Translator.MessageDialog(text, vistel::ui::DialogType::Error, vistel::ui::mbOK);
        return false;
    }
    std::string error;
    if (!vistel::opener::OpenDocument(Path(PdfReader), Path(found), &error)) {
        PdfReaderState = 0;
        Translator.MessageDialog(NoViewerText(Translator, TextKey("HELP_NO_VIEWER_MANUAL"), found),
                                 vistel::ui::DialogType::Error, vistel::ui::mbOK);
        return false;
    }
    PdfFile = found;
    PdfDestination.clear();
    PdfCommandState = 0;
    return true;
}

void THauptFenster::FillManualMenu()
{
    auto* menu = findChild<QMenu*>(QStringLiteral("HelpManualItem"));
    if (!menu)
        return;
    menu->clear();
    QStringList manuals;
    const QString folder = FindInstalled(ManualFolder);
    if (!folder.isEmpty())
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
            if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
                manuals << info.absoluteFilePath();
    for (const QString& manual : manuals) {
        QString caption = QFileInfo(manual).fileName();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // no hotkey marks
        QAction* item = menu->addAction(caption);
        item->setData(manual);
        connect(item, &QAction::triggered, this, [this, item] { HelpManualItemClick(item); });
    }
    if (manuals.isEmpty()) {
        // The manuals are data of the installation; without them the menu says so.
        QString text = Translator.Text(QStringLiteral("HELP_NO_MANUALS"));
        text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(ManualFolder));
        menu->addAction(text)->setEnabled(false);
    }
    menu->menuAction()->setVisible(true);
    menu->menuAction()->setEnabled(true);
}

void THauptFenster::HelpManualItemClick(QAction* item)
{
    if (item)
        OpenDocument(item->data().toString());
}

void THauptFenster::HelpAbout()
{
    if (AboutBox)
        AboutBox();
}

void THauptFenster::HelpAboutButtonMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (buttons != Qt::RightButton || (modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return;
    if (!PluginLibrary) {
        // Only the program's own folder: a library found on a search path could be anyone's.
        const QString file = ::ProgramFolder + QLatin1String(kPluginFile);
        if (::ProgramFolder.isEmpty() || !QFileInfo(file).isFile())
            return;
        PluginLibrary = ::dlopen(Path(QFileInfo(file).absoluteFilePath()).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!PluginLibrary)
            return;
    }
    using Entry = void (*)(void*);
    if (auto entry = reinterpret_cast<Entry>(::dlsym(PluginLibrary, kPluginEntry)))
        entry(Configuration.get());
}

void THauptFenster::ConnectHelpCommands()
{
    AboutBox = [this] {
        QPixmap background;
        if (BackGroundImage)
            background = BackGroundImage->pixmap();
        return ExecuteInfoDialog(this, ::ProgramFolder, OemId, [background] { return background; });
    };
    auto topics = [this] { ShowHelpTopic(kHelpTopicsNumber); };
    if (QAction* item = Item(QStringLiteral("HelpContentsItem"))) {
        connect(item, &QAction::triggered, this, topics);
        item->setEnabled(true);
    }
    if (QToolButton* button = Button(QStringLiteral("HelpButton"))) {
        connect(button, &QToolButton::clicked, this, topics);
        button->setEnabled(true);
    }
    if (QAction* item = Item(QStringLiteral("HelpAboutItem"))) {
        connect(item, &QAction::triggered, this, &THauptFenster::HelpAbout);
        item->setEnabled(true);
    }
    if (QToolButton* button = Button(QStringLiteral("HelpAboutButton"))) {
        connect(button, &QToolButton::clicked, this, &THauptFenster::HelpAbout);
        button->installEventFilter(new AboutButtonPress(this, button));
        button->setEnabled(true);
    }
    if (auto* help = findChild<QMenu*>(QStringLiteral("HelpMenu")))
        connect(help, &QMenu::aboutToShow, this, &THauptFenster::FillManualMenu);
    // F1: the help topic of the focused part of the window (the working windows carry their
    // own), else the main window's.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        int context = kMainWindowHelpContext;
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (const QVariant v = w->property("HelpContext"); v.isValid() && v.toInt() > 0) {
                context = v.toInt();
                break;
            }
        ShowHelpTopic(context);
    });
}
