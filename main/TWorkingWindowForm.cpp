// The working window: construction, identity and caption, slot flags, user blocks, editing
// and the form's lifecycle.
#include "TWorkingWindowForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>

#include "Cp1252.h"
#include "Form.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "TOutputConfigDlg.h"
#include "TTesk.h"
#include "TTeskEvents.h"
#include "TreeDrag.h"
#include "Workbench.h"

namespace {

// The form icons are drawn here: a window for the default window, a relay coil for the
// windows of an output circuit.
QIcon DrawIcon(bool relay)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it must be filled before painting; otherwise the
    // area around the symbol would show random pixels.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (relay) {
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(QColor(255, 220, 120));
        p.drawRect(QRectF(3.5, 4.5, 9, 7));
        p.drawLine(QPointF(1, 8), QPointF(3.5, 8));
        p.drawLine(QPointF(12.5, 8), QPointF(15, 8));
        p.drawLine(QPointF(3.5, 11.5), QPointF(12.5, 4.5));
    } else {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.fillRect(QRectF(2, 3, 12, 3), QColor(40, 80, 160));
    }
    return QIcon(pixmap);
}

}  // namespace

// ----------------------------------------------------------------------------------------
// The tree

WorkingTree::WorkingTree(TWorkingWindowForm* form, QWidget* parent) : QTreeWidget(parent), form_(form)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(51);
    setIconSize(QSize(48, 24));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    // Needs the form's workbench reference. That holds because the form creates its tree in the
    // constructor body, after its member initializers have run.
    TreeDrag::Watch(this, form->Workbench());
}

bool WorkingTree::DragOver(QTreeWidget* source, const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    // The item under the pointer is null over empty space, so TV_DragOver has to cope with having
    // no target node.
    return form_->TV_DragOver(source, itemAt(point), modifiers);
}

void WorkingTree::Drop(QTreeWidget* source, const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    // The drag-over decided the mode; the drop asks again with the last modifiers.
    if (form_->TV_DragOver(source, itemAt(point), modifiers))
        form_->TV_DragDrop(source, itemAt(point), modifiers);
}

void WorkingTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class handler is not called, so the view's own double-click actions and its
    // itemDoubleClicked signal don't happen; TV_DblClick decides alone.
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    bool onLabel = false;
    if (node) {
        // The label is the text right of the symbol.
        QRect rect = visualItemRect(node);
        const int textLeft = rect.left() + (node->icon(0).isNull() ? 0 : iconSize().width() + 4);
        // Only the first line of a multi-line text counts as the label. For an item starting at 51
        // with a 48 pixel icon and 80 pixels of text, the label begins at 51 + 48 + 4 = 103 and is
        // 86 wide.
        const int textWidth = fontMetrics().horizontalAdvance(node->text(0).section(QLatin1Char('\n'), 0, 0));
        rect.setLeft(textLeft);
        rect.setWidth(textWidth + 6);
        onLabel = rect.contains(event->position().toPoint());
    }
    form_->TV_DblClick(node, onLabel);
    event->accept();
}

// ----------------------------------------------------------------------------------------
// Construction and identity

