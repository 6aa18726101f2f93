// Phase 3 of the layered layout: port offsets of every link, and dummy nodes for links
// that span more than one layer.
#include <cmath>
#include <vector>

#include "KoLayeredPhases.h"

namespace kit {

namespace {

int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// Offset of a port point from its node's centre, across the layers.
int PortOffset(const KoLayeredState& state, const CKoNetworkNode* node, KoLayoutPoint port)
{
    // Both cases grow the same way as the column axis: rightwards in x, or downwards when layers
    // are horizontal, since logical y grows upwards. A node centred at y 100 with a port at y 85
    // gives +15.
    return state.HorizontalLayers() ? node->position.y - port.y : port.x - node->position.x;
}

void SetOffsets(const KoLayeredState& state, const CKoLayoutDocument& document, CKoNetworkLink* link)
{
    KoLinkLayoutData& d = Data(link);
    KoObjectRef fromPort = document.FromPortOf(link->DocumentLink());
    KoObjectRef toPort = document.ToPortOf(link->DocumentLink());
    // The offsets then stay at the zeros MakeProper has just written, so the link runs centre to
    // centre.
    if (!fromPort || !toPort)
        return;
    KoLayoutPoint fromPoint = document.FromPointOf(fromPort);
    KoLayoutPoint toPoint = document.ToPointOf(toPort);
    // The graph's from node of a reversed link holds the document link's to port.
    if (d.reversed)
        std::swap(fromPoint, toPoint);
    // Held as a double so that the divisions below keep their fraction: with a spacing of 10, an
    // offset of 15 gives 1.5 and rounds to 2, and -15 rounds to -2.
    const double spacing = state.options.columnSpacing;
    d.fromOffset = PortOffset(state, link->From(), fromPoint);
    d.toOffset = PortOffset(state, link->To(), toPoint);
    d.fromColumnOffset = RoundHalfAway(d.fromOffset / spacing);
    d.toColumnOffset = RoundHalfAway(d.toOffset / spacing);
}

}  // namespace

void MakeProper(KoLayeredState& state, const CKoLayoutDocument* document)
{
    CKoNetwork& graph = *state.network;
    // Taken before the loop because splitting appends pieces to the same list; a later visit would
    // overwrite the offsets that the pieces were given.
    const std::size_t count = graph.LinkCount();
    for (std::size_t i = 0; i < count; ++i) {
        CKoNetworkLink* link = graph.Link(i);
        KoLinkLayoutData& d = Data(link);
        d.fromOffset = d.toOffset = d.fromColumnOffset = d.toColumnOffset = 0;
        if (document && link->DocumentLink())
            SetOffsets(state, *document, link);
        const int top = Data(link->From()).layer;
        const int bottom = Data(link->To()).layer;
        // Links within one layer or between neighbouring layers stay whole.
        if (top - bottom < 2) {
            d.active = true;
            continue;
        }
        d.active = false;
        CKoNetworkNode* previous = link->From();
        CKoNetworkLink* last = nullptr;
        // With top 5 and bottom 2, dummies go into layers 4 and 3 and the last piece ends at the
        // real node in layer 2: three pieces, two dummies.
        for (int layer = top - 1; layer >= bottom; --layer) {
            CKoNetworkNode* next = link->To();
            if (layer > bottom) {
                next = graph.AddNode(std::make_unique<CKoNetworkNode>());
                state.AttachNode(next);
                Data(next).layer = layer;
            }
            CKoNetworkLink* piece = graph.LinkNodes(previous, next, link->DocumentLink());
            state.AttachLink(piece);
            KoLinkLayoutData& p = Data(piece);
            p.active = true;
            p.reversed = d.reversed;
            p.length = 1;
            p.weight = d.weight;
            if (!last) {
                d.firstPiece = piece;
                p.fromOffset = d.fromOffset;
                p.fromColumnOffset = d.fromColumnOffset;
            } else {
                Data(last).nextPiece = piece;
            }
            last = piece;
            previous = next;
        }
        // Only the outer ends of the chain sit on real ports. The span is at least 2 here, so the
        // loop has run and last is set.
        Data(last).toOffset = d.toOffset;
        Data(last).toColumnOffset = d.toColumnOffset;
    }
}

}  // namespace kit
