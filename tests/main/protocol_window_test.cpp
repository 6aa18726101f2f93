// The monitor status window and the protocol window: the status window's texts for the
// answers a monitor gives, and the protocol requested from the simulated monitor, shown,
// saved exactly as the monitor sent it, and the protocol's items following the window.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MainWindowTestAccess.h"
#include "MessageBox.h"
#include "MonitorSim.h"
#include "MonitorStatus.h"
#include "OASiKonfiguration.h"
#include "ProgramFolder.h"
#include "QuietMainWindow.h"
#include "THauptFenster.h"
#include "TMonitorStatusDlg.h"
#include "TProtokollFenster.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPort = 7;

TEST(MonitorStatusWindow, ShowsTheLastAnswerAsTheMonitorGaveIt)
{
    struct Case {
        const char* name;
        asi::MonitorStatusValues values;
        const char* hardware;
        const char* firmware;
        const char* uart;
        const char* konfig;
    };
    asi::MonitorStatusValues reset;  // what a reset leaves
    asi::MonitorStatusValues enhanced = reset;
    enhanced.hardwareKind = 1, enhanced.uart = 2, enhanced.firmware = 2.1, enhanced.variant = 'E';
    enhanced.validated = 1, enhanced.statusText1 = "SIM", enhanced.statusText2 = "READY";
    asi::MonitorStatusValues odd = reset;
    odd.hardwareKind = 0, odd.variant = 'X', odd.firmware = 0.04, odd.statusText1 = "T1";
    asi::MonitorStatusValues unknownVariant = reset;
    unknownVariant.variant = '?';
    const Case cases[] = {
        {"after a reset", reset, "<TEXT_077>", "0 / <TEXT_078> / -", "<TEXT_077>", "<TEXT_052> / -"},
        {"enhanced, released", enhanced, "<COB_ART_1>", "2.1 / <TEXT_079> / SIM", "2", "<TEXT_051> / READY"},
        {"variant X", odd, "<COB_ART_0>", "0.04 / - / T1", "<TEXT_077>", "<TEXT_052> / -"},
        {"variant unknown", unknownVariant, "<TEXT_077>", "0 / <TEXT_080> / -", "<TEXT_077>", "<TEXT_052> / -"},
    };
    TMonitorStatusDlg dialog;
    dialog.Text = [](const QString& key) { return QLatin1Char('<') + key + QLatin1Char('>'); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.ShowValues(c.values);
        EXPECT_EQ(dialog.LB_HARDWARE->text(), QString::fromUtf8(c.hardware));
        EXPECT_EQ(dialog.LB_FIRMWARE->text(), QString::fromUtf8(c.firmware));
        EXPECT_EQ(dialog.LB_UART->text(), QString::fromUtf8(c.uart));
        EXPECT_EQ(dialog.LB_KONFIG->text(), QString::fromUtf8(c.konfig));
    }
    // A hardware kind the window does not know leaves the label as it was.
    asi::MonitorStatusValues strange = reset;
    strange.hardwareKind = 5;
    dialog.ShowValues(strange);
    EXPECT_EQ(dialog.LB_HARDWARE->text(), QStringLiteral("<TEXT_077>"));
}

TEST(ProtocolWindow, EnablesTheProtocolItemsWhileItIsOpen)
{
    TProtokollFenster window;
    std::vector<bool> calls;
    window.EnableProtocolItems = [&](bool on) { calls.push_back(on); };
    const QStringList lines = {QStringLiteral("IDENT: \"LINE 3\""), QStringLiteral("  1  NOT-HALT  ")};
    window.SetLines(lines);
    window.show();
    window.close();
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(window.Lines(), lines);
    EXPECT_EQ(window.PROTOKOLL_Memo->toPlainText(), lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(window.PROTOKOLL_Memo->isReadOnly());
    EXPECT_EQ(window.PROTOKOLL_Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// The program's main window on the simulated monitor (direct text link).
class ProtocolRoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Start());
        sim_.SetDialect(sim::Dialect::Text);
        sim_.SetState(sim::MonitorState::Configuration);
        program_folder::LayOutOnPort(root_, kPort, sim_.DevicePath(), false);
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages_.push_back(m.text.toStdString());
            return int(vistel::ui::mrOk);
        });
        window_ = program_folder::Start(root_);
        ASSERT_TRUE(window_);
        ASSERT_TRUE(ShowQuiet(window_));
    }

    void TearDown() override
    {
        program_folder::End(kPort);
        sim_.Stop();
    }

    QAction* Item(const char* name) { return window_->Item(QLatin1String(name)); }

    TempFolder root_;
    sim::MonitorSim sim_;
    THauptFenster* window_ = nullptr;
    std::vector<std::string> messages_;
};

