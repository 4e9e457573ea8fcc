// A zip archive of stored (uncompressed) files, enough for MAME to open a
// ROM set the tests write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline std::uint32_t crc32Of(std::string_view bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The bytes of a zip holding these files (name, contents); none: an empty
// archive, as a zip tool writes one.
inline std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& files) {
    const auto u16 = [](std::string& out, std::uint32_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    const auto u32 = [&](std::string& out, std::uint32_t v) {
        u16(out, v & 0xffff);
        u16(out, v >> 16);
    };
    std::string out;
    std::string central;
    for (const auto& [name, data] : files) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = crc32Of(data);
        const auto size = static_cast<std::uint32_t>(data.size());
        u32(out, 0x04034b50);
        for (std::uint32_t v : {10u, 0u, 0u, 0u, 0x21u})
            u16(out, v); // version, flags, stored, time, date
        u32(out, crc);
        u32(out, size);
        u32(out, size);
        u16(out, static_cast<std::uint32_t>(name.size()));
        u16(out, 0);
        out += name;
        out += data;
        u32(central, 0x02014b50);
        for (std::uint32_t v : {20u, 10u, 0u, 0u, 0u, 0x21u})
            u16(central, v);
        u32(central, crc);
        u32(central, size);
        u32(central, size);
        u16(central, static_cast<std::uint32_t>(name.size()));
        for (std::uint32_t v : {0u, 0u, 0u, 0u})
            u16(central, v);
        u32(central, 0);
        u32(central, offset);
        central += name;
    }
    const auto at = static_cast<std::uint32_t>(out.size());
    out += central;
    u32(out, 0x06054b50);
    for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(files.size()),
                            static_cast<std::uint32_t>(files.size())})
        u16(out, v);
    u32(out, static_cast<std::uint32_t>(central.size()));
    u32(out, at);
    u16(out, 0);
    return out;
}
