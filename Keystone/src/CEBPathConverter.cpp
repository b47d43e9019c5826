/*
 * Converts paths between absolute form and a form relative to a stored base folder, after turning
 * every backslash into '/'. SetBaseDirectory and SetBaseDirectoryByPath store a normalised folder
 * ending with '/' in m_BaseDirectory, which AbsToRel and RelToAbs read. The base must be set
 * before converting, because both conversions fail while it is empty. The static helpers wrap
 * platform queries for module, working, user and configuration paths and pass each result through
 * the same normalisation. Three function-local static converters serve as shared instances, and
 * MakeUserDirectory creates the base folder of the user one.
 */
#include "CEBPathConverter.h"

#include "internal/EBCharClass.h"
#include "platform/EBPlatform.h"

#include <string>

namespace {

// Counts a character by searching again from one past each hit, so "a/b/" with '/' gives 2.
int32_t CountOf(const CEBString &s, char c) {
  int32_t n = 0;
  for (int32_t i = s.FindFirst(c, 0); i >= 0; i = s.FindFirst(c, i + 1))
    ++n;
  return n;
}

CEBString FromPlatform(const std::string &path) { return CEBPathConverter::Normalize(CEBString(std::string_view(path))); }

// A folder ends with '/'; unset or empty text stays so.
CEBString AsFolder(CEBString folder) {
  // The length test keeps empty text from becoming "/", and a folder that already ends with '/'
  // gets no second one: "C:/x" becomes "C:/x/".
  const int32_t length = folder.GetLength();
  if (length > 0 && folder.GetAt(length - 1) != '/')
    folder += '/';
  return folder;
}

// The folder of a file path, normalised and ending with '/'; empty text when
// the path names no folder.
CEBString FolderOf(const CEBString &path) {
  const CEBString normal = CEBPathConverter::Normalize(path);
  const int32_t slash = normal.FindLast('/', -1);
  // Keeps everything up to and including the last '/', so "C:/a/b.txt" gives "C:/a/" and "b.txt"
  // gives empty text.
  return slash < 0 ? CEBString("") : normal.GetLeft(slash + 1, 0);
}

CEBString FolderOf(const std::string &path) { return FolderOf(CEBString(std::string_view(path))); }

} // namespace

CEBPathConverter::CEBPathConverter() = default;

// Stores the text as given, without the normalising and trailing '/' that SetBaseDirectory adds.
CEBPathConverter::CEBPathConverter(const CEBString &baseDirectory) : m_BaseDirectory(baseDirectory) {}

CEBPathConverter::~CEBPathConverter() = default;

void CEBPathConverter::SetBaseDirectory(const CEBString &directory) { m_BaseDirectory = AsFolder(Normalize(directory)); }

// Always reports success; a path without '/' leaves the base empty, so later conversions fail.
bool CEBPathConverter::SetBaseDirectoryByPath(const CEBString &filePath) {
  m_BaseDirectory = FolderOf(filePath);
  return true;
}

// Strips the leading folders that path and base share and climbs "../" once for each folder left
// in the base. Example: base "C:/a/b/" and path "C:/a/c/d.txt" share "C:/" and "a/", leaving p
// "c/d.txt" and b "b/", one '/' in b, so the result is "../c/d.txt". The path is normalised in
// place even when the call then fails.
bool CEBPathConverter::AbsToRel(CEBString *path) const {
  if (!path)
    return false;
  Normalize(path);
  const CEBString &base = m_BaseDirectory;
  if (base.GetLength() == 0 || path->GetLength() == 0)
    return false;
  // Different first characters, such as "C:" against "D:", have no common folder to climb from.
  if (ebcharclass::toLowerAscii(base.GetAt(0)) != ebcharclass::toLowerAscii(path->GetAt(0)))
    return false;
  // All work is done on p and b, so *path is assigned only once the result is known.
  CEBString p(*path, true);
  CEBString b(base, true);
  if (p.FindFirst('/', 0) < 0 || b.FindFirst('/', 0) < 0)
    return false;
  // Drive-letter paths come from a file system that ignores letter case; the
  // folders of a '/' path differ when their case does.
  const bool exact = base.GetAt(0) == '/';
  for (;;) {
    const int32_t ip = p.FindFirst('/', 0);
    const int32_t ib = b.FindFirst('/', 0);
    if (ip < 0 || ib < 0)
      break;
    const CEBString segmentP = p.GetLeft(ip + 1, 0);
    const CEBString segmentB = b.GetLeft(ib + 1, 0);
    if (exact ? segmentP != segmentB : !segmentP.IsEqualNoCase(segmentB))
      break;
    // Keeping nothing leaves the string unset: a path equal to the base
    // becomes unset.
    p.Mid(ip + 1, p.GetLength() - 1);
    b.Mid(ib + 1, b.GetLength() - 1);
  }
  CEBString up;
  // Each '/' left in b is one base folder the path is not inside.
  for (int32_t n = CountOf(b, '/'); n > 0; --n)
    up += "../";
  *path = up.IsUnset() ? p : up + p;
  return true;
}