TEST_F(ProtocolRoad, TheRequestedProtocolIsShownAndSavedExactly)
{
    const std::vector<std::string> listing = {
        "IDENT: \"WERK 3 LINIE 2\"", "CONFIGURATION PROTOCOL", "  32  NOT-HALT   SAFE ADDR 5  ", "", "CRC 0x1A2B"};
    sim_.SetListing(listing);
    window_->ProtokollGetItemClick();
    ASSERT_TRUE(ProtokollFenster);
    EXPECT_TRUE(ProtokollFenster->isVisible());
    EXPECT_TRUE(window_->MonitorEntries.isProtocolShown());
    EXPECT_EQ(window_->ProtocolIdent, QStringLiteral("WERK 3 LINIE 2"));
    std::string expected;
    for (const std::string& line : listing)
        expected += line + "\r\n";
    EXPECT_EQ(ProtokollFenster->PROTOKOLL_Memo->toPlainText().toStdString() + "\n",
              [&] {
                  std::string joined;
                  for (const std::string& line : listing)
                      joined += line + "\n";
                  return joined;
              }());
    EXPECT_TRUE(Item("ProtokollSaveItem")->isEnabled());
    EXPECT_TRUE(Item("ProtokollPrintItem")->isEnabled());

    const std::string file = root_ / "protokoll.TXT";
    ASSERT_TRUE(window_->SaveProtocol(QString::fromStdString(file)));
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, expected);

    // Release closes the protocol window first; its items go with it.
    window_->MonitorEntries.closeProtocol();
    EXPECT_FALSE(ProtokollFenster->isVisible());
    EXPECT_FALSE(Item("ProtokollSaveItem")->isEnabled());
    EXPECT_FALSE(Item("ProtokollPrintItem")->isEnabled());
    EXPECT_TRUE(messages_.empty());

    if (const QString shots = qEnvironmentVariable("VISTEL_PROTOCOL_SCREENSHOTS"); !shots.isEmpty()) {
        ProtokollFenster->show();
        QCoreApplication::processEvents();
        ProtokollFenster->grab().save(shots + QStringLiteral("/protocol_window.png"));
    }
}

TEST_F(ProtocolRoad, StatusBarClickShowsTheMonitorStatus)
{
    sim_.SetFirmware(2, 10);
    sim_.SetVariant('E');
    sim_.SetHardwareKind(1);
    sim_.SetUart(2);
    sim_.SetStatusTexts("SIM", "READY");
    window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());
    QString firmware;
    QString uart;
    const QString shots = qEnvironmentVariable("VISTEL_PROTOCOL_SCREENSHOTS");
    QTimer::singleShot(100, [&] {
        ASSERT_TRUE(MonitorStatusDlg && MonitorStatusDlg->isVisible());
        firmware = MonitorStatusDlg->LB_FIRMWARE->text();
        uart = MonitorStatusDlg->LB_UART->text();
        if (!shots.isEmpty())
            MonitorStatusDlg->grab().save(shots + QStringLiteral("/monitor_status.png"));
        MonitorStatusDlg->SetModalResult(vistel::ui::mrOk);
    });
    QTest::mouseClick(MainWindowTestAccess::StatusPanels(*window_)[2], Qt::LeftButton);
    EXPECT_EQ(firmware, QStringLiteral("2.1 / ") + window_->Translator.Text(QStringLiteral("TEXT_079")) +
                            QStringLiteral(" / SIM"));
    EXPECT_EQ(uart, QStringLiteral("2"));
}

}  // namespace
