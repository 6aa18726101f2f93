#pragma once
// The model's copy of the monitor status, field for field as the protocol layer keeps it.
#include <string>

struct StStatus {
    double progress = 0.0;      // 0 to 100
    int abort = 0;
    int done = 0;
    int result = 0;
    std::string replyText;
    int state = 11;             // 11 unknown, 13 protective operation, 14 configuration mode
    int validated = 0;
    double firmware = 0.0;
    char variant = '?';         // 'S', 'E', '?'
    int hardwareKind = -1;      // -1 unknown
    int uart = -1;
    std::string statusText1;
    std::string statusText2;
    std::string statusText3;
    unsigned char diagnosisImageComplete = 0;
    int diagnosisResult = 0;
    int diagnosisState = 0;
};