TWorkingWindowForm::TWorkingWindowForm(QWidget* owner, std::uint16_t ossdMask, OASiKonfiguration* model,
                                       IWorkbench& workbench)
    : QWidget(owner), Configuration(model), workbench_(workbench)
{
    setObjectName(QStringLiteral("WorkingWindowForm"));
    setWindowTitle(QStringLiteral("Verarbeitungsfenster"));
    setProperty("HelpContext", 4);
    resize(420, 320);

    TV_OSSD = new WorkingTree(this, this);
    TV_OSSD->setObjectName(QStringLiteral("TV_OSSD"));
    auto* root = new QTreeWidgetItem(TV_OSSD);
    root->setText(0, QStringLiteral("1. Freigabekreis"));
    // The tree and the diagram control share one stack; the view mode shows one of them.
    views_ = new QStackedLayout(this);
    views_->setContentsMargins(0, 0, 0, 0);
    views_->addWidget(TV_OSSD);
    CreateDiagram();

    WorkingPopupMenu = new QMenu(this);
    WorkingPopupMenu->setObjectName(QStringLiteral("WorkingPopupMenu"));
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key = {}) {
        QAction* item = WorkingPopupMenu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            item->setShortcut(key);
        return item;
    };
    PM_Tree = add("PM_Tree", QStringLiteral("Treedarstellung"), QKeySequence(Qt::CTRL | Qt::Key_T));
    PM_Plan = add("PM_Plan", QStringLiteral("Schaltplandarstellung"), QKeySequence(Qt::CTRL | Qt::Key_S));
    auto* views = new QActionGroup(this);
    // The group is exclusive, so ticking one view clears the other.
    for (QAction* item : {PM_Tree, PM_Plan}) {
        item->setCheckable(true);
        views->addAction(item);
    }
    PM_Plan->setChecked(true);
    WorkingPopupMenu->addSeparator();
    PM_Autolayout = add("PM_Autolayout", QStringLiteral("Autolayout"), QKeySequence(Qt::CTRL | Qt::Key_L));
    PM_Autolayout->setCheckable(true);
    PopupPrint = add("PopupPrint", QStringLiteral("Drucken"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupOriginalSize = add("PopupOriginalSize", QStringLiteral("Originalgröße"));
    PopupDeleteAllDevices = add("PopupDeleteAllDevices", QStringLiteral("Alle Bausteine löschen"));
    WorkingPopupMenu->addSeparator();
    PM_CHANGE_USER_NODE = add("PM_CHANGE_USER_NODE", QStringLiteral("Anwenderbausteinsymbol ändern ..."));
    // The triggered signal comes from the user's choice only, not from setChecked. SetViewMode can
    // therefore update the ticks without calling itself again.
    connect(PM_Tree, &QAction::triggered, this, [this] { SetViewMode(0); });
    connect(PM_Plan, &QAction::triggered, this, [this] { SetViewMode(1); });
    connect(PM_Autolayout, &QAction::triggered, this, [this](bool on) { SetAutoLayout(on); });
    connect(PopupPrint, &QAction::triggered, this, [this] { Print(); });
    connect(PopupOriginalSize, &QAction::triggered, this, [this] { OriginalSize(); });
    connect(PopupDeleteAllDevices, &QAction::triggered, this, [this] { PopupDeleteAllDevicesClick(); });
    connect(PM_CHANGE_USER_NODE, &QAction::triggered, this, [this] { ChooseUserIcon(); });
    connect(WorkingPopupMenu, &QMenu::aboutToShow, this,
            [this] { PM_CHANGE_USER_NODE->setEnabled(IsUserBlockWindow()); });
    // The menu never pops up by itself; its shortcuts act on the window that has the focus.
    for (QAction* item : WorkingPopupMenu->actions())
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut is live only through a widget that carries its action. Adding the actions to the
    // form makes them work while the menu itself stays hidden.
    addActions(WorkingPopupMenu->actions());

    DefaultIcon = DrawIcon(false);
    RelaisIcon = DrawIcon(true);
    setWindowIcon(DefaultIcon);
    // Must follow the icon drawing above: for a mask without a circuit it sets DefaultIcon as the
    // window icon. It also builds the first caption, which reads the tree's object name.
    SetOssdMask(ossdMask);
    PM_Autolayout->setChecked(AutoLayout);

    workbench_.WatchTree(TV_OSSD);
    // The tree reports a collapse after it has happened, so a refusal means expanding again, and
    // that emits itemExpanded in turn. For the root, TV_Collapsing refuses, TV_Expanding then
    // runs, and ExpandedBefore ends up false. The two handlers must not both refuse the same node,
    // or they would keep undoing each other.
    connect(TV_OSSD, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        if (!TV_Collapsing(node))
            node->setExpanded(true);
    });
    connect(TV_OSSD, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (!TV_Expanding(node))
            node->setExpanded(false);
    });
    installEventFilter(this);
    // Comes last because it makes the window known to the workbench, which may call back into it
    // from then on.
    FormCreate();
}

