/*
 * Lets the kit's layered layout read and rearrange a diagram through neutral handles, rectangles
 * and points. PerformLayeredLayout stacks the adapter on the document, the network on the adapter
 * and the layout on both, then runs it. The adapter changes the diagram only in MoveCentreTo,
 * SetLinkPoints and SetCanvasSize. The object list is taken once at construction, so no object may
 * be added or deleted until the run is over.
 */
#include "TeskLayoutDocument.h"

#include "KoDocument.h"
#include "KoLabeledLink.h"
#include "KoNetwork.h"
#include "TeskLayeredDigraphAutoLayout.h"
#include "TeskObjects.h"
#include "TeskView.h"

namespace tesk {

using namespace kit;

namespace {
const CKoObject* Obj(KoObjectRef r) { return static_cast<const CKoObject*>(r); }
// Drops the const a handle carries, for the two methods that change objects; m_objects holds
// non-const pointers, so writing through the result is allowed.
CKoObject* MutableObj(KoObjectRef r) { return const_cast<CKoObject*>(Obj(r)); }
}  // namespace

TeskLayoutDocument::TeskLayoutDocument(CKoDocument& document) : m_document(document)
{
    m_objects.assign(document.Objects().begin(), document.Objects().end());
}

std::size_t TeskLayoutDocument::ObjectCount() const { return m_objects.size(); }
KoObjectRef TeskLayoutDocument::ObjectAt(std::size_t i) const { return m_objects[i]; }

KoLayoutKind TeskLayoutDocument::KindOf(KoObjectRef object) const
{
    // A null handle fails the three casts and comes out as Node, as do the frame and picture
    // inside a node; ParentOf tells those from the node itself.
    const CKoObject* o = Obj(object);
    if (dynamic_cast<const CKoLinkText*>(o)) return KoLayoutKind::LinkLabel;
    if (dynamic_cast<const CKoLink*>(o)) return KoLayoutKind::Link;
    if (dynamic_cast<const CKoPort*>(o)) return KoLayoutKind::Port;
    return KoLayoutKind::Node;
}

KoObjectRef TeskLayoutDocument::ParentOf(KoObjectRef object) const
{
    return object ? Obj(object)->GetParent() : nullptr;
}

KoLayoutRect TeskLayoutDocument::BoundsOf(KoObjectRef object) const
{
    const KoRect r = Obj(object)->GetBoundingRect().Normalized();
    return {r.left, r.top, r.right, r.bottom};
}

KoObjectRef TeskLayoutDocument::FromPortOf(KoObjectRef link) const
{
    auto* l = dynamic_cast<const CKoLink*>(Obj(link));
    return l ? l->GetFromPort() : nullptr;
}

KoObjectRef TeskLayoutDocument::ToPortOf(KoObjectRef link) const
{
    auto* l = dynamic_cast<const CKoLink*>(Obj(link));
    return l ? l->GetToPort() : nullptr;
}

KoLayoutPoint TeskLayoutDocument::FromPointOf(KoObjectRef port) const
{
    auto* p = dynamic_cast<const CKoPort*>(Obj(port));
    if (!p) return {};
    const KoPoint q = p->GetFromLinkPoint();
    return {q.x, q.y};
}

KoLayoutPoint TeskLayoutDocument::ToPointOf(KoObjectRef port) const
{
    auto* p = dynamic_cast<const CKoPort*>(Obj(port));
    if (!p) return {};
    const KoPoint q = p->GetToLinkPoint();
    return {q.x, q.y};
}

void TeskLayoutDocument::MoveCentreTo(KoObjectRef object, KoLayoutPoint centre)
{
    CKoObject* o = MutableObj(object);
    const KoRect r = o->GetBoundingRect().Normalized();
    // y grows upwards, so the centre lies half a height below top. A box with left 100, top 200,
    // right 150, bottom 160 has its centre at (125, 180); sent to (200, 100) it shifts by 75 and
    // -80.
    const int dx = centre.x - (r.left + r.Width() / 2), dy = centre.y - (r.top - r.Height() / 2);
    if (dx == 0 && dy == 0) return;
    o->SetBoundingRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

void TeskLayoutDocument::SetLinkPoints(KoObjectRef link, const std::vector<KoLayoutPoint>& points)
{
    auto* l = dynamic_cast<CKoLink*>(MutableObj(link));
    // An empty list keeps the present route, since clearing it would leave the link without
    // points.
    if (!l || points.empty()) return;
    l->ClearPoints();
    for (const KoLayoutPoint& p : points) l->AddPoint(p.x, p.y);
    l->RecomputeBounds();
    // Labels come last because they are placed from the new points.
    if (auto* labelled = dynamic_cast<CKoLabeledLink*>(l)) labelled->PositionLabels();
}

void TeskLayoutDocument::SetCanvasSize(int width, int height) { m_document.SetCanvasSize(width, height); }

int TeskLayoutDocument::MinLengthMultiplier(KoObjectRef link) const
{
    auto* l = dynamic_cast<const CTeskLink*>(Obj(link));
    // -1 is also the default in CTeskLink, so a plain kit link reads like one with no value set.
    return l ? l->MinLengthMultiplier : -1;
}

double TeskLayoutDocument::Weight(KoObjectRef link) const
{
    auto* l = dynamic_cast<const CTeskLink*>(Obj(link));
    return l ? l->Weight : -1.0;
}

void PerformLayeredLayout(CKoDocument& document, TeskView* view, int layerSpacing, int columnSpacing,
                          int direction, int cycleRemoval, int layering, int initialize, int iterations,
                          int aggressive)
{
    TeskLayoutDocument adapter(document);
    CKoNetwork network(adapter);
    CTeskLayeredDigraphAutoLayout layout(adapter, network, layerSpacing, columnSpacing, direction, cycleRemoval,
                                         layering, initialize, iterations, aggressive);
    layout.PerformLayout();
    // Runs after the layout, when the objects have their new places; a null view skips it.
    if (view) view->NormalizeAfterLayout(layerSpacing, columnSpacing);
}

}  // namespace tesk
