#pragma once
// A diagram document for the layout tests: nodes (areas) with ports and labels as
// children, links between ports, link labels; records what the layout writes back.
#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "KoLayoutDocument.h"

class FakeDiagram : public kit::CKoLayoutDocument {
public:
    struct Object {
        kit::KoLayoutKind kind = kit::KoLayoutKind::Node;
        int id = 0;
        int parent = -1;
        kit::KoLayoutRect rect;
        int fromPort = -1;
        int toPort = -1;
        int multiplier = -1;
        double weight = -1.0;
        std::vector<int> children;
        std::vector<kit::KoLayoutPoint> points;  // set by the layout
    };

    // A top-level node of w x h logical units centred on (x, y).
    int AddNode(int w = 100, int h = 100, int x = 0, int y = 0)
    {
        const int id = Make(kit::KoLayoutKind::Node, -1, {x - w / 2, y + h / 2, x - w / 2 + w, y + h / 2 - h});
        m_top.push_back(id);
        return id;
    }
    // A child object (a node inside an area, or a node's label) of the given kind.
    int AddChild(int parent, kit::KoLayoutKind kind, int w = 40, int h = 20)
    {
        const kit::KoLayoutPoint c = Centre(parent);
        return Make(kind, parent, {c.x - w / 2, c.y + h / 2, c.x - w / 2 + w, c.y + h / 2 - h});
    }
    // A port at (dx, dy) from the node's centre.
    int AddPort(int node, int dx, int dy)
    {
        const kit::KoLayoutPoint c = Centre(node);
        return Make(kit::KoLayoutKind::Port, node, {c.x + dx - 2, c.y + dy + 2, c.x + dx + 2, c.y + dy - 2});
    }
    int AddLink(int fromPort, int toPort)
    {
        const int id = Make(kit::KoLayoutKind::Link, -1, {});
        m_objects[static_cast<std::size_t>(id)].fromPort = fromPort;
        m_objects[static_cast<std::size_t>(id)].toPort = toPort;
        m_top.push_back(id);
        return id;
    }
    // A link from a new port on the right of `from` to a new port on the left of `to`.
    int Connect(int from, int to)
    {
        const int fw = Get(from).rect.Width();
        const int tw = Get(to).rect.Width();
        return AddLink(AddPort(from, fw / 2, 0), AddPort(to, -tw / 2, 0));
    }
    int AddLinkLabel()
    {
        const int id = Make(kit::KoLayoutKind::LinkLabel, -1, {0, 10, 40, 0});
        m_top.push_back(id);
        return id;
    }
    // Moves an object to the front of the document order (links before their nodes).
    void PutFirst(int id)
    {
        m_top.erase(std::find(m_top.begin(), m_top.end(), id));
        m_top.insert(m_top.begin(), id);
    }

    Object& Get(int id) { return m_objects[static_cast<std::size_t>(id)]; }
    const Object& Get(int id) const { return m_objects[static_cast<std::size_t>(id)]; }
    kit::KoObjectRef Ref(int id) const { return &m_objects[static_cast<std::size_t>(id)]; }
    kit::KoLayoutPoint Centre(int id) const { return Get(id).rect.Centre(); }
    int IdOf(kit::KoObjectRef ref) const { return static_cast<const Object*>(ref)->id; }
    const std::vector<int>& TopLevel() const { return m_top; }

    int canvasWidth = 0;
    int canvasHeight = 0;
    int canvasSets = 0;
    int moves = 0;

    // CKoLayoutDocument
    std::size_t ObjectCount() const override { return m_top.size(); }
    kit::KoObjectRef ObjectAt(std::size_t i) const override { return Ref(m_top[i]); }
    kit::KoLayoutKind KindOf(kit::KoObjectRef o) const override { return Obj(o).kind; }
    kit::KoObjectRef ParentOf(kit::KoObjectRef o) const override
    {
        return Obj(o).parent < 0 ? nullptr : Ref(Obj(o).parent);
    }
    kit::KoLayoutRect BoundsOf(kit::KoObjectRef o) const override { return Obj(o).rect; }
    kit::KoObjectRef FromPortOf(kit::KoObjectRef link) const override
    {
        return Obj(link).fromPort < 0 ? nullptr : Ref(Obj(link).fromPort);
    }
    kit::KoObjectRef ToPortOf(kit::KoObjectRef link) const override
    {
        return Obj(link).toPort < 0 ? nullptr : Ref(Obj(link).toPort);
    }
    kit::KoLayoutPoint FromPointOf(kit::KoObjectRef port) const override { return Obj(port).rect.Centre(); }
    kit::KoLayoutPoint ToPointOf(kit::KoObjectRef port) const override { return Obj(port).rect.Centre(); }
    void MoveCentreTo(kit::KoObjectRef o, kit::KoLayoutPoint c) override
    {
        const kit::KoLayoutPoint old = Obj(o).rect.Centre();
        MoveBy(IdOf(o), c.x - old.x, c.y - old.y);
        ++moves;
    }
    void SetLinkPoints(kit::KoObjectRef link, const std::vector<kit::KoLayoutPoint>& points) override
    {
        m_objects[static_cast<std::size_t>(IdOf(link))].points = points;
    }
    void SetCanvasSize(int w, int h) override
    {
        canvasWidth = w;
        canvasHeight = h;
        ++canvasSets;
    }
    int MinLengthMultiplier(kit::KoObjectRef link) const override { return Obj(link).multiplier; }
    double Weight(kit::KoObjectRef link) const override { return Obj(link).weight; }

private:
    const Object& Obj(kit::KoObjectRef o) const { return *static_cast<const Object*>(o); }

