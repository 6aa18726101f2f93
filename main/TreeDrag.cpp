// The program's own drag of tree nodes onto working windows.
#include "TreeDrag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>

#include "THauptFenster.h"
#include "TWorkingWindowForm.h"

void TreeDrag::Watch(QTreeWidget* source)
{
    if (!source || source->viewport()->findChild<TreeDrag*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Qt's own drag would take the rows with it; this one carries nothing but the selection.
    source->setDragEnabled(false);
    source->viewport()->installEventFilter(new TreeDrag(source));
}

TreeDrag::TreeDrag(QTreeWidget* source) : QObject(source->viewport()), source_(source) {}

WorkingTree* TreeDrag::TargetAt(const QPoint& global, QPoint* local) const
{
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget())
        if (auto* tree = qobject_cast<WorkingTree*>(w)) {
            *local = tree->viewport()->mapFromGlobal(global);
            return tree;
        }
    return nullptr;
}

bool TreeDrag::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            armed_ = e->button() == Qt::LeftButton && source_->itemAt(e->position().toPoint()) != nullptr;
            pressed_ = e->position().toPoint();
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!armed_ || !(e->buttons() & Qt::LeftButton))
                return false;
            if (!dragging_) {
                if ((e->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance())
                    return false;
                if (QTreeWidgetItem* node = source_->itemAt(pressed_))
                    source_->setCurrentItem(node);
                dragging_ = true;
                QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
            }
            QPoint local;
            WorkingTree* target = TargetAt(e->globalPosition().toPoint(), &local);
            if (over_ && over_ != target && HauptFenster)
                HauptFenster->StatusPanels[0]->clear();
            over_ = target;
            Qt::CursorShape shape = Qt::ForbiddenCursor;
            if (target && target->DragOver(source_, local, e->modifiers()))
                shape = target->Form()->DropMode == TWorkingWindowForm::kMove     ? Qt::DragMoveCursor
                        : target->Form()->DropMode == TWorkingWindowForm::kAssign ? Qt::DragLinkCursor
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
            QPoint local;
            WorkingTree* target = TargetAt(e->globalPosition().toPoint(), &local);
            Finish();
            if (target)
                target->Drop(source_, local, e->modifiers());
            if (HauptFenster)
                HauptFenster->TV_EndDrag();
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
    if (dragging_)
        QGuiApplication::restoreOverrideCursor();
    dragging_ = false;
    armed_ = false;
    over_ = nullptr;
    if (HauptFenster)
        HauptFenster->StatusPanels[0]->clear();
}
