/*
 * Creates the three XDG folders under one temporary folder and exports them as environment
 * variables for this process or for a program a test starts.
 */
#include "UserFolders.h"

#include <cstdlib>

namespace zntest {

UserFolders::UserFolders() {
  // Parent folders are created too, and folders that already exist are left as they are.
  for (const auto &folder : {data(), config(), runtime()})
    std::filesystem::create_directories(folder);
  // Qt refuses a run-time folder that others may enter.
  std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
}

void UserFolders::use() const {
  for (const auto &[name, value] : environment())
    setenv(name.c_str(), value.c_str(), 1);
}

std::vector<std::pair<std::string, std::string>> UserFolders::environment() const {
  return {{"XDG_DATA_HOME", data().string()},
          {"XDG_CONFIG_HOME", config().string()},
          {"XDG_RUNTIME_DIR", runtime().string()}};
}

} // namespace zntest