TWorkingWindowForm::~TWorkingWindowForm()
{
    // Runs while the tree and the diagram still exist, since it hands the tree to the workbench
    // and clears it.
    FormDestroy();
    // The control goes first and tells nobody: its events would reach a form half gone.
    if (nodara_)
        nodara_->Advise(nullptr);
    ReleaseBitmaps();
    userValues_.clear();
    // Cleared before the owning pointer destroys the control, so a check of Nodara during the
    // teardown already finds none.
    Nodara = nullptr;
    nodara_.reset();
}

void TWorkingWindowForm::FormCreate()
{
    workbench_.RegisterWorkingWindow(this);
    workbench_.PostWindowsChanged();
}

void TWorkingWindowForm::FormDestroy()
{
    // The user block entry belongs to this window, so it is removed with it; the pointer is
    // cleared at once so that nothing deletes the entry twice.
    if (UserBlockNode)
        workbench_.DeleteUserBlock(UserBlockNode);
    UserBlockNode = nullptr;
    workbench_.ForgetTree(TV_OSSD);
    workbench_.UnregisterWorkingWindow(this);
    workbench_.PostWindowsChanged();
    // The nodes go before the form's members they might reach, and tell nobody: the main
    // window may be going down itself.
    TV_OSSD->blockSignals(true);
    TV_OSSD->clear();
}

bool TWorkingWindowForm::DiagnosisRunning() const
{
    return workbench_.IsDiagnosisDisplayRunning();
}

// Null as long as the form's parent is not an MDI subwindow, which callers use to tell whether the
// window has been placed yet.
QWidget* TWorkingWindowForm::Frame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void TWorkingWindowForm::SetOssdMask(std::uint16_t mask)
{
    OssdMask = mask;
    // The object name is working data, not decoration: SetWindowName compares it with TV_NONE and
    // builds its text key from it. Mask 0x00FF gives TV_OSSD1 with tag 1, while any value outside
    // the three cases, such as 0x0F0F, gives TV_NONE with tag 0.
    QString name = QStringLiteral("TV_NONE");
    int tag = 0;
    switch (mask) {
        case 0x00FF: name = QStringLiteral("TV_OSSD1"), tag = 1; break;
        case 0xFF00: name = QStringLiteral("TV_OSSD2"), tag = 2; break;
        case 0xFFFF: name = QStringLiteral("TV_OSSD12"), tag = 2; break;
        default: break;
    }
    TV_OSSD->setObjectName(name);
    TV_OSSD->setProperty("Tag", tag);
    // The flag is only ever cleared here. Going back to a mask without a circuit restores the icon
    // but does not make this the default window again.
    if (tag != 0)
        DefaultWindowFlag = false;
    else
        setWindowIcon(DefaultIcon);
    SetWindowName(WindowName);
}

void TWorkingWindowForm::SetWindowName(const QString& name)
{
    WindowName = name;
    const QString tree = TV_OSSD->objectName();
    QString caption;
    if (tree == QLatin1String("TV_NONE")) {
        caption = name;
    } else {
        // For a tree named TV_OSSD1 the key is TV_OSSD1_0. The caption then reads device name,
        // window name, arrow, circuit text.
        const QString circuit = workbench_.Text(tree + QStringLiteral("_0"));
        caption = GetOutputDeviceName() + name + QStringLiteral("  ->  ") + circuit;
    }
    // The factor 100.0 forces floating-point division: 3 over 4 gives 75.0%, where integers would
    // give 0. ZoomDenominator must not be 0.
    caption += QString::asprintf(" (Zoom: %1.1f%%)", ZoomNumerator * 100.0 / ZoomDenominator);
    setWindowTitle(caption);
    if (QWidget* frame = Frame())
        frame->setWindowTitle(caption);
    // A user block window shows its own symbol, so each caption update sets that icon again and
    // passes it on to the block's node.
    if (UserBlockMode) {
        setWindowIcon(UserIcon);
        if (UserBlockNode)
            workbench_.UpdateUserBlockIcon(UserBlockNode);
    }
}

