#pragma once

#include <filesystem>

namespace zntest {

// The build tree's bin/ folder (the program, its libraries, Plugins/, UI/).
std::filesystem::path binDir();
// The data/ folder beside the tests being run.
std::filesystem::path dataDir();

} // namespace zntest
