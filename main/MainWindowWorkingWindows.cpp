// The set of working windows: which exist, which slots each shows, their rebuild after every
// change of the model, their order and arrangement.
#include "THauptFenster.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QAction>
#include <QLayout>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

#include "Cp1252.h"
#include "OASiKonfiguration.h"
#include "TDeviceLibraryForm.h"
#include "TWorkingWindowForm.h"
#include "UpdateManager.h"

namespace {

// The form is a child of its frame, so deleting the frame deletes both. Deleting only a framed
// form would leave an empty frame in the area.
void Destroy(TWorkingWindowForm* form)
{
    if (QWidget* frame = form->Frame())
        delete frame;
    else
        delete form;
}

bool IsMdiChild(const TWorkingWindowForm* form) { return form->Frame() != nullptr; }

// OSSD windows first, by mask; then user-block windows by caption.
bool CompareWorkingWindows(const TWorkingWindowForm* a, const TWorkingWindowForm* b)
{
    const bool ua = a->IsUserBlockWindow();
    const bool ub = b->IsUserBlockWindow();
    // Exactly one of the two is a user-block window here, and the other one sorts first.
    if (ua != ub)
        return !ua;
    if (ua)
        return QString::localeAwareCompare(a->windowTitle(), b->windowTitle()) < 0;
    // By number: mask 0 comes before 0x00FF, and 0x00FF before 0xFF00.
    return a->GetOssdMask() < b->GetOssdMask();
}

}  // namespace

// Builds a new list on each call, so a loop over it is not disturbed when a window registers or
// unregisters meanwhile. The pointers themselves are not guarded: after a form is deleted, its
// place in the list dangles.
QList<TWorkingWindowForm*> THauptFenster::WorkingWindowForms() const
{
    QList<TWorkingWindowForm*> forms;
    for (QWidget* w : WorkingWindows)
        if (auto* form = qobject_cast<TWorkingWindowForm*>(w))
            forms.append(form);
    return forms;
}

// Creates the form, puts it into a frame of the MDI area and shows it. The area must exist. A mask
// of 0 serves both user-block windows and the default window; the flag tells them apart.
TWorkingWindowForm* THauptFenster::CreateWorkingWindow(const QString& name, std::uint16_t mask, bool defaultWindow)
{
    auto* form = new TWorkingWindowForm(nullptr, mask, Configuration.get(), *this);
    form->SetDefaultWindow(defaultWindow);
    form->SetWindowName(name);
    form->ViewMode = (ViewFlags & kViewDiagram) ? 1 : 0;
    QMdiSubWindow* frame = MdiArea->addSubWindow(form);
    // Closing the frame deletes it together with the form, so a plain pointer to a form must not
    // be kept across a close.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(form->windowTitle());
    // Connected after the first title is set; from then on each change of a title refills the
    // Window menu.
    connect(frame, &QWidget::windowTitleChanged, this, &THauptFenster::FillWindowMenu);
    frame->show();
    form->setFocus();
    return form;
}

// Ties a user block to a window, the given one or a new one. The payload may be a temporary of the
// caller, because the library stores its own copy of it.
TWorkingWindowForm* THauptFenster::OpenUserBlockWindow(OTreeNodeData* payload, TWorkingWindowForm* window)
{
    if (!payload || !payload->Record || !payload->NameRecord || !Configuration)
        return nullptr;
    if (!window)
        window = CreateWorkingWindow(vistel::ui::FromCp1252(payload->NameRecord->Name()), 0, false);
    // Set before AddUserBlock, which copies this pointer into the library entry; the entry takes
    // its caption and icon from that window.
    payload->Window = window;
    window->SetUserBlockMode(true);
    // The device index runs 32 ahead of the slot: index 37 is slot 5.
    window->MarkSlot(Configuration->GetDeviceIndex(payload->Record) - 32);
    window->SetUserBlockNode(AddUserBlock(payload));
    window->RebuildTree();
    return window;
}

// The loop does not stop at a match, so of several matching windows the last in the list is
// returned, and null if there is none.
TWorkingWindowForm* THauptFenster::FindWorkingWindow(std::uint16_t mask, bool userBlock) const
{
    TWorkingWindowForm* found = nullptr;
    for (TWorkingWindowForm* form : WorkingWindowForms())
        if (form->GetOssdMask() == mask && form->IsUserBlockWindow() == userBlock)
            found = form;
    return found;
}

