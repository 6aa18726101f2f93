#include "ComPort.h"
#include "OSerial_RS232.h"
#include "PtyPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace asi;
using testpty::MsSince;
using testpty::PortMapping;
using testpty::Pty;
using Clock = std::chrono::steady_clock;

namespace {

// A direct link on COM `port`, which is a fresh pty.
class DirectLink : public ::testing::Test {
protected:
    static constexpr int kPort = 140;
    void SetUp() override
    {
        ASSERT_TRUE(pty->Ok());
        pty->MapToPort(kPort);
        link.SetPort(kPort);
        link.SetReadTimeout(50);
        link.SetStringTimeout(500);
    }
    std::string Receive(int size = 4095, int* rc = nullptr)
    {
        std::vector<char> buf(size + 1, '#');
        int r = link.ReceiveLine(buf.data(), size, '\n');
        if (rc)
            *rc = r;
        return buf.data();
    }

    std::unique_ptr<Pty> pty = std::make_unique<Pty>();
    PortMapping mapping{kPort};
    OSerial_RS232 link{500};
};

}  // namespace

TEST_F(DirectLink, DefaultsAndInit)
{
    OSerial_RS232 fresh;
    EXPECT_EQ(fresh.Port(), 1);
    EXPECT_EQ(fresh.GetBaudRate(), 9600);
    EXPECT_EQ(fresh.GetParity(), 'n');
    EXPECT_EQ(fresh.GetReadTimeout(), 200);
    EXPECT_EQ(fresh.GetStringTimeout(), 1000);
    EXPECT_FALSE(fresh.IsOpen());

    struct Case {
        const char* text;
        int port;
    };
    const Case cases[] = {{"COM3", 3}, {"COM140", 140}, {"COM", -1}, {"com3", -1},
                          {"XCOM3", -1}, {"COMx", -1}, {"", -1}, {nullptr, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        OSerial_RS232 l;
        EXPECT_EQ(l.Init(c.text, 19200, 'e', 7, 0, 100, 300, nullptr), 0);
        EXPECT_EQ(l.Port(), c.port);
        EXPECT_EQ(l.GetBaudRate(), 19200);
        EXPECT_EQ(l.GetParity(), 'e');
        EXPECT_EQ(l.GetReadTimeout(), 100);
        EXPECT_EQ(l.GetStringTimeout(), 300);
        if (c.port < 0) {
            EXPECT_EQ(l.Open(), -1);
        }
    }
    // Init with the pty's number opens it, in 8N1 whatever the stored fields say.
    OSerial_RS232 l;
    l.Init("COM140", 9600, 'e', 7, 2, 100, 300, nullptr);
    ASSERT_EQ(l.Open(), 0);
    EXPECT_TRUE(l.IsOpen());
}

TEST_F(DirectLink, OpenAndClose)
{
    EXPECT_EQ(link.Close(true), -1);  // not open
    ASSERT_EQ(link.Open(), 0);
    EXPECT_TRUE(link.IsOpen());

    // Opening an open link changes nothing, not even the received bytes.
    pty->Write("kept\n");
    ASSERT_TRUE(pty->WaitReceivable(5, 2000));
    EXPECT_EQ(link.Open(), 0);
    EXPECT_EQ(Receive(), "kept\n");

    EXPECT_EQ(link.Close(false), -1);
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.Close(true), 0);
    EXPECT_FALSE(link.IsOpen());

    // A port that cannot be opened.
    link.SetPort(141);
    EXPECT_EQ(link.Open(), -1);
    EXPECT_FALSE(link.IsOpen());
}

TEST_F(DirectLink, NotOpenAndBadSizes)
{
    EXPECT_EQ(link.Send("!M\r\n"), -1);
    int rc = 0;
    Receive(16, &rc);
    EXPECT_EQ(rc, -1);
    ASSERT_EQ(link.Open(), 0);
    std::vector<char> buf(70000);
    EXPECT_EQ(link.ReceiveLine(buf.data(), 65537, '\n'), -1);
    EXPECT_EQ(link.ReceiveLine(buf.data(), 0, '\n'), -1);
    EXPECT_EQ(link.ReceiveLine(nullptr, 16, '\n'), -1);
    EXPECT_EQ(link.Send(nullptr), -1);
}

TEST_F(DirectLink, SendDropsEarlierInputAndSendsTheText)
{
    ASSERT_EQ(link.Open(), 0);
    pty->Write("stale answer\r\n");
    ASSERT_TRUE(pty->WaitReceivable(14, 2000));
    ASSERT_EQ(link.Send("!M\r\n"), 0);
    EXPECT_EQ(pty->ReadUntil('\n', 2000), "!M\r\n");
    pty->Write("!C answer\r\n");
    EXPECT_EQ(Receive(), "!C answer\r\n");

    // An explicit length sends only that part.
    ASSERT_EQ(link.Send("!Nrest", 2), 0);
    EXPECT_EQ(pty->Read(10, 200), "!N");
}

TEST_F(DirectLink, SendWithDelayGoesOutOneCharacterAtATime)
{
    ASSERT_EQ(link.Open(), 0);
    auto start = Clock::now();
    ASSERT_EQ(link.Send("!Ssecret\r\n", 0, 25), 0);
    EXPECT_GE(MsSince(start), 250.0);
    EXPECT_EQ(pty->ReadUntil('\n', 2000), "!Ssecret\r\n");
}

