#pragma once
// The list of serial ports: COM numbers mapped to device paths.
//
// Ports found on the machine are numbered COM1, COM2, ... in a stable order: the links in
// /dev/serial/by-id first (by name), then /dev/ttyUSB*, /dev/ttyACM* and /dev/ttyS* (by
// number) that are not already listed through a link. Only devices that answer count.
// A settings entry or the environment variable VISTEL_COM<n> maps COM n to any device
// path; the environment wins over the settings, both win over the scan.
#include <map>
#include <string>
#include <vector>

namespace vistel::serialports {

struct SerialPort {
    int number = 0;    // n of COM n
    std::string path;  // device to open
};

// Where a scan looks; tests point it at folders of their own.
struct ScanRoots {
    std::string dev = "/dev";
    std::string sysTty = "/sys/class/tty";  // tells which ttyS have a UART without opening them
};

// Devices present that answer, numbered from 1; no overrides applied.
std::vector<SerialPort> ScanSerialPorts(const ScanRoots& roots = {});

// Scans again (the result is kept for DevicePathForPort) and applies the overrides;
// sorted by number.
std::vector<SerialPort> ListSerialPorts(const ScanRoots& roots = {});

// Device path of COM n; empty when there is none. Uses the last scan, scanning once when
// there has been none.
std::string DevicePathForPort(int number);

// The settings' mapping of port numbers to device paths; replaces the previous mapping.
void SetPortOverrides(const std::map<int, std::string>& overrides);

}  // namespace vistel::serialports
