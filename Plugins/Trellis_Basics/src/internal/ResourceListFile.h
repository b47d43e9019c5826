#pragma once

#include "CEBSaveFileBatch.h"
#include "CEBString.h"

#include <string>
#include <string_view>
#include <vector>

class ZnResource;

// The list files of resource groups (".znrg") and model sheets (".znrm"):
// a count line, then one file name between double quotes a line, relative
// to the folder of the list.
namespace znx {

// The entries read, in order. Reading stops at the end of the file and at
// an unclosed name whatever the count promises; an entry whose first
// character is no double quote uses up one entry and that character; names
// that are empty, hold a NUL byte or '/', name "." or "..", or name what is
// no file (a folder) are refused with a warning. Empty when the file cannot
// be read or its count is no number.
std::vector<std::string> ReadResourceList(const std::string &path);

// One save of resource files and of the lists that name them, all put in
// place together at Commit(), which makes them last at about the cost of one
// file. A failure anywhere leaves every file as it was (or, should the system
// refuse a rename midway, those before it new and each file whole), gives the
// resources their old paths back and is logged with the file.
class ResourceSave {
public:
  ResourceSave() = default;
  ResourceSave(const ResourceSave &) = delete;
  ResourceSave &operator=(const ResourceSave &) = delete;
  // Without a successful Commit() nothing changes.
  ~ResourceSave() { Drop(); }

  // The resource's file; false (logged) when it cannot be written.
  bool AddResource(const std::string &path, ZnResource *resource);
  // The list of file names; false (logged) when it cannot be written.
  bool AddList(const std::string &path, const std::vector<std::string> &names);
  // False when anything added failed or the files cannot be put in place.
  bool Commit();

private:
  // Deletes the temporaries and gives the resources their old paths back.
  void Drop();
  struct Paths {
    ZnResource *resource;
    CEBString converter, path;
  };
  CEBSaveFileBatch m_Batch;
  std::vector<Paths> m_Before;
  bool m_Failed = false;
};

// A name that stays a file of the folder: '/', '"' and control characters
// become '_', and "." or ".." only underscores.
std::string SafeFileName(std::string_view text);

// The path up to and including its last '/'; empty without one.
std::string FolderOf(std::string_view path);

// The text after the last '/'.
std::string_view FileNameOf(std::string_view path);

} // namespace znx
