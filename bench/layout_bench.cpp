// The layered layout against Graphviz dot on the same generated circuit diagrams:
// 48 blocks (the largest configuration), 200 and 1000 to show how the cost grows.
// Crossings are counted for both from the layers and the order of the link ends on them
// (layout_crossings.h), dot's layers and order taken from the node and edge positions of
// `dot -Tplain`. Times are wall-clock, dot's without its process start.
// Usage: layout_bench [graphs per size]   (dot from PATH; bench/layout_bench.sh installs it)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FakeDiagram.h"
#include "TeskLayeredDigraphAutoLayout.h"
#include "layout_crossings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The ids in nodes and links mean something only in this graph's own diagram, so the three travel
// together.
struct Graph {
    FakeDiagram diagram;
    std::vector<int> nodes;
    std::vector<int> links;  // without self-loops, which neither layout draws
};

// RunOurs, RunDotOn and the probe in main each build their own graph through this. The comparison
// rests on equal arguments giving an equal circuit.
void Generate(Graph& g, int nodes, unsigned seed)
{
    g.nodes = BuildCircuit(g.diagram, {nodes, seed, 5});
    for (int id : g.diagram.TopLevel()) {
        const FakeDiagram::Object& o = g.diagram.Get(id);
        // The kind is tested first because only a link has ports to look up. A port's parent is
        // its node, so equal parents mean a self-loop.
        if (o.kind == kit::KoLayoutKind::Link && g.diagram.Get(o.fromPort).parent != g.diagram.Get(o.toPort).parent)
            g.links.push_back(id);
    }
}

// A caller must look at ok before using the numbers: a failed dot run leaves it false, with ms and
// crossings at 0.
struct Result {
    double ms = 0;
    long long crossings = 0;
    bool ok = false;
};

// The host's call: layer spacing 100, column spacing 25, direction 3, depth-first cycle
// removal, optimal layering, initialisation along in-links, 4 iterations, aggressive 0.
Result RunOurs(int nodes, unsigned seed, int repeats)
{
    Result r;
    // Starts above any real time, so the first repeat always replaces it and the fastest repeat
    // remains.
    r.ms = 1e300;
    layered::Drawing drawing;
    for (int rep = 0; rep < repeats; ++rep) {
        // A fresh graph for each repeat, because the layout moves the objects of the diagram it is
        // given. Generating it stays outside the timed part; building the network and the layout
        // object is inside.
        Graph g;
        Generate(g, nodes, seed);
        const auto start = Clock::now();
        kit::CKoNetwork network(g.diagram);
        tesk::CTeskLayeredDigraphAutoLayout layout(g.diagram, network, 100, 25, 3, 1, 2, 2, 4, 0);
        layout.PerformLayout();
        r.ms = std::min(r.ms, Ms(start, Clock::now()));
        // Only the first repeat goes into the drawing. AddLink appends, so links added again would
        // be counted again: with five copies, each crossing pair would count 25 times.
        if (rep > 0)
            continue;
        // Direction 3: the layers follow each other along x.
        for (int n : g.nodes)
            drawing.AddNode(n, g.diagram.Centre(n).x);
        for (int id : g.links) {
            const FakeDiagram::Object& o = g.diagram.Get(id);
            std::vector<layered::Drawing::Point> path;
            // The points must run from the tail's port to the head's, since Chains takes the first
            // and last as the port positions. x becomes along and y across, as in ParsePlain.
            for (const kit::KoLayoutPoint& q : o.points)
                path.push_back({double(q.x), double(q.y)});
            drawing.AddLink(g.diagram.Get(o.fromPort).parent, g.diagram.Get(o.toPort).parent, path);
        }
    }
    r.crossings = layered::CountCrossings(drawing.Chains());
    r.ok = true;
    return r;
}