TWorkingWindowForm* THauptFenster::FindDefaultWindow() const
{
    for (TWorkingWindowForm* form : WorkingWindowForms())
        if (IsMdiChild(form) && form->IsDefaultWindow())
            return form;
    return nullptr;
}

// The default window is left out, so a slot shown only there counts as having no window.
// RefreshViews relies on this to mark such slots there again.
TWorkingWindowForm* THauptFenster::FindWindowOfSlot(int slot) const
{
    for (TWorkingWindowForm* form : WorkingWindowForms())
        if (form->HasSlot(slot) && !form->IsDefaultWindow())
            return form;
    return nullptr;
}

TWorkingWindowForm* THauptFenster::FindWindowOfTree(const QTreeWidget* tree) const
{
    for (TWorkingWindowForm* form : WorkingWindowForms())
        if (form->TV_OSSD == tree)
            return form;
    return nullptr;
}

// Null both for a tree of no working window and for the tree of a window that is not a user
// block's.
TWorkingWindowForm* THauptFenster::FindUserBlockWindowOf(const QTreeWidget* tree) const
{
    TWorkingWindowForm* form = FindWindowOfTree(tree);
    return form && form->IsUserBlockWindow() ? form : nullptr;
}

void THauptFenster::CloseAllWorkingWindows()
{
    // A copy of the list, walked from its end, since destroying a form may change the list of
    // registered windows.
    const QList<TWorkingWindowForm*> forms = WorkingWindowForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        Destroy(*it);
    // Windows closed earlier may still wait for their deferred deletion; this asks Qt to carry it
    // out now instead of on return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Works by CurrentOutputMode, which RebuildWorkingWindows reads from the model before it calls
// this.
void THauptFenster::CloseOssd2Windows()
{
    if (CurrentOutputMode != 0)
        return;
    for (TWorkingWindowForm* form : WorkingWindowForms())
        if (IsMdiChild(form) && form->GetOssdMask() == 0xFF00)
            Destroy(form);
}

void THauptFenster::CloseUnusedWindows()
{
    if (!Configuration)
        return;
    // Collects the mask bits of all devices. With masks 0x0003 and 0x0010 the result is 0x0013: a
    // window of mask 0x00FF stays, one of 0xFF00 goes.
    std::uint16_t used = 0;
    for (int slot = 0; slot < 48; ++slot)
        if (const DeviceRecord* record = Configuration->GetDevice(slot))
            used |= record->Mask();
    const QList<TWorkingWindowForm*> forms = WorkingWindowForms();
    // User-block windows stay. Windows of mask 0 go in any case, the default window among them;
    // the rebuild creates a new one if a block needs it.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (!(*it)->IsUserBlockWindow() && ((*it)->GetOssdMask() == 0 || ((*it)->GetOssdMask() & used) == 0))
            Destroy(*it);
}

// Brings the windows in line with the model. A forced rebuild, or one after a reported change,
// assigns all slots anew; otherwise the windows keep their slots and are only refreshed. Without a
// configuration or an MDI area nothing happens.
void THauptFenster::RebuildWorkingWindows(bool force)
{
    if (!Configuration || !MdiArea)
        return;
    if (Updates)
        Updates->Update();
    CurrentOutputMode = Configuration->GetOutputMode();
    ClearStatusPanels();
    // After a reported change no window is reused: all are closed, the library is built anew and
    // the full path below is taken.
    if (Updates && Updates->Changed(false)) {
        CloseAllWorkingWindows();
        RefreshLibrary();
        force = true;
    }
    if (force) {
        // Taken after the closing above, so a change that closed everything counts as an empty
        // area and gets a new arrangement. Windows that CloseUnusedWindows removes below still
        // count as present.
        const bool anyBefore = !MdiArea->subWindowList().isEmpty();
        // Selection and clipboard point to tree nodes that the rebuild deletes, so they are
        // dropped before any window is touched.
        SelectedNode = nullptr;
        SelectedTree = nullptr;
        ClipboardNode = nullptr;
        ClipboardTree = nullptr;
        // Must come before the loop below: FindUserBlock compares record addresses, and this
        // points the entries to the current records again.
        if (auto* library = qobject_cast<TDeviceLibraryForm*>(DeviceLibrary))
            library->ResyncUserBlocks();
        CloseUnusedWindows();

        // User blocks first: each keeps or gets its own window.
        for (int slot = 0; slot < 48; ++slot) {
            DeviceRecord* record = Configuration->GetDevice(slot);
            if (!record || Configuration->GetUserSymbolAt(slot) == 0)
                continue;
            // Lives for one pass of the loop only; the library entry made from it is a copy.
            OTreeNodeData temporary(record, Configuration->GetDeviceName(slot), false);
            QTreeWidgetItem* entry = FindUserBlock(record);
            OTreeNodeData* entryData = PayloadOf(entry);
            // An entry with a window keeps that window, with its slots marked anew. A block
            // without an entry gets a new window. An entry without a window is left as it is.
            if (entryData && entryData->Window) {
                entryData->Window->ClearSlots();
                OpenUserBlockWindow(entryData, entryData->Window);
            } else if (!entry) {
                OpenUserBlockWindow(&temporary, nullptr);
            }
        }

        // Then the circuits and the blocks of no circuit.
        TWorkingWindowForm* windows[3] = {nullptr, nullptr, nullptr};
        // Finds or creates a window at its first use and remembers it. The slots are cleared only
        // at that first use, so the marks set by later calls add up. A window that no slot asks
        // for is not created.
        const auto window = [&](int which) {
            static constexpr std::uint16_t kMasks[3] = {0, 0x00FF, 0xFF00};
            if (!windows[which]) {
                windows[which] = FindWorkingWindow(kMasks[which], false);
                if (windows[which])
                    windows[which]->ClearSlots();
                else
                    windows[which] = CreateWorkingWindow(QString(), kMasks[which], which == 0);
            }
            return windows[which];
        };
        for (int slot = 0; slot < 48; ++slot) {
            const DeviceRecord* record = Configuration->GetDevice(slot);
            if (!record)
                continue;
            // A block in no circuit: no mask, input of no other device, and no user block.
            if (record->Mask() == 0 && !Configuration->IsUsedAsInput(0, 47, slot) &&
                Configuration->GetUserSymbolAt(slot) == 0)
                window(0)->MarkSlot(slot);
            // The two tests are independent: a device with both bytes 2 and 3 set is marked in
            // both windows.
            if ((*record)[2] != 0)
                window(1)->MarkSlot(slot);
            if ((*record)[3] != 0)
                window(2)->MarkSlot(slot);
        }
        // With no device at all, the full rebuild still leaves one window, the default one.
        if (MdiArea->subWindowList().isEmpty())
            CreateWorkingWindow(QString(), 0, true);
        // Only windows that come into an empty area are arranged; otherwise positions chosen by
        // the user are kept.
        if (!anyBefore) {
            RaiseWindowsInOrder();
            ArrangeWindows();
        }
    } else {
        CloseOssd2Windows();
    }
    // Both paths end here: the slots are assigned by now, and this fills the trees from them.
    RefreshViews();
    UpdateTitle();
    if (Updates)
        Updates->Accept();
}

// Gives blocks without a window a place, adds the second circuit window where the mode needs it,
// then rebuilds every tree and saves an undo step.
void THauptFenster::RefreshViews()
{
    if (!Configuration || !MdiArea)
        return;
    TWorkingWindowForm* defaultWindow = nullptr;
    for (int slot = 0; slot < 48; ++slot) {
        const DeviceRecord* record = Configuration->GetDevice(slot);
        // Left out are empty slots, devices with a mask, inputs of other devices, blocks shown in
        // another window than the default one, and user blocks.
        if (!record || record->Mask() != 0 || Configuration->IsUsedAsInput(0, 47, slot) || FindWindowOfSlot(slot) ||
            Configuration->GetUserSymbolAt(slot) != 0)
            continue;
        // Looked up only when the first such block turns up, so no default window is created
        // without need.
        if (!defaultWindow) {
            defaultWindow = FindDefaultWindow();
            if (!defaultWindow) {
                defaultWindow = CreateWorkingWindow(QString(), 0, true);
                ArrangeWindows();
            }
        }
        defaultWindow->MarkSlot(slot);
    }
    // In mode 2 a window of mask 0x00FF has a partner of mask 0xFF00, even if no device has put
    // one there yet.
    if (Configuration->GetOutputMode() == 2 && FindWorkingWindow(0x00FF, false) && !FindWorkingWindow(0xFF00, false)) {
        CreateWorkingWindow(QString(), 0xFF00, false);
        ArrangeWindows();
    }
    // A window may close itself while rebuilding; the others go on.
    QList<QPointer<TWorkingWindowForm>> forms;
    for (TWorkingWindowForm* form : WorkingWindowForms())
        forms.append(form);
    for (const QPointer<TWorkingWindowForm>& form : forms)
        if (form)
            form->RebuildTree();
    // Each completed refresh saves an undo step, so a change to the model should be finished
    // before the refresh is asked for.
    Configuration->SaveUndoStep();
}

// Files an output device, type 100 to 104, anew in the given window and in the other windows that
// share a mask bit with it.
void THauptFenster::RefreshOutputDevice(TWorkingWindowForm* window, DeviceRecord* record)
{
    if (!window || !record || record->Type() < 100 || record->Type() > 104)
        return;
    // A device that covers only part of the window's mask, such as 0x0003 in a window of 0x00FF,
    // is first filed under the whole mask. This is done with a copy, so the record in the model
    // keeps its own mask.
    if (window->GetOssdMask() != 0 && window->GetOssdMask() != record->Mask()) {
        DeviceRecord copy = *record;
        copy.SetMask(window->GetOssdMask());
        window->RefileOutputDevice(&copy, false);
    }
    window->RefileOutputDevice(record, true);
    // Windows of 0x00FF and 0xFF00 share no bit and do not affect each other; a window of mask 0
    // shares none with any.
    for (TWorkingWindowForm* other : WorkingWindowForms())
        if (other != window && !other->IsUserBlockWindow() && (other->GetOssdMask() & window->GetOssdMask()))
            other->RefileOutputDevice(record, false);
}

void THauptFenster::DeleteOrphanDevices()
{
    if (!Configuration)
        return;
    // Here the default window and the user-block windows count as well, unlike in
    // FindWindowOfSlot.
    const auto shown = [this](int slot) {
        for (TWorkingWindowForm* form : WorkingWindowForms())
            if (form->HasSlot(slot))
                return true;
        return false;
    };
    // Starts over after each deletion, since one can make another device an orphan. If slot 3 is
    // an input of slot 7, the first pass skips 3 and deletes 7; the next finds 3 unused and
    // deletes it. The pass that deletes nothing is the last.
    for (bool deleted = true; deleted;) {
        deleted = false;
        for (int slot = 0; slot < 48; ++slot) {
            const DeviceRecord* record = Configuration->GetDevice(slot);
            if (record && record->Mask() == 0 && !Configuration->IsUsedAsInput(0, 47, slot) &&
                Configuration->GetUserSymbolAt(slot) == 0 && !shown(slot)) {
                Configuration->DeleteDevice(record);
                deleted = true;
                // The record pointer is not valid after the deletion, and the slots may have
                // moved, so the scan does not go on from here.
                break;
            }
        }
    }
}

void THauptFenster::ShiftDeviceSlots(int kind, int slot, int position)
{
    for (TWorkingWindowForm* form : WorkingWindowForms())
        form->ShiftSlots(kind, slot, position);
}

// The user blocks are registered after the tree is rebuilt, because their copies go under its user
// root.
void THauptFenster::RefreshLibrary()
{
    auto* library = qobject_cast<TDeviceLibraryForm*>(DeviceLibrary);
    if (!library)
        return;
    library->RebuildTree();
    RegisterUserBlocks();
}

// The data fetched from a form lives for one step of the loop; the library keeps a copy, and the
// form is given the entry that holds it.
void THauptFenster::RegisterUserBlocks()
{
    for (TWorkingWindowForm* form : WorkingWindowForms())
        if (form->IsUserBlockWindow())
            if (std::unique_ptr<OTreeNodeData> data = form->GetUserBlockData())
                form->SetUserBlockNode(AddUserBlock(data.get()));
}

// Puts the windows in sorted order and activates the first. The default window is not raised.
void THauptFenster::RaiseWindowsInOrder()
{
    QList<TWorkingWindowForm*> forms;
    for (TWorkingWindowForm* form : WorkingWindowForms())
        if (IsMdiChild(form) && !form->IsDefaultWindow())
            forms.append(form);
    // Stable, so user blocks with the same caption keep their order.
    std::stable_sort(forms.begin(), forms.end(), CompareWorkingWindows);
    // Raised from last to first, so the first ends on top: A, B, C are raised as C, B, A.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        (*it)->Frame()->raise();
    if (!forms.isEmpty())
        MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(forms.first()->Frame()));
    FillWindowMenu();
}

