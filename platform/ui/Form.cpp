#include "Form.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QRadioButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace vistel::ui {

ModalForm::ModalForm(QWidget* parent) : QDialog(parent) {}

int ModalForm::ShowModal()
{
    modalResult_ = mrNone;
    return exec();
}

void ModalForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone) done(result);
}

void ModalForm::SetButtonResult(QAbstractButton* button, int result)
{
    if (result == mrNone) return;
    connect(button, &QAbstractButton::clicked, this, [this, result] { SetModalResult(result); });
}

bool ModalForm::CanClose(int) { return true; }

void ModalForm::done(int result)
{
    if (!CanClose(result)) {
        modalResult_ = mrNone;
        return;
    }
    modalResult_ = result;
    QDialog::done(result);
}

void ModalForm::reject() { done(mrCancel); }

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) { new QVBoxLayout(this); }

void RadioGroup::SetItems(const QStringList& items)
{
    const int keep = ItemIndex();
    qDeleteAll(buttons_);
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        layout()->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, i] { emit ItemClicked(i); });
        buttons_.push_back(b);
    }
    SetItemIndex(keep < items.size() ? keep : -1);
}

QStringList RadioGroup::Items() const
{
    QStringList items;
    for (auto* b : buttons_) items << b->text();
    return items;
}

int RadioGroup::ItemCount() const { return static_cast<int>(buttons_.size()); }

void RadioGroup::SetItemText(int index, const QString& text)
{
    if (index >= 0 && index < buttons_.size()) buttons_[index]->setText(text);
}

int RadioGroup::ItemIndex() const
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return i;
    return -1;
}

void RadioGroup::SetItemIndex(int index)
{
    // Auto-exclusive buttons refuse to uncheck the last checked one; switch that off meanwhile.
    for (int i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setAutoExclusive(false);
        buttons_[i]->setChecked(i == index);
        buttons_[i]->setAutoExclusive(true);
    }
}

QRadioButton* RadioGroup::ItemButton(int index) const
{
    return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}

QString ApplicationTitle()
{
    if (!QCoreApplication::instance()) return {};
    const QVariant title = QCoreApplication::instance()->property("vistelApplicationTitle");
    return title.isValid() ? title.toString() : QGuiApplication::applicationDisplayName();
}

void SetApplicationTitle(const QString& title)
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->setProperty("vistelApplicationTitle", title);
}

void SetShowHint(QWidget* widget, bool show) { widget->setProperty("vistelShowHint", show); }

bool ShowsHint(const QWidget* widget) { return widget->property("vistelShowHint").toBool(); }

void SetImageIndex(QTreeWidgetItem* item, int imageIndex) { item->setData(0, kImageIndexRole, imageIndex); }

int ImageIndex(const QTreeWidgetItem* item)
{
    const QVariant v = item->data(0, kImageIndexRole);
    return v.isValid() ? v.toInt() : -1;
}

}  // namespace vistel::ui
