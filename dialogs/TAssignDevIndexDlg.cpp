/*
 * Lets the user decide which block stands at which diagnosis index. The work happens in table_,
 * one entry per row, while the configuration stays untouched until Store. Prepare fills the table,
 * then buttons, keys, typing and dragging change it and end in ChangeStep, which saves the undo
 * step, finds the blocks without a row and redraws both grids. The flag deviceOrder_ marks a table
 * that simply follows the device slots; Store writes that case as zeros, and Load recognises it by
 * a zero first byte.
 */
#include "TAssignDevIndexDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Controls.h"
#include "Cp1252.h"
#include "DialogHost.h"
#include "IniFile.h"
#include "OASiKonfiguration.h"
#include "TextKey.h"
#include "UndoManager.h"

using namespace vistel::ui;

namespace diagindex {

bool Load(const ConfigurationImage& image, DiagIndexEntries& entries)
{
    // A zero first byte means that no table is stored. The entries are then left unchanged and the
    // caller has to fill them, as Prepare does with the device order.
    if (image[image::kIndexTable] == 0) return false;
    for (int k = 0; k < kRows; ++k) {
        const std::uint8_t e = image[image::kIndexTable + k];
        // Bytes that name no device become free rows, so later code meets just device numbers and
        // kFree.
        entries[k] = IsDevice(e) ? e : kFree;
    }
    return true;
}

// Row k gets the block of slot k. Empty slots stay as free rows, so the blocks are not moved
// together.
void DeviceOrder(const ConfigurationImage& image, DiagIndexEntries& entries)
{
    for (int k = 0; k < kRows; ++k)
        entries[k] = image[image::kDeviceTable + k * image::kRecordSize] != 0
                         ? static_cast<std::uint8_t>(k + image::kFirstDeviceIndex)
                         : kFree;
}

// The row number is the slave's address: a safe input in slot 2 with address 7 puts 2 +
// kFirstDeviceIndex into row 7. Row 0 stays free. If two blocks carry the same address, the one in
// the higher slot wins and the other turns up among the unassigned blocks.
void AsiOrder(const ConfigurationImage& image, DiagIndexEntries& entries)
{
    ClearAll(entries);
    for (int i = 0; i < image::kSlots; ++i) {
        const std::size_t record = image::kDeviceTable + i * image::kRecordSize;
        // Outputs and muting blocks keep other data in byte 4: only a safe slave's address counts.
        if (!IsSafeInputType(image[record])) continue;
        const int address = image[record + 4];
        if (address >= 1 && address <= 31) entries[address] = static_cast<std::uint8_t>(i + image::kFirstDeviceIndex);
    }
}

void ClearAll(DiagIndexEntries& entries) { entries.fill(kFree); }

// The rows below move up and the last one becomes free. In a table of four rows holding 40, 41,
// 42, 43, deleting row 1 gives 40, 42, 43, free.
void DeleteRow(DiagIndexEntries& entries, int row)
{
    if (row < 0 || row >= kRows) return;
    std::move(entries.begin() + row + 1, entries.end(), entries.begin() + row);
    entries[kRows - 1] = kFree;
}

// The rows from here on move down and the entry of the last row drops out of the table.
void InsertRow(DiagIndexEntries& entries, int row)
{
    if (row < 0 || row >= kRows) return;
    // Source and target overlap, so the copy has to run from the end. A forward move would spread
    // the entry of this row over the rows below it.
    std::move_backward(entries.begin() + row, entries.end() - 1, entries.end());
    entries[row] = kFree;
}

// Lists the occupied slots whose number stands in no row. An entry found in several rows counts as
// assigned just like one found once.
std::vector<int> Unassigned(const ConfigurationImage& image, const DiagIndexEntries& entries)
{
    std::vector<int> out;
    for (int j = 0; j < image::kSlots; ++j) {
        if (image[image::kDeviceTable + j * image::kRecordSize] == 0) continue;
        const int index = j + image::kFirstDeviceIndex;
        if (std::find(entries.begin(), entries.end(), index) == entries.end()) out.push_back(index);
    }
    return out;
}

}  // namespace diagindex

