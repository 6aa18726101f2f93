#include "ComPort.h"
#include "PtyPeer.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace asi;
using testpty::MsSince;
using testpty::PortMapping;
using testpty::Pty;
using Clock = std::chrono::steady_clock;

namespace {

// Closes a slot at the end of a test, whatever the assertions did.
struct SlotGuard {
    int slot = -1;
    ~SlotGuard()
    {
        if (slot >= 0)
            ComPortClose(slot);
    }
};

// A pty mapped to COM `port` for the duration of a test.
struct MappedPty {
    explicit MappedPty(int port) : mapping(port) { pty.MapToPort(port); }
    Pty pty;
    PortMapping mapping;
};

}  // namespace

TEST(ComPortOpen, EleventhSimultaneousOpenFindsNoFreeSlot)
{
    std::vector<std::unique_ptr<MappedPty>> ptys;
    std::vector<SlotGuard> slots(kComPortSlots);
    for (int i = 0; i < kComPortSlots; ++i) {
        ptys.push_back(std::make_unique<MappedPty>(101 + i));
        ASSERT_TRUE(ptys.back()->pty.Ok());
        ASSERT_EQ(ComPortOpen(&slots[i].slot, 101 + i, 9600, "8N1", 4096), ComOk);
        EXPECT_EQ(slots[i].slot, i);
    }
    MappedPty eleventh(111);
    int slot = 5;
    EXPECT_EQ(ComPortOpen(&slot, 111, 9600, "8N1", 4096), ComNoFreeSlot);
    EXPECT_EQ(slot, -1);

    // A freed slot is taken again by the next open.
    ASSERT_EQ(ComPortClose(slots[3].slot), ComOk);
    slots[3].slot = -1;
    SlotGuard again;
    EXPECT_EQ(ComPortOpen(&again.slot, 111, 9600, "8N1", 4096), ComOk);
    EXPECT_EQ(again.slot, 3);
}

TEST(ComPortOpen, ModeTexts)
{
    struct Case {
        const char* mode;
        int status;
        tcflag_t size;
        tcflag_t parity;  // PARENB, PARODD, CMSPAR bits expected
        bool twoStopBits;
    };
    const Case cases[] = {
        {"8N1", ComOk, CS8, 0, false},
        {"8n1", ComOk, CS8, 0, false},
        {"7E2", ComOk, CS7, PARENB, true},
        {"7e1", ComOk, CS7, PARENB, false},
        {"5O1", ComOk, CS5, PARENB | PARODD, false},
        {"6M2", ComOk, CS6, PARENB | PARODD | CMSPAR, true},
        {"9N1", ComBadMode, 0, 0, false},
        {"3N1", ComBadMode, 0, 0, false},
        {"8S1", ComBadMode, 0, 0, false},
        {"8N3", ComBadMode, 0, 0, false},
        {"8N0", ComBadMode, 0, 0, false},
        {"8N", ComBadMode, 0, 0, false},
        {"8N11", ComBadMode, 0, 0, false},
        {"", ComBadMode, 0, 0, false},
        {"4N1", ComSetupFailed, 0, 0, false},  // valid text, but no 4-bit characters here
    };
    MappedPty port(120);
    ASSERT_TRUE(port.pty.Ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SlotGuard g;
        ASSERT_EQ(ComPortOpen(&g.slot, 120, 9600, c.mode, 4096), c.status);
        if (c.status != ComOk) {
            EXPECT_EQ(g.slot, -1);
            continue;
        }
        termios t{};
        ASSERT_EQ(tcgetattr(ComPortHandle(g.slot), &t), 0);
        // A pty always reports 8 bits without parity, so only those cases show them.
        if (c.size == CS8) {
            EXPECT_EQ(t.c_cflag & CSIZE, c.size);
            EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
        }
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    }
    EXPECT_EQ(ComPortOpen(nullptr, 120, 9600, nullptr, 4096), ComBadMode);
}

