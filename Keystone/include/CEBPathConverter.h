#pragma once

#include "CEBShareable.h"
#include "CEBString.h"

// One base folder, and the conversion of paths between absolute and relative
// to it. Paths are held with '/' separators ('\' is turned into '/') and
// folders end with '/'. A path is absolute when it begins with '/' or holds
// ':' (a drive letter, as older files store them). Folder names of drive-letter
// paths compare ignoring letter case; those of '/' paths compare exactly, as
// the file system does.
class KEYSTONE_API CEBPathConverter : public CEBShareable {
public:
  CEBPathConverter();
  // Kept as given, without normalising.
  explicit CEBPathConverter(const CEBString &baseDirectory);
  CEBPathConverter(const CEBPathConverter &other) = default;
  CEBPathConverter &operator=(const CEBPathConverter &other) = default;
  ~CEBPathConverter() override;

  // Normalises and appends '/' (unset or empty text stays so).
  void SetBaseDirectory(const CEBString &directory);
  // Keeps the folder part of a file path, up to its last '/' (empty text when
  // it holds none). Always true.
  bool SetBaseDirectoryByPath(const CEBString &filePath);
  CEBString GetBaseDirectory() const { return m_BaseDirectory; }
  operator const CEBString &() const { return m_BaseDirectory; }

  // In place; false when the path cannot be converted (it is normalised
  // nevertheless).
  bool AbsToRel(CEBString *path) const;
  bool RelToAbs(CEBString *path) const;
  // On a copy, whatever the result.
  CEBString AbsToRel(CEBString path) const;
  CEBString RelToAbs(CEBString path) const;

  static void Normalize(CEBString *path);
  static CEBString Normalize(const CEBString &path);

  // The full file name of the program, of a loaded module (a handle from the
  // library loader; null for the program) or of the loaded module of that
  // name. Windows-style names are understood: "Keystone.dll" or "Keystone"
  // name libKeystone.so, "Zinkraft.exe" the program Zinkraft. Empty text when
  // not found.
  static CEBString GetModulePath();
  static CEBString GetModulePath(void *module);
  static CEBString GetModulePath(const CEBString &moduleName);
  // The full file name of the module that holds this address.
  static CEBString GetModulePathByAddress(const void *address);
  // The folders of the same, ending with '/'.
  static CEBString GetModuleDirectory();
  static CEBString GetModuleDirectory(void *module);
  static CEBString GetModuleDirectory(const CEBString &moduleName);
  static CEBString GetModuleDirectoryByAddress(const void *address);
  // The current folder ending with '/'; empty text when it cannot be read.
  static CEBString GetCWDirectory();
  // The logged-on user's name; "nouser" when it cannot be found.
  static CEBString GetUserNameA();
  // The user's own folder of the program: $XDG_CONFIG_HOME/Zinkraft/ (by
  // default ~/.config/Zinkraft/), ending with '/'. Not created here.
  static CEBString GetUserConfigDirectory();
  // Creates a folder and its missing parents, each new one for the user
  // alone (0700); true when it exists after.
  static bool MakeDirectories(const CEBString &directory);
  // The same for the user path's folder (ebGetUserPath), made when the
  // preferences or a backup first need it.
  static bool MakeUserDirectory();

private:
  CEBString m_BaseDirectory;
};

// The program-wide converters: the computer path (the program's folder), the
// fragment path (the folder of the scene being read or written) and the user
// path (the user's preference folder).
KEYSTONE_API CEBPathConverter &ebGetComputerPath();
KEYSTONE_API CEBPathConverter &ebGetFragmentPath();
KEYSTONE_API CEBPathConverter &ebGetUserPath();