namespace {

// The first two are wider than the classic form: the German headers fit whole at this font.
constexpr int kColumnWidths[6] = {80, 64, 45, 64, 152, 154};
constexpr const char* kHeaderKeys[6] = {"TEXT_074", "TEXT_075", "TEXT_076", "CB_ADRESSE", "CB_USER_NAME", "CB_NAME"};
// The labels of the display options name the last three columns; until their texts are
// in the database the German ones stand.
const char* const kHeaderDefaults[6] = {"Diagnoseindex", "Baustein-Nr.", "Symbol", "Adresse", "Bezeichner",
                                        "Bausteinname"};
constexpr const char* kMimeType = "application/x-vistel-diagindex";
// The picture is kept under a role of its own, so the standard painting of the cell ignores it and
// the delegate draws it.
constexpr int kSymbolRole = Qt::UserRole + 10;

// Draws the symbol column and edits the one editable column through a masked line.
class IndexGridDelegate : public QStyledItemDelegate {
public:
    // The parent must not be null: setModelData uses it as the receiver of the queued commit,
    // which Qt drops if that object is destroyed first.
    IndexGridDelegate(int editColumn, std::function<void(int row, const QString& text)> commit, QObject* parent)
        : QStyledItemDelegate(parent), editColumn_(editColumn), commit_(std::move(commit))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class goes first, because its background and selection would otherwise cover
        // the picture.
        QStyledItemDelegate::paint(painter, option, index);
        const QImage symbol = index.data(kSymbolRole).value<QImage>();
        if (symbol.isNull() || symbol.height() <= 0) return;
        // The picture takes 80 percent of the cell height and keeps its proportions. In a cell 40
        // high, a picture of 100 by 50 is drawn 64 by 32, with 4 left above and below.
        const int h = static_cast<int>(option.rect.height() * 0.8);
        const int w = static_cast<int>(static_cast<double>(symbol.width()) * h / symbol.height());
        const QRect at(option.rect.left() + (option.rect.width() - w) / 2,
                       option.rect.top() + (option.rect.height() - h) / 2, w, h);
        painter->drawImage(at, symbol);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.column() != editColumn_) return nullptr;
        auto* edit = new QLineEdit(parent);
        SetEditMask(edit, QStringLiteral("!  00"));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex&) const override
    {
        // The editor opens empty instead of showing the old number. Closing it without typing
        // hands over an empty entry, which the edit handlers do not store.
        static_cast<QLineEdit*>(editor)->clear();
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The dialog decides what the entry becomes; the grid is refilled from its table.
        const QString text = static_cast<QLineEdit*>(editor)->text();
        const int row = index.row();
        // The call waits for the event loop, so the view can finish closing the editor first. The
        // commit may open a message box or remove rows from the list, which must not happen in the
        // middle of the view's own work. Row and text are copied because the editor may be gone by
        // then.
        QMetaObject::invokeMethod(parent(), [commit = commit_, row, text] { commit(row, text); }, Qt::QueuedConnection);
    }

private:
    int editColumn_;
    std::function<void(int, const QString&)> commit_;
};

// A grid whose rows are dragged to the other grid or to another row.
class IndexGrid : public QTableWidget {
public:
    IndexGrid(bool isList, QWidget* parent) : QTableWidget(parent), isList_(isList)
    {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDragEnabled(false);  // drags start here, by the dialog's rules
        setAutoScroll(true);
    }

    // (from list, source row, target row) -> accepted; drop does the move.
    QSize sizeHint() const override
    {
        if (!isList_) return QTableWidget::sizeHint();
        // The list asks for the height of one to four rows: nine unassigned blocks still give
        // four, and an empty list gives one. RebuildUnassigned uses this height when it shows the
        // list.
        const int rows = std::clamp(rowCount(), 1, 4);
        return {QTableWidget::sizeHint().width(), rows * TAssignDevIndexDlg::kRowHeight + 2 * frameWidth()};
    }

