/*
 * Tests CEBPathConverter. It converts paths between absolute form and form relative to a base
 * directory, normalises separators, finds module and working directories, and derives the user's
 * configuration folder from HOME and XDG_CONFIG_HOME. The conversion tests are tables, and every
 * row gets a fresh converter so no base directory carries over. ScopedEnv sets or removes an
 * environment variable for a block and restores it afterwards. Inside an UnknownUser scope the
 * user name reads as nouser. Together these keep the environment-dependent tests from leaking into
 * each other.
 */
#include <Keystone.h>

#include "StringText.h"
#include "UnknownUser.h"
#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// One table row: the base directory, the input path, the expected return value, and the expected
// path after the call.
struct Conversion {
  const char *base;
  const char *path;
  bool ok;
  const char *result; // null: unset
};

// Drive letters and their folders compare without case, and backslashes become slashes, so
// c:\A\x\f.txt against c:/a/b/ gives ../x/f.txt. A path on another drive, a relative path or an
// empty base returns false and keeps the path as given. The base itself returns true with an unset
// string. /opt/a.png climbs three levels from /home/u/scenes/ to the root.
TEST(PathConverterTest, AbsoluteToRelative) {
  const Conversion cases[] = {
      {"c:/a/b/", "c:\\A\\x\\f.txt", true, "../x/f.txt"},
      {"c:/a/b/", "c:/a/b/f.txt", true, "f.txt"},
      {"c:/a/b/", "c:/a/b/c/f.txt", true, "c/f.txt"},
      {"c:/a/b/", "c:/a/f.txt", true, "../f.txt"},
      {"c:/a/b/", "c:/a/b/", true, nullptr},
      {"c:/a/b/", "d:/a/f.txt", false, "d:/a/f.txt"},
      {"c:/a/b/", "f.txt", false, "f.txt"},
      {"/home/u/scenes/", "/home/u/scenes/img/a.png", true, "img/a.png"},
      {"/home/u/scenes/", "/home/u/sounds/a.wav", true, "../sounds/a.wav"},
      {"/home/u/scenes/", "/opt/a.png", true, "../../../opt/a.png"},
      // Folders of '/' paths differ by case, as on the file system.
      {"/home/u/Scenes/", "/home/u/scenes/a.png", true, "../scenes/a.png"},
      {"", "/a/b.txt", false, "/a/b.txt"},
  };
  // A new converter for each row, so a base directory never carries over from an earlier case.
  for (const auto &c : cases) {
    CEBPathConverter converter;
    converter.SetBaseDirectory(c.base);
    CEBString path(c.path);
    EXPECT_EQ(converter.AbsToRel(&path), c.ok) << c.base << " " << c.path;
    if (c.result)
      EXPECT_EQ(Text(path), c.result) << c.base << " " << c.path;
    else
      EXPECT_TRUE(path.IsUnset()) << c.path << " gave " << Text(path);
  }
}

// Each leading .. removes one folder of the base: from c:/a/b/, ../../f.txt reaches c:/f.txt. A
// third .. would climb past the root, so the call returns false and the path is kept. A .. inside
// the path, as in x/../y, is not folded. An absolute input comes back normalised and returns true.
TEST(PathConverterTest, RelativeToAbsolute) {
  const Conversion cases[] = {
      {"c:/a/b/", "f.txt", true, "c:/a/b/f.txt"},
      {"c:/a/b/", "../f.txt", true, "c:/a/f.txt"},
      {"c:/a/b/", "../../f.txt", true, "c:/f.txt"},
      {"c:/a/b/", "x\\y.txt", true, "c:/a/b/x/y.txt"},
      {"c:/a/b/", "", true, "c:/a/b/"},
      {"c:/a/b/", "d:\\z.txt", true, "d:/z.txt"},
      {"c:/a/b/", "../../../f.txt", false, "../../../f.txt"},
      {"c:/a/", "x/../y", true, "c:/a/x/../y"},
      {"c:/a/", "../", true, "c:/"},
      {"/home/u/", "a/b.png", true, "/home/u/a/b.png"},
      {"/home/u/", "../../f.txt", true, "/f.txt"},
      {"/home/u/", "../../../f.txt", false, "../../../f.txt"},
      {"/home/u/", "/etc/f.txt", true, "/etc/f.txt"},
      {"", "f.txt", false, "f.txt"},
  };
  for (const auto &c : cases) {
    CEBPathConverter converter;
    converter.SetBaseDirectory(c.base);
    CEBString path(c.path);
    EXPECT_EQ(converter.RelToAbs(&path), c.ok) << c.base << " " << c.path;
    EXPECT_EQ(Text(path), c.result) << c.base << " " << c.path;
  }
  // The value forms convert a copy whatever the result.
  CEBPathConverter converter;
  converter.SetBaseDirectory("/data");
  EXPECT_EQ(Text(converter.RelToAbs(CEBString("x.txt"))), "/data/x.txt");
  EXPECT_EQ(Text(converter.AbsToRel(CEBString("/data/x.txt"))), "x.txt");
  // The conversion fails here because the path is already relative, yet the returned copy still
  // has its backslash turned into a slash.
  EXPECT_EQ(Text(converter.AbsToRel(CEBString("rel\\x.txt"))), "rel/x.txt");
}

