/*
 * Builds a grid of checkable icon buttons for user-block symbols, reports the one picked, and
 * serves the icon of any symbol number. FormCreate runs once from the constructor: it finds the
 * icon files, adds a button per readable icon, pads the grid with disabled buttons and finally
 * fills a table of icons by symbol number. A click stores the button's Tag as the selection, and
 * SelectSymbol sets the same value from code. Loaded symbols are packed, so an image index and a
 * symbol number are different things; SymbolNumbers translates between them.
 */
#include "TOutputConfigDlg.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "Language.h"

QPointer<TOutputConfigDlg> OutputConfigDlg;

namespace {

// 15 columns by 17 rows hold exactly the 255 places of kButtons.
constexpr int kColumns = 15;

// Entries of a folder by their lower-case names; an exact spelling wins over the others.
QHash<QString, QString> FolderEntries(const QString& folder)
{
    QHash<QString, QString> entries;
    // An empty path would make QDir list the current working directory, so it must yield no
    // entries instead.
    if (folder.isEmpty())
        return entries;
    const QDir dir(folder);
    // Directories are listed along with files because FormCreate uses this helper both to find the
    // icon folder and to find the icons in it.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString key = name.toLower();
        if (!entries.contains(key) || name == key.toUpper())
            entries.insert(key, dir.filePath(name));
    }
    return entries;
}

// An icon file as an image; a missing, damaged or empty file gives none.
QImage ReadIcon(const QString& path)
{
    QImageReader reader(path);
    // The bytes decide the format, so an image of another type that carries the .ico extension
    // still loads.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    // The longer side becomes 32 pixels and the proportions stay: a 48 x 24 image turns into 32 x
    // 16.
    return image.scaled(TOutputConfigDlg::kImageSize, TOutputConfigDlg::kImageSize, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

}  // namespace

QIcon TOutputConfigDlg::StandardIcon()
{
    // A block with two inputs and one output: the user block as the diagrams draw it.
    QImage image(kImageSize, kImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(255, 255, 200));
    // The body spans x 7 to 25 and y 4 to 28. The input lines end at its left edge, and the output
    // line starts at its right edge at half height, y = 16; move them together.
    p.drawRoundedRect(QRectF(7, 4, 18, 24), 3, 3);
    p.drawLine(1, 11, 7, 11);
    p.drawLine(1, 21, 7, 21);
    p.drawLine(25, 16, 31, 16);
    p.setPen(QColor(0, 0, 128));
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(7, 4, 18, 24), Qt::AlignCenter, QStringLiteral("U"));
    // Painting has to be finished before the image is converted to a pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

TOutputConfigDlg::TOutputConfigDlg(QWidget* owner, const QString& programFolder)
    : TOKHelpRightDlg(owner), programFolder_(programFolder)
{
    setObjectName(QStringLiteral("OutputConfigDlg"));
    setWindowTitle(QStringLiteral("Anwenderbausteinsymbole"));
    HelpContext = 1000;

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    GB_OUTPUT_CONFIG = new QGroupBox(QStringLiteral("verfügbare Anwenderbausteinsymbole"), ClientArea());
    GB_OUTPUT_CONFIG->setObjectName(QStringLiteral("GB_OUTPUT_CONFIG"));
    auto* box = new QVBoxLayout(GB_OUTPUT_CONFIG);
    ScrollBox1 = new QScrollArea(GB_OUTPUT_CONFIG);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FlowPanel1 = new QWidget;
    FlowPanel1->setObjectName(QStringLiteral("FlowPanel1"));
    flow_ = new QGridLayout(FlowPanel1);
    flow_->setSpacing(2);
    flow_->setContentsMargins(2, 2, 2, 2);
    flow_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // FlowPanel1 was made without a parent; the scroll area takes ownership of it here.
    ScrollBox1->setWidget(FlowPanel1);
    box->addWidget(ScrollBox1);
    layout->addWidget(GB_OUTPUT_CONFIG);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::buttonClicked, this, &TOutputConfigDlg::SpeedButton1Click);

    // FormCreate needs FlowPanel1, flow_ and group_, so it can't run any earlier.
    FormCreate();
    // Five rows of buttons in view, the rest scrolls.
    ScrollBox1->setMinimumSize(kColumns * (kButtonSize + 2) + 24, 5 * (kButtonSize + 2) + 8);
}

