// The main window as the workbench of its working windows, the device library and the tree
// drag: each request goes to the field or service that holds it.
#include "THauptFenster.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>

#include "TWorkingWindowForm.h"

// Tree and node go out as one pair, because Select sets both together and ForgetTree clears both
// together.
IWorkbench::TreeNode THauptFenster::Selected() const { return {SelectedTree, SelectedNode}; }

void THauptFenster::Select(TreeNode selected)
{
    SelectedTree = selected.tree;
    SelectedNode = selected.node;
}

// Drops every pointer into a tree whose nodes are about to go; the device library calls it before
// it clears its tree.
void THauptFenster::ForgetTree(const QTreeWidget* tree)
{
    // Selection and clipboard are tested separately, since a node may be copied in one tree while
    // another tree holds the selection.
    if (SelectedTree == tree) {
        SelectedTree = nullptr;
        SelectedNode = nullptr;
    }
    if (ClipboardTree == tree) {
        ClipboardTree = nullptr;
        ClipboardNode = nullptr;
    }
}

IWorkbench::ViewOptions THauptFenster::View() const { return {ViewFlags, RasterHor, RasterVer, PrinterScaleMode}; }

void THauptFenster::SetViewFlags(std::uint32_t flags) { ViewFlags = flags; }

// The addresses are those of members, so they hold only as long as the main window does.
IWorkbench::Images THauptFenster::ImageLists() const { return {&KonfigImageList, &StateImageList}; }

QString THauptFenster::Text(const QString& key) const { return Translator.Text(key); }

int THauptFenster::MessageDialog(const QString& text, vistel::ui::DialogType type, vistel::ui::MessageButtons buttons)
{
    return Translator.MessageDialog(text, type, buttons);
}

void THauptFenster::TranslateComponent(QObject* component) { Translator.TranslateComponent(component); }

void THauptFenster::ShowDragStatus(const QString& text)
{
    if (StatusPanels[0])
        StatusPanels[0]->setText(text);
}

// Posted, not called: the caller returns to the event loop before the refresh runs. Qt owns the
// event once it is posted.
void THauptFenster::PostRefreshViews() { QCoreApplication::postEvent(this, new QEvent(WM_REFRESH_VIEWS)); }

void THauptFenster::PostWindowsChanged() { QCoreApplication::postEvent(this, new QEvent(WM_WINDOWS_CHANGED)); }

void THauptFenster::RegisterWorkingWindow(TWorkingWindowForm* form) { WorkingWindows.append(form); }

void THauptFenster::UnregisterWorkingWindow(TWorkingWindowForm* form) { WorkingWindows.removeAll(form); }

QMdiSubWindow* THauptFenster::PlaceWorkingWindow(TWorkingWindowForm* form)
{
    // The area wraps the form in a frame and returns that frame; without an area there is none.
    return MdiArea ? MdiArea->addSubWindow(form) : nullptr;
}

void THauptFenster::ShowTreePopup(const QPoint& global)
{
    if (TV_Popup)
        TV_Popup->popup(global);
}
