#pragma once
// The identity of TESK: class ids, interface ids and the programmatic id. They stay the
// same across builds, since hosts are built against them.
namespace tesk::ids {
inline constexpr const char* kLibId = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E01}";
inline constexpr const char* kClassId = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E02}";
inline constexpr const char* kDispatchId = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E03}";
inline constexpr const char* kEventsId = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E04}";
inline constexpr const char* kPropPageId = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E05}";
inline constexpr const char* kProgId = "TESK.TeskCtrl.2";
}  // namespace tesk::ids
