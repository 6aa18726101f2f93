// Round trip of the status query against the simulated monitor on a pseudo-terminal with
// no speed limit: what our side adds to a command. Prints the median of 1000 queries.
#include "Asitools.h"
#include "MonitorSim.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPort = 190;
constexpr int kQueries = 1000;
constexpr double kLimitMs = 2.0;

// Negative means no result. The benchmark sets it once it has at least one timed query, and main
// reads it after the run for the verdict and the exit code.
double gMedianMs = -1;

void StatusQueryRoundTrip(benchmark::State& state)
{
    sim::MonitorSim monitor;
    if (!monitor.Start()) {
        state.SkipWithError("simulated monitor did not start");
        return;
    }
    monitor.SetState(sim::MonitorState::Configuration);
    // Ties the port number to the simulator's device, here through VISTEL_COM190. It must be set
    // before the first query, which opens the port.
    setenv(("VISTEL_COM" + std::to_string(kPort)).c_str(), monitor.DevicePath().c_str(), 1);

    asi::MonitorStatus status;
    asi::CASITools tools(status);
    tools.SetComPort(kPort);
    tools.SelectLink(false);
    // This query is not timed, so the cost of opening stays out of the samples, and a dead link
    // ends the benchmark before the loop.
    if (tools.QueryStatus(0) != asi::LinkOk) {  // opens the port once, as the program does
        state.SkipWithError("no status answer");
        return;
    }

    std::vector<double> ms;
    ms.reserve(kQueries);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int result = tools.QueryStatus(0);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        if (result != asi::LinkOk) {
            state.SkipWithError("status query failed");
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    // With all 1000 samples this is index 500, the upper of the two middle values.
    gMedianMs = ms[ms.size() / 2];
    state.counters["median_ms"] = gMedianMs;
    state.counters["max_ms"] = ms.back();
    monitor.Stop();
}

// The fixed count keeps the library from choosing its own, so the samples match the reserved space
// and the number main prints.
BENCHMARK(StatusQueryRoundTrip)->Iterations(kQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must come before the comparison with the limit, which a value of -1 would pass.
    if (gMedianMs < 0) {
        std::printf("status query: no result\n");
        return 1;
    }
    std::printf("status query median round trip: %.3f ms over %d queries (limit %.1f ms): %s\n", gMedianMs,
                kQueries, kLimitMs, gMedianMs < kLimitMs ? "ok" : "TOO SLOW");
    return gMedianMs < kLimitMs ? 0 : 1;
}
