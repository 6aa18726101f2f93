// The benchmark's crossing count, which it applies to our layout and to dot's alike.
#include <gtest/gtest.h>

#include "layout_crossings.h"

namespace {

using Path = std::vector<layered::Drawing::Point>;

// The path runs from tail to head. A point's first coordinate lies across the layer lines, its
// second along them.
struct DrawnLink {
    int tail, head;
    Path path;
};

// Node numbers are just names and may have gaps; the name of the case shows up in the failure
// message.
struct DrawingCase {
    const char* name;
    std::vector<std::pair<int, double>> nodes;  // node, position of its layer line
    std::vector<DrawnLink> links;
    long long crossings;
};

}  // namespace

// Two links cross in a gap when their order on one line is the reverse of that on the next; a
// shared end counts for nothing. In the two-gap case the long link goes from 0 to 7 while the
// other goes from 5 to 3, then from 7 to 0 while the third goes from 10 to -1: one crossing each.
// The curved path meets the middle line at 4.5, below 6, and ends at 9, above 5.
TEST(LayoutBenchCrossings, CountsFromLayersAndTheOrderOfTheEnds)
{
    // Layer lines at 0, 10 and 20; places along a line as the second coordinate.
    const std::vector<DrawingCase> cases = {
        {"parallel", {{1, 0}, {2, 0}, {3, 10}, {4, 10}}, {{1, 3, {{0, 0}, {10, 0}}}, {2, 4, {{0, 5}, {10, 5}}}}, 0},
        {"one cross", {{1, 0}, {2, 0}, {3, 10}, {4, 10}}, {{1, 4, {{0, 0}, {10, 5}}}, {2, 3, {{0, 5}, {10, 0}}}}, 1},
        {"fan from one port", {{1, 0}, {3, 10}, {4, 10}}, {{1, 4, {{0, 0}, {10, 5}}}, {1, 3, {{0, 0}, {10, 0}}}}, 0},
        {"into one port", {{1, 0}, {2, 0}, {3, 10}}, {{1, 3, {{0, 0}, {10, 2}}}, {2, 3, {{0, 5}, {10, 2}}}}, 0},
        {"two ports of one node crossed",
         {{1, 0}, {3, 10}, {4, 10}},
         {{1, 4, {{0, 0}, {10, 5}}}, {1, 3, {{0, 1}, {10, 0}}}},
         1},
        {"a long link through two gaps crosses in each",
         {{1, 0}, {2, 0}, {5, 10}, {6, 10}, {3, 20}, {4, 20}},
         {{1, 3, {{0, 0}, {10, 7}, {20, 0}}}, {2, 5, {{0, 5}, {10, 3}}}, {6, 4, {{10, 10}, {20, -1}}}},
         2},
        {"a long link beside the others crosses none",
         {{1, 0}, {2, 0}, {5, 10}, {3, 20}},
         {{1, 3, {{0, 0}, {10, -2}, {20, 0}}}, {2, 5, {{0, 5}, {10, 3}}}, {5, 3, {{10, 3}, {20, 1}}}},
         0},
        {"links drawn backwards count as well",
         {{1, 0}, {2, 0}, {3, 10}, {4, 10}},
         {{4, 1, {{10, 5}, {0, 0}}}, {2, 3, {{0, 5}, {10, 0}}}},
         1},
        {"a curved path is read where it meets the middle line",
         {{1, 0}, {2, 10}, {3, 10}, {4, 20}},
         {{1, 4, {{0, 0}, {5, 0}, {15, 9}, {20, 9}}}, {2, 4, {{10, 0}, {20, 0}}}, {3, 4, {{10, 6}, {20, 5}}}},
         1},
    };
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each case, since node numbers are used again from case to case.
        layered::Drawing d;
        for (const auto& [node, along] : c.nodes)
            d.AddNode(node, along);
        for (const DrawnLink& l : c.links)
            d.AddLink(l.tail, l.head, l.path);
        EXPECT_EQ(layered::CountCrossings(d.Chains()), c.crossings);
    }
}
