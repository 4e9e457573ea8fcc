// The emulator's rc settings files: line grammar, reader and writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "settings/app_context.h"

// Key and value of an option line, or nothing when the line is not a pair.
std::optional<std::pair<std::string, std::string>> splitRcLine(std::string_view line);

// The slot a key names (either of its two keys, compareText), or -1.
int slotOfKey(std::string_view key);

// Splits file bytes into the non-empty lines of a LineList.
void splitRcLines(LineList& list, std::string_view bytes);

// Reads an rc file (a program path) into its lines and index and the option
// values of the record, and shows the options when it read any.
void readRcFile(AppContext& context, RcFile& file, std::string_view path);

// The file's lines and index read again, no option value touched: for a
// save, so that lines written since the last read (by the user, or by the
// emulator while a game ran) stay. False, leaving file as it was, when the
// file does not open or read.
bool rereadRcLines(RcFile& file, std::string_view path);

// Applies the value text of one option slot as the reader applies the line
// of a file: the option values, then shown.
void applyRcValue(AppContext& context, int slot, const std::string& value);
// The same into option values alone, nothing shown.
void applyRcValueTo(EmulatorOptions& options, int slot, const std::string& value);

// Replaces line n (n > 0) or appends (n == 0); returns the line's number.
std::int32_t setLineOrAppend(LineList& list, std::int32_t n, std::string_view text);
std::string joinTexts(std::string_view a, std::string_view b);

// Updates the option lines in place (appending missing ones in slot order)
// and replaces the file atomically.
void writeRcFile(const EmulatorOptions& options, RcFile& file, std::string_view path);
// Replaces a settings file with bytes, and reports a failure with the
// writer's messages. False then.
bool savePrefsFile(std::string_view path, std::string_view bytes);
