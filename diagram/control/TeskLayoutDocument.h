/*
 * Presents a document to the layout engine as handles with kinds, bounds, ports and link values,
 * and carries new positions and routes back into it. The layout knows only the base interface, and
 * PerformLayeredLayout wires the two together for one run.
 */
#pragma once
// The control's document as the layered layout sees it, and the layout run itself.
#include "KoLayoutDocument.h"

namespace kit {
class CKoDocument;
class CKoObject;
}

namespace tesk {

class TeskView;

class TeskLayoutDocument : public kit::CKoLayoutDocument {
public:
    // Keeps a reference, so the document must outlive the adapter.
    explicit TeskLayoutDocument(kit::CKoDocument& document);

    std::size_t ObjectCount() const override;
    kit::KoObjectRef ObjectAt(std::size_t i) const override;
    kit::KoLayoutKind KindOf(kit::KoObjectRef object) const override;
    kit::KoObjectRef ParentOf(kit::KoObjectRef object) const override;
    kit::KoLayoutRect BoundsOf(kit::KoObjectRef object) const override;
    kit::KoObjectRef FromPortOf(kit::KoObjectRef link) const override;
    kit::KoObjectRef ToPortOf(kit::KoObjectRef link) const override;
    kit::KoLayoutPoint FromPointOf(kit::KoObjectRef port) const override;
    kit::KoLayoutPoint ToPointOf(kit::KoObjectRef port) const override;
    void MoveCentreTo(kit::KoObjectRef object, kit::KoLayoutPoint centre) override;
    void SetLinkPoints(kit::KoObjectRef link, const std::vector<kit::KoLayoutPoint>& points) override;
    void SetCanvasSize(int width, int height) override;
    // Returns -1 for a handle that is not a CTeskLink; Weight does the same with -1.0.
    int MinLengthMultiplier(kit::KoObjectRef link) const override;
    double Weight(kit::KoObjectRef link) const override;

private:
    kit::CKoDocument& m_document;
    // Pointers copied at construction and not owned; an object deleted meanwhile would leave one
    // dangling.
    std::vector<kit::CKoObject*> m_objects;
};

// The layered-digraph layout of the whole document, then the move to the canvas origin.
void PerformLayeredLayout(kit::CKoDocument& document, TeskView* view, int layerSpacing, int columnSpacing,
                          int direction, int cycleRemoval, int layering, int initialize, int iterations,
                          int aggressive);

}  // namespace tesk
