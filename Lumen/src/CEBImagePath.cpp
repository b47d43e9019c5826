#include "CEBImagePath.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "CEBFileStream.h"

namespace {

// Only a file can hold numbered images: a folder named like the part before
// a "#" is no answer.
bool IsRegularFile(std::string_view path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), error);
}

} // namespace

CEBImagePath::CEBImagePath(const CEBString &path) : m_File(path) {
  if (CEBFileStream::IsFile(path)) {
    m_Exists = true;
    return;
  }
  const std::string_view text = path.GetView();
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
    m_Exists = CEBFileStream::IsFile(CEBString(text.substr(0, hash)));
  }
  m_File = CEBString(text.substr(0, hash));
  m_Image = CEBString(text.substr(hash + 1));
  m_HasImage = true;
}
