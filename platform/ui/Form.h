#pragma once
// The form layer: what the windows of the program expect from their class library, on Qt.
// Component names are objectName()s, so the language service finds controls by name.
#include <QDialog>
#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QRadioButton;
class QTreeWidgetItem;
class QWidget;

namespace vistel::ui {

// Modal results keep the numbers the program tests for.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// A modal window: ShowModal runs it until a modal result is set and returns that result.
// Setting mrNone keeps it open; closing it from the title bar gives mrCancel.
class ModalForm : public QDialog {
    Q_OBJECT
public:
    explicit ModalForm(QWidget* parent = nullptr);

    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);

    // A button that ends the form with `result` when clicked (mrNone: an ordinary button).
    void SetButtonResult(QAbstractButton* button, int result);

protected:
    // Asked before the form closes with `result`; false keeps it open.
    virtual bool CanClose(int result);
    void done(int result) override;
    void reject() override;

private:
    int modalResult_ = mrNone;
};

// A captioned group of radio buttons, one per item, at most one of them checked.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    QStringList Items() const;
    int ItemCount() const;
    void SetItemText(int index, const QString& text);
    // -1 when no item is checked.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* ItemButton(int index) const;

signals:
    void ItemClicked(int index);

private:
    QList<QRadioButton*> buttons_;
};

// The application's title (captions of custom message boxes); the main window's caption
// sets it. Until then the application's display name.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Controls whose hint is translated too ("shows hints"): set through this property.
void SetShowHint(QWidget* widget, bool show);
bool ShowsHint(const QWidget* widget);

// Tree nodes carry the number of their symbol image in this role.
inline constexpr int kImageIndexRole = Qt::UserRole + 1;
void SetImageIndex(QTreeWidgetItem* item, int imageIndex);
int ImageIndex(const QTreeWidgetItem* item);  // -1 when none was set

}  // namespace vistel::ui
