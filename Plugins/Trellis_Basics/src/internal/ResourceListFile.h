#pragma once

#include <string>
#include <string_view>
#include <vector>

// The list files of resource groups (".znrg") and model sheets (".znrm"):
// a count line, then one file name between double quotes a line, relative
// to the folder of the list.
namespace znx {

// The entries read, in order. Reading stops at the end of the file and at
// an unclosed name whatever the count promises; an entry whose first
// character is no double quote uses up one entry and that character; names
// holding '/' or naming "." or ".." are skipped with a log line. Empty when
// the file cannot be opened or its count is no number.
std::vector<std::string> ReadResourceList(const std::string &path);

// Writes the whole list or nothing: on failure the old file is kept and the
// failure logged.
bool WriteResourceList(const std::string &path, const std::vector<std::string> &names);

// A name that stays a file of the folder: '/', '"' and control characters
// become '_', and "." or ".." only underscores.
std::string SafeFileName(std::string_view text);

// The path up to and including its last '/'; empty without one.
std::string FolderOf(std::string_view path);

// The text after the last '/'.
std::string_view FileNameOf(std::string_view path);

} // namespace znx