QString TWorkingWindowForm::GetOutputDeviceName() const
{
    if (!Configuration)
        return {};
    // Walks the tree from top to bottom and takes the first output device, so the order of the
    // nodes decides which name the caption gets. Records of type 1 are skipped, and without a
    // match the caption has no device part.
    for (QTreeWidgetItemIterator it(TV_OSSD); *it; ++it) {
        const OTreeNodeData* data = PayloadOf(*it);
        if (data && data->Record && data->NameRecord && data->Record->Type() != 1 &&
            Configuration->GetCategory(data->Record) == kCategoryOutput)
            return vistel::ui::FromCp1252(data->NameRecord->Name());
    }
    return {};
}

void TWorkingWindowForm::SetViewMode(int mode)
{
    // Stores the mode that was asked for, even if no control exists and the tree has to be shown
    // instead. Any mode other than 1 means the tree.
    ViewMode = mode;
    const bool diagram = mode == 1 && Nodara;
    views_->setCurrentWidget(diagram ? NodaraHost : static_cast<QWidget*>(TV_OSSD));
    PM_Plan->setChecked(mode == 1);
    PM_Tree->setChecked(mode != 1);
    // Comes after the switch, so the rebuild already finds the new mode and the visible view.
    RebuildTree();
}

// ----------------------------------------------------------------------------------------
// Slot flags

void TWorkingWindowForm::MarkSlot(int i)
{
    // Indexes outside 0 to 47 are ignored, so a slot number such as -1 changes nothing and callers
    // need no check of their own.
    if (i >= 0 && i < 48)
        SlotFlags[static_cast<std::size_t>(i)] = 1;
}

void TWorkingWindowForm::UnmarkSlot(int i)
{
    if (i >= 0 && i < 48)
        SlotFlags[static_cast<std::size_t>(i)] = 0;
}

bool TWorkingWindowForm::HasSlot(int i) const { return i >= 0 && i < 48 && SlotFlags[static_cast<std::size_t>(i)]; }

void TWorkingWindowForm::ShiftSlots(int kind, int n, int position)
{
    // Keeps the flags in step when device slots are renumbered, so each flag stays with its
    // device. A number outside the table changes nothing; position matters for a move only.
    if (n < 0 || n > 47)
        return;
    auto& f = SlotFlags;
    switch (kind) {
        case kShiftInsert:
            // Runs from the top down so that each flag is read before it is overwritten. Inserting
            // at 2 moves the flag of 2 to 3 and that of 3 to 4, clears 2 and drops the old flag of
            // 47.
            for (int i = 47; i > n; --i)
                f[i] = f[i - 1];
            f[n] = 0;
            break;
        case kShiftDelete:
            for (int i = n; i < 47; ++i)
                f[i] = f[i + 1];
            f[47] = 0;
            break;
        case kShiftMove: {
            if (position < 0 || position > 47 || position == n)
                break;
            // Saved first, because the shift overwrites it. Moving 1 to 3 puts the flag of 2 into
            // 1 and that of 3 into 2, then the saved one into 3; flags outside that range stay
            // put.
            const std::uint8_t moved = f[n];
            if (position > n)
                for (int i = n; i < position; ++i)
                    f[i] = f[i + 1];
            else
                for (int i = n; i > position; --i)
                    f[i] = f[i - 1];
            f[position] = moved;
            break;
        }
        default: break;
    }
}