// A block with two inputs and one output gets the label {{<i0>|<i1>}|{<o0>}}: the inner braces
// make the two columns, the bars part the ports.
std::string DotText(Graph& g)
{
    // Records with the blocks' input ports on the left and the output on the right, in
    // inches (254 logical units), laid out left to right as the control does.
    std::ostringstream os;
    os << "digraph G {\n rankdir=LR;\n node [shape=record, fixedsize=true, label=\"\"];\n";
    // The node loop must fill this completely before the link loop reads it: looking up an unknown
    // port with [] would quietly add node 0 with an empty name.
    std::map<int, std::pair<int, std::string>> portOf;  // port id -> (node, port name)
    for (int n : g.nodes) {
        const FakeDiagram::Object& o = g.diagram.Get(n);
        std::vector<int> in, out;
        // A child whose left edge lies left of the block's centre counts as an input, any other as
        // an output. Both lists keep the order of the children, which fixes the order of dot's
        // ports.
        for (int c : o.children)
            (g.diagram.Get(c).rect.left < g.diagram.Centre(n).x ? in : out).push_back(c);
        std::string inputs, outputs;
        for (std::size_t i = 0; i < in.size(); ++i) {
            inputs += (i ? "|<i" : "<i") + std::to_string(i) + ">";
            portOf[in[i]] = {n, "i" + std::to_string(i)};
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            outputs += (i ? "|<o" : "<o") + std::to_string(i) + ">";
            portOf[out[i]] = {n, "o" + std::to_string(i)};
        }
        os << " n" << n << " [width=" << o.rect.Width() / 254.0 << ", height=" << o.rect.Height() / 254.0
           << ", label=\"{{" << inputs << "}|{" << outputs << "}}\"];\n";
    }
    for (int l : g.links) {
        const FakeDiagram::Object& o = g.diagram.Get(l);
        const auto& from = portOf[o.fromPort];
        const auto& to = portOf[o.toPort];
        // The compass points make a link leave its port on the right side and enter on the left.
        os << " n" << from.first << ":" << from.second << ":e -> n" << to.first << ":" << to.second << ":w;\n";
    }
    os << "}\n";
    return os.str();
}

// dot reads its input from a temporary file, so the pipe carries only its output and the two sides
// cannot wait for each other. ms is set only once dot has run to its end, and every way out after
// mkstemp succeeds removes the file.
bool RunDot(const std::string& text, std::string& output, double& ms)
{
    char path[] = "/tmp/layout_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    // mkstemp is needed only for a unique name; the stream below opens the file again by that
    // name.
    close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before dot starts.
    std::ofstream(path) << text;
    const std::string command = std::string("dot -Tplain ") + path + " 2>/dev/null";
    const auto start = Clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        std::remove(path);
        return false;
    }
    output.clear();
    char buffer[65536];
    std::size_t n;
    // Reads to the end of the output before pclose, so dot can write everything and leave with its
    // own status.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    ms = Ms(start, Clock::now());
    std::remove(path);
    return status == 0 && !output.empty();
}

// Point of one cubic piece with the control points c[0] to c[3]. t = 0 gives c[0], t = 1 gives
// c[3], and t = 0.5 weighs the four by 1/8, 3/8, 3/8 and 1/8.
layered::Drawing::Point Bezier(const layered::Drawing::Point* c, double t)
{
    const double u = 1 - t;
    return {u * u * u * c[0].along + 3 * u * u * t * c[1].along + 3 * u * t * t * c[2].along + t * t * t * c[3].along,
            u * u * u * c[0].across + 3 * u * u * t * c[1].across + 3 * u * t * t * c[2].across + t * t * t * c[3].across};
}

int NodeId(const std::string& name) { return std::atoi(name.c_str() + 1); }  // "n12" or "n12:o0"

// Nodes and edges of `dot -Tplain` (rankdir LR: the layers follow each other along x),
// the edges' splines sampled finely enough to find where they meet each layer line.
layered::Drawing ParsePlain(const std::string& plain)
{
    layered::Drawing drawing;
    std::istringstream in(plain);
    std::string line;
    // Lines of any other kind, such as the graph's size and the closing stop, fall through unused.
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string kind;
        ls >> kind;
        if (kind == "node") {
            std::string name;
            double x = 0, y = 0;
            ls >> name >> x >> y;
            drawing.AddNode(NodeId(name), x);
        } else if (kind == "edge") {
            std::string tail, head;
            int count = 0;
            ls >> tail >> head >> count;
            std::vector<layered::Drawing::Point> control(static_cast<std::size_t>(std::max(count, 0)));
            for (auto& p : control)
                ls >> p.along >> p.across;
            std::vector<layered::Drawing::Point> path;
            // Neighbouring pieces share a control point, hence the step of 3. Each piece is
            // sampled from t = 0 to 15/16, as its end is the next one's start; the last end is
            // added after the loop. Seven control points make two pieces and 33 path points.
            for (std::size_t s = 0; s + 3 < control.size(); s += 3)
                for (int k = 0; k < 16; ++k)
                    path.push_back(Bezier(&control[s], k / 16.0));
            if (!control.empty())
                path.push_back(control.back());
            drawing.AddLink(NodeId(tail), NodeId(head), path);
        }
    }
    return drawing;
}

