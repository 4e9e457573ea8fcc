// The option panel on the installed MAME: the gadgets that have one of
// MAME's options behind them, how a value of MAME's becomes an option
// value, and what MAME is given back (in mame.ini, NAME.ini and on its
// command line). Scale X/Y and the four artwork switches have no
// counterpart in MAME and are left out of all three.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/emulator_options.h"

// MAME's names of the mapped options, in the order their values are
// applied: frameskip before autoframeskip, so that MAME's "automatic, at
// most N" keeps both on (a frameskip above 0 turns automatic off).
inline constexpr const char* mameOptionNames[] = {"frameskip", "autoframeskip", "window",
                                                  "samplerate", "effect"};
inline constexpr std::int32_t mameMaxFrameskip = 10;

// The effects the chooser offers: "none", then the PNG files at the top of
// the artpath directories (but the lut-*.png colour tables), by name
// without ".png" (with it when the name has a dot of its own), each name
// once, in compareText order.
std::vector<std::string> findMameEffects(const std::vector<std::string>& artDirectories);

// One of MAME's options as the rc slot and value text the settings reader
// applies, so that a value from MAME reaches the option values and the
// gadgets by the same rules as one from an rc file. An effect that is not
// among the effects is added to them, so that a save keeps it. Nothing
// for an option that has no gadget.
std::optional<std::pair<int, std::string>> rcValueOfMameOption(std::string_view key,
                                                               std::string_view value,
                                                               std::vector<std::string>& effects);

// The value of each mapped option for MAME, in mameOptionNames order.
std::vector<std::pair<std::string, std::string>>
mameOptionValues(const EmulatorOptions& options, const std::vector<std::string>& effects);

// The launch: the program, the set, then each mapped option whose value
// differs from the baseline's (what MAME reads from its files for the
// game): "-autoframeskip" or "-noautoframeskip", "-frameskip N",
// "-window" or "-nowindow", "-samplerate N", "-effect NAME"; then the
// extra words.
std::vector<std::string> mameLaunchArguments(const std::string& program, std::string_view setName,
                                             const EmulatorOptions& options,
                                             const EmulatorOptions& baseline,
                                             const std::vector<std::string>& effects,
                                             const std::vector<std::string>& extra = {});
