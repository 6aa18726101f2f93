// The program's own drag of tree nodes onto working windows.
#include "TreeDrag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include "TWorkingWindowForm.h"
#include "Workbench.h"

// Turns mouse events on a tree's viewport into a drag. A press on a node arms it, a move past the
// start distance begins it, further moves ask the target under the mouse whether it accepts, and
// the release looks the target up once more and drops there. The filter is a child of the viewport
// and dies with it, but it keeps a plain reference to the workbench, which must outlive it.
void TreeDrag::Watch(QTreeWidget* source, IWorkbench& workbench)
{
    // Finding a filter among the viewport's children means the tree is already watched, so a
    // repeated call changes nothing.
    if (!source || source->viewport()->findChild<TreeDrag*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Qt's own drag would take the rows with it; this one carries nothing but the selection.
    source->setDragEnabled(false);
    source->viewport()->installEventFilter(new TreeDrag(source, workbench));
}

TreeDrag::TreeDrag(QTreeWidget* source, IWorkbench& workbench)
    : QObject(source->viewport()), workbench_(workbench), source_(source)
{
}

TreeDrag::Target TreeDrag::TargetAt(const QPoint& global)
{
    Target target;
    // The widget under the mouse is often an inner one, such as a viewport, so the search climbs
    // through its parents until one is a target.
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget()) {
        if (auto* tree = qobject_cast<WorkingTree*>(w)) {
            target.tree = tree;
            target.local = tree->viewport()->mapFromGlobal(global);
            return target;
        }
        // The control reports its points in the coordinates of its scroll viewport.
        if (auto* form = qobject_cast<TWorkingWindowForm*>(w); form && form->ShowsDiagram() && form->NodaraHost) {
            QWidget* viewport = form->NodaraHost->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
            QWidget* area = viewport ? viewport : form->NodaraHost;
            const QPoint local = area->mapFromGlobal(global);
            // Over the form but outside the drawing area, for instance on a scroll bar, the target
            // stays empty and the climb ends.
            if (!area->rect().contains(local))
                return target;
            target.diagram = form;
            target.local = local;
            return target;
        }
    }
    return target;
}

QObject* TreeDrag::Target::Object() const
{
    return tree ? static_cast<QObject*>(tree) : static_cast<QObject*>(diagram);
}

// Null for an empty target, so callers check Object() first.
TWorkingWindowForm* TreeDrag::Target::Form() const { return tree ? tree->Form() : diagram; }

bool TreeDrag::Target::DragOver(QTreeWidget* source, Qt::KeyboardModifiers modifiers) const
{
    if (tree)
        return tree->DragOver(source, local, modifiers);
    return diagram && diagram->NodaraDragOver(source, local, modifiers);
}

void TreeDrag::Target::Drop(QTreeWidget* source, Qt::KeyboardModifiers modifiers) const
{
    if (tree)
        tree->Drop(source, local, modifiers);
    else if (diagram)
        diagram->NodaraDragDrop(source, local, modifiers);
}

bool TreeDrag::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A press with another button or on empty space disarms; the event still goes on to
            // the tree.
            armed_ = e->button() == Qt::LeftButton && source_->itemAt(e->position().toPoint()) != nullptr;
            pressed_ = e->position().toPoint();
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!armed_ || !(e->buttons() & Qt::LeftButton))
                return false;
            if (!dragging_) {
                // With a start distance of 10, a move of 6 across and 3 down gives 9 and is still
                // a click; 6 and 4 starts the drag.
                if ((e->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance())
                    return false;
                // The targets receive only the tree, so the pressed node has to be its current
                // one.
                if (QTreeWidgetItem* node = source_->itemAt(pressed_))
                    source_->setCurrentItem(node);
                dragging_ = true;
                QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
            }
            const Target target = TargetAt(e->globalPosition().toPoint());
            // Cleared before the new target is asked, so a status text set by its DragOver
            // survives.
            if (over_ && over_ != target.Object())
                workbench_.ShowDragStatus(QString());
            over_ = target.Object();
            Qt::CursorShape shape = Qt::ForbiddenCursor;
            // DropMode is read only after DragOver has accepted, since that call settles the mode.
            if (target.Object() && target.DragOver(source_, e->modifiers()))
                shape = target.Form()->DropMode == TWorkingWindowForm::kMove     ? Qt::DragMoveCursor
                        : target.Form()->DropMode == TWorkingWindowForm::kAssign ? Qt::DragLinkCursor
                                                                                : Qt::DragCopyCursor;
            QGuiApplication::changeOverrideCursor(QCursor(shape));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!dragging_) {
                armed_ = false;
                return false;
            }
            const Target target = TargetAt(e->globalPosition().toPoint());
            // Drag state and cursor are reset before the drop runs; the target is a local copy and
            // unaffected.
            Finish();
            target.Drop(source_, e->modifiers());
            workbench_.TV_EndDrag();
            return true;
        }
        case QEvent::KeyPress:
            if (dragging_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                Finish();
                return true;
            }
            return false;
        default: return QObject::eventFilter(watched, event);
    }
}

void TreeDrag::Finish()
{
    // Override cursors form a stack, so only a drag that pushed one may pop it.
    if (dragging_)
        QGuiApplication::restoreOverrideCursor();
    dragging_ = false;
    armed_ = false;
    over_ = nullptr;
    workbench_.ShowDragStatus(QString());
}
