// MAME's own settings files, mame.ini and NAME.ini, held as their bytes
// line by line, so that a save changes only the lines of the options it
// sets and keeps every other byte: comments, blanks, line ends (LF or
// CR LF or CR alone), a byte order mark, options it does not know, duplicates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MameIniFile {
    // Each line with its own line end ("\n", "\r\n" or "\r"); the last line may
    // have none. Joined, they are the file's bytes.
    std::vector<std::string> lines;
};

MameIniFile splitMameIni(std::string_view bytes);
std::string joinMameIni(const MameIniFile& file);

// The line MAME takes an option from: the last that sets it (letter case
// counts, as it does to MAME), or -1.
int findMameIniOption(const MameIniFile& file, std::string_view key);
// The value that line gives, or nothing.
std::optional<std::string> mameIniValue(const MameIniFile& file, std::string_view key);

// An option line as MAME writes one: the name padded to 25 columns, one
// space, the value; a value with a blank or a # in it, or a double quote
// at its start, in double quotes.
std::string mameIniLineText(std::string_view key, std::string_view value);

// Sets an option: the line MAME takes it from is rewritten as MAME writes
// it, keeping that line's own line end; an option the file does not set
// gets a new last line, ended as the file's first line is ended.
void setMameIniOption(MameIniFile& file, std::string_view key, std::string_view value);