TEST(PathConverterTest, BaseDirectories) {
  CEBPathConverter converter;
  // SetBaseDirectory normalises its input: backslashes become slashes and a trailing slash is
  // added, so c:\data becomes c:/data/.
  converter.SetBaseDirectory("c:\\data");
  EXPECT_EQ(Text(converter.GetBaseDirectory()), "c:/data/");
  converter.SetBaseDirectory("/data/");
  // Text of the converter itself gives its base directory.
  EXPECT_EQ(Text(converter), "/data/");
  // An empty base is set but empty; the table rows with an empty base return false.
  converter.SetBaseDirectory("");
  EXPECT_FALSE(converter.GetBaseDirectory().IsUnset());
  EXPECT_TRUE(converter.GetBaseDirectory().IsEmpty());
  // SetBaseDirectoryByPath keeps the folder part of a file path. A bare file name gives an empty
  // base and still returns true.
  EXPECT_TRUE(converter.SetBaseDirectoryByPath("c:\\data\\scene.zn2"));
  EXPECT_EQ(Text(converter.GetBaseDirectory()), "c:/data/");
  EXPECT_TRUE(converter.SetBaseDirectoryByPath("scene.zn2"));
  EXPECT_EQ(Text(converter.GetBaseDirectory()), "");
  // Kept as given.
  EXPECT_EQ(Text(CEBPathConverter("c:\\raw").GetBaseDirectory()), "c:\\raw");
  EXPECT_EQ(Text(CEBPathConverter::Normalize(CEBString("a\\b\\c"))), "a/b/c");
}

TEST(PathConverterTest, ModuleFoldersAndUser) {
  // canonical resolves links, so folders compare equal however they were reached. The slash is
  // added because GetModuleDirectory ends in one.
  const std::string bin = std::filesystem::canonical(zntest::binDir()).string() + "/";
  // A .dll name resolves to the loaded .so in the test binary folder.
  const CEBString keystone = CEBPathConverter::GetModulePath("Keystone.dll");
  EXPECT_EQ(std::filesystem::canonical(Text(keystone)), std::filesystem::canonical(zntest::binDir() / "libKeystone.so"));
  EXPECT_EQ(std::filesystem::canonical(Text(CEBPathConverter::GetModuleDirectory("Keystone"))).string() + "/", bin);
  // Module lookup ignores case and the lib prefix and .so suffix, so both names give the same
  // folder.
  EXPECT_EQ(Text(CEBPathConverter::GetModuleDirectory("libkeystone.so")),
            Text(CEBPathConverter::GetModuleDirectory("Keystone")));
  // An unknown module gives an empty string.
  EXPECT_EQ(Text(CEBPathConverter::GetModulePath("NoSuchModule.dll")), "");
  // The library that holds a Keystone function is libKeystone.so.
  EXPECT_EQ(Text(CEBPathConverter::GetModulePathByAddress(reinterpret_cast<const void *>(&ebGetUserPath))),
            Text(keystone));

  const CEBString program = CEBPathConverter::GetModulePath();
  // No name and a null module handle both mean the program itself.
  EXPECT_EQ(Text(program), Text(CEBPathConverter::GetModulePath(static_cast<void *>(nullptr))));
  // Text is defined in the test program, so its address maps to the program's own path.
  EXPECT_EQ(Text(CEBPathConverter::GetModulePathByAddress(reinterpret_cast<const void *>(&Text))), Text(program));
  const CEBString programFolder = CEBPathConverter::GetModuleDirectory();
  // The program folder is a prefix of the program path and ends in a slash.
  EXPECT_EQ(Text(program).rfind(Text(programFolder), 0), 0u);
  EXPECT_EQ(programFolder.GetAt(programFolder.GetLength() - 1), '/');

  const CEBString cwd = CEBPathConverter::GetCWDirectory();
  // Appending "" adds the trailing separator that GetCWDirectory returns.
  EXPECT_EQ(std::filesystem::path(Text(cwd)), std::filesystem::current_path() / "");
  EXPECT_FALSE(CEBPathConverter::GetUserNameA().IsEmpty());
}

