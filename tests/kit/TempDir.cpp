/*
 * Gives each test a uniquely named folder under the system temporary directory, removed with all
 * its contents when the TempDir goes, plus whole-file binary write and read helpers.
 */
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace zntest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zntest-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why the path is taken from pattern afterwards.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a temporary folder");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Errors during removal are ignored so that the destructor does not throw.
  std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempDir::write(std::string_view name, std::string_view contents) const {
  auto p = file(name);
  // Missing parent folders of a nested name are created first.
  std::filesystem::create_directories(p.parent_path());
  writeFile(p, contents);
  return p;
}

void writeFile(const std::filesystem::path &path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened yields an empty string.
  s << in.rdbuf();
  return s.str();
}

} // namespace zntest
