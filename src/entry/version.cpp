// The version tag and text.
#include "entry/version.h"

#include <string_view>

[[gnu::used]] extern const char versionTag[] = "$VER: Joylark 0.14 (02.11.07)";

std::string versionText() {
    constexpr std::string_view prefix = "$VER: ";
    return std::string(versionTag + prefix.size());
}