// Acts only if every window is minimized; one window in normal state is enough to leave the others
// minimized.
bool THauptFenster::RestoreIfAllMinimized()
{
    const QList<QMdiSubWindow*> frames = MdiArea->subWindowList();
    if (frames.isEmpty() || !std::all_of(frames.begin(), frames.end(), [](QMdiSubWindow* f) { return f->isMinimized(); }))
        return false;
    for (QMdiSubWindow* frame : frames)
        frame->showNormal();
    return true;
}

void THauptFenster::ArrangeWindows()
{
    if (!MdiArea)
        return;
    // Top window first.
    QList<QMdiSubWindow*> frames;
    // Qt lists the stacking order from bottom to top; prepending turns it round. Hidden and
    // minimized windows take no part.
    for (QMdiSubWindow* frame : MdiArea->subWindowList(QMdiArea::StackingOrder))
        if (frame->isVisible() && !frame->isMinimized())
            frames.prepend(frame);
    if (frames.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    const int n = static_cast<int>(frames.size());
    if (ArrangeMode == 0) {
        // Each window one title bar further right and down, the top one last; all as large
        // as the area leaves them. Past half the area's height the cascade starts again.
        const int step = std::max(1, frames.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr,
                                                                           frames.first()));
        // In an area 600 high with a step of 30 one run holds 600 / 2 / 30 + 1 = 11 windows. The
        // outer max keeps at least one for a very low area.
        const int perRun = std::max(1, std::min(n, area.height() / 2 / step + 1));
        // The last window of a run still fits: ten steps of 30 leave a height of 300 out of 600.
        const QSize size = area.size() - QSize((perRun - 1) * step, (perRun - 1) * step);
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* frame = frames[n - 1 - i];
            // The short run comes first, so that the top window ends a full one. With 15 windows
            // and 11 per run, windows 0 to 3 take steps 7 to 10, and windows 4 to 14 take steps 0
            // to 10.
            const int k = (i + perRun - n % perRun) % perRun;
            frame->showNormal();
            frame->setGeometry(QRect(QPoint(k * step, k * step), size));
        }
        return;
    }
    // Qt tiles one way only: "one above the other" and "side by side" are laid out here.
    for (int i = 0; i < n; ++i) {
        QRect r;
        // Each size is the difference of two rounded edges, so the tiles leave no gap: three
        // windows in a height of 100 get 33, 33 and 34.
        if (ArrangeMode == 1)
            r = QRect(0, area.height() * i / n, area.width(), area.height() * (i + 1) / n - area.height() * i / n);
        else
            r = QRect(area.width() * i / n, 0, area.width() * (i + 1) / n - area.width() * i / n, area.height());
        // A maximized window must leave that state before the geometry can take effect.
        frames[i]->showNormal();
        frames[i]->setGeometry(r);
    }
}

