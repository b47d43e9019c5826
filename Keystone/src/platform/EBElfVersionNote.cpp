#include "platform/EBPlatform.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

// The version note that the build stamps into every binary: owner "Zinkraft",
// type 1, four little-endian 32-bit parts. Only the file's headers and note
// sections are read, each checked against the file's size first.

namespace ebplatform {

namespace {

constexpr uint32_t kNoteType = 1;
constexpr char kNoteOwner[] = "Zinkraft";
constexpr uint32_t kSectionNote = 7; // SHT_NOTE
// Larger note areas are not ours; skip them rather than read them.
constexpr uint64_t kMaxNoteArea = 1 << 20;
constexpr uint64_t kMaxHeaders = 1 << 16;

uint64_t Le(const unsigned char *p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | p[i];
  return v;
}

class ElfFile {
public:
  explicit ElfFile(const std::string &path) {
    // Only regular files: opening a pipe would wait for a writer forever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
      return;
    m_In.open(path, std::ios::binary);
    if (m_In) {
      m_In.seekg(0, std::ios::end);
      const auto end = m_In.tellg();
      m_Size = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
  }

  // Reads count bytes at offset, when they lie inside the file.
  bool Read(uint64_t offset, uint64_t count, std::vector<unsigned char> &out) {
    if (!m_In.is_open() || !m_In || offset > m_Size || count > m_Size - offset)
      return false;
    out.resize(count);
    m_In.seekg(static_cast<std::streamoff>(offset));
    m_In.read(reinterpret_cast<char *>(out.data()), static_cast<std::streamsize>(count));
    return static_cast<uint64_t>(m_In.gcount()) == count;
  }

private:
  std::ifstream m_In;
  uint64_t m_Size = 0;
};

bool FindNote(const std::vector<unsigned char> &area, uint32_t version[4]) {
  uint64_t at = 0;
  const uint64_t size = area.size();
  while (size - at >= 12) {
    const unsigned char *record = area.data() + at;
    const uint64_t nameSize = Le(record, 4);
    const uint64_t descSize = Le(record + 4, 4);
    const uint64_t type = Le(record + 8, 4);
    at += 12;
    const uint64_t namePadded = (nameSize + 3) & ~uint64_t(3);
    const uint64_t descPadded = (descSize + 3) & ~uint64_t(3);
    if (namePadded > size - at)
      return false;
    // An empty name or description may end exactly at the end of the area.
    const unsigned char *name = area.data() + at;
    at += namePadded;
    if (descSize > size - at)
      return false;
    const unsigned char *desc = area.data() + at;
    if (type == kNoteType && nameSize == sizeof kNoteOwner && descSize == 16 &&
        std::memcmp(name, kNoteOwner, sizeof kNoteOwner) == 0) {
      for (int i = 0; i < 4; ++i)
        version[i] = static_cast<uint32_t>(Le(desc + 4 * i, 4));
      return true;
    }
    if (descPadded > size - at)
      return false;
    at += descPadded;
  }
  return false;
}

// Walks the section headers; every note section is searched for the
// version note.
bool SearchSections(ElfFile &file, uint64_t offset, uint64_t count, uint64_t entrySize, uint32_t version[4]) {
  if (offset == 0 || count == 0 || count > kMaxHeaders || entrySize < 64)
    return false;
  std::vector<unsigned char> table;
  if (!file.Read(offset, count * entrySize, table))
    return false;
  std::vector<unsigned char> area;
  for (uint64_t i = 0; i < count; ++i) {
    const unsigned char *entry = &table[i * entrySize];
    if (Le(entry + 4, 4) != kSectionNote)
      continue;
    const uint64_t areaOffset = Le(entry + 24, 8);
    const uint64_t areaSize = Le(entry + 32, 8);
    if (areaSize > kMaxNoteArea || !file.Read(areaOffset, areaSize, area))
      continue;
    if (FindNote(area, version))
      return true;
  }
  return false;
}

} // namespace

bool ReadVersionNote(const std::string &path, uint32_t version[4]) {
  if (path.empty() || !version)
    return false;
  ElfFile file(path);
  std::vector<unsigned char> header;
  if (!file.Read(0, 64, header))
    return false;
  // A 64-bit little-endian ELF file.
  if (header[0] != 0x7f || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' || header[4] != 2 ||
      header[5] != 1)
    return false;
  const uint64_t sectionOffset = Le(&header[0x28], 8);
  const uint64_t sectionEntry = Le(&header[0x3a], 2);
  uint64_t sectionCount = Le(&header[0x3c], 2);
  if (sectionCount == 0 && sectionOffset != 0) {
    // Many sections: the count lives in the first section header's size.
    std::vector<unsigned char> first;
    if (sectionEntry >= 64 && file.Read(sectionOffset, 64, first))
      sectionCount = Le(&first[32], 8);
  }
  // The section headers sit at the end of the file: a truncated file has
  // lost them and is refused, even when its notes survived.
  uint32_t found[4];
  if (SearchSections(file, sectionOffset, sectionCount, sectionEntry, found)) {
    std::memcpy(version, found, sizeof found);
    return true;
  }
  return false;
}

} // namespace ebplatform
