#include "Asitools.h"
#include "CProxy_rs232.h"
#include "OSerial_RS232.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace asi;
using testlink::RecordingHost;
using testlink::ScriptedLink;
using testlink::ScriptedLinkLog;

namespace {

class StatusQuery : public ::testing::Test {
protected:
    StatusQuery() { Relink(); }
    ScriptedLink& Relink()
    {
        log = std::make_shared<ScriptedLinkLog>();
        auto l = std::make_unique<ScriptedLink>(log);
        link = l.get();
        tools.SetLink(std::move(l));
        return *link;
    }
    MonitorStatus status;
    RecordingHost host;
    CASITools tools{status, &host};
    ScriptedLink* link;
    std::shared_ptr<ScriptedLinkLog> log;
};

}  // namespace

TEST_F(StatusQuery, AnswerTable)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> replies;
        int result;
        int state;
        int validated;
        double firmware;
        char variant;
        int hardware, uart;
        std::string text1, text2;
        std::string panel1;
        std::size_t sends;
    };
    const Case cases[] = {
        {"released configuration", {{0, "!CV 02x03S 1 0 READY OK\r\n"}}, LinkOk, StateConfiguration, 1, 2.03, 'S',
         1, 0, "READY", "OK", "CV 02.03S 1 0 READY OK", 1},
        {"not released, variant E", {{0, "!C- 01x50E 0 2 a b\r\n"}}, LinkOk, StateConfiguration, 0, 1.5, 'E', 0, 2,
         "a", "b", "C- 01.50E 0 2 a b", 1},
        {"unknown variant", {{0, "!C- 02x10? 1 1 x y\r\n"}}, LinkUnknownVariant, StateConfiguration, 0, 2.1, '?', 1,
         1, "x", "y", "C- 02.10? 1 1 x y", 1},
        {"no variant letter, short answer", {{0, "!C- 02x03 7\r\n"}}, LinkOk, StateConfiguration, 0, 2.03, '-', 7,
         -1, "-", "-", "C- 02.03 7", 1},
        {"no CR", {{0, "!CV 03x00S 1 0 t1 t2\n"}}, LinkOk, StateConfiguration, 1, 3.0, 'S', 1, 0, "t1", "t2",
         "CV 03.00S 1 0 t1 t2", 1},
        {"numbers that are none", {{0, "!C- xx.yyS h u t1 t2\r\n"}}, LinkOk, StateConfiguration, 0, 0, 'S', -1, -1,
         "t1", "t2", "C- xx.yyS h u t1 t2", 1},
        {"!C alone", {{0, "!C\r\n"}}, LinkOk, StateConfiguration, 0, 0, 'S', -1, -1, "-", "-", "<none>", 1},
        {"!C of exactly 9 characters", {{0, "!C- 02x\r\n"}}, LinkOk, StateConfiguration, 0, 0, 'S', -1, -1, "-", "-",
         "<none>", 1},
        {"information first", {{0, "%INFO hello\r\n"}, {0, "!CV 02x03S 1 0 a b\r\n"}}, LinkOk, StateConfiguration, 1,
         2.03, 'S', 1, 0, "a", "b", "CV 02.03S 1 0 a b", 1},
        {"protective operation", {{0, "!U\r\n"}}, LinkProtocolError, StateProtective, 0, 0, 'S', -1, -1, "-", "-",
         "<none>", 1},
        {"neither mode, probe answers", {{0, "!N\r\n"}, {0, "!N\r\n"}}, LinkOk, StateConfiguration, 0, 0, 'S', -1,
         -1, "-", "-", "", 2},
        {"neither mode, probe fails", {{0, "!N\r\n"}, {0, "?\r\n"}, {0, "!U\r\n"}}, LinkProtocolError,
         StateProtective, 0, 0, 'S', -1, -1, "-", "-", "", 2},
        {"silence", {}, LinkNoReply, StateUnknown, 0, 0, 'S', -1, -1, "-", "-", "", 1},
        {"error line", {{0, "%Error 3, 1, 1\r\n"}}, LinkMonitorError, StateUnknown, 0, 0, 'S', -1, -1, "-", "-", "",
         1},
        {"diagnosis records", {{0, ":00000001FF\r\n"}}, LinkProtocolError, StateProtective, 0, 0, 'S', -1, -1, "-",
         "-", "", 1},
        {"bad diagnosis record", {{0, ":0000000100\r\n"}}, LinkProtocolError, StateProtective, 0, 0, 'S', -1, -1,
         "-", "-", "", 1},
        {"unexpected !O", {{0, "!O\r\n"}}, LinkProtocolError, StateUnknown, 0, 0, 'S', -1, -1, "-", "-", "", 1},
        {"unexpected ACK", {{0, "\x06\r\n"}}, LinkProtocolError, StateUnknown, 0, 0, 'S', -1, -1, "-", "-", "", 1},
        {"unexpected !X", {{0, "!X\r\n"}}, LinkProtocolError, StateUnknown, 0, 0, 'S', -1, -1, "-", "-", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Relink();
        for (const auto& [rc, text] : c.replies)
            link->Result(rc, text);
        host.texts.clear();
        status.firmware = 0;  // kept from the case before otherwise
        EXPECT_EQ(tools.QueryStatus(0), c.result);
        EXPECT_EQ(status.result, c.result);
        EXPECT_EQ(status.state, c.state);
        EXPECT_EQ(status.validated, c.validated);
        EXPECT_DOUBLE_EQ(status.firmware, c.firmware);
        EXPECT_EQ(status.variant, c.variant);
        EXPECT_EQ(status.hardwareKind, c.hardware);
        EXPECT_EQ(status.uart, c.uart);
        EXPECT_EQ(status.StatusText1(), c.text1);
        EXPECT_EQ(status.StatusText2(), c.text2);
        EXPECT_EQ(host.Panel(1), c.panel1);
        EXPECT_FALSE(tools.IsDownloadBlocked());
        ASSERT_EQ(log->sent.size(), c.sends);
        EXPECT_EQ(log->sent[0], "!M\r\n");
        if (c.sends == 2) {
            EXPECT_EQ(log->sent[1], "!N\r\n");
        }
        EXPECT_GE(log->closesFalse, 1);  // the port stays open after the query
        EXPECT_EQ(log->closesTrue, 0);
    }
}

