#pragma once
// Text objects: measured in the kit's mapping, drawn by zoom (a line when small, nothing
// when tiny), shrunk to fit, and edited in place by an editor over the view.
#include <QFont>
#include <QPointer>
#include <QString>

#include "KoObject.h"

class QWidget;

namespace kit {

class CKoTextEdit;

// What a GDI LOGFONT carries for the kit: height in logical units (cell height).
struct KoLogFont {
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    QString faceName;
};

enum KoTextFlag : std::uint16_t {
    KoTextUnderline = 0x01,
    KoTextItalic = 0x02,
    KoTextMultiLine = 0x04,
    KoTextEditable = 0x08,
    KoTextSizing = 0x10,
};

class CKoText : public CKoObject {
public:
    CKoText() = default;
    CKoText(int x, int y, int width, int height, const QString& text, const QString& faceName,
            int weight, bool underline, bool italic, int alignment, bool multiLine, bool editable);
    ~CKoText() override;

    // The module-wide face used when none is given.
    static QString DefaultFaceName();
    static void SetDefaultFaceName(const QString& face);

    virtual KoPoint GetAnchor() const;
    virtual int SetFontHeight(int height);
    virtual int GetFontHeight() const { return m_fontHeight; }
    virtual int SetWrapWidth(int width);
    virtual int GetWrapWidth() const { return m_wrapWidth; }
    virtual void SetWeight(int weight);
    virtual int GetWeight() const { return m_weight; }
    virtual void SetAlignment(int alignment) { m_alignment = alignment; }
    virtual int GetAlignment() const { return m_alignment; }
    virtual void SetFaceName(const QString& name);
    virtual QString GetFaceName() const { return m_faceName; }
    virtual void SetText(const QString& text);
    virtual QString GetText() const { return m_text; }
    // x, y: the caret point in the view's client pixels.
    virtual void BeginEdit(CKoViewCore* view, int x, int y);
    virtual void EndEdit(CKoViewCore* view);
    virtual void MakeLogFont(KoLogFont& font) const;

    void SetTextColor(COLORREF c);
    void SetTextBackColor(COLORREF c);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetTextBackColor() const { return m_backColor; }
    void SetBackgroundMode(bool opaque);
    bool IsOpaque() const { return m_opaque; }
    void SetEditable(bool on);
    bool IsEditable() const { return m_textFlags & KoTextEditable; }
    bool IsMultiLine() const { return m_textFlags & KoTextMultiLine; }
    bool RecomputeSize();
    // Recomputes with a given mapping (a handle resize measures in the view's).
    bool RecomputeSize(const KoMapping& map);
    CKoTextEdit* GetEditControl() const { return m_edit; }
    CKoViewCore* GetEditingView() const { return m_editingView; }
    // The editor went away without an EndEdit (its view dropped the text).
    void EditorGone();

    // The font for a logical cell height in a mapping.
    QFont MakeFont(const KoMapping& map, int height) const;

    void GeometryChanged(const KoRect& previous) override;
    void SetSize(int width, int height) override;
    void SetLocation(int x, int y) override;
    bool DrawObject(DrawContext& dc) override;
    bool ResizeByHandle(const KoMapping& map, CKoViewCore* view, KoRect& tracked, int x, int y,
                        int handle, int event, int minWidth, int minHeight) override;
    void AddSelectionHandles(CKoSelection& selection) override;
    bool OnDoubleClick(const KoMouse& m) override;

protected:
    CKoObject* NewSame() const override { return new CKoText; }
    void CopyTo(CKoObject& copy) const override;
    // The mapping text is measured in: the painting view's, the owning view's, or 100 %.
    KoMapping MeasureMapping() const;
    void AfterSizeChange(bool changed);

private:
    QString m_text;
    int m_weight = 400;
    int m_fontHeight = 0;
    int m_wrapWidth = 0;
    int m_alignment = 1;
    std::uint16_t m_textFlags = 0;
    QString m_faceName = DefaultFaceName();
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    bool m_opaque = true;
    CKoTextEdit* m_edit = nullptr;
    CKoViewCore* m_editingView = nullptr;
};

}  // namespace kit
