// The screenshot of a set on the installed MAME, as MAME's own snapshots
// name it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The picture of a set among MAME's snapshots, as the snapname option
// names them, from the first snapshot directory that has one:
// - "%g/%i": the directory NAME holds NNNN.png, the highest number being
//   the newest snapshot;
// - "%g": NAME.png.
// Otherwise, and when no directory has the picture, "MAME:NAME.png".
std::string mameSnapshotPath(const std::vector<std::string>& snapshotDirectories,
                             std::string_view snapname, std::string_view setName);
