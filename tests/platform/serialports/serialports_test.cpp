#include "SerialPorts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vistel::serialports;

namespace {

// A pseudo-terminal slave stands in for a serial device that answers.
struct FakeDevice {
    FakeDevice()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = name;
    }
    ~FakeDevice()
    {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    int master = -1, slave = -1;
    std::string path;
};

// A /dev and a /sys/class/tty of the test's own.
class FakeRoots : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = fs::temp_directory_path() / ("serialports-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base / "dev/serial/by-id");
        fs::create_directories(base / "sys");
        roots.dev = (base / "dev").string();
        roots.sysTty = (base / "sys").string();
    }
    void TearDown() override
    {
        fs::remove_all(base);
        for (int n : {1, 2, 3, 4, 5, 9})
            unsetenv(("VISTEL_COM" + std::to_string(n)).c_str());
        SetPortOverrides({});
    }
    // dev/<name> as a link to a device that answers.
    std::string Device(const std::string& name)
    {
        devices.push_back(std::make_unique<FakeDevice>());
        fs::create_symlink(devices.back()->path, base / "dev" / name);
        return (base / "dev" / name).string();
    }
    // dev/<name> as a node that does not answer (not a terminal).
    void DeadNode(const std::string& name) { std::ofstream(base / "dev" / name) << ""; }
    void LegacyType(const std::string& name, int type)
    {
        fs::create_directories(base / "sys" / name);
        std::ofstream(base / "sys" / name / "type") << type << "\n";
    }

    fs::path base;
    ScanRoots roots;
    std::vector<std::unique_ptr<FakeDevice>> devices;
};

std::vector<std::string> Paths(const std::vector<SerialPort>& ports)
{
    std::vector<std::string> out;
    for (const auto& p : ports)
        out.push_back(std::to_string(p.number) + "=" + fs::path(p.path).filename().string());
    return out;
}

}  // namespace

TEST_F(FakeRoots, ScanOrderAndNumbering)
{
    // by-id links first, by name; the device they point at is not listed a second time.
    std::string usb0 = Device("ttyUSB0");
    fs::create_symlink(usb0, base / "dev/serial/by-id/usb-Maker_B");
    Device("ttyACM0");
    fs::create_symlink(base / "dev/ttyACM0", base / "dev/serial/by-id/usb-Maker_A");
    Device("ttyUSB10");
    Device("ttyUSB2");
    DeadNode("ttyUSB3");          // present but does not answer
    Device("ttyS1");
    LegacyType("ttyS1", 4);
    Device("ttyS0");
    LegacyType("ttyS0", 0);       // no UART behind it
    Device("ttyS12");             // no sysfs entry: the open decides
    DeadNode("ttyS2");
    DeadNode("ttyUSBx");          // not a numbered device
    Device("ttyXYZ1");            // not a serial device name

    std::vector<std::string> expected = {"1=usb-Maker_A", "2=usb-Maker_B", "3=ttyUSB2",
                                         "4=ttyUSB10", "5=ttyS1", "6=ttyS12"};
    EXPECT_EQ(Paths(ScanSerialPorts(roots)), expected);
    // Stable: the same devices give the same numbers again.
    EXPECT_EQ(Paths(ScanSerialPorts(roots)), expected);
}

TEST_F(FakeRoots, EmptyOrMissingFolders)
{
    EXPECT_TRUE(ScanSerialPorts(roots).empty());
    ScanRoots none{(base / "nothing").string(), (base / "nothing").string()};
    EXPECT_TRUE(ScanSerialPorts(none).empty());
}

TEST_F(FakeRoots, OverridesBySettingsAndEnvironment)
{
    Device("ttyUSB0");
    Device("ttyUSB1");
    Device("ttyS0");
    ListSerialPorts(roots);  // the scan DevicePathForPort uses

    struct Case {
        int number;
        const char* settings;     // settings entry, "" none
        const char* environment;  // VISTEL_COM<n>, "" none
        std::string expected;
    };
    const std::string scanned1 = (base / "dev/ttyUSB0").string();
    const Case cases[] = {
        {1, "", "", scanned1},
        {1, "/dev/pts/77", "", "/dev/pts/77"},
        {1, "/dev/pts/77", "/dev/pts/88", "/dev/pts/88"},
        {1, "", "/dev/pts/88", "/dev/pts/88"},
        {9, "", "", ""},
        {9, "/some/where", "", "/some/where"},
        {0, "", "", ""},
        {-1, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::map<int, std::string> settings;
        if (*c.settings)
            settings[c.number] = c.settings;
        SetPortOverrides(settings);
        std::string var = "VISTEL_COM" + std::to_string(c.number);
        if (*c.environment)
            setenv(var.c_str(), c.environment, 1);
        else
            unsetenv(var.c_str());
        EXPECT_EQ(DevicePathForPort(c.number), c.expected);
        unsetenv(var.c_str());
    }
}

TEST_F(FakeRoots, ListShowsOverriddenAndAddedPorts)
{
    Device("ttyUSB0");
    Device("ttyUSB1");
    SetPortOverrides({{2, "/dev/pts/5"}, {4, "/dev/pts/6"}});
    setenv("VISTEL_COM4", "/dev/pts/7", 1);
    setenv("VISTEL_COM5", "/dev/pts/8", 1);
    setenv("VISTEL_COMx", "/dev/pts/9", 1);
    setenv("VISTEL_COM3", "", 1);  // empty: no mapping
    std::vector<std::string> expected = {"1=ttyUSB0", "2=5", "4=7", "5=8"};
    EXPECT_EQ(Paths(ListSerialPorts(roots)), expected);
    unsetenv("VISTEL_COMx");
}