    // The dialog supplies both functions. A grid without accepts refuses the drag.
    std::function<bool(bool, int, int)> accepts;
    std::function<void(bool, int, int)> dropped;
    QPointer<IndexGrid> partner;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Must run before the test below. It moves the current cell, and the dialog's handler then
        // switches the selection behaviour by column, so a press in the column for typing does not
        // start a drag.
        QTableWidget::mousePressEvent(event);
        pressRow_ = -1;
        if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
            selectionBehavior() == QAbstractItemView::SelectRows) {
            pressRow_ = rowAt(event->position().toPoint().y());
            pressAt_ = event->position().toPoint();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (pressRow_ >= 0 && (event->buttons() & Qt::LeftButton) &&
            (event->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            auto* mime = new QMimeData;
            mime->setData(QString::fromLatin1(kMimeType),
                          QByteArray::number(isList_ ? 1 : 0) + ' ' + QByteArray::number(pressRow_));
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            // Cleared before exec, which runs its own event loop; the release of the button may
            // not reach this grid, and an old row would start another drag.
            pressRow_ = -1;
            drag->exec(Qt::MoveAction);
            return;
        }
        QTableWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        pressRow_ = -1;
        QTableWidget::mouseReleaseEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only the origin is checked here. Whether the row fits the target is decided in
        // dragMoveEvent, since the target row changes with the pointer.
        if (Source(event)) event->acceptProposedAction();
        else event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        bool fromList = false;
        int sourceRow = -1;
        const int target = rowAt(event->position().toPoint().y());
        if (!Source(event, &fromList, &sourceRow) || !accepts || !accepts(fromList, sourceRow, target)) {
            event->ignore();
            return;
        }
        // The main grid marks the row under the pointer as the current one, so the user sees where
        // the block would land.
        if (!isList_) setCurrentCell(target, currentColumn() < 0 ? 0 : currentColumn());
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        bool fromList = false;
        int sourceRow = -1;
        const int target = rowAt(event->position().toPoint().y());
        // The same test as while hovering, repeated on the final position. The base class is not
        // called, so Qt moves no cells itself; the dialog changes its table and redraws.
        if (!Source(event, &fromList, &sourceRow) || !accepts || !accepts(fromList, sourceRow, target)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        if (dropped) dropped(fromList, sourceRow, target);
    }

private:
    // Only rows of this dialog's two grids are dropped here.
    bool Source(const QDropEvent* event, bool* fromList = nullptr, int* row = nullptr) const
    {
        if (event->source() != this && event->source() != partner.data()) return false;
        const QByteArray data = event->mimeData()->data(QString::fromLatin1(kMimeType));
        const QList<QByteArray> parts = data.split(' ');
        // The payload is two numbers with a space between: "1 5" stands for row 5 of the list, "0
        // 5" for row 5 of the main grid.
        if (parts.size() != 2) return false;
        if (fromList) *fromList = parts[0] == "1";
        if (row) *row = parts[1].toInt();
        return true;
    }

    bool isList_;
    int pressRow_ = -1;
    QPoint pressAt_;
};

QPushButton* NewButton(QWidget* owner, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(QString::fromLatin1(name));
    // Without this, a button that has the focus would become the dialog's default and react to
    // Enter.
    button->setAutoDefault(false);
    return button;
}

QToolButton* NewSpeedButton(QWidget* owner, const char* name, QStyle::StandardPixmap glyph, const QString& hint)
{
    auto* button = new QToolButton(owner);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(owner->style()->standardIcon(glyph));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

void SetUpGrid(QTableWidget* grid, int rows)
{
    grid->setColumnCount(6);
    grid->setRowCount(rows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(TAssignDevIndexDlg::kRowHeight);
    for (int c = 0; c < 6; ++c) grid->setColumnWidth(c, kColumnWidths[c]);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A typed key opens the editor as well as a double click, so a number can be entered straight
    // into the current cell.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setWordWrap(false);
}

}  // namespace

TAssignDevIndexDlg::TAssignDevIndexDlg(QWidget* owner, const QString& settingsFile) : TOKHelpRightDlg(owner)
{
    setObjectName(QString::fromLatin1(TextKey("AssignDevIndexDlg")));
    setWindowTitle(QStringLiteral("Bausteinindex-Zuordnung für die AS-i-Diagnose"));
    setSizeGripEnabled(true);
    setMinimumSize(kMinWidth, kMinHeight);
    // The undo manager works on the bytes of table_ itself. Edits are written straight into the
    // table, which must keep its place and size for as long as the manager exists.
    undo_ = std::make_unique<UndoManager>(table_.data(), table_.size());

    auto* main = new IndexGrid(false, ClientArea());
    auto* list = new IndexGrid(true, ClientArea());
    main->partner = list;
    list->partner = main;
    DG_DevIndex = main;
    DG_DevIndexNone = list;
    DG_DevIndex->setObjectName(QStringLiteral("DG_DevIndex"));
    DG_DevIndexNone->setObjectName(QStringLiteral("DG_DevIndexNone"));
    SetUpGrid(DG_DevIndex, diagindex::kRows);
    SetUpGrid(DG_DevIndexNone, 0);
    DG_DevIndex->horizontalHeader()->setFixedHeight(kHeaderHeight);
    // Two short lines fit the narrow number columns.
    QFont small = DG_DevIndex->horizontalHeader()->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    DG_DevIndex->horizontalHeader()->setFont(small);
    DG_DevIndex->horizontalHeader()->setStretchLastSection(true);
    DG_DevIndexNone->horizontalHeader()->hide();
    DG_DevIndexNone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The editable column differs: the main grid takes a block number in column 1, the list takes
    // a diagnosis index in column 0.
    DG_DevIndex->setItemDelegate(new IndexGridDelegate(
        1, [this](int row, const QString& text) { DG_DevIndexSetEditText(row, text); }, this));
    DG_DevIndexNone->setItemDelegate(new IndexGridDelegate(
        0, [this](int row, const QString& text) { DG_DevIndexNoneSetEditText(row, text); }, this));
    main->accepts = [this](bool fromList, int source, int target) { return DG_DevIndexDragOver(fromList, source, target); };
    main->dropped = [this](bool fromList, int source, int target) { DG_DevIndexDragDrop(fromList, source, target); };
    // The list accepts rows of the main grid but not its own, and the row it is dropped on does
    // not matter, because the list is always built in slot order.
    list->accepts = [this](bool fromList, int source, int) { return !fromList && DG_DevIndexNoneDragOver(source); };
    list->dropped = [this](bool, int source, int) { DG_DevIndexNoneDragDrop(source); };
    // The list follows the main grid's columns and its sideways scrolling.
    connect(DG_DevIndex->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { DG_DevIndexNone->setColumnWidth(column, size); });
    connect(DG_DevIndex->horizontalScrollBar(), &QScrollBar::valueChanged, DG_DevIndexNone->horizontalScrollBar(),
            &QScrollBar::setValue);
    // Only the device index column of the main grid is typed into; elsewhere rows are picked.
    connect(DG_DevIndex, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        DG_DevIndex->setSelectionBehavior(column == 1 ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    });
    connect(DG_DevIndexNone, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        DG_DevIndexNone->setSelectionBehavior(column == 0 ? QAbstractItemView::SelectItems
                                                          : QAbstractItemView::SelectRows);
    });

    Splitter1 = new QSplitter(Qt::Vertical, ClientArea());
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(DG_DevIndex);
    Splitter1->addWidget(DG_DevIndexNone);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setChildrenCollapsible(false);

    UndoButton = NewSpeedButton(this, "UndoButton", QStyle::SP_ArrowBack, QStringLiteral("Rückgängig"));
    RedoButton = NewSpeedButton(this, "RedoButton", QStyle::SP_ArrowForward, QStringLiteral("Wiederherstellen"));
    DefaultBtn = NewButton(this, "DefaultBtn", QStringLiteral("&Device-Sortierung"));
    SortBtn = NewButton(this, "SortBtn", QStringLiteral("&AS-i-Sortierung"));
    LeerBtn = NewButton(this, "LeerBtn", QStringLiteral("&Zuordng. löschen"));
    CutBtn = NewButton(this, "CutBtn", QStringLiteral("&Ausschneiden"));
    CopyBtn = NewButton(this, "CopyBtn", QStringLiteral("&Kopieren"));
    PasteBtn = NewButton(this, "PasteBtn", QStringLiteral("&Einfügen"));
    MoveUpBtn = NewButton(this, "MoveUpBtn", QStringLiteral("Zeile &löschen"));
    MoveDownBtn = NewButton(this, "MoveDownBtn", QStringLiteral("Zeile einfügen"));
    auto* undoRow = new QHBoxLayout;
    undoRow->addWidget(UndoButton);
    undoRow->addWidget(RedoButton);
    undoRow->addStretch(1);
    ButtonColumn()->insertLayout(3, undoRow);
    int at = 4;
    // Counting the position up keeps the buttons in the order of this list; a fixed position would
    // reverse them.
    for (QPushButton* b : {DefaultBtn, SortBtn, LeerBtn, CutBtn, CopyBtn, PasteBtn, MoveUpBtn, MoveDownBtn})
        ButtonColumn()->insertWidget(at++, b);

    connect(UndoButton, &QToolButton::clicked, this, [this] { UndoButtonClick(); });
    connect(RedoButton, &QToolButton::clicked, this, [this] { RedoButtonClick(); });
    connect(DefaultBtn, &QPushButton::clicked, this, [this] { DefaultBtnClick(); });
    connect(SortBtn, &QPushButton::clicked, this, [this] { SortBtnClick(); });
    connect(LeerBtn, &QPushButton::clicked, this, [this] { LeerBtnClick(); });
    connect(CutBtn, &QPushButton::clicked, this, [this] { CutBtnClick(); });
    connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
    connect(PasteBtn, &QPushButton::clicked, this, [this] { PasteBtnClick(); });
    connect(MoveUpBtn, &QPushButton::clicked, this, [this] { MoveUpBtnClick(); });
    connect(MoveDownBtn, &QPushButton::clicked, this, [this] { MoveDownBtnClick(); });

    LB_DIAGNOSE_OFFSET = new QLabel(QStringLiteral("Diagnoseindex von"), ClientArea());
    LB_DIAGNOSE_OFFSET->setObjectName(QStringLiteral("LB_DIAGNOSE_OFFSET"));
    RB_DIAGNOSE_OFFSET_0 = new QRadioButton(QStringLiteral("0 - 47"), ClientArea());
    RB_DIAGNOSE_OFFSET_0->setObjectName(QStringLiteral("RB_DIAGNOSE_OFFSET_0"));
    RB_DIAGNOSE_OFFSET_0->setChecked(true);
    RB_DIAGNOSE_OFFSET_32 = new QRadioButton(QStringLiteral("32 - 79"), ClientArea());
    RB_DIAGNOSE_OFFSET_32->setObjectName(QStringLiteral("RB_DIAGNOSE_OFFSET_32"));
    OnClick(RB_DIAGNOSE_OFFSET_0, [this] { RB_DIAGNOSE_OFFSET_Click(); });
    OnClick(RB_DIAGNOSE_OFFSET_32, [this] { RB_DIAGNOSE_OFFSET_Click(); });
    CB_OVERWRITE = new QCheckBox(QStringLiteral("Warnung vor Überschreiben"), ClientArea());
    CB_OVERWRITE->setObjectName(QStringLiteral("CB_OVERWRITE"));
    CB_OVERWRITE->setChecked(true);

    auto* below = new QHBoxLayout;
    below->addWidget(LB_DIAGNOSE_OFFSET);
    below->addWidget(RB_DIAGNOSE_OFFSET_0);
    below->addWidget(RB_DIAGNOSE_OFFSET_32);
    below->addStretch(1);
    below->addWidget(CB_OVERWRITE);
    auto* column = new QVBoxLayout(ClientArea());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Splitter1, 1);
    column->addLayout(below);
    resize(720, 520);

    // Key preview: the form sees its keys before the grids and buttons do. A cell editor,
    // made later, keeps Insert and Delete for its own text.
    installEventFilter(this);
    // Has to stay behind the creation of the widgets, since findChildren sees just those that
    // exist now.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    if (!settingsFile.isEmpty()) ReadSettings(vistel::settings::IniFile(settingsFile.toStdString()));
    RebuildUnassigned();
    ColourHeader();
    UpdateUndoButtons();
}

