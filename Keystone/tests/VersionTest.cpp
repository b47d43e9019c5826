/*
 * Tests that CEBVersion reads a library's four version parts from its note, by module name, by
 * path and by an open handle, and also from a small hand-made ELF image. Each failure case starts
 * from a Version filled with a marker value and checks that a refused lookup writes none of the
 * four parts. ElfImage builds a valid 64-bit little-endian image with one note section. The
 * hostile-header test then damages one field at a time and expects each damaged copy to be
 * refused.
 */
#include <Keystone.h>

#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Marker put in every part by Version's initializer; a part still holding it was not written by
// the lookup.
constexpr uint32_t kUntouched = 0xdeadbeef;

struct Version {
  uint32_t parts[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  bool Untouched() const {
    return parts[0] == kUntouched && parts[1] == kUntouched && parts[2] == kUntouched && parts[3] == kUntouched;
  }
};

// The version macros in the order the lookup fills the parts, so one vector compare checks all
// four at once.
std::vector<uint32_t> Product() { return {ZN_VERSION_MAJOR, ZN_VERSION_MINOR, ZN_VERSION_PATCH, ZN_VERSION_TWEAK}; }

std::vector<uint32_t> Parts(const Version &v) { return {v.parts, v.parts + 4}; }

TEST(VersionTest, BuiltLibrariesCarryTheProductVersion) {
  Version byName, byPath, byHandle;
  ASSERT_TRUE(CEBVersion::GetVersionByFileName("Keystone.dll", byName.parts));
  EXPECT_EQ(Parts(byName), Product());
  const std::string library = (zntest::binDir() / "libKeystone.so").string();
  ASSERT_TRUE(CEBVersion::GetVersionByPathName(library.c_str(), byPath.parts));
  EXPECT_EQ(Parts(byPath), Product());

  // RTLD_NOLOAD only returns a handle to a library already mapped into the process, and the
  // assertion below expects it to be mapped.
  void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(CEBVersion::GetVersion(handle, byHandle.parts));
  EXPECT_EQ(Parts(byHandle), Product());
  dlclose(handle);
}

TEST(VersionTest, FilesWithoutTheNoteLeaveTheVersionAlone) {
  zntest::TempDir temp;
  const std::string library = zntest::readFile(zntest::binDir() / "libKeystone.so");
  ASSERT_GT(library.size(), 4096u);
  // None of these is a library carrying the note: a program, an empty file, plain text, only the
  // first 64 bytes of the real library, its first half, a folder, a missing file and an empty
  // path.
  const std::string paths[] = {
      "/bin/true",
      temp.write("empty.so", "").string(),
      temp.write("text.so", "not a library at all, just some text").string(),
      temp.write("header.so", library.substr(0, 64)).string(),
      temp.write("truncated.so", library.substr(0, library.size() / 2)).string(),
      temp.path().string(),
      temp.file("missing.so").string(),
      "",
  };
  for (const auto &path : paths) {
    Version v;
    EXPECT_FALSE(CEBVersion::GetVersionByPathName(path.c_str(), v.parts)) << path;
    EXPECT_TRUE(v.Untouched()) << path;
  }
  // A pipe without a writer is refused at once, not waited on.
  const std::string pipe = temp.file("pipe.so").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  Version fromPipe;
  EXPECT_FALSE(CEBVersion::GetVersionByPathName(pipe.c_str(), fromPipe.parts));
  EXPECT_TRUE(fromPipe.Untouched());

  Version v;
  EXPECT_FALSE(CEBVersion::GetVersionByFileName("NoSuchModule.dll", v.parts));
  EXPECT_TRUE(v.Untouched());
  // With no array to fill, the call also reports failure.
  EXPECT_FALSE(CEBVersion::GetVersionByPathName("/bin/true", nullptr));
}

// A small ELF64 file: header, one note section and its section headers.
class ElfImage {
public:
  // The note goes right after the 64-byte header. It holds name size 9, desc size 16 and type 1,
  // then the 9-byte name with its NUL padded to 12, then four 32-bit parts, 40 bytes in all. So
  // the section table starts at 104 and its second entry at 168.
  ElfImage() {
    std::vector<unsigned char> note;
    Put(note, 9, 4);
    Put(note, 16, 4);
    Put(note, 1, 4);
    for (char c : std::string("Zinkraft", 9))
      note.push_back(static_cast<unsigned char>(c));
    // The 12-byte header plus the name rounded up to four bytes, 9 to 12, so the parts that follow
    // stay aligned.
    note.resize(12 + 12, 0);
    for (uint32_t part : {7u, 8u, 9u, 10u})
      Put(note, part, 4);
    bytes.assign(64, 0);
    std::memcpy(bytes.data(), "\x7f"
                              "ELF\x02\x01\x01",
                7);
    noteOffset = bytes.size();
    bytes.insert(bytes.end(), note.begin(), note.end());
    sectionOffset = bytes.size();
    bytes.resize(bytes.size() + 2 * 64, 0); // a null section, then the note
    // Header fields: the section table offset at 0x28, the entry size 64 at 0x3a and two entries
    // at 0x3c; the damages below alter these same offsets.
    Set(0x28, sectionOffset, 8);
    Set(0x3a, 64, 2);
    Set(0x3c, 2, 2);
    Set(sectionOffset + 64 + 4, 7, 4); // SHT_NOTE
    // The note entry's offset and size fields cover exactly the bytes inserted above.
    Set(sectionOffset + 64 + 24, noteOffset, 8);
    Set(sectionOffset + 64 + 32, note.size(), 8);
  }

