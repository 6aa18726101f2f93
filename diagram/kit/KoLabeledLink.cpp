/*
 * Keeps text labels at the middle of a link's route and ties the lifetimes of both together. The
 * link lists its labels and each label points back to its link: AddLabel sets both sides,
 * RemoveLabel and the destructors undo them. Routing the link, adding a label or invalidating one
 * leads to PositionLabels, which places the whole stack again. When the link enters a document,
 * labels without one follow it there.
 */
#include "KoLabeledLink.h"

#include <algorithm>

#include "KoAppMixIn.h"
#include "KoDocument.h"
#include "KoPort.h"

namespace kit {

// ---- CKoLinkText -----------------------------------------------------------------------

CKoLinkText::CKoLinkText(int x, int y, int width, int height, const QString& text,
                         const QString& faceName, int weight, bool underline, bool italic,
                         int alignment, bool multiLine, bool editable)
    : CKoText(x, y, width, height, text, faceName, weight, underline, italic, alignment, multiLine,
              editable)
{
    SetTextBackColor(KoApp().MapColor(0xFFFFFF));
}

CKoLinkText::~CKoLinkText()
{
    // A label destroyed on its own leaves the link's list here, so the link keeps no dangling
    // pointer. When the link dies first, m_link is already null.
    if (m_link) m_link->RemoveLabel(this);
}

CKoObject* CKoLinkText::GetSelectionTarget()
{
    if (m_link) return m_link;
    return this;
}

void CKoLinkText::Invalidate(bool erase)
{
    CKoText::Invalidate(erase);
    if (m_link) m_link->PositionLabels();
}

void CKoLinkText::EndEdit(CKoViewCore* view)
{
    // Read before the base call, so that LabelEdited runs only when an edit was really in progress
    // and gets the view it took place in.
    const bool editing = GetEditControl() != nullptr;
    CKoViewCore* v = view ? view : GetEditingView();
    CKoText::EndEdit(view);
    if (editing && m_link) m_link->LabelEdited(this, v);
}

// ---- CKoLabeledLink --------------------------------------------------------------------

CKoLabeledLink::CKoLabeledLink(CKoPort* from, CKoPort* to) : CKoLink(from, to)
{
    // The base constructor routed with the base routing; route again with the labels.
    Route();
}

CKoLabeledLink::~CKoLabeledLink()
{
    // Clearing the list and the back pointers before KoDestroy keeps a label's destructor from
    // calling RemoveLabel on a link that is half gone and from changing the list during the loop.
    const std::vector<CKoLinkText*> labels = m_labels;
    m_labels.clear();
    for (CKoLinkText* label : labels) {
        label->m_link = nullptr;
        KoDestroy(label);
    }
}

CKoLinkText* CKoLabeledLink::CreateLabel(const QString& text, bool editable)
{
    const KoRect r = GetFromPort() ? GetFromPort()->GetBoundingRect() : GetBoundingRect();
    return new CKoLinkText(r.left, r.top, 0, 36, text, QString(), 400, false, false, 1, false, editable);
}

void CKoLabeledLink::PlaceLabelInDocument(CKoLinkText* label)
{
    CKoDocument* doc = GetDocument();
    // A label that already has a document stays where it is, so SetDocument can call this for the
    // whole list.
    if (!doc || label->GetDocument()) return;
    if (doc->FindObject(this))
        doc->InsertObjectAfter(this, label);
    else
        doc->AddObject(label, true);
}

void CKoLabeledLink::AddLabel(CKoLinkText* label)
{
    if (!label) return;
    label->m_link = this;
    m_labels.push_back(label);
    PlaceLabelInDocument(label);
    PositionLabels();
}

void CKoLabeledLink::RemoveLabel(CKoLinkText* label)
{
    auto it = std::find(m_labels.begin(), m_labels.end(), label);
    // An unknown label is ignored. A known one is only detached, not destroyed.
    if (it == m_labels.end()) return;
    m_labels.erase(it);
    label->m_link = nullptr;
}

void CKoLabeledLink::PositionLabel(CKoLinkText* label, int index, int count)
{
    const int n = GetPointCount();
    if (n < 2) return;
    // With more than two points the segment after the first stub carries the labels.
    const KoPoint a = n > 2 ? GetPoint(1) : GetPoint(0);
    const KoPoint b = n > 2 ? GetPoint(2) : GetPoint(1);
    const int w = label->Width(), h = label->Height();
    const int x = a.x + (b.x - a.x) / 2 - w / 2;
    // y grows upwards and names the top edge, hence the added half height. From (0,0) to (200,0),
    // a label 80 wide and 36 high gets x 60 and y 18.
    int y = a.y + h / 2 + (b.y - a.y) / 2;
    // Several labels are stacked downwards around the same middle.
    if (count > 1) {
        int total = 0;
        for (CKoLinkText* l : m_labels) total += l->Height();
        // Heights 36 and 20 total 56: the first top lies 28 above the middle, the second 36 lower,
        // at -8.
        y = a.y + total / 2 + (b.y - a.y) / 2;
        for (int i = 0; i < index && i < int(m_labels.size()); ++i) y -= m_labels[size_t(i)]->Height();
    }
    // The location is the text's anchor: the centre for alignment 2, the right edge for 3,
    // otherwise the left edge.
    const int anchorX = label->GetAlignment() == 2 ? x + w / 2 : label->GetAlignment() == 3 ? x + w : x;
    label->SetLocation(anchorX, y);
}

void CKoLabeledLink::PositionLabels()
{
    // Placing a label invalidates it, and an invalidated label places the labels again.
    if (m_positioning) return;
    m_positioning = true;
    const int count = int(m_labels.size());
    for (int i = 0; i < count; ++i) PositionLabel(m_labels[size_t(i)], i, count);
    m_positioning = false;
}

void CKoLabeledLink::SetDocument(CKoDocument* document)
{
    CKoLink::SetDocument(document);
    if (!document) return;
    for (CKoLinkText* label : m_labels) PlaceLabelInDocument(label);
}

void CKoLabeledLink::Route()
{
    CKoLink::Route();
    PositionLabels();
}

}  // namespace kit
