#include "TOKDialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogHost.h"
#include "DialogTables.h"

using namespace vistel::ui;

namespace {

QPushButton* MakeButton(QWidget* owner, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TOKRightDlg::TOKRightDlg(QWidget* owner) : ModalForm(owner)
{
    setObjectName(QStringLiteral("OKRightDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setSizeGripEnabled(false);
    auto* row = new QHBoxLayout(this);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    row->addWidget(client_, 1);
    buttons_ = new QVBoxLayout;
    row->addLayout(buttons_);
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("Abbrechen"));
    buttons_->addWidget(OKBtn);
    buttons_->addWidget(CancelBtn);
    buttons_->addStretch(1);
    SetButtonResult(OKBtn, mrOk);
    SetButtonResult(CancelBtn, mrCancel);
}

TOKBottomDlg::TOKBottomDlg(QWidget* owner) : ModalForm(owner)
{
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    auto* column = new QVBoxLayout(this);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    column->addWidget(Bevel1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("Abbrechen"));
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    column->addLayout(row);
    SetButtonResult(OKBtn, mrOk);
    SetButtonResult(CancelBtn, mrCancel);
}

QWidget* TOKBottomDlg::ClientArea() const { return Bevel1; }

TOKHelpRightDlg::TOKHelpRightDlg(QWidget* owner) : TOKRightDlg(owner)
{
    setObjectName(QStringLiteral("OKHelpRightDlg"));
    HelpContext = kDialogHelpContext;
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Hilfe"));
    ButtonColumn()->insertWidget(2, HelpBtn);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TOKHelpRightDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 reaches the form from any control that leaves the key alone.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        FormHelp();
        event->accept();
        return;
    }
    TOKRightDlg::keyPressEvent(event);
}

void TOKHelpRightDlg::ShowHelp() { DialogServices().HelpTopic(HelpContext); }

std::vector<CellTextLine> LayOutCellText(const QRect& cell, int alignment, const QString& text, int lineHeight,
                                         const std::function<int(const QString&)>& textWidth)
{
    // Lines are counted by their LF; the CR in front of each one goes with the split.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const int count = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    const int right = cell.left() + cell.width();  // exclusive edges, as the grid gives them
    const int bottom = cell.top() + cell.height();
    int top = (cell.top() + bottom - count * lineHeight) / 2;
    std::vector<CellTextLine> out;
    for (const QString& line : lines) {
        CellTextLine l;
        l.rect = cell;
        l.top = top;
        l.text = line;
        if (alignment == 0)
            l.x = cell.left() + 2;
        else if (alignment == 1)
            l.x = right - 2 - textWidth(line);
        else
            l.x = (cell.left() + right - textWidth(line)) / 2;
        out.push_back(l);
        top += lineHeight;
    }
    return out;
}

void TOKHelpRightDlg::DrawCellText(QPainter* canvas, const QRect& rect, int alignment, const QString& text)
{
    if (canvas == nullptr)
        return;
    const QFontMetrics metrics = canvas->fontMetrics();
    const auto lines = LayOutCellText(rect, alignment, text, metrics.height(),
                                      [&](const QString& s) { return metrics.horizontalAdvance(s); });
    canvas->save();
    for (const CellTextLine& line : lines) {
        canvas->setClipRect(line.rect);
        canvas->drawText(QPoint(line.x, line.top + metrics.ascent()), line.text);
    }
    canvas->restore();
}
