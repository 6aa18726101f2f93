#pragma once
// A developer's view of the main window's image lists: every index with its image, one
// tree per list, filled when the form shows. The program itself never opens it.
#include <QDialog>

#include <array>

class ImageList;
class QShowEvent;
class QTreeWidget;

class TBmpDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBmpDlg(QWidget* owner = nullptr);

    QTreeWidget* TreeView1 = nullptr;  // KonfigImageList
    QTreeWidget* TreeView2 = nullptr;  // DisableImageList
    QTreeWidget* TreeView3 = nullptr;  // ImageListe

    void SetImageLists(const ImageList* konfig, const ImageList* disabled, const ImageList* symbols)
    {
        lists_ = {konfig, disabled, symbols};
    }
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<const ImageList*, 3> lists_{};
};
