#pragma once

// The platform services behind the path converters and version lookup.

#include <cstdint>
#include <string>
#include <string_view>

namespace ebplatform {

// Full file names of the program, of a loaded module (a library loader
// handle; null for the program), of the loaded module of a given name (Windows
// names understood: "Keystone.dll" is libKeystone.so, "Zinkraft.exe" the
// program) and of the module holding an address. Empty when not found.
std::string ExecutablePath();
std::string ModulePathByHandle(void *handle);
std::string ModulePathByName(std::string_view name);
std::string ModulePathByAddress(const void *address);

// The current folder; empty when it cannot be read.
std::string CurrentDirectory();
// The effective user's login name; empty when unknown.
std::string UserName();
// $XDG_CONFIG_HOME (when absolute), else ~/.config; without a trailing '/'.
std::string UserConfigHome();
// Creates the folder and its missing parents, each new one for the user
// alone (0700); true when it exists afterwards.
bool MakeDirectories(const std::string &directory);

// Reads the product version note from an ELF file without loading it.
bool ReadVersionNote(const std::string &path, uint32_t version[4]);

} // namespace ebplatform
