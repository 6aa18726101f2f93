/*
 * Builds a small dialog that edits two numbers and hands them back through public fields. The
 * caller sets the fields and calls Exchange to show them, since the constructor leaves the edits
 * empty. OK runs Validate, which writes both fields or neither, and the dialog closes only when
 * that succeeds.
 */
#include "TeskPropPage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace tesk {

CTeskPropPage::CTeskPropPage(QWidget* parent) : QDialog(parent)
{
    setObjectName("CTeskPropPage");
    setWindowTitle("General");
    auto* form = new QFormLayout;
    m_width = new QLineEdit(this);
    m_width->setObjectName("Edit201");
    m_height = new QLineEdit(this);
    m_height->setObjectName("Edit202");
    form->addRow("Canvas Width:", m_width);
    form->addRow("Canvas Height:", m_height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTeskPropPage::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTeskPropPage::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // open() returns at once, so Validate goes on while the box is still showing; the box
    // therefore lives on the heap and deletes itself when closed.
    ShowMessage = [this](const QString& text) {
        auto* box = new QMessageBox(QMessageBox::Warning, "Nodara", text, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
}

void CTeskPropPage::Exchange()
{
    m_width->setText(QString::number(CanvasWidth));
    m_height->setText(QString::number(CanvasHeight));
}

bool CTeskPropPage::Validate()
{
    // Empty text or text such as "12a" fails the conversion, while " 640 " passes because blanks
    // are trimmed. The width is tested first, so one message appears even if both edits are wrong.
    bool okWidth = false, okHeight = false;
    const int width = m_width->text().trimmed().toInt(&okWidth);
    const int height = m_height->text().trimmed().toInt(&okHeight);
    if (!okWidth) {
        ShowMessage("Enter an integer.");
        m_width->setFocus();
        return false;
    }
    if (!okHeight || height < 0 || height > 10000) {
        ShowMessage("Enter an integer between 0 and 10000.");
        m_height->setFocus();
        return false;
    }
    // Reached only when both edits passed; a bad height leaves the old width in place too.
    CanvasWidth = width;
    CanvasHeight = height;
    return true;
}

void CTeskPropPage::accept()
{
    if (Validate()) QDialog::accept();
}

}  // namespace tesk
