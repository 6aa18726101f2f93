#pragma once
// A suite that runs once per link kind: CASITools on the direct link or on the protocol
// adapter's link, the simulated monitor speaking the matching dialect on a pseudo-terminal.
#include "Asitools.h"
#include "MonitorSim.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace testlink {

enum class LinkKind { Direct, Adapter };

inline std::string LinkKindName(const ::testing::TestParamInfo<LinkKind>& info)
{
    return info.param == LinkKind::Adapter ? "Adapter" : "Direct";
}

class MonitorOnLink : public ::testing::TestWithParam<LinkKind> {
protected:
    static constexpr int kPort = 151;
    // Short, so that silence costs little; still far above what an answer needs.
    static constexpr int kLineTimeoutMs = 400;
    static constexpr auto kWorkerLimit = std::chrono::seconds(60);

    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        ::setenv(("VISTEL_COM" + std::to_string(kPort)).c_str(), sim.DevicePath().c_str(), 1);
        sim.SetDialect(Adapter() ? sim::Dialect::Adapter : sim::Dialect::Text);
        tools.SetComPort(kPort);
        tools.SetAdapter(Adapter());
        ASSERT_TRUE(tools.SelectLink(Adapter()));
        tools.Link()->SetStringTimeout(kLineTimeoutMs);
        tools.SetTeachTimeout(kLineTimeoutMs);
        tools.SetSlavesTimeout(kLineTimeoutMs);
    }
    void TearDown() override
    {
        status.abort = 1;
        tools.JoinWorker();
        tools.Link()->Close(true);
        sim.Stop();
        ::unsetenv(("VISTEL_COM" + std::to_string(kPort)).c_str());
    }

    bool Adapter() const { return GetParam() == LinkKind::Adapter; }
    // Records as the model encodes the download for this link.
    std::size_t RecordLength() const { return Adapter() ? 240 : 16; }

    // Waits for the worker that `started` says runs; its result.
    int Finish(int started)
    {
        if (started != asi::LinkOk)
            return started;
        auto until = std::chrono::steady_clock::now() + kWorkerLimit;
        while (!status.done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(status.done) << "worker still running";
        tools.JoinWorker();
        return status.result;
    }
    // Waits until the running worker has made progress, so that it is in the middle.
    bool WaitForProgress()
    {
        auto until = std::chrono::steady_clock::now() + kWorkerLimit;
        while (status.progress == 0 && !status.done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return status.progress > 0 && !status.done;
    }
    // The line runs at the link's real speed, so a dialogue lasts long enough to catch it.
    void LineSpeed()
    {
        sim::FaultSettings f;
        f.byte_time = sim::ByteTimeForBaud(Adapter() ? 19200 : 9600);
        sim.SetFaults(f);
    }

    sim::MonitorSim sim;
    asi::MonitorStatus status;
    RecordingHost host;
    asi::CASITools tools{status, &host};
};

// True when nothing the program keeps or shows holds `secret`.
inline ::testing::AssertionResult NowhereKept(const asi::CASITools& tools, const asi::MonitorStatus& status,
                                              const RecordingHost& host, const std::string& secret)
{
    auto holds = [&](const std::string& text) { return text.find(secret) != std::string::npos; };
    if (holds(tools.LastReply()))
        return ::testing::AssertionFailure() << "in the last reply text";
    if (holds(tools.ReceiveBuffer()))
        return ::testing::AssertionFailure() << "in the receive buffer";
    if (holds(tools.WorkerText()))
        return ::testing::AssertionFailure() << "in the worker text";
    if (holds(status.ErrorText()) || holds(status.StatusText1()) || holds(status.StatusText2()))
        return ::testing::AssertionFailure() << "in a status text";
    for (const auto& [panel, text] : host.texts)
        if (holds(text))
            return ::testing::AssertionFailure() << "on status panel " << panel;
    return ::testing::AssertionSuccess();
}

}  // namespace testlink
