#pragma once

#include <string_view>

// The single-byte letter tests that classify items of node text, for the
// code page that the files are written in (Windows-1252). A table of our own,
// so that the process locale never changes how a file reads.
namespace ebcharclass {

constexpr bool isLetter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
    return true;
  switch (c) {
  case 0x83: // f with hook
  case 0x8A: // S caron
  case 0x8C: // OE
  case 0x8E: // Z caron
  case 0x9A: // s caron
  case 0x9C: // oe
  case 0x9E: // z caron
  case 0x9F: // Y diaeresis
  case 0xAA: // feminine ordinal
  case 0xB5: // micro
  case 0xBA: // masculine ordinal
    return true;
  default:
    break;
  }
  // Latin-1 letters, without the multiplication and division signs.
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

constexpr bool isLetterOrDigit(unsigned char c) { return isLetter(c) || (c >= '0' && c <= '9'); }

// Names match ignoring the case of ASCII letters only, whatever the process
// locale.
constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (toLowerAscii(a[i]) != toLowerAscii(b[i]))
      return false;
  return true;
}

} // namespace ebcharclass