// Times a graph of one node, where nearly all the time is shell and process start. The best of
// five is kept, as in the real runs; if none succeeds the result is 0 and nothing is taken off.
double DotStartup()
{
    std::string out;
    double best = 1e300, ms = 0;
    for (int i = 0; i < 5; ++i)
        if (RunDot("digraph G { a; }\n", out, ms))
            best = std::min(best, ms);
    return best == 1e300 ? 0 : best;
}

// Gives up at the first failing run. The text is made once, outside the timing, and the crossings
// come from the last run's output.
Result RunDotOn(int nodes, unsigned seed, int repeats, double startup)
{
    Result r;
    Graph g;
    Generate(g, nodes, seed);
    const std::string text = DotText(g);
    std::string plain;
    double best = 1e300;
    for (int rep = 0; rep < repeats; ++rep) {
        double ms = 0;
        if (!RunDot(text, plain, ms))
            return r;
        best = std::min(best, ms);
    }
    // A small graph can come out faster than the measured start-up through noise, so the
    // difference is held at 0. A best run of 12 ms with a start-up of 9 ms gives 3 ms.
    r.ms = std::max(best - startup, 0.0);
    r.crossings = layered::CountCrossings(ParsePlain(plain).Chains());
    r.ok = true;
    return r;
}

template <class T>
T Median(std::vector<T> v)
{
    // Sorts its own copy, so the caller's order stays. For an even count it takes the upper of the
    // two middle values: index 2 of 4. An empty list gives 0, which the table shows when dot has
    // no results.
    std::sort(v.begin(), v.end());
    return v.empty() ? T{} : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so there is at least one graph per
    // size.
    const int graphs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const bool haveDot = std::system("command -v dot >/dev/null 2>&1") == 0;
    const double startup = haveDot ? DotStartup() : 0;
    if (!haveDot)
        std::printf("dot not found: bench/layout_bench.sh installs Graphviz; showing our layout only\n");
    else
        std::printf("dot start-up %.1f ms, taken off dot's times; medians over the graphs of each size\n", startup);
    std::printf("%6s %5s | %10s %10s %10s | %10s %10s %10s\n", "nodes", "links", "ours ms", "dot ms", "ours/dot",
                "ours cross", "dot cross", "ours/dot");
    std::map<int, std::pair<double, double>> times;  // by size: ours, dot's
    for (int nodes : {48, 200, 1000}) {
        // Small graphs are repeated more, as noise weighs more on short times. The largest size
        // also uses a third of the graphs: 9 become 3, and 2 become 1 through the lower bound.
        const int repeats = nodes <= 48 ? 5 : (nodes <= 200 ? 2 : 1);
        const int count = nodes >= 1000 ? std::max(1, graphs / 3) : graphs;
        std::vector<double> oursMs, dotMs;
        std::vector<long long> oursCross, dotCross;
        std::size_t links = 0;
        for (int i = 0; i < count; ++i) {
            // Derived from size and index, so each call with the same argument uses the same
            // seeds: 48000, 48001 and on for 48 blocks.
            const unsigned seed = 1000u * static_cast<unsigned>(nodes) + static_cast<unsigned>(i);
            Graph probe;
            Generate(probe, nodes, seed);
            // Overwritten for each graph, so the table shows the link count of the last one, not a
            // median.
            links = probe.links.size();
            const Result ours = RunOurs(nodes, seed, repeats);
            oursMs.push_back(ours.ms);
            oursCross.push_back(ours.crossings);
            if (haveDot) {
                const Result dot = RunDotOn(nodes, seed, repeats, startup);
                // A failed dot run leaves out only dot's sample, so its median can rest on fewer
                // graphs than ours.
                if (dot.ok) {
                    dotMs.push_back(dot.ms);
                    dotCross.push_back(dot.crossings);
                }
            }
        }
        const double om = Median(oursMs), dm = Median(dotMs);
        const long long oc = Median(oursCross), dc = Median(dotCross);
        times[nodes] = {om, dm};
        std::printf("%6d %5zu | %10.2f %10.2f %10.3f | %10lld %10lld %10.3f\n", nodes, links, om, dm, dm > 0 ? om / dm : 0.0,
                    oc, dc, dc > 0 ? double(oc) / double(dc) : 0.0);
    }
    // Both sizes must stay in the list of the loop above; otherwise [] would add an entry of zeros
    // and the growth would print as 0.
    const auto& [o200, d200] = times[200];
    const auto& [o1000, d1000] = times[1000];
    std::printf("growth 200 -> 1000 blocks: ours x%.1f, dot x%.1f\n", o200 > 0 ? o1000 / o200 : 0.0,
                d200 > 0 ? d1000 / d200 : 0.0);
    return 0;
}
