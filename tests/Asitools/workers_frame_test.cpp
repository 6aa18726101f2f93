// What every worker and short command does around its dialogue: opening and closing the
// link, the busy flag, the thread's priority, time-outs, lines sent in one transmission.
#include "Asitools.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

using namespace asi;
using testlink::ScriptedLink;
using testlink::ScriptedLinkLog;

namespace {

// Checks what surrounds a dialogue by running CASITools over a scripted link instead of the
// simulator. A test queues the answer lines, runs a command, and then reads the shared log for
// what was sent, how often the link was opened and closed, and which time-outs held at each
// sending. The link also notes thread, nice value and busy flag on every read, and can call back
// into the test at a chosen read. The tools own the link, so the fixture keeps a plain pointer to
// it, while the log lives on its own.
const std::string kRecord0 = ":10000000000102030405060708090A0B0C0D0E0F78\r\n";
// Length 0x10, address 0x0010, type 0, then the data 0x10 to 0x1F. The bytes before the checksum
// add up to 0x198; the final 0x68 brings the low byte to zero.
const std::string kRecord16 = ":10001000101112131415161718191A1B1C1D1E1F68\r\n";
const std::string kEndRecord = ":00000001FF\r\n";

// Notes, on every read, on which thread it runs, at what nice value and whether the busy
// flag is up.
class ObservedLink : public ScriptedLink {
public:
    ObservedLink(std::shared_ptr<ScriptedLinkLog> log, const CASITools* tools) : ScriptedLink(std::move(log)), tools_(tools) {}
    // Runs on whichever thread reads, which for a worker is not the test's thread. The notes and
    // the callback come before the line is taken, so a callback on the third read acts before the
    // third answer is delivered.
    int ReceiveLine(char* buffer, int size, char terminator) override
    {
        errno = 0;
        // On Linux the nice value belongs to the thread, so the thread id is passed instead of the
        // process id.
        nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        thread = std::this_thread::get_id();
        // Once false it stays false, so a single read with the flag down is enough to fail the
        // check.
        busyWhileRunning = busyWhileRunning && tools_->WorkerBusy();
        if (onReceive)
            onReceive();
        return ScriptedLink::ReceiveLine(buffer, size, terminator);
    }
    std::atomic<int> nice{0};
    // Not atomic: read it after the worker has been joined.
    std::thread::id thread;
    std::atomic<bool> busyWhileRunning{true};
    std::function<void()> onReceive;

private:
    const CASITools* tools_;
};

class WorkerFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto l = std::make_unique<ObservedLink>(log, &tools);
        // Taken before the move, as the unique pointer is empty afterwards.
        link = l.get();
        ASSERT_TRUE(tools.SetLink(std::move(l)));
    }
    // A start that was refused is returned as it is. Otherwise the join comes first, because done
    // and result are final once the worker has ended.
    int Finish(int started)
    {
        if (started != LinkOk)
            return started;
        tools.JoinWorker();
        EXPECT_EQ(status.done, 1);
        return status.result;
    }
    std::shared_ptr<ScriptedLinkLog> log = std::make_shared<ScriptedLinkLog>();
    // Must stand before the tools, which hold a reference to it. Members are destroyed in reverse
    // order, so the tools can end their worker while the status still exists.
    MonitorStatus status;
    CASITools tools{status};
    ObservedLink* link = nullptr;
};

TEST_F(WorkerFrame, WorkerRunsOnItsOwnThreadBelowTheCaller)
{
    errno = 0;
    int callerNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    // The three answers belong to "!N", the read command and the ACK for the record.
    link->Line("!N\r\n").Line(kRecord0).Line("!X\r\n");
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkOk);
    EXPECT_NE(link->thread, std::this_thread::get_id());
    // Raising one's own nice value is always allowed, unless it is at the bottom already.
    if (callerNice < 19) {
        EXPECT_GT(link->nice, callerNice);
    }
    EXPECT_TRUE(link->busyWhileRunning);
    EXPECT_FALSE(tools.WorkerBusy());
    EXPECT_EQ(log->opens, 1);
    EXPECT_EQ(log->closesFalse, 1);  // the port stays open for the next command
    EXPECT_EQ(log->closesTrue, 0);
}

