/*
 * Shows up to three image lists side by side, one tree each, with every image next to its index.
 * SetImageLists stores bare pointers, which must stay valid whenever the form is shown, because
 * showEvent calls FormShow to read them afresh.
 */
#include "TBmpDlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QShowEvent>
#include <QTreeWidget>

#include "ImageList.h"
#include "TextKey.h"

TBmpDlg::TBmpDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(TextKey("BmpDlg")));
    setWindowTitle(QStringLiteral("BmpDlg"));
    auto* row = new QHBoxLayout(this);
    int n = 1;
    for (QTreeWidget** tree : {&TreeView1, &TreeView2, &TreeView3}) {
        *tree = new QTreeWidget(this);
        (*tree)->setObjectName(QStringLiteral("TreeView%1").arg(n++));
        (*tree)->setHeaderHidden(true);
        row->addWidget(*tree);
    }
    TreeView1->setIconSize(QSize(48, 24));
    resize(640, 480);
}

void TBmpDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TBmpDlg::FormShow()
{
    const std::array<QTreeWidget*, 3> trees{TreeView1, TreeView2, TreeView3};
    for (std::size_t t = 0; t < trees.size(); ++t) {
        // Clearing first keeps a second showing from doubling the rows, and a tree without a list
        // ends up empty.
        trees[t]->clear();
        if (!lists_[t]) continue;
        for (int i = 0; i < lists_[t]->Count(); ++i) {
            auto* item = new QTreeWidgetItem(trees[t], QStringList(QString::number(i)));
            item->setIcon(0, QIcon(QPixmap::fromImage(lists_[t]->Image(i))));
        }
    }
}
