// The layered layout's complete result on generated circuits, pinned to files: every
// node's layer, index, column and centre and every link's route. Any change to what the
// layout computes shows here, so speed work can prove it changed nothing.
// The largest is kept as hashes of blocks of lines, to keep the files small.
// VISTEL_WRITE_PINNED_LAYOUTS=1 rewrites the files from the current results.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FakeDiagram.h"
#include "LayoutProbe.h"

using kit::Data;

namespace {

struct PinCase {
    const char* name;
    int nodes;
    unsigned seed;
    LayoutOptions options;
    bool digestOnly;  // keeps the file small: a hash per block of result lines
};

// Circuits with feedback (cycles), outputs feeding several inputs, parallel links
// between the same two blocks, and some links with their own length and weight.
void BuildPinnedCircuit(FakeDiagram& d, int nodes, unsigned seed)
{
    BuildCircuit(d, {nodes, seed, 8});
    std::vector<int> links;
    for (int id : d.TopLevel())
        if (d.Get(id).kind == kit::KoLayoutKind::Link)
            links.push_back(id);
    for (std::size_t i = 0; i < links.size(); ++i) {
        FakeDiagram::Object& l = d.Get(links[i]);
        if (i % 17 == 5)
            l.multiplier = 2;
        if (i % 13 == 3)
            l.weight = 2.0;
        else if (i % 19 == 7)
            l.weight = 0.5;
        if (i % 11 == 2) {
            // A second link from the same output into the same block.
            const int to = d.Get(l.toPort).parent;
            d.AddLink(l.fromPort, d.AddPort(to, -75, -30));
        }
    }
}

std::string Results(int nodes, unsigned seed, const LayoutOptions& options)
{
    FakeDiagram d;
    BuildPinnedCircuit(d, nodes, seed);
    kit::CKoNetwork g(d);
    LayoutProbe p(d, g, options);
    p.RunThrough(8);
    std::ostringstream out;
    for (const kit::CKoNetworkNode* n : p.State().nodes) {
        const kit::KoNodeLayoutData& r = Data(n);
        out << 'n' << r.layer << ' ' << r.index << ' ' << r.column << ' ' << n->position.x << ' ' << n->position.y << '\n';
    }
    for (int id : d.TopLevel()) {
        const FakeDiagram::Object& o = d.Get(id);
        if (o.kind != kit::KoLayoutKind::Link)
            continue;
        out << 'l';
        for (const kit::KoLayoutPoint& q : o.points)
            out << ' ' << q.x << ',' << q.y;
        out << '\n';
    }
    return out.str();
}

std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// One line per block of 64 result lines: its first line number and its hash.
std::string Digest(const std::string& results)
{
    std::istringstream in(results);
    std::ostringstream out;
    std::string line, block;
    int number = 0, first = 1;
    while (std::getline(in, line)) {
        block += line + '\n';
        if (++number % 64 == 0) {
            out << first << ' ' << std::hex << Fnv1a(block) << std::dec << '\n';
            block.clear();
            first = number + 1;
        }
    }
    if (!block.empty())
        out << first << ' ' << std::hex << Fnv1a(block) << std::dec << '\n';
    return out.str();
}

std::string PinnedPath(const char* name) { return std::string(VISTEL_PINNED_LAYOUT_DIR) + "/" + name + ".txt"; }

}  // namespace

TEST(LayoutPinned, ResultsOfGeneratedCircuitsStayAsPinned)
{
    LayoutOptions other;
    other.direction = 0;
    other.cycleRemoval = 0;
    other.layering = 0;
    other.initialize = 1;
    other.iterations = 3;
    other.aggressive = 1;
    const PinCase cases[] = {
        {"circuit48", 48, 4801, {}, false},
        {"circuit48b", 48, 4802, {}, false},
        {"circuit48-other", 48, 4803, other, false},
        {"circuit200", 200, 20001, {}, false},
        {"circuit200-other", 200, 20002, other, false},
        {"circuit1000", 1000, 100001, {}, true},
    };
    const bool write = std::getenv("VISTEL_WRITE_PINNED_LAYOUTS") != nullptr;
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string results = Results(c.nodes, c.seed, c.options);
        const std::string now = c.digestOnly ? Digest(results) : results;
        if (write) {
            std::ofstream(PinnedPath(c.name), std::ios::binary) << now;
            continue;
        }
        std::ifstream in(PinnedPath(c.name), std::ios::binary);
        ASSERT_TRUE(in) << PinnedPath(c.name);
        const std::string pinned((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (now == pinned)
            continue;
        // Name the first line that differs: a node (n layer index column x y), a route
        // (l points), or a block's hash.
        std::istringstream a(now), b(pinned);
        std::string la, lb;
        int line = 1;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb)
            ++line;
        ADD_FAILURE() << "line " << line << ": now \"" << la << "\", pinned \"" << lb << "\"";
    }
}
