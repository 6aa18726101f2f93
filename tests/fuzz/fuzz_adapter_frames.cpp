// The protocol adapter's answer frames: the adapter link turns text commands into frames
// and the adapter's answers back into lines. Whatever bytes the adapter sends, the link
// answers with lines that fit the caller's buffer, or with a failure, and reads nothing
// outside its buffers.
//
// Input: a count byte and that many command choices, then the bytes the adapter sends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Asitools.h"
#include "CProxy_rs232.h"
#include "FakeComPort.h"
#include "FuzzInput.h"

using asi::CProxy_rs232;

namespace {

constexpr int kLineSize = asi::CASITools::kMaxLineLength;

// Reads lines until the link has none; each must fit the buffer and end where it says.
void Drain(CProxy_rs232& link, int size, int limit, bool acknowledge)
{
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\x7F');
    for (int i = 0; i < limit; ++i) {
        const int rc = link.ReceiveLine(buffer.data(), size, '\n');
        if (rc != 0 && rc != -1 && rc != -2)
            std::abort();
        if (rc == 0 && std::strlen(buffer.data()) > static_cast<std::size_t>(size))
            std::abort();
        if (rc != 0)
            return;
        if (acknowledge)
            link.Send("\x06\r\n");
        if (std::strncmp(buffer.data(), "!X", 2) == 0 || std::strncmp(buffer.data(), "!N", 2) == 0)
            return;
    }
}

std::string Download(fuzz::Input& in)
{
    std::vector<std::uint8_t> image(4096);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    image[0] = 2;
    return asi::CASITools::EncodeHexRecords(image.data(), in.Bool() ? 4096 : 3072, in.Bool() ? 240 : 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    std::vector<std::uint8_t> commands;
    for (int n = in.Byte() % 24; n > 0; --n)
        commands.push_back(in.Byte());
    const std::string records = Download(in);
    fakeport::Feed(in.Rest());

    CProxy_rs232 link;
    link.Init("COM1", 19200, 'N', 8, 1, 500, 1000, {});
    link.SetWaitLimitMs(0);
    if (link.Open() != 0)
        std::abort();
    for (std::uint8_t command : commands) {
        const int size = command & 0x80 ? 40 : kLineSize;  // now and then a short buffer
        switch (command % 16) {
        case 0: link.Send("!M\r\n"); Drain(link, size, 4, false); break;
        case 1: link.Send("!N\r\n"); Drain(link, size, 4, false); break;
        case 2: link.Send("!G\r\n"); Drain(link, size, 4, false); break;
        case 3: link.Send("!Palt1;neu2\r\n"); Drain(link, size, 4, false); break;
        case 4: link.Send("!R\r\n"); Drain(link, size, 40, true); break;
        case 5: link.Send("!RC\r\n"); Drain(link, size, 20, true); break;
        case 6: link.Send("!L\r\n"); Drain(link, size, 200, false); break;
        case 7: link.Send("!Q\r\n"); Drain(link, size, 10, true); break;
        case 8: link.Send("!Tgeheim\r\n"); Drain(link, size, 40, true); break;
        case 9: {
            link.Send("!Wgeheim\r\n");
            Drain(link, size, 1, false);
            for (std::size_t pos = 0; pos < records.size();) {
                const std::size_t lf = records.find('\n', pos);
                link.Send(records.c_str() + pos, static_cast<int>(lf + 1 - pos));
                Drain(link, size, 1, false);
                pos = lf + 1;
            }
            link.Send("!O\r\n");
            Drain(link, size, 2, false);
            break;
        }
        case 10: link.Send("!O\r\n!VName;pass;202612311200\r\n"); Drain(link, size, 4, false); break;
        case 11:
            link.SetDiagnosisMode(true, command & 0x40);
            Drain(link, size, 60, false);
            link.SetDiagnosisMode(false, false);
            break;
        case 12: link.Send("!S\r\n"); Drain(link, size, 4, false); break;
        case 13: link.Send("?x\r\n"); Drain(link, size, 2, false); break;
        case 14:
            link.Close(true);
            link.Open();
            break;
        case 15: link.Send("\x06\r\n"); Drain(link, size, 2, false); break;
        }
        link.Open();  // every command starts afresh
    }
    return 0;
}