TEST(ComPortOpen, RefusalsBeforeAndAtTheDevice)
{
    // Port number 1000 and queue size 0 are refused before any device is looked at:
    // the mapped path does not even exist.
    PortMapping m1000(1000), m7(7);
    setenv("VISTEL_COM1000", "/nonexistent/tty", 1);
    setenv("VISTEL_COM7", "/nonexistent/tty", 1);
    int slot = 0;
    EXPECT_EQ(ComPortOpen(&slot, 1000, 9600, "8N1", 4096), ComSetupFailed);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(ComPortOpen(&slot, 7, 9600, "8N1", 0), ComSetupFailed);
    EXPECT_EQ(ComPortOpen(&slot, 7, 9600, "8N1", 4096), ComOpenFailed);
    EXPECT_EQ(ComPortOpen(&slot, -1, 9600, "8N1", 4096), ComOpenFailed);
    EXPECT_EQ(slot, -1);

    // A device that is not a terminal opens but cannot be set up; its slot is free again.
    setenv("VISTEL_COM7", "/dev/null", 1);
    EXPECT_EQ(ComPortOpen(&slot, 7, 9600, "8N1", 4096), ComSetupFailed);
    EXPECT_EQ(ComPortHandle(0), -1);

    // Unsupported baud rate.
    MappedPty port(121);
    EXPECT_EQ(ComPortOpen(&slot, 121, 12345, "8N1", 4096), ComSetupFailed);

    // Failed opens give their slots back: more failures than there are slots leave every
    // slot free for the next open.
    for (int i = 0; i <= kComPortSlots; ++i) {
        setenv("VISTEL_COM7", "/nonexistent/tty", 1);
        EXPECT_EQ(ComPortOpen(&slot, 7, 9600, "8N1", 4096), ComOpenFailed) << i;
        setenv("VISTEL_COM7", "/dev/null", 1);
        EXPECT_EQ(ComPortOpen(&slot, 7, 9600, "8N1", 4096), ComSetupFailed) << i;
        EXPECT_EQ(ComPortOpen(&slot, 121, 9600, "8X1", 4096), ComBadMode) << i;
    }

    // The port is not shared: a second open of the same device fails.
    SlotGuard first;
    ASSERT_EQ(ComPortOpen(&first.slot, 121, 9600, "8N1", 4096), ComOk);
    EXPECT_EQ(first.slot, 0);
    EXPECT_EQ(ComPortOpen(&slot, 121, 9600, "8N1", 4096), ComOpenFailed);
}

TEST(ComPortSlots, BadSlotsAndSelectors)
{
    std::uint8_t b[4] = {};
    int got = 7;
    for (int slot : {-1, 0, 9, 10}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(ComPortClose(slot), ComBadSlot);
        EXPECT_EQ(ComPortWrite(slot, b, 1), ComBadSlot);
        EXPECT_EQ(ComPortRead(slot, b, 1, &got, 10), ComBadSlot);
        EXPECT_EQ(got, 0);
        EXPECT_EQ(ComPortWaitWrite(slot, 10), ComBadSlot);
        EXPECT_EQ(ComPortPurge(slot, 0), ComBadSlot);
        EXPECT_EQ(ComPortHandle(slot), -1);
    }
    MappedPty port(122);
    SlotGuard g;
    ASSERT_EQ(ComPortOpen(&g.slot, 122, 9600, "8N1", 4096), ComOk);
    EXPECT_EQ(ComPortPurge(g.slot, 2), ComBadPurge);
    EXPECT_EQ(ComPortPurge(g.slot, -1), ComBadPurge);
    EXPECT_EQ(ComPortPurge(g.slot, 0), ComOk);
    EXPECT_EQ(ComPortPurge(g.slot, 1), ComOk);
    EXPECT_EQ(ComPortWaitWrite(g.slot, 10), ComOk);  // nothing pending
    EXPECT_GE(ComPortHandle(g.slot), 0);
}

TEST(ComPortRead, TimeOutsWithNothingAndWithPartOfTheBytes)
{
    MappedPty port(123);
    SlotGuard g;
    ASSERT_EQ(ComPortOpen(&g.slot, 123, 9600, "8N1", 4096), ComOk);

    std::uint8_t buf[8] = {};
    int got = -1;
    auto start = Clock::now();
    EXPECT_EQ(ComPortRead(g.slot, buf, 1, &got, 200), ComTimeout);
    double ms = MsSince(start);
    EXPECT_EQ(got, 0);
    EXPECT_GE(ms, 200.0);
    EXPECT_LT(ms, 2000.0);  // a little more than the time-out, not a multiple of it

    port.pty.Write("abc");
    start = Clock::now();
    EXPECT_EQ(ComPortRead(g.slot, buf, 5, &got, 200), ComTimeout);
    ms = MsSince(start);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "abc");
    EXPECT_GE(ms, 200.0);
    EXPECT_LT(ms, 2000.0);
}

TEST(ComPortRead, BytesArrivingInPiecesAndBlocks)
{
    MappedPty port(124);
    SlotGuard g;
    ASSERT_EQ(ComPortOpen(&g.slot, 124, 9600, "8N1", 4096), ComOk);

    // The time-out counts from the last byte, so a slow but steady sender is not cut off.
    std::thread sender([&] {
        for (char c : std::string("12345")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            port.pty.Write(std::string(1, c));
        }
    });
    std::uint8_t buf[8] = {};
    int got = 0;
    EXPECT_EQ(ComPortRead(g.slot, buf, 5, &got, 2000), ComOk);
    sender.join();
    EXPECT_EQ(got, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "12345");

    port.pty.Write("X");
    EXPECT_EQ(ComPortReadByte(g.slot, buf, 1000), ComOk);
    EXPECT_EQ(buf[0], 'X');

    // Block read: the first byte with the first time-out, the rest with the second.
    port.pty.Write("AB");
    EXPECT_EQ(ComPortReadBlock(g.slot, buf, 4, &got, 1000, 100), ComTimeout);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(ComPortReadBlock(g.slot, buf, 4, &got, 100, 1000), ComTimeout);
    EXPECT_EQ(got, 0);
    port.pty.Write("WXYZ");
    EXPECT_EQ(ComPortReadBlock(g.slot, buf, 4, &got, 1000, 1000), ComOk);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "WXYZ");
}

