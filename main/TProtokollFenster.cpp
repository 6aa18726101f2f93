/*
 * Shows a list of text lines read-only in a window of its own and tells the program, through a
 * callback, when that window appears and disappears. Show and hide events lead to FormShow and
 * FormClose, which pass true and false to EnableProtocolItems.
 */
#include "TProtokollFenster.h"

#include <QFontDatabase>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

QPointer<TProtokollFenster> ProtokollFenster;

TProtokollFenster::TProtokollFenster(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("ProtokollFenster"));
    setWindowTitle(QStringLiteral("Klartext-Protokoll vom Monitor"));
    setProperty("HelpContext", kHelpContext);
    setProperty("HelpFile", QLatin1String(kHelpFile));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PROTOKOLL_Memo = new QPlainTextEdit(this);
    PROTOKOLL_Memo->setObjectName(QStringLiteral("PROTOKOLL_Memo"));
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPixelSize(11);
    PROTOKOLL_Memo->setFont(fixed);
    PROTOKOLL_Memo->setReadOnly(true);
    PROTOKOLL_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    PROTOKOLL_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PROTOKOLL_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(PROTOKOLL_Memo);
    resize(640, 520);
}

void TProtokollFenster::SetLines(const QStringList& lines)
{
    // The list is kept beside the memo so that Lines returns the same entries; splitting the
    // joined text couldn't tell an empty list from one empty line.
    lines_ = lines;
    PROTOKOLL_Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TProtokollFenster::Lines() const { return lines_; }

void TProtokollFenster::FormShow()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (EnableProtocolItems)
        EnableProtocolItems(true);
}

void TProtokollFenster::FormClose()
{
    if (EnableProtocolItems)
        EnableProtocolItems(false);
}

void TProtokollFenster::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TProtokollFenster::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising arrives as a spontaneous event and leaves the items enabled; closing or hiding
    // from the program disables them.
    if (!event->spontaneous())
        FormClose();
}
