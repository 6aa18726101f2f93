/*
 * Keeps the findings of the configuration check as UTF-8 lines and shows them in a read-only memo.
 * The check can write straight into the stored lines, or a caller can pass a list that replaces
 * them; either way FillMemo copies them into the memo when the window is shown. One shared window,
 * fetched through CheckConfigDlg, serves all callers.
 */
#include "TCheckConfigDlg.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include "DialogHost.h"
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
    // Filled here as well as in showEvent, because a window that is already visible gets no new
    // show event and would keep the old text.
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

void TCheckConfigDlg::ShowFindings(const QStringList& lines)
{
    lines_.clear();
    lines_.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        lines_.push_back(line.toStdString());
    ShowFindings();
}

void TCheckConfigDlg::FormHelp() { DialogServices().HelpTopic(kHelpContext); }

void TCheckConfigDlg::keyPressEvent(QKeyEvent* event)
{
    // Only F1 without modifiers opens the help; other keys, Escape among them, go on to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        FormHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TCheckConfigDlg* CheckConfigDlg()
{
    // The pointer turns null when the main window deletes the dialog, so the next call builds a
    // new one instead of using a dead one.
    static QPointer<TCheckConfigDlg> dialog;
    if (!dialog)
        dialog = new TCheckConfigDlg(DialogServices().Main());
    return dialog;
}

void ShowCheckMessages(const QStringList& lines) { CheckConfigDlg()->ShowFindings(lines); }
