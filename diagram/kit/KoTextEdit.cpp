/*
 * Carries an in-place edit from its first selection to its end. Each change of the typed string
 * runs AutoSize, which writes the string into the text object, lets the text measure itself and
 * then fits the widget around the new bounds. The ending keys only record themselves in m_last and
 * ask the text to end the edit; Commit later chooses the typed or the initial string by that
 * record. Commit and Discard share m_done, so the first of them to run wins.
 */
#include "KoTextEdit.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "KoText.h"
#include "KoViewCore.h"

namespace kit {

CKoTextEdit::CKoTextEdit(CKoText* text, CKoViewCore* view, QWidget* parent, const QFont& font,
                         bool multiLine, int alignment, const QPoint& caret)
    : QPlainTextEdit(parent), m_text(text), m_view(view), m_initial(text->GetText()),
      m_multiLine(multiLine), m_alignment(alignment)
{
    // The caret point only matters to an editor that keeps no selection; this one opens
    // with all its text selected.
    (void)caret;
    setObjectName(QStringLiteral("KoTextEdit"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(multiLine && text->GetWrapWidth() > 0 ? QPlainTextEdit::WidgetWidth
                                                           : QPlainTextEdit::NoWrap);
    // AutoSize allows for the frame alone, so a document margin would shift the glyphs off the
    // text's own position.
    document()->setDocumentMargin(0);
    setFont(font);
    setPlainText(m_initial);
    if (alignment == 2 || alignment == 3) {
        QTextOption opt = document()->defaultTextOption();
        opt.setAlignment(alignment == 2 ? Qt::AlignHCenter : Qt::AlignRight);
        document()->setDefaultTextOption(opt);
    }
    selectAll();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_done) AutoSize();
    });
    AutoSize();
    show();
    setFocus();
}

void CKoTextEdit::showEvent(QShowEvent* e)
{
    QPlainTextEdit::showEvent(e);
    // Only the first show selects everything; a later one keeps the user's selection.
    if (m_painted) return;
    m_painted = true;
    selectAll();
    ensureCursorVisible();
}

void CKoTextEdit::AutoSize()
{
    if (!m_text || !m_view) return;
    // The text object holds unfinished input from here on, which is why Commit has to write
    // m_initial back after Escape.
    m_text->SetText(toPlainText());
    const QRect r = m_view->DocToClient(m_text->GetBoundingRect());
    const QFontMetrics fm(font());
    int w = r.width();
    // Spare room of two wide letters keeps the next typed character in sight.
    if (!m_multiLine || m_text->GetWrapWidth() <= 0) w += 2 * fm.horizontalAdvance(QLatin1Char('W'));
    const int h = r.height() > 0 ? r.height() : fm.height();
    const QPoint anchor = m_view->DocToClient(m_text->GetAnchor());
    int x = anchor.x();
    // With w = 100 and the anchor at 300, a centred editor starts at 250 and a right-aligned one
    // at 200.
    if (m_alignment == 2) x -= w / 2;
    if (m_alignment == 3) x -= w;
    if (m_autoSize || width() < w || height() < h) {
        const int frame = frameWidth();
        setGeometry(x - frame, anchor.y() - frame, w + 2 * frame, h + 2 * frame);
    }
}

void CKoTextEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        m_last = 27;
        Finish();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_multiLine) {
        m_last = 13;
        Finish();
        return;
    }
    if (!e->text().isEmpty()) m_last = e->text().at(0).unicode();
    QPlainTextEdit::keyPressEvent(e);
}

void CKoTextEdit::Finish()
{
    if (m_text) m_text->EndEdit(m_view);
}

void CKoTextEdit::Commit()
{
    if (m_done) return;
    m_done = true;
    if (m_text) m_text->SetText(m_last == 27 ? m_initial : toPlainText());
    m_text = nullptr;
    hide();
    // The edit may end inside this editor's own key handler.
    deleteLater();
}

void CKoTextEdit::Discard()
{
    if (m_done) return;
    m_done = true;
    if (m_text) m_text->EditorGone();
    m_text = nullptr;
    hide();
    deleteLater();
}

}  // namespace kit