// Defined here because deleting the undo manager through its unique_ptr needs the complete type.
TAssignDevIndexDlg::~TAssignDevIndexDlg() = default;

// Missing keys keep the current geometry, and sizes below the minimum are raised to it. The offset
// is returned rather than applied, as Prepare takes the valid one from the configuration. A stored
// 16 comes back as 0.
int TAssignDevIndexDlg::ReadSettings(const vistel::settings::IniFile& ini)
{
    const std::string s = kSettingsSection;
    const QRect g = geometry();
    const int w = std::max(kMinWidth, ini.ReadInteger(s, "Width", g.width()));
    const int h = std::max(kMinHeight, ini.ReadInteger(s, "Height", g.height()));
    setGeometry(ini.ReadInteger(s, "Left", g.x()), ini.ReadInteger(s, "Top", g.y()), w, h);
    CB_OVERWRITE->setChecked(ini.ReadBool(s, "Warning", true));
    return ini.ReadInteger(s, "Offset", 0) == 32 ? 32 : 0;
}

void TAssignDevIndexDlg::WriteSettings(vistel::settings::IniFile& ini, int diagIndexOffset) const
{
    const std::string s = kSettingsSection;
    const QRect g = geometry();
    ini.WriteInteger(s, "Left", g.x());
    ini.WriteInteger(s, "Top", g.y());
    ini.WriteInteger(s, "Height", g.height());
    ini.WriteInteger(s, "Width", g.width());
    ini.WriteInteger(s, "Offset", diagIndexOffset);
    ini.WriteBool(s, "Warning", CB_OVERWRITE->isChecked());
}

