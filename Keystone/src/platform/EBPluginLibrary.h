#pragma once

// The platform services behind the plug-in loader: shared libraries and the
// search for plug-in files.

#include <string>
#include <string_view>
#include <vector>

namespace ebplatform {

// Loads a shared library with all its symbols bound at once, kept to itself;
// a path without a folder names the file in the working folder. Null on
// failure, with the system's text and an error number (errno, 0 when the
// loader gave none).
void *OpenLibrary(const std::string &path, std::string *errorText, int *errorCode);
void *FindSymbol(void *library, const char *name);
void CloseLibrary(void *library);

// Names (not paths) of the files of folder that match pattern ('*' any run of
// characters, '?' one), ignoring letter case, sorted by name. Folders are
// left out. Empty when the folder cannot be read.
std::vector<std::string> FindFilesNoCase(const std::string &folder, std::string_view pattern);

} // namespace ebplatform
