#include "InstallerSession.h"

#include <mutex>
#include <string_view>
#include <unordered_map>

namespace vistel::installer {

namespace {

struct SessionTable {
    std::mutex mutex;
    std::unordered_map<SessionHandle, std::map<std::string, std::string>> sessions;
    SessionHandle next = 1;
};

SessionTable& Table()
{
    static SessionTable table;
    return table;
}

// Values arrive as UTF-8; malformed bytes become U+FFFD rather than being dropped silently.
std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t length = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 || (c & 0xF0) == 0xE0 || (c & 0xF8) == 0xF0) {
            length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
            char32_t value = c & (0x3F >> (length - 1));
            bool ok = i + length <= text.size();
            for (std::size_t k = 1; ok && k < length; ++k) {
                const auto d = static_cast<unsigned char>(text[i + k]);
                ok = (d & 0xC0) == 0x80;
                value = (value << 6) | (d & 0x3F);
            }
            const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            if (ok && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                cp = value;
            else
                length = 1;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

}  // namespace

SessionHandle OpenSession(const std::map<std::string, std::string>& properties)
{
    SessionTable& table = Table();
    std::lock_guard lock(table.mutex);
    SessionHandle handle = table.next++;
    if (table.next == 0)
        table.next = 1;
    table.sessions[handle] = properties;
    return handle;
}

bool SetProperty(SessionHandle session, const std::string& name, const std::string& value)
{
    SessionTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.sessions.find(session);
    if (it == table.sessions.end())
        return false;
    it->second[name] = value;
    return true;
}

void CloseSession(SessionHandle session)
{
    SessionTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.sessions.erase(session);
}

unsigned GetProperty(SessionHandle session, const char* name, char16_t* buffer, std::uint32_t* size)
{
    if (name == nullptr || size == nullptr)
        return kInvalidParameter;
    std::u16string value;
    {
        SessionTable& table = Table();
        std::lock_guard lock(table.mutex);
        auto it = table.sessions.find(session);
        if (it == table.sessions.end())
            return kInvalidHandle;
        if (auto property = it->second.find(name); property != it->second.end())
            value = ToUtf16(property->second);
    }
    const auto length = static_cast<std::uint32_t>(value.size());
    if (buffer == nullptr) {
        *size = length;
        return length == 0 ? kSuccess : kMoreData;
    }
    const std::uint32_t capacity = *size;
    *size = length;
    if (capacity == 0)
        return kMoreData;
    if (length >= capacity) {
        value.copy(buffer, capacity - 1);
        buffer[capacity - 1] = u'\0';
        return kMoreData;
    }
    value.copy(buffer, length);
    buffer[length] = u'\0';
    return kSuccess;
}

}  // namespace vistel::installer