TEST_F(StatusQuery, LinkThatCannotOpen)
{
    link->FailOpen(true);
    EXPECT_EQ(tools.QueryStatus(0), LinkNotOpen);
    EXPECT_TRUE(log->sent.empty());
    EXPECT_EQ(status.state, StateUnknown);
}

TEST_F(StatusQuery, TimeOutsAreSetForTheQueryAndRestored)
{
    link->SetReadTimeout(200);
    link->SetStringTimeout(1000);
    link->Line("!C\r\n");
    EXPECT_EQ(tools.QueryStatus(10000), LinkOk);
    ASSERT_EQ(log->timeoutsAtSend.size(), 1u);
    EXPECT_EQ(log->timeoutsAtSend[0], std::make_pair(10000, 10000));
    EXPECT_EQ(link->GetReadTimeout(), 200);
    EXPECT_EQ(link->GetStringTimeout(), 1000);

    link->Line("!C\r\n");
    EXPECT_EQ(tools.QueryStatus(0), LinkOk);
    EXPECT_EQ(log->timeoutsAtSend[1], std::make_pair(200, 1000));
}

TEST_F(StatusQuery, AdapterRetriesAndBlocksDownloads)
{
    tools.SetAdapter(true);
    // With a time-out given, up to four attempts while nothing comes back.
    link->Silence().Silence().Silence().Line("!CV 02x03S 1 0 a b\r\nBlocked\r\n");
    EXPECT_EQ(tools.QueryStatus(500), LinkOk);
    EXPECT_EQ(log->sent.size(), 4u);
    EXPECT_TRUE(tools.IsDownloadBlocked());
    EXPECT_EQ(status.StatusText2(), "b");

    Relink().Silence().Silence().Silence().Silence().Line("!C\r\n");
    EXPECT_EQ(tools.QueryStatus(500), LinkNoReply);
    EXPECT_EQ(log->sent.size(), 4u);
    EXPECT_FALSE(tools.IsDownloadBlocked());  // cleared by every query

    // Without a time-out a single attempt.
    Relink().Silence().Line("!C\r\n");
    EXPECT_EQ(tools.QueryStatus(0), LinkNoReply);
    EXPECT_EQ(log->sent.size(), 1u);

    // The direct link never blocks downloads.
    tools.SetAdapter(false);
    Relink().Line("!CV 02x03S 1 0 a b\r\nBlocked\r\n");
    EXPECT_EQ(tools.QueryStatus(500), LinkOk);
    EXPECT_FALSE(tools.IsDownloadBlocked());
}

TEST_F(StatusQuery, FirmwareSurvivesLaterResets)
{
    status.firmware = 9.0;
    tools.ResetStatus();  // the first reset of a run clears it
    EXPECT_DOUBLE_EQ(status.firmware, 0);
    link->Line("!CV 02x03S 1 0 a b\r\n");
    ASSERT_EQ(tools.QueryStatus(0), LinkOk);
    status.abort = 1;
    status.progress = 50;
    status.SetErrorText("old");
    tools.ResetStatus();
    EXPECT_DOUBLE_EQ(status.firmware, 2.03);
    EXPECT_EQ(status.abort, 0);
    EXPECT_EQ(status.progress, 0);
    EXPECT_EQ(status.ErrorText(), "");
    EXPECT_EQ(status.state, StateUnknown);
    EXPECT_EQ(status.validated, 0);
    EXPECT_EQ(status.variant, 'S');
    EXPECT_EQ(status.StatusText1(), "-");
}

