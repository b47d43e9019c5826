#include "CEBImagePath.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Names are taken as they stand: "?" and "*" are characters of a file's name
// here, not patterns to match other files by.
bool IsThere(std::string_view path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(std::filesystem::path(std::string(path)), error);
}

// Only a file can hold numbered images: a folder named like the part before
// a "#" is no answer.
bool IsRegularFile(std::string_view path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), error);
}

} // namespace

CEBImagePath::CEBImagePath(const CEBString &path) : m_File(path) {
  const std::string_view text = path.GetView();
  if (IsThere(text)) {
    m_Exists = true;
    return;
  }
  const std::size_t first = text.find('#');
  if (first == std::string_view::npos)
    return;
  std::size_t hash = first;
  while (hash != std::string_view::npos && !IsRegularFile(text.substr(0, hash)))
    hash = text.find('#', hash + 1);
  m_Exists = hash != std::string_view::npos;
  if (!m_Exists) {
    // As the name is read where nothing answers: it may name a folder.
    hash = first;
    m_Exists = IsThere(text.substr(0, hash));
  }
  m_File = CEBString(text.substr(0, hash));
  m_Image = CEBString(text.substr(hash + 1));
  m_HasImage = true;
}
