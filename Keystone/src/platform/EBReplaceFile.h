#pragma once

#include <string>

// Writing a file safely: the new content goes to a temporary file beside it,
// which then takes the file's place in one step, so that a failed write never
// leaves a half-written file behind.
namespace ebreplacefile {

// A name in the folder of path that no other writer of this program uses now.
std::string TemporaryNameFor(const std::string &path);
// Puts temporary in the place of path; false (both left as they are) when it
// cannot.
bool Replace(const std::string &temporary, const std::string &path);
// Removes a file; nothing when it does not exist.
void Remove(const std::string &path);

} // namespace ebreplacefile
