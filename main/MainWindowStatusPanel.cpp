/*
 * Draws a one-line label that shortens its own text at paint time while text() keeps the full
 * string. Painting, the tooltip and ShownText share one test: the width of the text, with line
 * ends removed, against Room(). Nothing is stored between calls, so a resize or a new text needs
 * no update here.
 */
#include "MainWindowStatusPanel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

namespace {

// Panels show one line; the status texts of the monitor may carry line ends.
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    return text;
}

}  // namespace

// QLabel reports an indent of -1 when none is set, so negative values count as 0. The outer max
// keeps a very narrow panel from giving a negative width.
int StatusPanel::Room() const { return std::max(0, contentsRect().width() - 2 * margin() - 2 * std::max(0, indent())); }

bool StatusPanel::IsElided() const { return fontMetrics().horizontalAdvance(OneLine(text())) > Room(); }

QString StatusPanel::ShownText() const
{
    const QString line = OneLine(text());
    return IsElided() ? fontMetrics().elidedText(line, Qt::ElideRight, Room()) : line;
}

QSize StatusPanel::minimumSizeHint() const
{
    return {minimumWidth(), QLabel::minimumSizeHint().height()};
}

QSize StatusPanel::sizeHint() const
{
    return {minimumWidth(), QLabel::sizeHint().height()};
}

bool StatusPanel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (IsElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

void StatusPanel::paintEvent(QPaintEvent* e)
{
    // QFrame draws the frame, because QLabel's own paintEvent would also draw the unshortened
    // text.
    QFrame::paintEvent(e);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, int(alignment() | Qt::TextSingleLine), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}
