#pragma once
// COM-port driver: up to 10 open serial ports, each used through its slot number.
// Every function answers 0 or one of the status codes below; nothing throws.
#include <cstdint>

namespace asi {

enum ComPortStatus : int {
    ComOk = 0,
    ComIoError = 512,        // read, write or purge failed
    ComBadSlot = 513,        // slot outside 0..9 or not open
    ComBadMode = 516,        // mode text is not three valid characters
    ComBadPurge = 517,       // purge selector other than 0 or 1
    ComOpenFailed = 518,     // the device could not be opened
    ComNoFreeSlot = 519,     // all 10 slots in use
    ComSetupFailed = 768,    // opened but not set up; queue size 0; port number 1000 or more
    ComTimeout = 769,
};

constexpr int kComPortSlots = 10;

// Opens COM `port` (mapped to a device by the serial-port list) with a mode text such as
// "8N1" (data bits 4..8, parity E/M/N/O in either case, stop bits 1 or 2).
// `slot` receives the slot number, -1 on failure.
int ComPortOpen(int* slot, int port, int baud, const char* mode, int queueSize);
int ComPortClose(int slot);

// Starts the write and returns without waiting for it: what the device does not take at
// once stays pending and goes out while the slot is read or waited on.
int ComPortWrite(int slot, const std::uint8_t* bytes, int count);
int ComPortWriteBytes(int slot, const std::uint8_t* bytes, int count);
// Waits until a pending write has been handed to the device completely.
int ComPortWaitWrite(int slot, int timeoutMs);

// Reads `count` bytes; gives up with ComTimeout when no byte came for more than timeoutMs.
// `received` holds the bytes read, also on time-out.
int ComPortRead(int slot, std::uint8_t* buffer, int count, int* received, int timeoutMs);
int ComPortReadByte(int slot, std::uint8_t* buffer, int timeoutMs);
// The first byte with firstTimeoutMs, the rest with nextTimeoutMs.
int ComPortReadBlock(int slot, std::uint8_t* buffer, int count, int* received, int firstTimeoutMs,
                     int nextTimeoutMs);

// Selector 0 drops what waits to be sent (a pending write too), 1 what was received.
int ComPortPurge(int slot, int selector);

// File descriptor of the slot's port, -1 for a bad or free slot.
int ComPortHandle(int slot);
// Releases the port of a slot: DTR off, queues purged, descriptor closed, pending state cleared.
void ComPortRelease(int slot, int handle);

}  // namespace asi
