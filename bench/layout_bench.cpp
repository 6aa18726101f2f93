// The layered layout against Graphviz dot on the same generated circuit diagrams:
// 48 blocks (the largest configuration), 200 and 1000 to show how the cost grows.
// Both results are drawn as polylines (dot's splines sampled) and their crossings are
// counted by the same routine; times are wall-clock, dot's without its start-up.
// Usage: layout_bench [graphs per size]   (dot from PATH; bench/layout_bench.sh installs it)
#include <algorithm>
#include <chrono>
#include <cmath>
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

namespace {

using Clock = std::chrono::steady_clock;

struct P {
    double x;
    double y;
};
using Polyline = std::vector<P>;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

int Orientation(P a, P b, P c)
{
    const double v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const double scale = 1e-12 * (std::fabs(b.x - a.x) + std::fabs(b.y - a.y) + 1) * (std::fabs(c.x - a.x) + std::fabs(c.y - a.y) + 1);
    return v > scale ? 1 : (v < -scale ? -1 : 0);
}

// Segments that cross in both interiors; touching ends (shared ports) do not count.
bool Cross(P a, P b, P c, P d)
{
    const int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
    const int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    return o1 * o2 < 0 && o3 * o4 < 0;
}

struct Box {
    double x0, y0, x1, y1;
};

Box BoxOf(const Polyline& p)
{
    Box b{1e300, 1e300, -1e300, -1e300};
    for (const P& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}

bool Meets(const Box& a, const Box& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

// The one crossing count used for both layouts: every crossing point of two links.
long long CountCrossings(const std::vector<Polyline>& links)
{
    std::vector<Box> boxes;
    for (const Polyline& p : links)
        boxes.push_back(BoxOf(p));
    long long crossings = 0;
    for (std::size_t i = 0; i < links.size(); ++i)
        for (std::size_t j = i + 1; j < links.size(); ++j) {
            if (!Meets(boxes[i], boxes[j]))
                continue;
            const Polyline& a = links[i];
            const Polyline& b = links[j];
            for (std::size_t s = 0; s + 1 < a.size(); ++s) {
                const Box sa = BoxOf({a[s], a[s + 1]});
                if (!Meets(sa, boxes[j]))
                    continue;
                for (std::size_t t = 0; t + 1 < b.size(); ++t)
                    if (Cross(a[s], a[s + 1], b[t], b[t + 1]))
                        ++crossings;
            }
        }
    return crossings;
}

struct Graph {
    FakeDiagram diagram;
    std::vector<int> nodes;
    std::vector<int> links;  // without self-loops, which neither layout draws
};

void Generate(Graph& g, int nodes, unsigned seed)
{
    g.nodes = BuildCircuit(g.diagram, {nodes, seed, 5});
    for (int id : g.diagram.TopLevel()) {
        const FakeDiagram::Object& o = g.diagram.Get(id);
        if (o.kind == kit::KoLayoutKind::Link && g.diagram.Get(o.fromPort).parent != g.diagram.Get(o.toPort).parent)
            g.links.push_back(id);
    }
}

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
    r.ms = 1e300;
    std::vector<Polyline> routes;
    for (int rep = 0; rep < repeats; ++rep) {
        Graph g;
        Generate(g, nodes, seed);
        const auto start = Clock::now();
        kit::CKoNetwork network(g.diagram);
        tesk::CTeskLayeredDigraphAutoLayout layout(g.diagram, network, 100, 25, 3, 1, 2, 2, 4, 0);
        layout.PerformLayout();
        r.ms = std::min(r.ms, Ms(start, Clock::now()));
        if (rep == 0)
            for (int id : g.links) {
                Polyline p;
                for (const kit::KoLayoutPoint& q : g.diagram.Get(id).points)
                    p.push_back({double(q.x), double(q.y)});
                routes.push_back(p);
            }
    }
    r.crossings = CountCrossings(routes);
    r.ok = true;
    return r;
}

std::string DotText(Graph& g)
{
    // Records with the blocks' input ports on the left and the output on the right, in
    // inches (254 logical units), laid out left to right as the control does.
    std::ostringstream os;
    os << "digraph G {\n rankdir=LR;\n node [shape=record, fixedsize=true, label=\"\"];\n";
    std::map<int, std::pair<int, std::string>> portOf;  // port id -> (node, port name)
    for (int n : g.nodes) {
        const FakeDiagram::Object& o = g.diagram.Get(n);
        std::vector<int> in, out;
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
        os << " n" << from.first << ":" << from.second << ":e -> n" << to.first << ":" << to.second << ":w;\n";
    }
    os << "}\n";
    return os.str();
}

bool RunDot(const std::string& text, std::string& output, double& ms)
{
    char path[] = "/tmp/layout_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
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
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    ms = Ms(start, Clock::now());
    std::remove(path);
    return status == 0 && !output.empty();
}

P Bezier(const P* c, double t)
{
    const double u = 1 - t;
    return {u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x,
            u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y};
}

std::vector<Polyline> ParsePlainEdges(const std::string& plain)
{
    std::vector<Polyline> edges;
    std::istringstream in(plain);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string kind, tail, head;
        int count = 0;
        ls >> kind;
        if (kind != "edge")
            continue;
        ls >> tail >> head >> count;
        std::vector<P> control(static_cast<std::size_t>(std::max(count, 0)));
        for (P& p : control)
            ls >> p.x >> p.y;
        Polyline poly;
        for (std::size_t s = 0; s + 3 < control.size(); s += 3)
            for (int k = 0; k < 8; ++k)
                poly.push_back(Bezier(&control[s], k / 8.0));
        if (!control.empty())
            poly.push_back(control.back());
        edges.push_back(poly);
    }
    return edges;
}

double DotStartup()
{
    std::string out;
    double best = 1e300, ms = 0;
    for (int i = 0; i < 5; ++i)
        if (RunDot("digraph G { a; }\n", out, ms))
            best = std::min(best, ms);
    return best == 1e300 ? 0 : best;
}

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
    r.ms = std::max(best - startup, 0.0);
    r.crossings = CountCrossings(ParsePlainEdges(plain));
    r.ok = true;
    return r;
}