void TWorkingWindowForm::ShowDevice(DeviceRecord* record)
{
    if (!Configuration || !record)
        return;
    // The flag records that this window shows the device, and GetUserBlockData searches these
    // flags later. It is set before the refresh, so the refresh already sees the device as shown.
    MarkSlot(Configuration->GetSlot(record));
    workbench_.RefreshOutputDevice(this, record);
}

void TWorkingWindowForm::HideDevice(DeviceRecord* record)
{
    if (!Configuration || !record)
        return;
    UnmarkSlot(Configuration->GetSlot(record));
    RefileOutputDevice(record, false);
}

// ----------------------------------------------------------------------------------------
// User blocks

void TWorkingWindowForm::SetUserBlockMode(bool on)
{
    // Read before the mode changes, so that the clean-up below judges what the window was until
    // now.
    const bool wasUserBlock = IsUserBlockWindow();
    UserBlockMode = on;
    if (!on && wasUserBlock) {
        workbench_.DeleteUserBlock(UserBlockNode);
        UserBlockNode = nullptr;
        WindowName.clear();
        // Works only because UserBlockMode is already off: with the mode still on, SetWindowName
        // on the next line would set the user icon again.
        setWindowIcon(DefaultIcon);
        SetWindowName(WindowName);
    }
}

void TWorkingWindowForm::SetUserIcon(const QIcon& icon)
{
    UserIcon = icon;
    setWindowIcon(UserIcon);
    if (UserBlockNode)
        workbench_.UpdateUserBlockIcon(UserBlockNode);
}

bool TWorkingWindowForm::CanCreateUserBlock(QTreeWidgetItem* node)
{
    const OTreeNodeData* data = PayloadOf(node);
    if (!data || !data->Record || data->Placeholder)
        return false;
    const int type = data->Record->Type();
    // Only device types 40 to 45 can become user blocks; 39 and 46 are refused.
    if (type < 40 || type > 45)
        return false;
    // Not already shown by a window of its own.
    if (data->Window && data->Window != this)
        return false;
    // In a user block window the single root is the block itself, so it can't be turned into a
    // block again.
    return !(IsUserBlockWindow() && node == GetSingleRoot());
}

void TWorkingWindowForm::CreateUserBlock(QTreeWidgetItem* node)
{
    if (!Configuration || !CanCreateUserBlock(node))
        return;
    OTreeNodeData* data = PayloadOf(node);
    // Has to be asked before the symbol is set, since the setting may change the answer. Symbol 1
    // marks the device as a user block, while 0 means it is none.
    const bool hadIcon = Configuration->GetUserIcon(data->Record) != nullptr;
    Configuration->SetUserSymbol(data->Record, 1);
    if (!hadIcon)
        Configuration->UserSymbolChanged();
    // A local payload without ownership of a tree node; its address is valid only until this
    // function returns.
    OTreeNodeData payload(data->Record, data->NameRecord, false);
    workbench_.OpenUserBlockWindow(&payload, nullptr);
    workbench_.PostRefreshViews();
}

void TWorkingWindowForm::DissolveUserBlock(OTreeNodeData* payload)
{
    if (Configuration && payload && payload->Record)
        Configuration->SetUserSymbol(payload->Record, 0);
    // Runs even without a payload or configuration, so the window leaves the user block state in
    // every case.
    SetUserBlockMode(false);
    workbench_.PostRefreshViews();
}

void TWorkingWindowForm::DissolveUserBlock()
{
    std::unique_ptr<OTreeNodeData> data = GetUserBlockData();
    DissolveUserBlock(data.get());
}

std::unique_ptr<OTreeNodeData> TWorkingWindowForm::GetUserBlockData() const
{
    if (!Configuration)
        return nullptr;
    for (int slot = 0; slot < 48; ++slot) {
        // The first slot that is both shown here and carries a symbol wins. With slots 3 and 7
        // flagged and a symbol only at 7, the result is built from slot 7.
        if (!HasSlot(slot) || Configuration->GetUserSymbolAt(slot) == 0)
            continue;
        DeviceRecord* record = Configuration->GetDevice(slot);
        if (!record)
            continue;
        auto data = std::make_unique<OTreeNodeData>(record, Configuration->GetDeviceName(slot), false);
        // The payload's window pointer isn't const, but this method is; the cast only stores the
        // address and changes nothing in the form. The caller owns the returned payload.
        data->Window = const_cast<TWorkingWindowForm*>(this);
        return data;
    }
    return nullptr;
}