TEST_F(WorkerFrame, LinkThatDoesNotOpen)
{
    link->FailOpen(true);
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkNotOpen);
    // Getting LinkNotOpen again, and not the LinkProtocolError of a busy tool, shows that the
    // failed start before it gave the busy flag back.
    EXPECT_EQ(Finish(tools.StartWrite(kRecord0, "0000")), LinkNotOpen);
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkNotOpen);
    EXPECT_EQ(Finish(tools.StartStop("0000")), LinkNotOpen);
    EXPECT_EQ(Finish(tools.StartTeach("0000")), LinkNotOpen);
    EXPECT_EQ(tools.StartMonitor(), LinkNotOpen);
    EXPECT_EQ(tools.ChangePassword("0000", "1111"), LinkNotOpen);
    std::string answer;
    EXPECT_EQ(tools.Validate("N", "0000", "20261231", &answer, false), LinkNotOpen);
    std::uint8_t slaves[32] = {};
    EXPECT_EQ(tools.ReadDetectedSlaves(slaves), LinkNotOpen);
    EXPECT_TRUE(log->sent.empty());
    EXPECT_FALSE(tools.WorkerBusy());
}

TEST_F(WorkerFrame, WithoutALink)
{
    ASSERT_TRUE(tools.SetLink(nullptr));
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkNotOpen);
    EXPECT_EQ(tools.StartMonitor(), LinkNotOpen);
}

TEST_F(WorkerFrame, AbortAfterTheDialogueFailedIsStillAnAbort)
{
    // The line fails, and while it fails the user cancels.
    link->Line("!N\r\n").Line(kRecord0);
    int reads = 0;
    link->onReceive = [&] {
        // The queue holds two lines, so the third read is the one that fails, and the abort is set
        // just before it does.
        if (++reads == 3)
            status.abort = 1;
    };
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkAborted);
}

TEST_F(WorkerFrame, AbortSendsNothingMore)
{
    // Answers to "!N", the password line and two records. The abort comes with the third read, the
    // answer to the first record, so the last ACK stays unused.
    link->Line("!N\r\n").Line("!O\r\n").Line("\x06\r\n").Line("\x06\r\n");
    int reads = 0;
    link->onReceive = [&] {
        if (++reads == 3)
            status.abort = 1;
    };
    std::string records = kRecord0 + kRecord16 + kRecord0;
    EXPECT_EQ(Finish(tools.StartWrite(records, "0000")), LinkAborted);
    ASSERT_EQ(log->sent.size(), 3u);  // "!N", "!W", the first record; neither the rest nor "!O"
    EXPECT_EQ(log->sent[2], kRecord0);
}

TEST_F(WorkerFrame, TeachAndSlavesWaitLongerAndGiveTheTimeOutsBack)
{
    // Two different values, so that a restore which mixed up the two time-outs would show.
    link->SetReadTimeout(150);
    link->SetStringTimeout(250);
    link->Line("!N\r\n").Line(kRecord0).Line("!X\r\n");
    tools.SetTeachTimeout(60000);
    EXPECT_EQ(Finish(tools.StartTeach("0000")), LinkOk);
    ASSERT_EQ(log->sent.size(), 3u);
    EXPECT_EQ(log->sent[1], "!T0000\r\n");
    EXPECT_EQ(log->timeoutsAtSend[1], std::make_pair(60000, 60000));
    // Already restored when the first record is acknowledged: the long wait covers the answer to
    // the command, not the records after it.
    EXPECT_EQ(log->timeoutsAtSend[2], std::make_pair(150, 250));

    log->sent.clear();
    log->timeoutsAtSend.clear();
    link->Line("!N\r\n").Line(kRecord0).Line(kRecord16).Line(kEndRecord).Line("!X\r\n");
    std::uint8_t slaves[32] = {};
    EXPECT_EQ(tools.ReadDetectedSlaves(slaves), LinkOk);
    // "!N", "!Q" and three ACKs, for two data records and the end record.
    ASSERT_EQ(log->sent.size(), 5u);
    EXPECT_EQ(log->sent[1], "!Q\r\n");
    EXPECT_EQ(log->timeoutsAtSend[1], std::make_pair(10000, 10000));
    EXPECT_EQ(log->timeoutsAtSend[2], std::make_pair(150, 250));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(slaves[i], i);
}