void THauptFenster::ApplyViewOptions()
{
    for (TWorkingWindowForm* form : WorkingWindowForms())
        form->SetViewMode((ViewFlags & kViewDiagram) ? 1 : 0);
}

// Only panels 0 and 2 are emptied; other panels keep their text.
void THauptFenster::ClearStatusPanels()
{
    for (int panel : {0, 2})
        if (StatusPanels[static_cast<std::size_t>(panel)])
            StatusPanels[static_cast<std::size_t>(panel)]->clear();
}

// ----------------------------------------------------------------------------------------
// The Window menu

void THauptFenster::WindowNewItemClick()
{
    if (TWorkingWindowForm* form = FindDefaultWindow())
        TWorkingWindowForm::ActivateWorkingWindow(form);
    else
        CreateWorkingWindow(QString(), 0, true);
}

// The order counts: ArrangeWindows skips minimized windows and takes its sequence from the
// stacking order, so restoring and raising come first.
void THauptFenster::WindowCascade()
{
    RestoreIfAllMinimized();
    RaiseWindowsInOrder();
    ArrangeMode = 0;
    ArrangeWindows();
}

void THauptFenster::WindowTileHorizontal()
{
    RestoreIfAllMinimized();
    RaiseWindowsInOrder();
    ArrangeMode = 1;
    ArrangeWindows();
}

