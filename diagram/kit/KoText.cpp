/*
 * Measures, draws and edits a piece of text whose rectangle follows its content. Setters that
 * affect the measure store the value and call RecomputeSize, then AfterSizeChange has the views
 * place their handles anew. KoTextSizing is raised around the code's own size changes so
 * GeometryChanged does not measure again. Editing runs from BeginEdit, which creates the editor
 * and hides the text, to EndEdit, which commits; EditorGone only resets the state, and the
 * destructor discards an open editor.
 */
#include "KoText.h"

#include <algorithm>

#include <QFontMetrics>

#include "KoAppMixIn.h"
#include "KoDocument.h"
#include "KoSelection.h"
#include "KoTextEdit.h"
#include "KoViewCore.h"

namespace kit {

namespace {
// Returned by reference so SetDefaultFaceName can write to it. Texts copy the name when they are
// built, so a later change reaches only new texts and those with an empty face name.
QString& DefaultFace()
{
    // A face every machine here has, so text measures the same everywhere.
    static QString face = QStringLiteral("DejaVu Sans");
    return face;
}

int AlignFlags(int alignment)
{
    switch (alignment) {
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}
}  // namespace

QString CKoText::DefaultFaceName() { return DefaultFace(); }
void CKoText::SetDefaultFaceName(const QString& face) { DefaultFace() = face; }

// y grows upwards, so the bottom is y - height. The height is also the font height, and the width
// becomes the wrap width for multi-line text only; RecomputeSize then fits the rectangle to the
// text.
CKoText::CKoText(int x, int y, int width, int height, const QString& text, const QString& faceName,
                 int weight, bool underline, bool italic, int alignment, bool multiLine, bool editable)
    : CKoObject(KoRect{x, y, x + width, y - height}), m_text(text), m_weight(weight),
      m_fontHeight(height), m_wrapWidth(multiLine ? width : 0), m_alignment(alignment),
      m_faceName(faceName.isEmpty() ? DefaultFaceName() : faceName)
{
    m_textFlags = (underline ? KoTextUnderline : 0) | (italic ? KoTextItalic : 0) |
                  (multiLine ? KoTextMultiLine : 0) | (editable ? KoTextEditable : 0);
    RecomputeSize();
}

CKoText::~CKoText()
{
    if (m_edit) {
        CKoTextEdit* edit = m_edit;
        // Cleared first, so calls made while closing find no editor here. The text is going away,
        // so the edit is discarded, not committed.
        m_edit = nullptr;
        if (m_editingView && m_editingView->GetActiveEdit() == edit) {
            m_editingView->SetActiveEdit(nullptr);
            m_editingView->ShowHandlesAfter();
        }
        edit->Discard();
    }
}

void CKoText::CopyTo(CKoObject& copy) const
{
    CKoObject::CopyTo(copy);
    auto& t = static_cast<CKoText&>(copy);
    t.m_text = m_text;
    t.m_weight = m_weight;
    t.m_fontHeight = m_fontHeight;
    t.m_wrapWidth = m_wrapWidth;
    t.m_alignment = m_alignment;
    // The sizing mark belongs to a change in progress; with it set, a copy would ignore width
    // changes in GeometryChanged.
    t.m_textFlags = m_textFlags & ~KoTextSizing;
    t.m_faceName = m_faceName;
    t.m_textColor = m_textColor;
    t.m_backColor = m_backColor;
    t.m_opaque = m_opaque;
}

void CKoText::MakeLogFont(KoLogFont& font) const
{
    font = KoLogFont{};
    font.height = m_fontHeight;
    font.weight = m_weight;
    font.italic = m_textFlags & KoTextItalic;
    font.underline = m_textFlags & KoTextUnderline;
    font.faceName = m_faceName;
}

QFont CKoText::MakeFont(const KoMapping& map, int height) const
{
    KoLogFont lf;
    MakeLogFont(lf);
    // Both limits are needed: a height of 1 or more can still round to 0 pixels at a small zoom.
    const int px = std::max(1, map.HeightToDevice(std::max(1, height)));
    return KoCellFont(lf.faceName.isEmpty() ? DefaultFaceName() : lf.faceName, px, lf.weight, lf.italic,
                      lf.underline, map.IsPrinting());
}

// Prefers the view that is painting, then the owning view; a text with neither is measured with
// the screen mapping at 100.
KoMapping CKoText::MeasureMapping() const
{
    if (GetDocument() && GetDocument()->GetPaintingView())
        return GetDocument()->GetPaintingView()->ClientMapping();
    if (GetOwningView()) return GetOwningView()->ClientMapping();
    return KoMapping::Screen(100);
}

// The point on the top edge that SetSize holds still and SetLocation places.
KoPoint CKoText::GetAnchor() const
{
    const KoRect& r = GetBoundingRect();
    switch (m_alignment) {
    case 2: return {r.left + r.Width() / 2, r.top};
    case 3: return {r.right, r.top};
    default: return {r.left, r.top};
    }
}

bool CKoText::RecomputeSize() { return RecomputeSize(MeasureMapping()); }

bool CKoText::RecomputeSize(const KoMapping& map)
{
    const QFontMetrics fm(MakeFont(map, m_fontHeight));
    const KoRect r = GetBoundingRect();
    if (m_textFlags & KoTextMultiLine) {
        int flags = AlignFlags(m_alignment);
        // Without a wrap width the text gets a width it will hardly reach, so only its own line
        // breaks count.
        int widthPx = 1 << 20;
        if (m_wrapWidth > 0) {
            flags |= Qt::TextWordWrap;
            widthPx = std::max(1, map.WidthToDevice(m_wrapWidth));
        }
        const QRect br = fm.boundingRect(QRect(0, 0, widthPx, 1 << 20), flags, m_text);
        int w = m_text.isEmpty() ? 0 : map.WidthToLogical(br.width());
        const int h = m_text.isEmpty() ? 0 : map.HeightToLogical(br.height());
        // A little room on the right, so the measured text is never cut by rounding.
        w += w / 100 + 1;
        int left = r.left, right = r.left + w;
        if (w == r.Width() && h == r.Height()) return false;
        if (m_wrapWidth > 0) {
            left = std::min(left, r.left);
            // With a wrap width of 200, text measured at 120 becomes 122 with the extra room, yet
            // the box stays 200 wide.
            right = std::max(right, left + m_wrapWidth);
        }
        m_textFlags |= KoTextSizing;
        SetBoundingRect(left, r.top, right, r.top - h);
        m_textFlags &= ~KoTextSizing;
        return true;
    }
    const int cx = map.WidthToLogical(fm.horizontalAdvance(m_text));
    const int cy = map.HeightToLogical(fm.height());
    if (cx == r.Width() && cy == r.Height()) return false;
    ResizeTo(cx, cy);
    return !(GetBoundingRect() == r);
}

void CKoText::AfterSizeChange(bool changed)
{
    if (!changed || m_edit) return;
    CKoDocument* doc = GetDocument();
    if (!doc || doc->UpdatesSuspended()) return;
    doc->UpdateAllViews(KoHintHideHandles, this);
    doc->UpdateAllViews(KoHintShowHandles, this);
}

int CKoText::SetFontHeight(int height)
{
    const int old = m_fontHeight;
    m_fontHeight = std::clamp(height, 1, KoCoordinateLimit);
    AfterSizeChange(RecomputeSize());
    return old;
}

// Zero or less measures without wrapping; single-line text ignores the value.
int CKoText::SetWrapWidth(int width)
{
    const int old = m_wrapWidth;
    m_wrapWidth = width;
    AfterSizeChange(RecomputeSize());
    return old;
}

void CKoText::SetWeight(int weight)
{
    m_weight = weight;
    AfterSizeChange(RecomputeSize());
    Invalidate(true);
}

void CKoText::SetFaceName(const QString& name)
{
    if (name == m_faceName) return;
    m_faceName = name;
    AfterSizeChange(RecomputeSize());
    Invalidate(true);
}

void CKoText::SetText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    AfterSizeChange(RecomputeSize());
    // Not tied to the size change, because the new text may measure the same as the old one and
    // leave the rectangle as it was.
    Invalidate(true);
}

void CKoText::SetTextColor(COLORREF c)
{
    const COLORREF mapped = KoApp().MapColor(c);
    if (mapped == m_textColor) return;
    m_textColor = mapped;
    Invalidate(true);
}

void CKoText::SetTextBackColor(COLORREF c)
{
    const COLORREF mapped = KoApp().MapColor(c);
    if (mapped == m_backColor) return;
    m_backColor = mapped;
    Invalidate(true);
}

void CKoText::SetBackgroundMode(bool opaque)
{
    if (opaque == m_opaque) return;
    m_opaque = opaque;
    Invalidate(true);
}

void CKoText::SetEditable(bool on)
{
    m_textFlags = on ? (m_textFlags | KoTextEditable) : (m_textFlags & ~KoTextEditable);
}

// Keeps the anchor in place. Centred between 100 and 200, a new width of 40 gives left 150 - 20 =
// 130 and right 170. An alignment outside 1 to 3 changes nothing.
void CKoText::SetSize(int width, int height)
{
    if (width == 0) width = 5;
    const KoRect& r = GetBoundingRect();
    int left;
    switch (m_alignment) {
    case 1: left = r.left; break;
    case 2: left = r.left + (r.right - r.left) / 2 - width / 2; break;
    case 3: left = r.right - width; break;
    default: return;
    }
    m_textFlags |= KoTextSizing;
    SetBoundingRect(left, r.top, left + width, r.top - height);
    m_textFlags &= ~KoTextSizing;
}

void CKoText::SetLocation(int x, int y)
{
    const int w = GetBoundingRect().right - GetBoundingRect().left;
    // Negative, since bottom lies below top: a top of 50 and a bottom of 30 give -20, so a new y
    // of 100 puts the bottom at 80.
    const int h = GetBoundingRect().bottom - GetBoundingRect().top;
    int left;
    switch (m_alignment) {
    case 1: left = x; break;
    case 2: left = x - w / 2; break;
    case 3: left = x - w; break;
    default: return;
    }
    SetBoundingRect(left, y, left + w, y + h);
}

void CKoText::GeometryChanged(const KoRect& previous)
{
    if (m_textFlags & KoTextSizing) return;
    // A change of height alone is left as it is; a new width from outside makes the text measure
    // itself again.
    if (previous.Width() != GetBoundingRect().Width()) RecomputeSize();
}

bool CKoText::DrawObject(DrawContext& dc)
{
    if (!IsVisible() || dc.Zoom() < 10) return true;
    const KoRect& r = GetBoundingRect();
    if (dc.Zoom() < 40 && m_fontHeight < 100) {
        // Too small to read: a line in the text colour stands for it.
        const KoPen old = dc.SelectPen(KoPen{false, KoPsSolid, 0, m_textColor});
        dc.Line(GetSpotLocation(8), GetSpotLocation(4));
        dc.SelectPen(old);
        return true;
    }
    int height = m_fontHeight;
    if (dc.IsPrinter() || dc.IsMetafile()) height = height * 9 / 10;
    height = std::max(1, height);
    QFont font = MakeFont(dc.Map(), height);
    const QRect box = dc.Map().ToDevice(r);
    const bool multi = m_textFlags & KoTextMultiLine;
    const int flags = AlignFlags(m_alignment) | Qt::AlignTop | (multi ? int(Qt::TextWordWrap) : 0);
    if (!dc.IsMetafile()) {
        // Shrink until the text fits, at most nine steps and never below a height of 1.
        for (int step = 0; step < 9; ++step) {
            const QFontMetrics fm(font);
            bool fits;
            if (multi) {
                const QRect br = fm.boundingRect(box, flags, m_text);
                fits = br.bottom() <= box.bottom() && br.right() < box.left() + box.width();
            } else {
                fits = fm.horizontalAdvance(m_text) <= box.width();
            }
            // A height of 12 can fall to 3 in nine steps; if the text still does not fit, the clip
            // below cuts it off at the box.
            if (fits || height <= 1) break;
            height = std::max(1, height - 1);
            font = MakeFont(dc.Map(), height);
        }
    }
    COLORREF textColor = m_textColor, backColor = m_backColor;
    if (textColor == 0 && backColor == 0) backColor = 0xFFFFFF;  // black on white
    QPainter& p = dc.Painter();
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.setFont(font);
    if (m_opaque) {
        const QRect br = QFontMetrics(font).boundingRect(multi ? box : QRect(box.left(), box.top(), 1 << 20, box.height()),
                                                         multi ? flags : int(Qt::AlignLeft | Qt::AlignTop),
                                                         m_text);
        p.fillRect(br.intersected(box), KoColor(backColor));
    }
    p.setPen(KoColor(textColor));
    if (multi)
        p.drawText(box, flags, m_text);
    else
        p.drawText(QRect(box.left(), box.top(), 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, m_text);
    p.restore();
    return true;
}

bool CKoText::ResizeByHandle(const KoMapping& map, CKoViewCore*, KoRect&, int, int y, int handle, int,
                             int, int)
{
    const KoRect old = GetBoundingRect();
    KoRect r = old;
    // Handle 2 drags the top edge and 6 the bottom; the opposite edge stays, and the height is
    // held at 12 or more before the font is derived from it.
    if (handle == 2) {
        r.top = y;
        if (r.top - r.bottom < 12) r.top = old.bottom + 12;
    } else if (handle == 6) {
        r.bottom = y;
        if (r.top - r.bottom < 12) r.bottom = old.top - 12;
    } else {
        return false;
    }
    const int newHeight = r.top - r.bottom;
    int fh;
    if (m_textFlags & KoTextMultiLine) {
        const int perLine = m_fontHeight - 3;
        // Estimates the line count from the old height: font height 15 and box height 40 give 40 /
        // 12 = 3 lines, so dragging to 60 makes the font 20 high.
        const int lines = perLine > 0 ? std::max(1, old.Height() / perLine) : 1;
        fh = newHeight / lines;
    } else {
        fh = newHeight;
    }
    m_fontHeight = std::max(1, fh);
    m_textFlags |= KoTextSizing;
    SetBoundingRect(r);
    m_textFlags &= ~KoTextSizing;
    // The dragged rectangle served to derive the font height; now the box is fitted to the text
    // again.
    RecomputeSize(map);
    Invalidate(true);
    return false;
}

void CKoText::AddSelectionHandles(CKoSelection& selection)
{
    if (!IsResizable()) {
        selection.AddFocusHandle(this);
        return;
    }
    for (int spot : {1, 2, 3, 4, 5, 6, 7, 8}) {
        const KoPoint p = GetSpotLocation(spot);
        const bool working = spot == 2 || spot == 6;
        // Number 0 makes AddHandle leave the handle unpickable, but also gives it cursor 5, which
        // is why the cursor is reset below.
        CKoHandle* h = selection.AddHandle(this, p.x, p.y, working ? spot : 0, working);
        // Decoration handles cannot be picked and show no cursor of their own.
        if (h && !working) h->SetCursorId(0);
    }
}

bool CKoText::OnDoubleClick(const KoMouse& m)
{
    if (!(m_textFlags & KoTextEditable)) return false;
    BeginEdit(m.view, m.px, m.py);
    return true;
}

void CKoText::BeginEdit(CKoViewCore* view, int x, int y)
{
    if (!view || m_edit) return;
    view->HideHandlesDuring();
    const KoMapping map = view->ClientMapping();
    const QRect pixels = map.ToDevice(GetBoundingRect());
    const bool multi = m_textFlags & KoTextMultiLine;
    // A single line fills the height of the box; multi-line text uses the height of one line.
    const int px = multi ? map.HeightToDevice(m_fontHeight) : pixels.height();
    KoLogFont lf;
    MakeLogFont(lf);
    const QFont font = KoCellFont(lf.faceName, std::max(1, px), lf.weight, lf.italic, lf.underline);
    m_editingView = view;
    m_edit = new CKoTextEdit(this, view, view->EditorParent(), font, multi, m_alignment, QPoint(x, y));
    view->SetActiveEdit(m_edit);
    // Hidden so it is not drawn under the editor; EndEdit and EditorGone show it again.
    SetVisible(false);
}

void CKoText::EndEdit(CKoViewCore* view)
{
    if (!m_edit) return;
    CKoViewCore* v = view ? view : m_editingView;
    CKoTextEdit* edit = m_edit;
    if (v) v->SetActiveEdit(nullptr);
    // m_edit is still set when the commit starts, so a size change made by it does not rebuild
    // handles; they come back in the last step, when the text is visible again.
    edit->Commit();
    m_edit = nullptr;
    m_editingView = nullptr;
    SetVisible(true);
    if (v) v->ShowHandlesAfter();
}

// Only drops the references and shows the text: nothing is committed here and the view is not
// told.
void CKoText::EditorGone()
{
    m_edit = nullptr;
    m_editingView = nullptr;
    SetVisible(true);
}

}  // namespace kit
