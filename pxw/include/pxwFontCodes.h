#pragma once

#include "pxwExport.h"

#include <string>
#include <string_view>

namespace pxw {

// The 256 codes of an outline font are those of Windows-1252 (its five
// unassigned codes stand for the control characters of the same values, as
// Windows maps them). The program's strings are UTF-8: this is the one way
// between the two, for everything that draws, measures or exports text
// through the fonts.
class PXW_API FontCodes {
public:
  // The character that code draws.
  static char32_t Character(unsigned char code);
  // The code that draws the character; -1 when no code holds it.
  static int Code(char32_t character);

  // The characters of a UTF-8 text. A byte that begins no well-formed
  // sequence (text written by another program, or in Windows-1252) is read as
  // the Windows-1252 character it is, never dropped or replaced.
  static std::u32string Characters(std::string_view text);
  // The codes that draw the text, read as Characters reads it. A character
  // that no code holds is left out (never drawn as another) and added once to
  // missing, in the order met, when missing is given.
  static std::string Codes(std::string_view text, std::u32string *missing = nullptr);
  // Windows-1252 text (codes) as UTF-8.
  static std::string Text(std::string_view codes);
  // The characters for a message: "ł" (U+0142), each so, joined by ", ".
  static std::string Describe(std::u32string_view characters);
};

} // namespace pxw