// Sets the dialog up for one run and can be called again for the next. Without a configuration it
// returns false, and Execute treats that as cancelled. The configuration is held by plain pointer,
// so it has to outlive the run.
bool TAssignDevIndexDlg::Prepare(OASiKonfiguration* configuration, int diagIndex)
{
    model_ = configuration;
    preselection_ = diagIndex;
    if (!model_) return false;
    const DialogHost& host = DialogServices();
    // During a running diagnosis or in read-only mode the table can still be looked at, but not
    // confirmed.
    OKBtn->setEnabled(!host.DiagnosisRunning() && !host.ReadOnly());
    for (int c = 0; c < 6; ++c) {
        const QString text = DialogText(kHeaderKeys[c]);
        DG_DevIndex->setHorizontalHeaderItem(
            c, new QTableWidgetItem(text.isEmpty() ? QString::fromUtf8(kHeaderDefaults[c]) : text));
    }
    for (int c = 0; c < 6; ++c)
        DG_DevIndex->horizontalHeaderItem(c)->setTextAlignment(
            Qt::Alignment(Qt::TextWordWrap) | (c < 4 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter));

    table_.fill(0);
    // Steps of an earlier run describe another table and must not be reachable here.
    undo_->Clear();
    clipboardCount_ = 0;
    dragRow_ = 0;
    // A file may hold anything in this byte; the monitor knows only 0 and 32.
    offset_ = model_->GetIndexOffset() == 32 ? 32 : 0;
    (offset_ == 32 ? RB_DIAGNOSE_OFFSET_32 : RB_DIAGNOSE_OFFSET_0)->setChecked(true);
    if (diagindex::Load(model_->Image(), table_))
        deviceOrder_ = false;
    else
        DefaultBtnClick();

    // The preselection is a diagnosis index as displayed, so the offset is taken off. Index 40
    // with offset 32 selects row 8; index 10 gives -22 and is limited to row 0.
    const int row = preselection_ < 0 ? 0 : std::clamp(preselection_ - offset_, 0, diagindex::kRows - 1);
    DG_DevIndex->setCurrentCell(row, 0);
    DG_DevIndex->scrollToItem(DG_DevIndex->item(row, 0), QAbstractItemView::PositionAtTop);

    ColourHeader();
    RebuildUnassigned();
    // Closes the loading as a step of its own, so the user's first edit is recorded separately.
    if (undo_->Changed()) undo_->SaveStep();
    UpdateUndoButtons();
    RefreshGrids();
    return true;
}