TEST_F(StatusQuery, SnapshotAndQuiet)
{
    // Before any live query the snapshot flag queries live.
    link->Line("!CV 02x03S 4 5 a b\r\n");
    EXPECT_EQ(tools.QueryStatus(0, true), LinkOk);
    EXPECT_EQ(log->sent.size(), 1u);

    // Afterwards it answers from the last live query and sends nothing.
    status.state = StateUnknown;
    status.hardwareKind = -1;
    status.SetStatusTexts("x", "y");
    EXPECT_EQ(tools.QueryStatus(0, true), LinkOk);
    EXPECT_EQ(log->sent.size(), 1u);
    EXPECT_EQ(status.state, StateConfiguration);
    EXPECT_EQ(status.hardwareKind, 4);
    EXPECT_EQ(status.StatusText1(), "a");

    // A live query refreshes it.
    link->Line("!U\r\n");
    EXPECT_EQ(tools.QueryStatus(0), LinkProtocolError);
    EXPECT_EQ(tools.QueryStatus(0, true), LinkProtocolError);
    EXPECT_EQ(status.state, StateProtective);
    EXPECT_EQ(log->sent.size(), 2u);

    // Quiet: a fault line does not beep; a loud query does.
    link->Line("%SYSTEM fault\r\n");
    EXPECT_EQ(tools.QueryStatus(0, false, true), LinkMonitorError);
    EXPECT_EQ(host.beeps, 0);
    EXPECT_EQ(status.ErrorText(), "%SYSTEM fault\r\n");
    link->Line("%SYSTEM fault\r\n");
    EXPECT_EQ(tools.QueryStatus(0), LinkMonitorError);
    EXPECT_EQ(host.beeps, 1);
}

TEST_F(StatusQuery, ProbeTable)
{
    struct Case {
        const char* name;
        bool open;
        std::vector<std::pair<int, std::string>> replies;
        int result;
    };
    const Case cases[] = {
        {"answers !N", true, {{0, "!N\r\n"}}, 0},
        {"opens a closed link first", false, {{0, "!N\r\n"}}, 0},
        {"silence", true, {}, -1},
        {"error line after another line", true, {{0, "!U\r\n"}, {0, "%Error 1\r\n"}}, LinkMonitorError},
        {"other answer", true, {{0, "!U\r\n"}, {0, "!U\r\n"}}, LinkProtocolError},
        {"second line missing", true, {{0, "!U\r\n"}}, -1},
        {"second line too long", true, {{0, "!U\r\n"}, {-2, std::string(4095, 'x')}}, -2},
        {"first line longer than 32", true, {{-2, std::string(32, 'x')}, {0, "rest\r\n"}}, LinkProtocolError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Relink();
        if (c.open)
            link->Open();
        for (const auto& [rc, text] : c.replies)
            link->Result(rc, text);
        EXPECT_EQ(tools.ProbeMonitor(), c.result);
        EXPECT_TRUE(link->IsOpen());
        EXPECT_EQ(log->sent, std::vector<std::string>{"!N\r\n"});
        EXPECT_EQ(log->closesFalse, 1);
    }
    Relink().FailOpen(true);
    EXPECT_EQ(tools.ProbeMonitor(), -1);
    EXPECT_TRUE(log->sent.empty());
}

TEST(CASIToolsObject, ConstructionAndLinkChoice)
{
    MonitorStatus status;
    {
        CASITools tools(status);
        EXPECT_EQ(CASITools::Instance(), &tools);
        // The protocol adapter is the default link.
        EXPECT_TRUE(tools.IsAdapter());
        auto* proxy = dynamic_cast<CProxy_rs232*>(tools.Link());
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->Port(), 1);

        // A link choice closes and destroys the old link and hands the kept port on.
        auto log = std::make_shared<ScriptedLinkLog>();
        auto scripted = std::make_unique<ScriptedLink>(log);
        scripted->Open();
        tools.SetLink(std::move(scripted));
        tools.SetComPort(7);
        tools.SetLineTimeoutSetting(2500);
        tools.SelectLink(true);
        proxy = dynamic_cast<CProxy_rs232*>(tools.Link());
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->Port(), 7);
        EXPECT_FALSE(proxy->IsOpen());
        tools.SelectLink(false);
        auto* direct = dynamic_cast<OSerial_RS232*>(tools.Link());
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(direct->Port(), 7);
        EXPECT_EQ(direct->GetStringTimeout(), 2500);
        EXPECT_FALSE(direct->IsOpen());
        EXPECT_EQ(log->closesTrue, 1);
        EXPECT_TRUE(log->destroyed);

        // No host: texts and beeps go nowhere.
        EXPECT_EQ(tools.ClassifyReply("%SYSTEM x\r\n"), ReplyCode::Error);
    }
    EXPECT_EQ(CASITools::Instance(), nullptr);
}
