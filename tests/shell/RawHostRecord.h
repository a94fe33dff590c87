#pragma once

// A context record as the host's own bytes, for tests that must see exactly which
// bytes the module reads and writes.
#include "shell/UnitSysParameter.h"

#include <array>
#include <cstring>

constexpr bool narrowPointers = sizeof(void*) == 4;

// The documented offsets of the 32-bit host, and where the same fields sit when
// every reference is pointer-wide.
struct FieldOffset
{
    std::size_t narrow;
    std::size_t wide;
    std::size_t here() const { return narrowPointers ? narrow : wide; }
};

constexpr FieldOffset connectionAt{52, 52}, themeAt{68, 72}, machineIpAt{76, 84},
    appHandleAt{80, 92}, parentControlAt{84, 100}, staffIdAt{88, 108}, userNameAt{96, 116},
    appTagAt{112, 136}, busiBeginAt{120, 144}, busiEndAt{128, 152}, busiDateAt{136, 160},
    funcListFlagAt{144, 168}, embeddedThemeAt{152, 176}, baseDirAt{156, 184},
    historyFlagAt{172, 204}, historyConnStrAt{176, 208}, historyStateAt{184, 220};
constexpr std::size_t recordSize = narrowPointers ? 188 : 224;

// A record as the host's own bytes: a pattern everywhere, values put at offsets.
class RawHostRecord
{
public:
    RawHostRecord() { m_bytes.fill(0xA5); }

    template <typename T> void put(FieldOffset at, T value)
    {
        std::memcpy(m_bytes.data() + at.here(), &value, sizeof(T));
    }
    template <typename T> T get(FieldOffset at) const
    {
        T value;
        std::memcpy(&value, m_bytes.data() + at.here(), sizeof(T));
        return value;
    }
    PHostContext context() { return reinterpret_cast<PHostContext>(m_bytes.data()); }
    const std::array<unsigned char, recordSize>& bytes() const { return m_bytes; }

private:
    alignas(8) std::array<unsigned char, recordSize> m_bytes{};
};
