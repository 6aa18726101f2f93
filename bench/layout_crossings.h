#pragma once
// Crossings of a layered drawing, counted the same way whichever program drew it: from
// the layers and the order of the link ends on them. Each link is a chain of segments
// between adjacent layers, through its points on the layers it passes; two segments of
// one gap cross when their ends lie in opposite order on both layers, and links that
// share an end (a port, or a dummy point) never cross there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace layered {

// A link's point on a layer: `place` orders it along the layer; equal `end` ids are one
// end (links from one port share it).
struct End {
    int layer = 0;
    double place = 0;
    std::int64_t end = 0;
};
using Chain = std::vector<End>;

inline long long CountCrossings(const std::vector<Chain>& links)
{
    struct Segment {
        double lowPlace, highPlace;
        std::int64_t lowEnd, highEnd;
    };
    std::map<int, std::vector<Segment>> gaps;  // by the lower layer
    for (const Chain& chain : links)
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            End a = chain[i], b = chain[i + 1];
            if (a.layer > b.layer)
                std::swap(a, b);
            if (b.layer - a.layer == 1)
                gaps[a.layer].push_back({a.place, b.place, a.end, b.end});
        }
    long long crossings = 0;
    for (const auto& [layer, segments] : gaps)
        for (std::size_t i = 0; i < segments.size(); ++i)
            for (std::size_t j = i + 1; j < segments.size(); ++j) {
                const Segment& s = segments[i];
                const Segment& t = segments[j];
                if (s.lowEnd == t.lowEnd || s.highEnd == t.highEnd)
                    continue;
                const double low = s.lowPlace - t.lowPlace;
                const double high = s.highPlace - t.highPlace;
                if ((low < 0 && high > 0) || (low > 0 && high < 0))
                    ++crossings;
            }
    return crossings;
}

// A drawing with straight layer lines across one axis: nodes stand on the lines, links
// run from a port of one node to a port of another along a polyline. The layers are the
// distinct positions of the nodes along the layer axis.
class Drawing {
public:
    struct Point {
        double along;   // across the layers (the axis the layers follow each other on)
        double across;  // along a layer line
    };

    void AddNode(int node, double along) { m_nodes[node] = along; }
    // path: from the tail's port to the head's port.
    void AddLink(int tail, int head, std::vector<Point> path) { m_links.push_back({tail, head, std::move(path)}); }

    std::vector<Chain> Chains() const
    {
        std::vector<double> lines;
        for (const auto& [node, along] : m_nodes)
            lines.push_back(along);
        std::sort(lines.begin(), lines.end());
        std::vector<double> layers;
        for (double x : lines)
            if (layers.empty() || x - layers.back() > kSame)
                layers.push_back(x);
        auto layerOf = [&](double along) {
            const auto it = std::lower_bound(layers.begin(), layers.end(), along - kSame);
            return static_cast<int>(it - layers.begin());
        };
        std::vector<Chain> chains;
        std::int64_t nextDummy = -1;
        for (const Link& l : m_links) {
            if (l.path.size() < 2 || !m_nodes.count(l.tail) || !m_nodes.count(l.head))
                continue;
            const int from = layerOf(m_nodes.at(l.tail));
            const int to = layerOf(m_nodes.at(l.head));
            Chain chain;
            chain.push_back({from, l.path.front().across, PortEnd(l.tail, l.path.front().across)});
            const int step = to > from ? 1 : -1;
            for (int k = from + step; k != to && from != to; k += step)
                chain.push_back({k, AcrossAt(l.path, layers[static_cast<std::size_t>(k)]), nextDummy--});
            chain.push_back({to, l.path.back().across, PortEnd(l.head, l.path.back().across)});
            chains.push_back(std::move(chain));
        }
        return chains;
    }

private:
    static constexpr double kSame = 1e-3;  // positions closer than this are one

    struct Link {
        int tail, head;
        std::vector<Point> path;
    };

    // One id per node and port position, so links from one port share their end.
    static std::int64_t PortEnd(int node, double across)
    {
        return (static_cast<std::int64_t>(node) << 32) ^ static_cast<std::int64_t>(std::llround(across / kSame) & 0xffffffff);
    }

    // Where the path first meets the layer line at `along`.
    static double AcrossAt(const std::vector<Point>& path, double along)
    {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const Point& a = path[i];
            const Point& b = path[i + 1];
            if ((a.along - along) * (b.along - along) > 0)
                continue;
            if (std::fabs(b.along - a.along) < 1e-12)
                return a.across;
            return a.across + (b.across - a.across) * (along - a.along) / (b.along - a.along);
        }
        return path.back().across;
    }

    std::map<int, double> m_nodes;
    std::vector<Link> m_links;
};

}  // namespace layered