void THauptFenster::WindowTileVertical()
{
    RestoreIfAllMinimized();
    RaiseWindowsInOrder();
    ArrangeMode = 2;
    ArrangeWindows();
}

// Repeats the arrangement chosen last, without sorting or restoring windows.
void THauptFenster::WindowArrange() { ArrangeWindows(); }

void THauptFenster::WindowZoomButtonClick(bool out)
{
    // The current window is the active one also while the tool bar has the focus.
    QMdiSubWindow* frame = MdiArea ? MdiArea->currentSubWindow() : nullptr;
    // Without a current window, or if it holds no working window, nothing happens.
    if (auto* form = frame ? qobject_cast<TWorkingWindowForm*>(frame->widget()) : nullptr)
        form->ZoomStep(out);
}

void THauptFenster::WindowDockedViewClick()
{
    QAction* item = Item(QStringLiteral("WindowDockedViewItem"));
    auto* library = qobject_cast<TDeviceLibraryForm*>(DeviceLibrary);
    if (!item || !library)
        return;
    // The action has already toggled when its signal arrives, so this is the new state: checked
    // means to dock.
    if (item->isChecked()) {
        // The library becomes a plain child widget again before the layout of the panel takes it
        // over.
        library->setWindowFlags(Qt::Widget);
        Panel1->layout()->addWidget(library);
        Panel1->show();
        // A main window 1000 wide with a library of 220 is split into 220 and 780. The limits keep
        // the library at 50 or more and the rest from going negative.
        Splitter1->setSizes({std::max(50, library->width()), std::max(0, width() - library->width())});
    } else {
        // Read before the change of parent, so the floating window gets the size it had while
        // docked.
        const QSize size = library->size();
        library->setParent(this, Qt::Tool);
        // The stored position is relative to the main window and is turned into screen coordinates
        // here.
        library->setGeometry(QRect(mapToGlobal(QPoint(LibraryFloatLeft, LibraryFloatTop)), size));
        Panel1->hide();
    }
    // Qt hides a widget whose window flags or parent change, so it has to be shown again on both
    // paths.
    library->show();
}