    int Make(kit::KoLayoutKind kind, int parent, kit::KoLayoutRect rect)
    {
        Object& o = m_objects.emplace_back();
        o.kind = kind;
        o.id = static_cast<int>(m_objects.size()) - 1;
        o.parent = parent;
        o.rect = rect;
        if (parent >= 0)
            Get(parent).children.push_back(o.id);
        return o.id;
    }
    void MoveBy(int id, int dx, int dy)
    {
        Object& o = Get(id);
        o.rect.left += dx;
        o.rect.right += dx;
        o.rect.top += dy;
        o.rect.bottom += dy;
        for (int c : o.children)
            MoveBy(c, dx, dy);
    }

    std::deque<Object> m_objects;
    std::vector<int> m_top;
};

// Circuit-like diagrams: sensor blocks first, then stages of logic blocks whose inputs
// come mostly from the stage before (now and then from further back), outputs last, and
// a few feedback links from a block to one a stage or two earlier (latches, restarts).
struct CircuitSpec {
    int nodes = 48;
    unsigned seed = 1;
    int feedbackPercent = 5;
};

inline std::vector<int> BuildCircuit(FakeDiagram& diagram, const CircuitSpec& spec)
{
    std::mt19937 rng(spec.seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, std::max(lo, hi))(rng); };
    const int n = std::max(spec.nodes, 2);
    // Depth grows with the square root of the size, as in wider configurations.
    const int stages = std::max(2, static_cast<int>(1.5 * std::sqrt(static_cast<double>(n))));
    std::vector<int> stageStart(static_cast<std::size_t>(stages) + 1);
    const int sources = std::max(2, n / 4);
    stageStart[0] = 0;
    for (int s = 1; s <= stages; ++s)
        stageStart[static_cast<std::size_t>(s)] = sources + (n - sources) * (s - 1) / std::max(stages - 1, 1);
    stageStart[static_cast<std::size_t>(stages)] = n;
    auto stageOf = [&](int i) {
        int s = 0;
        while (s + 1 < stages && i >= stageStart[static_cast<std::size_t>(s) + 1])
            ++s;
        return s;
    };
    std::vector<int> nodes;
    std::vector<int> outputs;  // one output port per node
    for (int i = 0; i < n; ++i) {
        const int stage = stageOf(i);
        const int inputs = stage == 0 ? 0 : pick(1, 4);
        const int h = 100 + 40 * inputs;
        const int node = diagram.AddNode(150, h);
        nodes.push_back(node);
        for (int p = 0; p < inputs; ++p) {
            const int back = pick(0, 9) < 7 ? 1 : pick(2, 3);
            const int from = std::max(stage - back, 0);
            const int src = pick(stageStart[static_cast<std::size_t>(from)], stageStart[static_cast<std::size_t>(from) + 1] - 1);
            const int in = diagram.AddPort(node, -75, h / 2 - 20 - 40 * p);
            diagram.AddLink(outputs[static_cast<std::size_t>(std::min(src, i - 1))], in);
        }
        outputs.push_back(diagram.AddPort(node, 75, 0));
    }
    const int feedback = n * spec.feedbackPercent / 100;
    for (int f = 0; f < feedback; ++f) {
        const int from = pick(sources, n - 1);
        const int stage = stageOf(from);
        const int to = pick(stageStart[static_cast<std::size_t>(std::max(stage - 2, 0))], from);
        const int in = diagram.AddPort(nodes[static_cast<std::size_t>(to)], -75, -10);
        diagram.AddLink(outputs[static_cast<std::size_t>(from)], in);
    }
    return nodes;
}