template <class T>
T Median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T{} : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int graphs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const bool haveDot = std::system("command -v dot >/dev/null 2>&1") == 0;
    const double startup = haveDot ? DotStartup() : 0;
    if (!haveDot)
        std::printf("dot not found: bench/layout_bench.sh installs Graphviz; showing our layout only\n");
    else
        std::printf("dot start-up %.1f ms, taken off dot's times\n", startup);
    std::printf("%6s %5s | %10s %10s %12s | %10s %10s | %8s %10s\n", "nodes", "links", "ours ms", "dot ms",
                "dot+start ms", "ours cross", "dot cross", "time x", "x w/start");
    bool targetsMet = true;
    for (int nodes : {48, 200, 1000}) {
        const int repeats = nodes <= 48 ? 5 : (nodes <= 200 ? 2 : 1);
        const int count = nodes >= 1000 ? std::max(1, graphs / 3) : graphs;
        std::vector<double> oursMs, dotMs;
        std::vector<long long> oursCross, dotCross;
        std::size_t links = 0;
        for (int i = 0; i < count; ++i) {
            const unsigned seed = 1000u * static_cast<unsigned>(nodes) + static_cast<unsigned>(i);
            Graph probe;
            Generate(probe, nodes, seed);
            links = probe.links.size();
            const Result ours = RunOurs(nodes, seed, repeats);
            oursMs.push_back(ours.ms);
            oursCross.push_back(ours.crossings);
            if (haveDot) {
                const Result dot = RunDotOn(nodes, seed, repeats, startup);
                if (dot.ok) {
                    dotMs.push_back(dot.ms);
                    dotCross.push_back(dot.crossings);
                }
            }
        }
        const double om = Median(oursMs), dm = Median(dotMs);
        const long long oc = Median(oursCross), dc = Median(dotCross);
        std::printf("%6d %5zu | %10.2f %10.2f %12.2f | %10lld %10lld | %8.3f %10.3f\n", nodes, links, om, dm,
                    dm + startup, oc, dc, dm > 0 ? om / dm : 0.0, dm > 0 ? om / (dm + startup) : 0.0);
        if (nodes == 48 && !dotMs.empty())
            targetsMet = om <= dm / 10 && oc <= dc;
    }
    if (haveDot)
        std::printf("targets at 48 nodes (time <= dot / 10, crossings <= dot's): %s\n", targetsMet ? "met" : "NOT met");
    return 0;
}