  // Writes value little-endian into size bytes already in the image, so at + size must lie within
  // bytes.
  void Set(size_t at, uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  }
  std::string Text() const { return {bytes.begin(), bytes.end()}; }

  std::vector<unsigned char> bytes;
  size_t noteOffset = 0;
  size_t sectionOffset = 0;

private:
  static void Put(std::vector<unsigned char> &out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
      out.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
};

TEST(VersionTest, HostileHeadersAreRefused) {
  zntest::TempDir temp;
  {
    const ElfImage good;
    Version v;
    ASSERT_TRUE(CEBVersion::GetVersionByPathName(temp.write("good.so", good.Text()).c_str(), v.parts));
    EXPECT_EQ(Parts(v), (std::vector<uint32_t>{7, 8, 9, 10}));
  }
  struct Damage {
    const char *name;
    std::function<void(ElfImage &)> apply;
  };
  // Each damage alters one field of a fresh good image, so a refusal can only come from that
  // field. For example, "desc too short" leaves 8 bytes where four 32-bit parts need 16.
  const Damage damages[] = {
      {"32-bit class", [](ElfImage &e) { e.bytes[4] = 1; }},
      {"big-endian", [](ElfImage &e) { e.bytes[5] = 2; }},
      {"section table past the end", [](ElfImage &e) { e.Set(0x28, 1ull << 62, 8); }},
      {"huge section count", [](ElfImage &e) { e.Set(0x3c, 0xffff, 2); }},
      {"small section entries", [](ElfImage &e) { e.Set(0x3a, 8, 2); }},
      {"note past the end", [](ElfImage &e) { e.Set(e.sectionOffset + 64 + 24, ~0ull - 8, 8); }},
      {"note size wraps", [](ElfImage &e) { e.Set(e.sectionOffset + 64 + 32, ~0ull, 8); }},
      {"name size huge", [](ElfImage &e) { e.Set(e.noteOffset, 0xffffffff, 4); }},
      {"desc size huge", [](ElfImage &e) { e.Set(e.noteOffset + 4, 0xfffffff0, 4); }},
      {"desc too short", [](ElfImage &e) { e.Set(e.noteOffset + 4, 8, 4); }},
      {"another owner", [](ElfImage &e) { e.bytes[e.noteOffset + 12] = 'z'; }},
      {"another type", [](ElfImage &e) { e.Set(e.noteOffset + 8, 2, 4); }},
      {"not a note section", [](ElfImage &e) { e.Set(e.sectionOffset + 64 + 4, 1, 4); }},
  };
  for (const auto &d : damages) {
    ElfImage image;
    d.apply(image);
    Version v;
    EXPECT_FALSE(CEBVersion::GetVersionByPathName(temp.write("bad.so", image.Text()).c_str(), v.parts)) << d.name;
    EXPECT_TRUE(v.Untouched()) << d.name;
  }
}

} // namespace
