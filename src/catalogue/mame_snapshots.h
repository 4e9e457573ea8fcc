// The screenshot of a set on the installed MAME, as MAME's own snapshots
// name it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The picture of a set among MAME's snapshots, as the snapname option
// names them (%g the set's name, %i MAME's number, other text as it
// stands, ".png" added), from the first snapshot directory that has one:
// the newest such file, as MAME numbers a new shot with the lowest number
// free. Otherwise, and for a pattern with other codes, "MAME:NAME.png".
std::string mameSnapshotPath(const std::vector<std::string>& snapshotDirectories,
                             std::string_view snapname, std::string_view setName);
