// The program's version: the "$VER:" tag that version tools find in the
// binary, and the text shown by --version.
#pragma once

#include <string>

// "$VER: Joylark 0.14 (02.11.07)". Kept in the binary even though no code
// needs its bytes; versionText reads it, which pulls it into every program
// that shows the version or the help text.
extern const char versionTag[];

// "Joylark 0.14 (02.11.07)": the tag without its "$VER: ".
std::string versionText();