void TOutputConfigDlg::FormCreate()
{
    UserImageListe.Clear();
    icons_.clear();
    SymbolCount = 0;
    SymbolNumbers.fill(-1);
    const QHash<QString, QString> program = FolderEntries(programFolder_);
    // Without such a folder the value is an empty string, the file table stays empty and only
    // symbol 1 gets a button.
    const QString folder = program.value(QStringLiteral("usericons"));
    const QHash<QString, QString> files = FolderEntries(folder);

    int position = 0;
    auto place = [&](QToolButton* button) {
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setIconSize(QSize(kImageSize, kImageSize));
        // Position 17, for example, lands in row 1, column 2.
        flow_->addWidget(button, position / kColumns, position % kColumns);
        ++position;
    };
    for (int i = 1; i < kSymbols; ++i) {
        QIcon icon;
        if (i == 1) {
            icon = StandardIcon();
        } else {
            // The number is padded to three digits, so symbol 7 looks for "user_007.ico"; the keys
            // of the table are lower case.
            const QString path = files.value(QStringLiteral("user_%1.ico").arg(i, 3, 10, QLatin1Char('0')));
            if (path.isEmpty())
                continue;
            const QImage image = ReadIcon(path);
            if (image.isNull())
                continue;
            icon = QIcon(QPixmap::fromImage(image));
        }
        // The image list, icons_ and SymbolNumbers grow in step and share one index. With only
        // files 2 and 5 present, SymbolNumbers starts 1, 2, 5, and index 2 holds the icon of
        // symbol 5.
        UserImageListe.Add(icon.pixmap(kImageSize, kImageSize).toImage());
        icons_.push_back(icon);
        auto* button = new QToolButton(FlowPanel1);
        button->setObjectName(QStringLiteral("SymbolButton_%1").arg(i));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setProperty("Tag", i);
        button->setIcon(icon);
        // The group id equals the symbol number, which is what SymbolButton searches by; the Tag
        // property carries the same number for the click handler.
        group_->addButton(button, i);
        place(button);
        SymbolNumbers[SymbolCount] = i;
        ++SymbolCount;
    }
    // The fillers stay out of the button group, so they can't be checked or reported as a choice.
    for (int i = SymbolCount; i < kButtons; ++i) {
        auto* filler = new QToolButton(FlowPanel1);
        filler->setProperty("Tag", 0);
        filler->setEnabled(false);
        place(filler);
    }

    // This must follow the loading loop, since GetUserIcon reads the tables filled there. Numbers
    // without a loaded icon get the built-in one.
    for (int n = 0; n < kSymbols; ++n)
        lookups_[n] = UserIcon{n, GetUserIcon(n)};
}

void TOutputConfigDlg::FormShow()
{
    FlowPanel1->adjustSize();
    FlowPanel1->updateGeometry();
}

void TOutputConfigDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance after minimising, and need
    // no new layout.
    if (!event->spontaneous())
        FormShow();
    TOKHelpRightDlg::showEvent(event);
}

void TOutputConfigDlg::SpeedButton1Click(QAbstractButton* button)
{
    if (button)
        SelectedSymbol = button->property("Tag").toInt();
}

int TOutputConfigDlg::Execute(QWidget* workingWindow)
{
    TargetWindow = workingWindow;
    // A main window at (100, 100) of 800 x 600 and a dialog of 400 x 300 give (499, 399) - (199,
    // 149), so the dialog moves to (300, 250).
    if (QWidget* main = parentWidget())
        move(main->geometry().center() - rect().center());
    return ShowModal();
}

void TOutputConfigDlg::SelectSymbol(int symbol)
{
    // The number is kept even when no button exists for it. It is set here because setChecked
    // doesn't emit buttonClicked.
    SelectedSymbol = symbol;
    if (QToolButton* button = SymbolButton(symbol)) {
        button->setChecked(true);
        ScrollBox1->ensureWidgetVisible(button);
    } else if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group keeps one button down; lift it for a symbol without a button.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

QToolButton* TOutputConfigDlg::SymbolButton(int symbol) const
{
    return symbol > 0 ? qobject_cast<QToolButton*>(group_->button(symbol)) : nullptr;
}

QList<QToolButton*> TOutputConfigDlg::Buttons() const
{
    // The result follows the layout order and includes the disabled fillers.
    QList<QToolButton*> buttons;
    for (int i = 0; i < flow_->count(); ++i)
        if (auto* button = qobject_cast<QToolButton*>(flow_->itemAt(i)->widget()))
            buttons << button;
    return buttons;
}

QIcon TOutputConfigDlg::GetUserIcon(int symbol) const
{
    // Only the first SymbolCount entries are searched; the -1 entries behind them have no icon.
    for (int i = 0; i < SymbolCount; ++i)
        if (SymbolNumbers[i] == symbol)
            return icons_[i];
    return StandardIcon();
}

const UserIcon* TOutputConfigDlg::LookUpUserIcon(int symbol) const
{
    // Numbers 1 to 255 pass. The pointer leads into the member array, so callers must not delete
    // it.
    if (symbol <= 0 || symbol >= kSymbols)
        return nullptr;
    return &lookups_[symbol];
}
