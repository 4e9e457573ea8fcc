// The three emulator executables of a MAME directory: their program paths,
// bare names, chooser labels and slots in the record, by ExecutableKind.
#pragma once

#include <cstdint>

#include "settings/app_context.h"

struct Executable {
    ExecutableKind kind;
    const char* path;  // "MAME:xMAME.SDL"
    const char* name;  // "xMAME.SDL"
    const char* label; // "MAME"
    std::uint8_t AppContext::*slot;
};

inline constexpr Executable executables[] = {
    {ExecutableMame, "MAME:xMAME.SDL", "xMAME.SDL", "MAME", &AppContext::mameSlot},
    {ExecutableNeoMame, "MAME:xNeoMAME.SDL", "xNeoMAME.SDL", "NeoMAME", &AppContext::neoMameSlot},
    {ExecutableCpMame, "MAME:xCpMAME.SDL", "xCpMAME.SDL", "CpMAME", &AppContext::cpMameSlot},
};

// Whether an ExecutableKind names one of the three executables.
inline bool isKnownExecutable(std::uint8_t kind) {
    return kind >= 1 && kind <= 3;
}
// The executable of a known kind.
inline const Executable& executableOf(std::uint8_t kind) {
    return executables[kind - 1];
}