void TWorkingWindowForm::ChooseUserIcon(OTreeNodeData* payload)
{
    if (!payload || !payload->Record || !Configuration)
        return;
    TOutputConfigDlg* chooser = UserSymbolChooser(workbench_.DialogParent());
    chooser->SelectSymbol(Configuration->GetUserSymbol(payload->Record));
    if (chooser->Execute(this) != vistel::ui::mrOk)
        return;
    // Symbol 0 would dissolve the user block; the chooser never offers it.
    const int symbol = chooser->GetSelectedSymbol();
    if (symbol < 1)
        return;
    Configuration->SetUserSymbol(payload->Record, symbol);
    // The leading colons name the global type, because the form's member UserIcon hides it inside
    // this class.
    if (const ::UserIcon* icon = Configuration->GetUserIcon(payload->Record))
        SetUserIcon(icon->icon);
    Configuration->UserSymbolChanged();
    workbench_.PostRefreshViews();
}

void TWorkingWindowForm::ChooseUserIcon()
{
    std::unique_ptr<OTreeNodeData> data = GetUserBlockData();
    ChooseUserIcon(data.get());
}

// ----------------------------------------------------------------------------------------
// Editing

void TWorkingWindowForm::TV_DblClick(QTreeWidgetItem* node, bool onLabel)
{
    // A click beside the label counts only when EditSelectedDevice has set MenuDoubleClick.
    // EditingDevice blocks a second editor while the first is still open, as a dialog keeps
    // processing events.
    if (!node || (!onLabel && !MenuDoubleClick) || EditingDevice)
        return;
    OTreeNodeData* data = PayloadOf(node);
    if (!data)
        return;
    if (data->Window && data->Window != this) {
        ActivateWorkingWindow(data->Window);
        return;
    }
    if (data->Placeholder || !data->Record)
        return;
    const int type = data->Record->Type();
    // Type and record are copied out beforehand, so nothing after the editor reads the payload,
    // whose node may be gone by then.
    DeviceRecord* record = data->Record;
    EditingDevice = true;
    const int result = workbench_.EditDevice(TV_OSSD, data, true, -1, 0, nullptr, nullptr);
    EditingDevice = false;
    if (result == 1 && type != 200) {
        workbench_.RefreshOutputDevice(this, record);
        workbench_.PostRefreshViews();
    }
}

void TWorkingWindowForm::EditSelectedDevice()
{
    // Lets the current item pass as if its label had been hit. The flag is reset right after the
    // call, so later mouse clicks are judged by position again.
    MenuDoubleClick = true;
    TV_DblClick(TV_OSSD->currentItem(), false);
    MenuDoubleClick = false;
}

void TWorkingWindowForm::ActivateWorkingWindow(TWorkingWindowForm* form)
{
    if (!form)
        return;
    auto* frame = qobject_cast<QMdiSubWindow*>(form->Frame());
    if (!frame) {
        // A form without a frame gets a single bare root before it is placed; the RebuildTree at
        // the end fills it.
        form->TV_OSSD->clear();
        new QTreeWidgetItem(form->TV_OSSD);
        frame = form->workbench_.PlaceWorkingWindow(form);
    }
    if (!frame)
        return;
    frame->show();
    form->show();
    // A minimized window stays minimized after show, so it has to be restored explicitly.
    if (frame->isMinimized())
        frame->showNormal();
    frame->raise();
    if (auto* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
    form->RebuildTree();
}

// ----------------------------------------------------------------------------------------
// Tree events

bool TWorkingWindowForm::TV_Collapsing(QTreeWidgetItem* node)
{
    ExpandedBefore = true;
    // The root must stay open: false makes the connected handler expand it again.
    return node != Root();
}

bool TWorkingWindowForm::TV_Expanding(QTreeWidgetItem* node)
{
    ExpandedBefore = false;
    return workbench_.TV_Expanding(node);
}

// ----------------------------------------------------------------------------------------
// Form events

void TWorkingWindowForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        // Set before FormShow, so a show event caused by the setup itself can't start it a second
        // time. Hiding and showing the window later does not repeat it.
        shown_ = true;
        FormShow();
    }
}