// Sets or clears an environment variable for the scope of the object.
class ScopedEnv {
public:
  // The old value is copied into the optional, because a later setenv may invalidate the pointer
  // getenv returned.
  ScopedEnv(const char *name, const char *value) : m_Name(name) {
    if (const char *old = std::getenv(name))
      m_Old = old;
    // A null value removes the variable instead of setting it.
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // When there was no old value, the variable is removed again, so one that did not exist before
  // does not exist afterwards.
  ~ScopedEnv() { m_Old ? setenv(m_Name, m_Old->c_str(), 1) : unsetenv(m_Name); }

private:
  // The name is not copied, so the string passed in must outlive the object; the literals used
  // here do.
  const char *m_Name;
  std::optional<std::string> m_Old;
};

TEST(PathConverterTest, UserConfigFolder) {
  zntest::TempDir temp;
  {
    // With XDG_CONFIG_HOME set to the empty temporary folder, the configuration folder is a fixed
    // subfolder of it.
    ScopedEnv xdg("XDG_CONFIG_HOME", temp.path().c_str());
    const CEBString folder = CEBPathConverter::GetUserConfigDirectory();
    EXPECT_EQ(Text(folder), temp.dir() + "Zinkraft/");
    // GetUserConfigDirectory only names the folder. MakeDirectories creates it, and returns true
    // again when it already exists.
    EXPECT_FALSE(std::filesystem::exists(Text(folder)));
    EXPECT_TRUE(CEBPathConverter::MakeDirectories(folder));
    EXPECT_TRUE(std::filesystem::is_directory(Text(folder)));
    EXPECT_TRUE(CEBPathConverter::MakeDirectories(folder));
  }
  {
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");
    ScopedEnv home("HOME", temp.path().c_str());
    // The fallback is the .config folder under HOME.
    EXPECT_EQ(Text(CEBPathConverter::GetUserConfigDirectory()), temp.dir() + ".config/Zinkraft/");
  }
  // An empty path creates nothing and returns false.
  EXPECT_FALSE(CEBPathConverter::MakeDirectories(CEBString("")));
  // Under a file no folder can be made.
  std::ofstream(temp.file("plain")) << "a file";
  // MakeDirectories fails rather than replace or enter the plain file.
  EXPECT_FALSE(CEBPathConverter::MakeDirectories(CEBString((temp.dir() + "plain/Zinkraft/").c_str())));
}

TEST(PathConverterTest, AnAccountWithoutAnEntryIsNouser) {
  // The name is read before the UnknownUser scope and compared after it, to show the real account
  // comes back.
  const std::string known = Text(CEBPathConverter::GetUserNameA());
  {
    UnknownUser unknown;
    EXPECT_EQ(Text(CEBPathConverter::GetUserNameA()), "nouser");
    // Without HOME nothing else tells where the user's folder is.
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    // GetUserConfigDirectory then returns an empty string.
    EXPECT_EQ(Text(CEBPathConverter::GetUserConfigDirectory()), "");
  }
  EXPECT_EQ(Text(CEBPathConverter::GetUserNameA()), known);
}

} // namespace