void TAssignDevIndexDlg::Store()
{
    if (!model_) return;
    // The message informs but does not stop the storing.
    if (model_->IsLegacyTarget() && !deviceOrder_) DialogMessage(DialogText("CE_022"), DialogType::Information, mbOK);
    ConfigurationImage& image = model_->Image();
    // The device order is stored as zeros instead of numbers, which makes the next Load report
    // that there is no table. The offset below is written in both cases.
    for (int k = 0; k < diagindex::kRows; ++k) image[image::kIndexTable + k] = deviceOrder_ ? 0 : table_[k];
    model_->SetIndexOffset(offset_);
}

void TAssignDevIndexDlg::Finish() { undo_->Clear(); }

int TAssignDevIndexDlg::Execute(OASiKonfiguration* configuration, int diagIndex, bool recordUndoStep)
{
    if (!Prepare(configuration, diagIndex)) return mrCancel;
    const int result = ShowModal();
    // Finish clears the undo steps but leaves table_ alone, so Store can still read the result. On
    // any other result than OK the configuration has not been touched.
    Finish();
    if (result != mrOk) return mrCancel;
    Store();
    // This is the undo history of the configuration, apart from the dialog's own: the whole run
    // counts there as one step.
    if (recordUndoStep) model_->SaveUndoStep();
    return mrOk;
}

// Gives -1 when no cell is current; the callers test for a negative row before they touch the
// table.
int TAssignDevIndexDlg::CurrentRow() const { return DG_DevIndex->currentRow(); }

void TAssignDevIndexDlg::SetCurrentRow(int row) { DG_DevIndex->setCurrentCell(row, 0); }

// Closes an edit of table_. The order matters: the flag is cleared before the header is coloured
// by it, and the unassigned list is rebuilt before RefreshGrids fills its rows. A caller that
// wants the device order marked must set the flag afterwards.
void TAssignDevIndexDlg::ChangeStep()
{
    if (undo_->Changed()) undo_->SaveStep();
    UpdateUndoButtons();
    deviceOrder_ = false;
    ColourHeader();
    RebuildUnassigned();
    RefreshGrids();
}

void TAssignDevIndexDlg::UpdateUndoButtons()
{
    UndoButton->setEnabled(undo_->CanUndo());
    RedoButton->setEnabled(undo_->CanRedo());
}

void TAssignDevIndexDlg::ColourHeader()
{
    // Green marks a table with an order of its own; the empty style sheet brings back the normal
    // header.
    DG_DevIndex->horizontalHeader()->setStyleSheet(
        deviceOrder_ ? QString() : QStringLiteral("QHeaderView::section { background-color: rgb(128, 255, 128); }"));
}

void TAssignDevIndexDlg::RebuildUnassigned()
{
    unassigned_ = model_ ? diagindex::Unassigned(model_->Image(), table_) : std::vector<int>{};
    const bool show = !unassigned_.empty();
    // Comes before the size calculation, because the list's height hint depends on its number of
    // rows.
    DG_DevIndexNone->setRowCount(static_cast<int>(unassigned_.size()));
    // Sizes are set only when the list appears, so a splitter position chosen by the user stays
    // while the list remains visible. With a height of 400, a list of 80 and a handle of 5, the
    // main grid gets 315, but at least four rows.
    if (show && DG_DevIndexNone->isHidden() && Splitter1->height() > 0) {
        // Just above the list: the main grid keeps the room, the list shows a few rows.
        const int listHeight = DG_DevIndexNone->sizeHint().height();
        Splitter1->setSizes({std::max(Splitter1->height() - listHeight - Splitter1->handleWidth(), kRowHeight * 4),
                             listHeight});
    }
    DG_DevIndexNone->setVisible(show);
}

// Fills one row of either grid. A negative diagCell stands for a block without an index and shows
// a dash. Items are created on first use and reused later, so every column is written each time,
// even with empty content.
void TAssignDevIndexDlg::FillRow(QTableWidget* grid, int row, int diagCell, int entry) const
{
    auto cell = [&](int column) {
        QTableWidgetItem* item = grid->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            grid->setItem(row, column, item);
        }
        const bool editable = (grid == DG_DevIndex && column == 1) || (grid == DG_DevIndexNone && column == 0);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
        item->setTextAlignment(column < 4 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        return item;
    };
    cell(0)->setText(diagCell < 0 ? QStringLiteral("-") : QString::number(diagCell));
    const bool device = diagindex::IsDevice(entry);
    cell(1)->setText(device ? QString::number(entry) : QString());
    QString address, name, kind;
    QImage symbol;
    if (device && model_) {
        // Entries count from kFirstDeviceIndex, slots from 0.
        const int slot = entry - image::kFirstDeviceIndex;
        const DeviceRecord* record = model_->GetDevice(slot);
        const DeviceNameRecord* names = model_->GetDeviceName(slot);
        // An entry may name a slot that holds no block: its row shows the number only.
        if (record && names && record->Type() != 0) {
            address = QString::fromStdString(model_->GetAddressText(slot));
            name = QLatin1Char('"') + FromCp1252(names->Name()) + QLatin1Char('"');
            kind = DialogServices().DeviceKindText(names->Key(), record);
            // DeviceSymbol is optional; without it the column stays empty.
            if (DeviceSymbol) symbol = DeviceSymbol(record, names);
        }
    }
    // A null picture is stored too, as it removes the one left from the previous entry of this
    // row.
    cell(2)->setData(kSymbolRole, symbol);
    cell(3)->setText(address);
    cell(4)->setText(name);
    cell(5)->setText(kind);
}

