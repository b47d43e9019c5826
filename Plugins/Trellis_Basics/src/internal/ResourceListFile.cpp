/*
 * Reads and writes the lists that name resource files, and gathers a whole save into one batch.
 * ResourceSave records each resource's paths before writing it and writes lists into the same
 * batch. At Commit it either puts everything in place or, through Drop, gives the recorded paths
 * back.
 */
#include "internal/ResourceListFile.h"

#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBSaveFileStream.h"
#include "CEBString.h"
#include "CUIResourceFile.h"
#include "ZnResource.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace znx {

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Why an entry names no file of the list's folder; null when it may.
const char *Refusal(const std::string &folder, const std::string &name) {
  if (name.empty())
    return "it names no file";
  // Every path of the program stops at a NUL, and would name another file.
  if (name.find('\0') != std::string::npos)
    return "it holds a NUL byte";
  if (name.find('/') != std::string::npos || name == "." || name == "..")
    return "it lies outside the folder";
  std::error_code error;
  // FolderOf keeps the trailing '/', so plain concatenation gives the path. A failed lookup counts
  // as missing, so a name not there yet is accepted.
  const auto status = std::filesystem::status(folder + name, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return "it is no file";
  return nullptr;
}

} // namespace

std::vector<std::string> ReadResourceList(const std::string &path) {
  std::vector<std::string> names;
  // The file stream opens only a regular file: a pipe would hold the
  // program at the open, a device would never end.
  CEBFileStream file;
  if (!file.Open(CEBString(path.c_str()), CEBFileStream::ModeRead))
    return names;
  std::string text;
  char chunk[4096];
  for (int32_t read; (read = file.Read(chunk, int32_t(sizeof chunk))) > 0;)
    text.append(chunk, std::size_t(read));
  const std::string folder = FolderOf(path);
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at]))
    ++at;
  long count = 0;
  const char *first = text.data() + at;
  // from_chars takes no '+', as "%d" does.
  if (at < text.size() && text[at] == '+')
    ++first;
  // For "2\n\"a\"\n\"b\"\n" the count is 2; a negative count parses too, and then no entry is
  // read.
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), count);
  if (error != std::errc())
    return names;
  at = static_cast<std::size_t>(end - text.data());
  while (at < text.size() && IsSpace(text[at]))
    ++at;
  for (long entry = 0; entry < count && at < text.size(); ++entry) {
    if (text[at++] != '"')
      continue;
    const std::size_t close = text.find('"', at);
    if (close == std::string::npos)
      break;
    std::string name = text.substr(at, close - at);
    at = close + 1;
    while (at < text.size() && IsSpace(text[at]))
      ++at;
    if (const char *why = Refusal(folder, name)) {
      CEBLog::Warning(CEBString("Refused entry \"") + CEBString(name.c_str()) + "\" of [" + CEBString(path.c_str()) +
                      "]: " + why);
      continue;
    }
    names.push_back(std::move(name));
  }
  return names;
}

bool ResourceSave::AddResource(const std::string &path, ZnResource *resource) {
  if (m_Failed || !resource)
    return !m_Failed;
  const CEBString file(path.c_str());
  // The paths are recorded before the save so Drop can restore them. A failed save removes only
  // its own record, and from then on each Add returns false at once.
  m_Before.push_back({resource, resource->GetConverterPathName(), resource->GetPathName()});
  if (!CUIResourceFile::Save(file, resource, &m_Batch)) {
    m_Before.pop_back();
    m_Failed = true;
  }
  return !m_Failed;
}

bool ResourceSave::AddList(const std::string &path, const std::vector<std::string> &names) {
  if (m_Failed)
    return false;
  // Names a and b give "2\n\"a\"\n\"b\"\n", the form ReadResourceList reads; names are written as
  // given.
  std::string text = std::to_string(names.size()) + "\n";
  for (const std::string &name : names)
    text += "\"" + name + "\"\n";
  CEBSaveFileStream stream;
  // Committing into m_Batch leaves this file to be put in place with the others at
  // ResourceSave::Commit.
  if (!stream.Open(CEBString(path.c_str())) ||
      stream.Write(text.data(), static_cast<int32_t>(text.size())) != static_cast<int32_t>(text.size()) ||
      !stream.Commit(m_Batch)) {
    CEBLog::Info(CEBString("Could not save [") + CEBString(path.c_str()) + "]");
    m_Failed = true;
  }
  return !m_Failed;
}

bool ResourceSave::Commit() {
  // Clearing the records on success keeps the destructor's Drop from restoring any path.
  if (!m_Failed && m_Batch.Commit()) {
    m_Before.clear();
    return true;
  }
  if (!m_Batch.GetFailedTarget().empty())
    CEBLog::Info(CEBString("Could not save [") + CEBString(m_Batch.GetFailedTarget().c_str()) + "]");
  // Drop also resets m_Failed, so after a failed Commit the object starts an empty save.
  Drop();
  return false;
}

void ResourceSave::Drop() {
  m_Batch.Close();
  // Backwards: a resource saved twice ends with the paths it had first.
  for (auto it = m_Before.rbegin(); it != m_Before.rend(); ++it) {
    it->resource->SetConverterPathName(it->converter);
    it->resource->SetPathName(it->path);
  }
  m_Before.clear();
  m_Failed = false;
}

std::string SafeFileName(std::string_view text) {
  std::string name(text);
  for (char &c : name)
    if (c == '/' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '_';
  // Only exact dot names change: ".." becomes "__", while "..." stays as it is.
  if (name == "." || name == "..")
    name.assign(name.size(), '_');
  return name;
}

std::string FolderOf(std::string_view path) {
  const auto slash = path.rfind('/');
  // "a/b/c.znrg" gives "a/b/", and "/x" gives "/".
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  // The view points into path; a path ending in '/' gives an empty one.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace znx