TEST_F(DirectLink, ReceiveLineEnds)
{
    ASSERT_EQ(link.Open(), 0);
    int rc = 0;

    // Line ends are kept as received; only the terminator ends a line.
    pty->Write("!O\r\n\n%INFO x\r\n");
    EXPECT_EQ(Receive(4095, &rc), "!O\r\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Receive(4095, &rc), "\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Receive(4095, &rc), "%INFO x\r\n");
    EXPECT_EQ(rc, 0);

    // A pause longer than the character time-out inside a line does not end it.
    link.SetStringTimeout(3000);
    std::thread slow([&] {
        pty->Write("ab");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pty->Write("c\n");
    });
    EXPECT_EQ(Receive(4095, &rc), "abc\n");
    EXPECT_EQ(rc, 0);
    slow.join();

    // Exactly `size` characters with the terminator last is a complete line.
    pty->Write("abc\n");
    EXPECT_EQ(Receive(4, &rc), "abc\n");
    EXPECT_EQ(rc, 0);
}

TEST_F(DirectLink, OverLongLineComesInPieces)
{
    ASSERT_EQ(link.Open(), 0);
    std::string line(4999, 'x');
    line += '\n';
    pty->Write(line);
    std::vector<char> buf(4096, '#');
    ASSERT_EQ(link.ReceiveLine(buf.data(), 4095, '\n'), -2);
    EXPECT_EQ(std::string(buf.data()), std::string(4095, 'x'));
    EXPECT_EQ(buf[4095], 0);
    ASSERT_EQ(link.ReceiveLine(buf.data(), 4095, '\n'), 0);
    EXPECT_EQ(std::string(buf.data()), std::string(904, 'x') + "\n");
}

TEST_F(DirectLink, SilentLineTimesOutAfterTheLineTimeOut)
{
    ASSERT_EQ(link.Open(), 0);
    link.SetReadTimeout(200);
    link.SetStringTimeout(300);  // not a multiple of the character time-out
    int rc = 0;
    auto start = Clock::now();
    EXPECT_EQ(Receive(4095, &rc), "");
    double ms = MsSince(start);
    EXPECT_EQ(rc, -1);
    EXPECT_GE(ms, 300.0);
    EXPECT_LT(ms, 3000.0);

    // Part of a line and then silence: -1, the part is in the buffer.
    pty->Write("!C 02");
    EXPECT_EQ(Receive(4095, &rc), "!C 02");
    EXPECT_EQ(rc, -1);
}

TEST_F(DirectLink, IoErrorReopensAndRetriesOnce)
{
    ASSERT_EQ(link.Open(), 0);
    // The device goes away; the same COM number now leads to another one.
    pty->CloseMaster();
    auto second = std::make_unique<Pty>();
    ASSERT_TRUE(second->Ok());
    second->MapToPort(kPort);

    ASSERT_EQ(link.Send("!M\r\n"), 0);
    EXPECT_EQ(second->ReadUntil('\n', 2000), "!M\r\n");

    // Reading: the old device fails, the reopened one answers.
    second->CloseMaster();
    auto third = std::make_unique<Pty>();
    third->MapToPort(kPort);
    std::atomic<bool> stop{false};
    std::thread talker([&] {
        while (!stop) {  // the reopen drops what came before it, so say it until heard
            third->Write("hi\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    link.SetStringTimeout(3000);
    int rc = 0;
    EXPECT_EQ(Receive(4095, &rc), "hi\n");
    EXPECT_EQ(rc, 0);
    stop = true;
    talker.join();

    // Both the first and the retried write fail: -1.
    third->CloseMaster();
    setenv("VISTEL_COM140", "/nonexistent/tty", 1);
    EXPECT_EQ(link.Send("!M\r\n"), -1);
    EXPECT_FALSE(link.IsOpen());
}

TEST_F(DirectLink, TraceNeverShowsSecrets)
{
    std::vector<std::string> trace;
    link.Init("COM140", 9600, 'n', 8, 1, 50, 500, [&](const std::string& t) { trace.push_back(t); });
    ASSERT_EQ(link.Open(), 0);
    ASSERT_EQ(link.Send("!M\r\n"), 0);
    ASSERT_EQ(link.Send("!Wgeheim\r\n"), 0);
    ASSERT_EQ(link.Send("!O\r\n!Vname;geheim;2026-12-31\r\n"), 0);
    ASSERT_EQ(link.Send("!Pold;new;new\r\n", 15), 0);  // explicit length: no trace
    pty->Write("!O\r\n");
    Receive();
    std::vector<std::string> expected = {">!M\r\n", ">!W***\r\n", ">!O\r\n!V***\r\n", "!O\r\n"};
    EXPECT_EQ(trace, expected);

    EXPECT_EQ(MaskedForTrace("!Tpw\r\n"), "!T***\r\n");
    EXPECT_EQ(MaskedForTrace("!Spw"), "!S***");
    EXPECT_EQ(MaskedForTrace("!S\r\n"), "!S\r\n");
    EXPECT_EQ(MaskedForTrace(":10000000AA\r\n"), ":10000000AA\r\n");
}