TEST_F(WorkerFrame, DetectedSlavesOutsideTheTargetAreAFailure)
{
    // Its address is 0x30, or 48, beyond the 32-byte target, and its checksum is correct, so the
    // address alone is at fault.
    const std::string beyond = ":10003000000102030405060708090A0B0C0D0E0F48\r\n";
    link->Line("!N\r\n").Line(kRecord0).Line(beyond).Line(kEndRecord).Line("!X\r\n");
    std::uint8_t slaves[32];
    std::fill(std::begin(slaves), std::end(slaves), 0xEE);
    EXPECT_EQ(tools.ReadDetectedSlaves(slaves), LinkProtocolError);
    // The first record was good and held 1 at this place, yet the target is unchanged: nothing is
    // copied unless the whole answer fits.
    EXPECT_EQ(slaves[1], 0xEE);
    EXPECT_EQ(link->Unread(), 0u);  // the dialogue was still brought to its end
}

TEST_F(WorkerFrame, ReleaseSendsBothLinesInOneTransmission)
{
    link->Line("VALIDATED: N 20261231\r\n");
    std::string answer;
    EXPECT_EQ(tools.Validate("N", "0000", "20261231", &answer, false), LinkOk);
    ASSERT_EQ(log->sent.size(), 1u);
    // One transmission holds both lines, so there is no wait for an answer between them.
    EXPECT_EQ(log->sent[0], "!O\r\n!VN;0000;20261231\r\n");

    link->Line("!O\r\n");
    EXPECT_EQ(tools.Validate("N", "0000", "20261231", &answer, true), LinkOk);
    ASSERT_EQ(log->sent.size(), 2u);
    EXPECT_EQ(log->sent[1], "!VN;0000;20261231\r\n");
    EXPECT_EQ(answer, "!O\r\n");
}

TEST_F(WorkerFrame, PasswordLinesAreNotKeptAsTheLastReply)
{
    link->Line("!O\r\n");
    EXPECT_EQ(tools.ChangePassword("0000", "9876"), LinkOk);
    EXPECT_EQ(log->sent.at(0), "!P0000;9876;9876\r\n");
    // What is kept is the monitor's answer, not the line with the passwords.
    EXPECT_EQ(tools.LastReply(), "!O\r\n");
}

TEST_F(WorkerFrame, ShortCommandsLeaveTheResultFieldAlone)
{
    // A value no command sets by itself, so the reset to 0 is visible. The outcome is in the
    // return value.
    status.result = 42;
    link->Line("!O\r\n");
    EXPECT_EQ(tools.StartMonitor(), LinkOk);
    EXPECT_EQ(status.result, 0);  // reset, but not set
    EXPECT_EQ(log->sent.at(0), "!G\r\n");
    EXPECT_EQ(log->closesFalse, 1);
}

TEST_F(WorkerFrame, StartAnswerTooLongForTheBuffer)
{
    // Piece queues the text without a line end, so the line does not finish within the buffer.
    link->Piece(std::string(4095, 'X'));
    EXPECT_EQ(tools.StartMonitor(), LinkLineTooLong);
}

TEST_F(WorkerFrame, ListingLineTooLongForTheBuffer)
{
    link->Line("\x02\r\n").Piece(std::string(4095, 'X'));
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkLineTooLong);
}

TEST_F(WorkerFrame, RecordTextWithoutLineEndAtTheEnd)
{
    // A last line without LF is no record; the write ends with the commit.
    link->Line("!N\r\n").Line("!O\r\n").Line("\x06\r\n").Line("!X\r\n");
    EXPECT_EQ(Finish(tools.StartWrite(kRecord0 + ":0000", "0000")), LinkOk);
    // "!N", the password line, one record and the commit; the unfinished ":0000" was not sent.
    ASSERT_EQ(log->sent.size(), 4u);
    EXPECT_EQ(log->sent[3], "!O\r\n");
}

TEST_F(WorkerFrame, DestructionJoinsTheWorker)
{
    auto destroyedLog = std::make_shared<ScriptedLinkLog>();
    MonitorStatus own;
    {
        CASITools local(own);
        auto l = std::make_unique<ScriptedLink>(destroyedLog);
        // Keeps the test short, as the destructor has to wait for a worker that is waiting for an
        // answer.
        l->SetStringTimeout(50);
        ASSERT_TRUE(local.SetLink(std::move(l)));
        ASSERT_EQ(local.StartStop("0000"), LinkOk);  // nothing ever answers
    }
    // The log is shared, so it can still be read after the link has gone.
    EXPECT_TRUE(destroyedLog->destroyed);
    EXPECT_EQ(own.done, 1);
}

}  // namespace