void TWorkingWindowForm::FormShow()
{
    if (Nodara) {
        Nodara->SetNodeDraggableDefault(false);
        Nodara->SetLabelEditableDefault(false);
        Nodara->SetGridObjectSpot(0);
        Nodara->SetGridStyle(0);
        Nodara->SetMultiSelect(false);
        // Taken before the views are built, to keep the color the control started with.
        SavedBackColor = Nodara->GetBackColor();
    }
    workbench_.TranslateForm(this);
    // The translation gives the form its design caption; the name's caption holds.
    SetWindowName(WindowName);
    SetViewMode(ViewMode);
}

bool TWorkingWindowForm::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl with the wheel zooms the diagram instead of scrolling it.
    if (watched != this && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A wheel delta of -120 calls ZoomStep with true, +120 with false. A purely horizontal
            // turn has 0 here and does not zoom, yet it is swallowed too, so the diagram does not
            // scroll while Ctrl is held.
            if (wheel->angleDelta().y() != 0)
                ZoomStep(wheel->angleDelta().y() < 0);
            return true;
        }
        return false;
    }
    if (watched == this) {
        if (event->type() == QEvent::WindowActivate) {
            // ShowsDiagram comes first so that the control is asked only while the diagram is the
            // visible view.
            if (ShowsDiagram() && Nodara->GetSelectionCount() == 0)
                TV_OSSD->clearSelection();
            workbench_.TV_Enter(TV_OSSD);
            FocusDiagram();
        }
        else if (event->type() == QEvent::WindowDeactivate) {
            workbench_.TV_Exit(TV_OSSD);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TWorkingWindowForm::keyPressEvent(QKeyEvent* event)
{
    // The "=" / "+" key of the main keyboard does nothing here.
    if (event->key() == Qt::Key_Equal && !(event->modifiers() & Qt::KeypadModifier)) {
        // Accepting the event keeps it from travelling on to the parent widgets.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TWorkingWindowForm::closeEvent(QCloseEvent* event)
{
    if (FormClose()) {
        event->accept();
        return;
    }
    event->ignore();
}

bool TWorkingWindowForm::FormClose()
{
    // Once the user has agreed, a further close passes without a second question.
    if (closingForGood_)
        return true;
    // In output mode 2 the window of the second circuit can't be closed, unless it is a user block
    // window.
    if (OssdMask == 0xFF00 && Configuration && Configuration->GetOutputMode() == 2 && !IsUserBlockWindow())
        return false;
    if (!Root() || Root()->childCount() == 0)
        return true;
    if (IsUserBlockWindow()) {
        // A user block window is only hidden and the close is refused, so the form and its
        // contents survive and ActivateWorkingWindow can bring it back.
        if (QWidget* frame = Frame())
            frame->hide();
        return false;
    }
    if (DiagnosisRunning())
        return false;
    const int answer = workbench_.MessageDialog(workbench_.Text(QStringLiteral("TEXT_087")),
                                                vistel::ui::DialogType::Confirmation,
                                                vistel::ui::mbYes | vistel::ui::mbCancel);
    if (answer != vistel::ui::mrYes)
        return false;
    // Set before the devices are deleted, so a close that arrives during the deletion goes through
    // instead of asking again.
    closingForGood_ = true;
    DeleteAllDevices();
    return true;
}