// Meant to run once: a second call would connect the handlers again, and each click would then run
// its command twice.
void THauptFenster::ConnectWindowCommands()
{
    const struct {
        const char* item;
        const char* button;
        void (THauptFenster::*handler)();
    } commands[] = {
        {"WindowNewItem", "WindowNewButton", &THauptFenster::WindowNewItemClick},
        {"WindowCascadeItem", "CascadeButton", &THauptFenster::WindowCascade},
        {"WindowTileHorizontalItem", "TileHorizontalButton", &THauptFenster::WindowTileHorizontal},
        {"WindowTileVerticalItem", "TileVerticalButton", &THauptFenster::WindowTileVertical},
        {"WindowArrangeItem", nullptr, &THauptFenster::WindowArrange},
        {"WindowDockedViewItem", nullptr, &THauptFenster::WindowDockedViewClick},
    };
    for (const auto& c : commands) {
        // A command whose menu item or button does not exist is skipped, and the rest are still
        // connected.
        if (QAction* item = Item(QLatin1String(c.item))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, c.handler);
        }
        if (c.button)
            if (QToolButton* button = Button(QLatin1String(c.button))) {
                button->setEnabled(true);
                connect(button, &QToolButton::clicked, this, c.handler);
            }
    }
    for (const bool out : {false, true})
        if (QToolButton* button = Button(QLatin1String(out ? "ZoomOutButton" : "ZoomInButton")))
            connect(button, &QToolButton::clicked, this, [this, out] { WindowZoomButtonClick(out); });
    // The diagnosis display of every working window.
    if (!MonitorEntries.diagnosisLook)
        MonitorEntries.diagnosisLook = [this](bool on) {
            // The list is fetched at each call, so windows opened after the connection are reached
            // too.
            for (TWorkingWindowForm* form : WorkingWindowForms()) {
                form->SetStateImages(on);
                form->SetDiagnosisLook(on);
            }
        };
    // Set only while empty, so a handler installed earlier stays in place.
    if (!MonitorEntries.showDiagnosisAll)
        MonitorEntries.showDiagnosisAll = [this] {
            for (TWorkingWindowForm* form : WorkingWindowForms())
                form->ShowDiagnosis();
        };
    if (QAction* item = Item(QStringLiteral("WindowMinimizeAllItem"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] {
            for (QMdiSubWindow* frame : MdiArea->subWindowList())
                frame->showMinimized();
        });
    }
}
