#pragma once
// What an automatic layout needs of a diagram document: the top-level objects in document
// order with their kinds, extents and parents, the ports at the ends of links, and the
// ways results are written back. The control fills it from its kit document, so the
// layout itself needs nothing but the standard library.
#include <cstddef>
#include <vector>

namespace kit {

// Identity of a document object; only the document knows what it stands for.
using KoObjectRef = const void*;

struct KoLayoutPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const KoLayoutPoint&, const KoLayoutPoint&) = default;
};

// Logical rectangle, y growing upwards (top is the larger y).
struct KoLayoutRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right > left ? right - left : left - right; }
    int Height() const { return top > bottom ? top - bottom : bottom - top; }
    // Spot 0 of the kit: integer halves truncate toward zero.
    KoLayoutPoint Centre() const { return {left + Width() / 2, top - Height() / 2}; }
};

enum class KoLayoutKind {
    Node,       // any top-level object the layout places
    Link,
    Port,
    LinkLabel,  // follows its link; never placed on its own
};

class CKoLayoutDocument {
public:
    virtual ~CKoLayoutDocument() = default;

    // Top-level objects, in document order.
    virtual std::size_t ObjectCount() const = 0;
    virtual KoObjectRef ObjectAt(std::size_t i) const = 0;
    virtual KoLayoutKind KindOf(KoObjectRef object) const = 0;
    // The area whose child list holds the object; nullptr at the top level.
    virtual KoObjectRef ParentOf(KoObjectRef object) const = 0;
    virtual KoLayoutRect BoundsOf(KoObjectRef object) const = 0;

    // Ports at the two ends of a link; nullptr when an end is missing.
    virtual KoObjectRef FromPortOf(KoObjectRef link) const = 0;
    virtual KoObjectRef ToPortOf(KoObjectRef link) const = 0;
    // Where links leave and enter a port.
    virtual KoLayoutPoint FromPointOf(KoObjectRef port) const = 0;
    virtual KoLayoutPoint ToPointOf(KoObjectRef port) const = 0;

    // Moves a top-level object (with its children) so that its centre lies on `centre`.
    virtual void MoveCentreTo(KoObjectRef object, KoLayoutPoint centre) = 0;
    // Replaces the points of a link's stroke; the link then recomputes its bounds.
    virtual void SetLinkPoints(KoObjectRef link, const std::vector<KoLayoutPoint>& points) = 0;
    // Sets the canvas size in logical units; the views repaint.
    virtual void SetCanvasSize(int width, int height) = 0;

    // The control's per-link layout values: -1 and -1.0 mean "the layout's own".
    virtual int MinLengthMultiplier(KoObjectRef link) const
    {
        (void)link;
        return -1;
    }
    virtual double Weight(KoObjectRef link) const
    {
        (void)link;
        return -1.0;
    }
};

// The objects a layout of the selection may touch.
class CKoLayoutSelection {
public:
    virtual ~CKoLayoutSelection() = default;
    virtual bool Holds(KoObjectRef object) const = 0;
};

}  // namespace kit
