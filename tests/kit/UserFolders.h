#pragma once

#include "TempDir.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zntest {

// The user's data, config and run-time folders (XDG) as temporary ones, so
// that preferences, file types and sockets of a test stay out of the real
// ones. Removed with their contents when the object goes.
class UserFolders {
public:
  UserFolders();

  std::filesystem::path data() const { return m_Dir.file("data"); }
  std::filesystem::path config() const { return m_Dir.file("config"); }
  std::filesystem::path runtime() const { return m_Dir.file("runtime"); }

  // Points this process at them.
  void use() const;
  // The same for a program that a test starts (ProgramRun's environment).
  std::vector<std::pair<std::string, std::string>> environment() const;

private:
  TempDir m_Dir;
};

} // namespace zntest
