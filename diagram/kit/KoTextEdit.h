#pragma once
// The in-place editor of a text object: a plain-text editor over the view that follows
// the text's size while the user types. Escape restores the text it started with; Enter
// ends a single-line edit.
#include <QPlainTextEdit>
#include <QPointer>

#include "KoTypes.h"

namespace kit {

class CKoText;
class CKoViewCore;

class CKoTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    CKoTextEdit(CKoText* text, CKoViewCore* view, QWidget* parent, const QFont& font, bool multiLine,
                int alignment, const QPoint& caret);

    CKoText* GetText() const { return m_text; }
    QString InitialText() const { return m_initial; }
    int LastCharacter() const { return m_last; }
    // Moves and sizes the editor around the text as it now measures.
    void AutoSize();
    // Hands the typed text (or, after Escape, the initial one) to the text and goes.
    void Commit();
    // Goes without touching the text.
    void Discard();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Finish();

    CKoText* m_text;
    CKoViewCore* m_view;
    QString m_initial;
    int m_last = 0;
    bool m_multiLine;
    int m_alignment;
    bool m_autoSize = true;
    bool m_painted = false;
    bool m_done = false;
};

}  // namespace kit
