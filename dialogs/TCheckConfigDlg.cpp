#include "TCheckConfigDlg.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "TextKey.h"

TCheckConfigDlg::TCheckConfigDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(TextKey("CheckConfigDlg")));
    setWindowTitle(QStringLiteral("Konfigurationsfehlermeldungen"));
    setModal(false);
    resize(640, 320);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // Lines stay whole; long ones scroll sideways.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The fields of a line (number, block, kind, text) are separated by tabs.
    Memo->setTabStopDistance(QFontMetricsF(Memo->font()).horizontalAdvance(QLatin1Char('x')) * 8);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
}

void TCheckConfigDlg::FillMemo()
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(lines_.size()));
    for (const std::string& line : lines_)
        lines.append(QString::fromStdString(line));
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TCheckConfigDlg::ShowFindings()
{
    FillMemo();
    show();
    raise();
    activateWindow();
}

void TCheckConfigDlg::showEvent(QShowEvent* event)
{
    // Shown any other way, the memo still shows the last check.
    FillMemo();
    QDialog::showEvent(event);
}