TEST(ComPortPurge, DropsReceivedAndPendingBytes)
{
    MappedPty port(125);
    SlotGuard g;
    ASSERT_EQ(ComPortOpen(&g.slot, 125, 9600, "8N1", 4096), ComOk);
    port.pty.Write("stale");
    ASSERT_TRUE(port.pty.WaitReceivable(5, 2000));
    ASSERT_EQ(ComPortPurge(g.slot, 1), ComOk);
    std::uint8_t buf[8];
    int got = -1;
    EXPECT_EQ(ComPortRead(g.slot, buf, 1, &got, 100), ComTimeout);
    EXPECT_EQ(got, 0);

    // Selector 0 drops what is still waiting to be sent.
    std::vector<std::uint8_t> big(1 << 20, 'x');
    ASSERT_EQ(ComPortWrite(g.slot, big.data(), static_cast<int>(big.size())), ComOk);
    ASSERT_EQ(ComPortPurge(g.slot, 0), ComOk);
    EXPECT_EQ(ComPortWaitWrite(g.slot, 10), ComOk);
    port.pty.Read(big.size(), 100);  // what the device had taken already
    const std::uint8_t hello[] = {'h', 'i'};
    EXPECT_EQ(ComPortWrite(g.slot, hello, 2), ComOk);
    EXPECT_EQ(port.pty.Read(2, 1000), "hi");
}

TEST(ComPortWrite, SecondWriteWaitsForAPendingOne)
{
    MappedPty port(126);
    SlotGuard g;
    ASSERT_EQ(ComPortOpen(&g.slot, 126, 9600, "8N1", 4096), ComOk);

    // Far more than the pty takes at once: the rest stays pending.
    std::vector<std::uint8_t> big(1 << 20);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i % 251);
    ASSERT_EQ(ComPortWrite(g.slot, big.data(), static_cast<int>(big.size())), ComOk);

    // Nobody reads: the second write gives up after about a second.
    const std::uint8_t tail[] = {'E', 'N', 'D'};
    auto start = Clock::now();
    EXPECT_EQ(ComPortWrite(g.slot, tail, 3), ComIoError);
    double ms = MsSince(start);
    EXPECT_GE(ms, 1000.0);
    EXPECT_LT(ms, 5000.0);
    EXPECT_EQ(ComPortWaitWrite(g.slot, 100), ComTimeout);

    // Once the other end reads, the pending write completes and the next one follows it.
    std::string received;
    std::thread reader([&] { received = port.pty.Read(big.size() + 3, 2000); });
    EXPECT_EQ(ComPortWrite(g.slot, tail, 3), ComOk);
    EXPECT_EQ(ComPortWaitWrite(g.slot, 5000), ComOk);
    reader.join();
    ASSERT_EQ(received.size(), big.size() + 3);
    EXPECT_EQ(std::memcmp(received.data(), big.data(), big.size()), 0);
    EXPECT_EQ(received.substr(big.size()), "END");
}

TEST(ComPortRead, PendingWriteGoesOutWhileReading)
{
    MappedPty port(127);
    SlotGuard g;
    ASSERT_EQ(ComPortOpen(&g.slot, 127, 9600, "8N1", 4096), ComOk);
    std::vector<std::uint8_t> big(1 << 20, 'q');
    big.back() = '\n';
    ASSERT_EQ(ComPortWrite(g.slot, big.data(), static_cast<int>(big.size())), ComOk);
    // The peer answers only after it has the whole command.
    std::thread peer([&] {
        std::string got = port.pty.Read(big.size(), 2000);
        if (got.size() == big.size())
            port.pty.Write("ok");
    });
    std::uint8_t buf[2];
    int got = 0;
    EXPECT_EQ(ComPortRead(g.slot, buf, 2, &got, 3000), ComOk);
    peer.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "ok");
}

TEST(ComPortIo, ClosedOtherEndIsAnIoError)
{
    MappedPty port(128);
    SlotGuard g;
    ASSERT_EQ(ComPortOpen(&g.slot, 128, 9600, "8N1", 4096), ComOk);
    port.pty.CloseMaster();
    std::uint8_t buf[4] = {'a'};
    int got = 0;
    EXPECT_EQ(ComPortRead(g.slot, buf, 1, &got, 1000), ComIoError);
    EXPECT_EQ(ComPortWrite(g.slot, buf, 1), ComIoError);
    // The port stays open until closed.
    EXPECT_GE(ComPortHandle(g.slot), 0);
    EXPECT_EQ(ComPortClose(g.slot), ComOk);
    g.slot = -1;
}
