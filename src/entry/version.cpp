// The version tag and text.
#include "entry/version.h"

#include <string_view>

// Holds the version tag as one literal; versionText returns it from past the six-character prefix.
[[gnu::used]] extern const char versionTag[] =
    "$VER: Joylark " JOYLARK_VERSION " (" JOYLARK_VERSION_DATE ")";

std::string versionText() {
    constexpr std::string_view prefix = "$VER: ";
    return std::string(versionTag + prefix.size());
}