// Joins a relative path to the base, with each leading "../" removing one folder from the base.
// Example: base "C:/a/b/" and "../c.txt" trims b to "C:/a/b", then to "C:/a", giving "C:/a/c.txt".
// An empty path yields the base itself.
bool CEBPathConverter::RelToAbs(CEBString *path) const {
  if (!path)
    return false;
  Normalize(path);
  if (m_BaseDirectory.GetLength() == 0)
    return false;
  if (path->GetLength() == 0) {
    *path = m_BaseDirectory;
    return true;
  }
  // A leading '/' or any ':' marks the path as already absolute, and it is returned normalised and
  // otherwise unchanged.
  if (path->GetAt(0) == '/' || path->FindFirst(':', 0) >= 0)
    return true;
  CEBString b(m_BaseDirectory, true);
  // The trailing '/' is dropped so that FindLast finds the separator before the last folder.
  if (b.GetAt(b.GetLength() - 1) == '/')
    b.LeftInverse(1, b.GetLength() - 1);
  CEBString r(*path, true);
  while (r.GetLength() >= 3 && r.GetAt(0) == '.' && r.GetAt(1) == '.' && r.GetAt(2) == '/') {
    r.LeftInverse(3, 0);
    const int32_t slash = b.FindLast('/', -1);
    if (slash < 0)
      return false; // climbed above the root
    b.Left(slash, 0);
    // A path of only "../" stops here and leaves r empty, so the result is the trimmed base
    // followed by '/'.
    if (r.GetLength() == 0)
      break;
  }
  *path = b + "/" + r;
  return true;
}

// The value overloads return the path even when conversion fails, normalised but otherwise
// unchanged.
CEBString CEBPathConverter::AbsToRel(CEBString path) const {
  AbsToRel(&path);
  return path;
}

CEBString CEBPathConverter::RelToAbs(CEBString path) const {
  RelToAbs(&path);
  return path;
}

void CEBPathConverter::Normalize(CEBString *path) {
  // The path is rewritten in place only when it holds a backslash, and its length never changes.
  if (!path || path->FindFirst('\\', 0) < 0)
    return;
  char *data = path->GetData();
  for (int32_t i = 0, n = path->GetLength(); i < n; ++i)
    if (data[i] == '\\')
      data[i] = '/';
}

CEBString CEBPathConverter::Normalize(const CEBString &path) {
  CEBString copy(path);
  Normalize(&copy);
  return copy;
}

CEBString CEBPathConverter::GetModulePath() { return FromPlatform(ebplatform::ExecutablePath()); }

CEBString CEBPathConverter::GetModulePath(void *module) {
  return FromPlatform(ebplatform::ModulePathByHandle(module));
}

CEBString CEBPathConverter::GetModulePath(const CEBString &moduleName) {
  return FromPlatform(ebplatform::ModulePathByName(moduleName.GetView()));
}

CEBString CEBPathConverter::GetModulePathByAddress(const void *address) {
  return FromPlatform(ebplatform::ModulePathByAddress(address));
}

CEBString CEBPathConverter::GetModuleDirectory() { return FolderOf(ebplatform::ExecutablePath()); }

CEBString CEBPathConverter::GetModuleDirectory(void *module) {
  return FolderOf(ebplatform::ModulePathByHandle(module));
}

CEBString CEBPathConverter::GetModuleDirectory(const CEBString &moduleName) {
  return FolderOf(ebplatform::ModulePathByName(moduleName.GetView()));
}

CEBString CEBPathConverter::GetModuleDirectoryByAddress(const void *address) {
  return FolderOf(ebplatform::ModulePathByAddress(address));
}

CEBString CEBPathConverter::GetCWDirectory() {
  const std::string cwd = ebplatform::CurrentDirectory();
  // An unknown working folder yields empty text, not "/".
  return cwd.empty() ? CEBString("") : AsFolder(FromPlatform(cwd));
}

// The fallback name keeps the user preference file from being named by its extension alone.
CEBString CEBPathConverter::GetUserNameA() {
  const std::string name = ebplatform::UserName();
  return name.empty() ? CEBString("nouser") : CEBString(std::string_view(name));
}

CEBString CEBPathConverter::GetUserConfigDirectory() {
  const std::string home = ebplatform::UserConfigHome();
  // A fixed subfolder is appended only when the platform reports a home; otherwise the result is
  // empty text.
  return home.empty() ? CEBString("") : AsFolder(FromPlatform(home)) + "Zinkraft/";
}

bool CEBPathConverter::MakeDirectories(const CEBString &directory) {
  return ebplatform::MakeDirectories(std::string(directory.GetView()));
}

// Uses the shared user converter, so its base must be set first.
bool CEBPathConverter::MakeUserDirectory() { return MakeDirectories(ebGetUserPath().GetBaseDirectory()); }

// Each shared converter is built on first call with no base directory, and its conversions fail
// until one is set.
CEBPathConverter &ebGetComputerPath() {
  static CEBPathConverter converter;
  return converter;
}

CEBPathConverter &ebGetFragmentPath() {
  static CEBPathConverter converter;
  return converter;
}

CEBPathConverter &ebGetUserPath() {
  static CEBPathConverter converter;
  return converter;
}