void TAssignDevIndexDlg::RefreshGrids()
{
    // The first column shows the row plus the offset: row 5 reads 5 or 37. Changing the offset
    // renames the rows and moves no entry.
    for (int r = 0; r < diagindex::kRows; ++r) FillRow(DG_DevIndex, r, r + offset_, table_[r]);
    for (int r = 0; r < static_cast<int>(unassigned_.size()); ++r) FillRow(DG_DevIndexNone, r, -1, unassigned_[r]);
    DG_DevIndex->viewport()->update();
    DG_DevIndexNone->viewport()->update();
}

void TAssignDevIndexDlg::OffsetChanged()
{
    offset_ = RB_DIAGNOSE_OFFSET_32->isChecked() ? 32 : 0;
    // The device order exists only with offset 0. Choosing 32 ends it, and going back to 0 does
    // not restore it; that takes DefaultBtnClick.
    if (offset_ == 32) deviceOrder_ = false;
    ColourHeader();
    RefreshGrids();
}

void TAssignDevIndexDlg::RB_DIAGNOSE_OFFSET_Click() { OffsetChanged(); }

void TAssignDevIndexDlg::DefaultBtnClick()
{
    if (!model_) return;
    diagindex::DeviceOrder(model_->Image(), table_);
    ChangeStep();
    // Must follow ChangeStep, which clears the flag. The radio button has to be set before
    // OffsetChanged, which would clear it again while 32 is chosen.
    deviceOrder_ = true;
    RB_DIAGNOSE_OFFSET_0->setChecked(true);
    OffsetChanged();
}

void TAssignDevIndexDlg::SortBtnClick()
{
    if (!model_) return;
    diagindex::AsiOrder(model_->Image(), table_);
    // Saves the step, so the previous arrangement can be brought back. Blocks that the address
    // order leaves out appear in the list.
    ChangeStep();
}

void TAssignDevIndexDlg::LeerBtnClick()
{
    diagindex::ClearAll(table_);
    ChangeStep();
}

void TAssignDevIndexDlg::CopyRows(bool cut)
{
    const int row = CurrentRow();
    if (row < 0) return;
    // The clipboard holds the bare entry of one row. A free row can be copied too, and pasting it
    // clears the target.
    clipboard_[0] = table_[row];
    clipboardCount_ = 1;
    if (cut) {
        table_[row] = diagindex::kFree;
        ChangeStep();
    }
}

void TAssignDevIndexDlg::CutBtnClick() { CopyRows(true); }

void TAssignDevIndexDlg::CopyBtnClick() { CopyRows(false); }

bool TAssignDevIndexDlg::ConfirmOverwrite(int entry) const
{
    // Free rows are overwritten without a question, as is any row when the warning is switched
    // off.
    if (!CB_OVERWRITE->isChecked() || entry <= diagindex::kFree) return true;
    return DialogMessage(DialogText("ERROR_024"), DialogType::Confirmation, mbYes | mbCancel) == mrYes;
}

void TAssignDevIndexDlg::PasteBtnClick()
{
    const int top = CurrentRow();
    if (top < 0) return;
    for (int j = 0; j < clipboardCount_ && top + j < diagindex::kRows; ++j) {
        // A refusal skips this row but not the following ones. The clipboard keeps its content, so
        // the same block can be pasted into several rows.
        if (!ConfirmOverwrite(table_[top + j])) continue;
        table_[top + j] = clipboard_[j];
        ChangeStep();
    }
}

void TAssignDevIndexDlg::MoveUpBtnClick()
{
    const int row = CurrentRow();
    if (row < 0) return;
    // A block in the deleted row is not lost; ChangeStep lists it as unassigned unless another row
    // holds it.
    diagindex::DeleteRow(table_, row);
    ChangeStep();
}

void TAssignDevIndexDlg::MoveDownBtnClick()
{
    const int row = CurrentRow();
    if (row < 0) return;
    diagindex::InsertRow(table_, row);
    ChangeStep();
}

void TAssignDevIndexDlg::UndoButtonClick()
{
    // The views are refreshed here without ChangeStep, which could record the restored table as a
    // new step. RedoButtonClick works the same way.
    undo_->Undo();
    UpdateUndoButtons();
    RebuildUnassigned();
    RefreshGrids();
}

void TAssignDevIndexDlg::RedoButtonClick()
{
    undo_->Redo();
    UpdateUndoButtons();
    RebuildUnassigned();
    RefreshGrids();
}

