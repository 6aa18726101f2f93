// Phase 8 of the layered layout: layer positions, canvas size, node centres and the
// points of the links.
#include <algorithm>
#include <vector>

#include "KoLayeredPhases.h"

namespace kit {

// Works in two passes. The first turns layer and column numbers into node centres and commits
// them. The second takes its end points from the document's ports, so it has to follow the last
// commit. With a null document only each node's position is written.
void LayoutNodesAndLinks(KoLayeredState& state, CKoLayoutDocument* document)
{
    const int layers = static_cast<int>(state.layers.size());
    // Holds one entry even without layers, so that the index max(layers - 1, 0) used below stays
    // valid.
    std::vector<int> position(static_cast<std::size_t>(std::max(layers, 1)), 0);
    int running = 0;
    for (int k = 0; k < layers; ++k) {
        int span = 0;
        for (const CKoNetworkNode* n : state.layers[static_cast<std::size_t>(k)])
            span = std::max(span, Data(n).layerSpan);
        // The largest span in a layer is kept free on both sides of it, plus one unit before the
        // next. Spans 0, 1, 0 give positions 0, 2, 4 and leave running at 5.
        position[static_cast<std::size_t>(k)] = running + span;
        running = position[static_cast<std::size_t>(k)] + span + 1;
    }
    const int total = running;
    const int ls = state.options.layerSpacing;
    const int cs = state.options.columnSpacing;
    const int direction = state.options.direction;
    const bool horizontal = state.HorizontalLayers();

    const int across = (state.largestColumn + 2) * cs;
    const int along = (position[static_cast<std::size_t>(std::max(layers - 1, 0))] + 2) * ls;
    if (document)
        document->SetCanvasSize(horizontal ? along : across, horizontal ? across : along);

    for (CKoNetworkNode* n : state.nodes) {
        const KoNodeLayoutData& d = Data(n);
        const int p = position[static_cast<std::size_t>(std::clamp(d.layer, 0, std::max(layers - 1, 0)))];
        KoLayoutPoint centre;
        // Cases 1 and 3 count back from total, which mirrors the layer order. With positions 0, 2,
        // 4 and total 5, case 2 puts the layers at x = 1, 3, 5 times ls and case 3 at 5, 3, 1
        // times ls.
        switch (direction) {
        case 1:
            centre = {(d.column + 1) * cs, (p - total) * ls};
            break;
        case 2:
            centre = {(p + 1) * ls, -(d.column + 1) * cs};
            break;
        case 3:
            centre = {(total - p) * ls, -(d.column + 1) * cs};
            break;
        default:
            centre = {(d.column + 1) * cs, -(p + 1) * ls};
            break;
        }
        n->position = centre;
        if (document)
            n->Commit(*document);
    }
    if (!document)
        return;

    const CKoNetwork& graph = *state.network;
    std::vector<KoLayoutPoint> points;
    for (std::size_t i = 0; i < graph.LinkCount(); ++i) {
        const CKoNetworkLink* link = graph.Link(i);
        const KoLinkLayoutData& d = Data(link);
        KoObjectRef documentLink = link->DocumentLink();
        if (!documentLink)
            continue;
        const bool real = !link->From()->IsDummy() && !link->To()->IsDummy();
        if (d.active && !real)
            continue;  // a piece: its split link routes the whole chain
        KoObjectRef fromPort = document->FromPortOf(documentLink);
        KoObjectRef toPort = document->ToPortOf(documentLink);
        if (!fromPort || !toPort)
            continue;
        points.clear();
        points.push_back(document->FromPointOf(fromPort));
        // An inactive link is routed through its chain of pieces, if it has one. A piece that ends
        // at a real node adds no point, so three pieces give two bends. The guard ends the walk
        // after as many pieces as there are layers.
        if (!d.active) {
            // Index 1, just behind the from port. Reversing from here, before the to port is
            // added, turns bends a, b into b, a and leaves both end points in place.
            const std::size_t first = points.size();
            int guard = 0;
            for (const CKoNetworkLink* piece = d.firstPiece; piece && guard < layers; piece = Data(piece).nextPiece, ++guard)
                if (piece->To()->IsDummy())
                    points.push_back(piece->To()->position);
            // The chain runs from the graph's from node; a reversed link starts at the other end.
            if (d.reversed)
                std::reverse(points.begin() + static_cast<std::ptrdiff_t>(first), points.end());
        }
        points.push_back(document->ToPointOf(toPort));
        document->SetLinkPoints(documentLink, points);
    }
}

}  // namespace kit
