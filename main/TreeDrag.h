#pragma once
// Dragging a block from a tree onto a working window, inside the program: the source tree
// keeps the mouse while the button is down, and the working tree under the mouse decides
// the drop mode and carries the drop out. No platform drag is involved, so the same road
// works under every window system and in tests.
#include <QObject>
#include <QPoint>
#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;
class WorkingTree;

class TreeDrag : public QObject {
    Q_OBJECT
public:
    // Lets blocks be dragged out of `source` (its selected node is the dragged one).
    static void Watch(QTreeWidget* source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TreeDrag(QTreeWidget* source);
    WorkingTree* TargetAt(const QPoint& global, QPoint* local) const;
    void Finish();

    QTreeWidget* source_;
    QPoint pressed_;
    bool armed_ = false;
    bool dragging_ = false;
    QPointer<WorkingTree> over_;
};
