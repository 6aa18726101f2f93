#pragma once
// The installer's side of a custom action: a session handle that carries the installer's
// properties, and the property read a custom-action library makes through it. One shared
// library holds the session table, so a host program and the custom-action library it loads
// see the same sessions, as they would through the system's installer service.
//
// Handles are 32-bit numbers; 0 is never a session.
#include <cstdint>
#include <map>
#include <string>

namespace vistel::installer {

using SessionHandle = std::uint32_t;

// Answers of GetProperty.
inline constexpr unsigned kSuccess = 0;
inline constexpr unsigned kInvalidHandle = 6;
inline constexpr unsigned kInvalidParameter = 87;
inline constexpr unsigned kMoreData = 234;

// Result codes a custom action gives back to the installer.
inline constexpr unsigned kActionSuccess = 0;
inline constexpr unsigned kActionUserExit = 1602;
inline constexpr unsigned kActionFailure = 1603;

// A new session holding `properties` (names and values in UTF-8).
SessionHandle OpenSession(const std::map<std::string, std::string>& properties);

// Sets or replaces one property; false for an unknown handle.
bool SetProperty(SessionHandle session, const std::string& name, const std::string& value);

// Ends the session; its handle becomes unknown.
void CloseSession(SessionHandle session);

// Reads the property `name` as UTF-16 into `buffer`, whose capacity *size gives in characters.
// kSuccess: the value and a terminating zero were written, *size = its length (an unknown
// property reads as the empty text). kMoreData: the buffer was too small; as much as fits
// and a zero were written, *size = the value's full length. kInvalidHandle: no such session.
// kInvalidParameter: name or size missing. A missing buffer only asks for the length
// (kMoreData when the value is not empty, else kSuccess).
unsigned GetProperty(SessionHandle session, const char* name, char16_t* buffer, std::uint32_t* size);

}  // namespace vistel::installer