void TAssignDevIndexDlg::DG_DevIndexSetEditText(int row, const QString& text)
{
    // The commit arrives later through the event loop, so the row is checked again.
    if (row < 0 || row >= diagindex::kRows) return;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        bool ok = false;
        const int value = trimmed.toInt(&ok);
        // Text that is no device number leaves the entry as it is. There is no check for
        // duplicates, so one block may stand in several rows.
        if (ok && diagindex::IsDevice(value)) table_[row] = static_cast<std::uint8_t>(value);
    }
    ChangeStep();
}

void TAssignDevIndexDlg::DG_DevIndexNoneSetEditText(int row, const QString& text)
{
    if (row < 0 || row >= static_cast<int>(unassigned_.size())) return;
    const int device = unassigned_[row];
    bool ok = false;
    // The typed number is a diagnosis index as displayed: 40 with offset 32 means row 8, while 10
    // gives -22 and is refused. The ok flag is needed because unreadable text converts to 0, which
    // would be a valid row with offset 0.
    const int k = text.trimmed().toInt(&ok) - offset_;
    if (ok && k >= 0 && k < diagindex::kRows && ConfirmOverwrite(table_[k])) table_[k] = static_cast<std::uint8_t>(device);
    ChangeStep();
}

bool TAssignDevIndexDlg::DG_DevIndexDragOver(bool fromList, int sourceRow, int targetRow) const
{
    // A pointer below the last row gives -1 and is refused. Free rows of the main grid cannot be
    // dragged, as they carry no block.
    if (targetRow < 0 || targetRow >= diagindex::kRows) return false;
    if (fromList) return sourceRow >= 0 && sourceRow < static_cast<int>(unassigned_.size());
    return sourceRow >= 0 && sourceRow < diagindex::kRows && diagindex::IsDevice(table_[sourceRow]);
}

void TAssignDevIndexDlg::DG_DevIndexDragDrop(bool fromList, int sourceRow, int targetRow)
{
    if (!DG_DevIndexDragOver(fromList, sourceRow, targetRow)) return;
    // Dropped where it started: the row keeps its block.
    if (!fromList && sourceRow == targetRow) return;
    if (!ConfirmOverwrite(table_[targetRow])) return;
    if (fromList) {
        // Read before ChangeStep, which rebuilds unassigned_ and shifts its positions.
        table_[targetRow] = static_cast<std::uint8_t>(unassigned_[sourceRow]);
    } else {
        table_[targetRow] = table_[sourceRow];
        table_[sourceRow] = diagindex::kFree;
    }
    // Selects the row that was dropped on, so that a following copy, cut or paste applies to it.
    SetCurrentRow(targetRow);
    ChangeStep();
}

bool TAssignDevIndexDlg::DG_DevIndexNoneDragOver(int sourceRow) const
{
    return sourceRow >= 0 && sourceRow < diagindex::kRows && table_[sourceRow] > diagindex::kFree;
}

void TAssignDevIndexDlg::DG_DevIndexNoneDragDrop(int sourceRow)
{
    if (!DG_DevIndexNoneDragOver(sourceRow)) return;
    // Dropping on the list just frees the row; ChangeStep then finds the block without a place and
    // lists it.
    table_[sourceRow] = diagindex::kFree;
    ChangeStep();
}

bool TAssignDevIndexDlg::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
        // Insert and Delete are handled before the modifiers are tested, so they work with Shift
        // or Ctrl held too. The letters below need Ctrl alone: Ctrl+Shift+Z is passed on.
        case Qt::Key_Insert: MoveDownBtnClick(); return true;
        case Qt::Key_Delete: MoveUpBtnClick(); return true;
        default: break;
    }
    if (modifiers != Qt::ControlModifier) return false;
    switch (key) {
        case Qt::Key_C: CopyBtnClick(); return true;
        case Qt::Key_V: PasteBtnClick(); return true;
        case Qt::Key_X: CutBtnClick(); return true;
        case Qt::Key_Y: RedoButtonClick(); return true;
        case Qt::Key_Z: UndoButtonClick(); return true;
        default: return false;
    }
}

bool TAssignDevIndexDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Insert and Delete inside a cell editor belong to its text.
    const bool editing = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
    if (event->type() == QEvent::KeyPress && !editing) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is removed, since FormKeyDown compares for Ctrl alone and would
        // otherwise miss a match.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (FormKeyDown(key->key(), modifiers)) return true;
    }
    return TOKHelpRightDlg::eventFilter(watched, event);
}

TAssignDevIndexDlg* AssignDevIndexDlg(const QString& settingsFile)
{
    // One dialog serves all calls, so the settings file counts just for the call that builds it.
    // If the owner destroys the dialog, the pointer turns null and the next call creates a new
    // one.
    static QPointer<TAssignDevIndexDlg> dialog;
    if (!dialog) dialog = new TAssignDevIndexDlg(DialogServices().Main(), settingsFile);
    return dialog;
}

int ExecuteAssignDevIndexDlg(OASiKonfiguration* configuration, int diagIndex, bool recordUndoStep)
{
    return AssignDevIndexDlg()->Execute(configuration, diagIndex, recordUndoStep);
}
