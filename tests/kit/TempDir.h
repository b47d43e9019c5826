#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zntest {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::filesystem::path &path() const { return m_path; }
  // The folder as text ending with '/', the way the libraries hold folders.
  std::string dir() const { return m_path.string() + "/"; }
  std::filesystem::path file(std::string_view name) const { return m_path / name; }

  // Writes (or replaces) a file in the folder and returns its full path.
  std::filesystem::path write(std::string_view name, std::string_view contents) const;

private:
  std::filesystem::path m_path;
};

// Reads a whole file; empty text when it cannot be read.
std::string readFile(const std::filesystem::path &path);
// Writes (or replaces) a file with exactly these bytes.
void writeFile(const std::filesystem::path &path, std::string_view contents);

} // namespace zntest
