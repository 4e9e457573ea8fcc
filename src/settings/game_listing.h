// The emulator's listing run into "MAME:gamelist": under a status window
// whose Cancel stops it, bounded far above any real listing, and refused
// with a message past those bounds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/app_context.h"

// A current MAME lists about 45,000 games in 2.5 MB.
inline constexpr std::size_t gameListingByteLimit = 64u << 20;
inline constexpr std::size_t gameListingLineLimit = 1000000;

// Runs the listing (an argument vector) in the working directory under
// "Please wait while creating game list file"; its standard error goes to
// the console. Only a whole listing within the bounds replaces the file
// (replaceFileWithCommandOutput). A listing past them is stopped and told;
// one cancelled (Cancel, or the program's quit) is not. True when the
// gamelist was replaced.
bool runGameListing(AppContext& context, const std::vector<std::string>& argv,
                    const std::string& workingDirectory);
