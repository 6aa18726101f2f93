#pragma once
// Dragging a block from a tree onto a working window, inside the program: the source tree
// keeps the mouse while the button is down, and the working tree or circuit diagram under
// the mouse decides the drop mode and carries the drop out. No platform drag is involved, so the same road
// works under every window system and in tests.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <Qt>

class IWorkbench;
class QTreeWidget;
class QTreeWidgetItem;
class TWorkingWindowForm;
class WorkingTree;

class TreeDrag : public QObject {
    Q_OBJECT
public:
    // Lets blocks be dragged out of `source` (its selected node is the dragged one); the
    // workbench shows the drag's state and hears of its end.
    static void Watch(QTreeWidget* source, IWorkbench& workbench);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TreeDrag(QTreeWidget* source, IWorkbench& workbench);
    // What lies under the mouse: a working tree, or a working window showing its diagram.
    struct Target {
        WorkingTree* tree = nullptr;
        TWorkingWindowForm* diagram = nullptr;
        QPoint local;
        QObject* Object() const;
        TWorkingWindowForm* Form() const;
        bool DragOver(QTreeWidget* source, Qt::KeyboardModifiers modifiers) const;
        void Drop(QTreeWidget* source, Qt::KeyboardModifiers modifiers) const;
    };
    static Target TargetAt(const QPoint& global);
    void Finish();

    IWorkbench& workbench_;
    QTreeWidget* source_;
    QPoint pressed_;
    bool armed_ = false;
    bool dragging_ = false;
    QPointer<QObject> over_;
};
