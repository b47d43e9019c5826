/*
 * Converts between UTF-8 text and single-byte font codes laid out as Windows-1252: codes 0x80 to
 * 0x9F map through a table, and every other code equals its character. Characters decodes UTF-8
 * and reads any byte that starts no well-formed sequence as such a code, so Latin-1 or
 * Windows-1252 input still decodes. Codes then maps each character back to a code. Text and
 * Describe re-encode characters as UTF-8.
 */
#include "pxwFontCodes.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace pxw {

namespace {

// Windows-1252 codes 0x80 to 0x9F; the five codes it leaves open keep their
// own values, as Windows maps them.
constexpr char32_t kHighCodes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The well-formed UTF-8 sequence at text[at]: its character and length;
// length 0 when the byte begins none.
std::pair<char32_t, std::size_t> sequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return {lead, 1};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF; // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // No overlong forms, no surrogates.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // No overlong forms, nothing past U+10FFFF.
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  }
  // Only the second byte has a narrowed range; the bytes after it need only be continuation bytes.
  if (length == 0 || at + length > text.size() || byte(1) < low || byte(1) > high)
    return {0, 0};
  // Keeps the lead's payload bits: 0xFF >> 3 keeps 5 bits for two-byte sequences, 0x0F keeps 4 for
  // three, and 0x07 keeps 3 for four. For example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 =
  // U+00E9.
  char32_t c = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(byte(i)))
      return {0, 0};
    c = (c << 6) | (byte(i) & 0x3F);
  }
  return {c, length};
}

void appendUtf8(std::string &out, char32_t c) {
  // For example, U+00E9 is below 0x800, so 0xC0 | 0x03 and 0x80 | 0x29 give C3 A9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

} // namespace

char32_t FontCodes::Character(unsigned char code) { return code >= 0x80 && code < 0xA0 ? kHighCodes[code - 0x80] : code; }

int FontCodes::Code(char32_t character) {
  // ASCII and U+00A0 to U+00FF map to themselves. U+0080 to U+009F map only if the table holds
  // them, for example U+0081 to 0x81, while U+20AC gives 0x80.
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
    return static_cast<int>(character);
  const auto *found = std::find(std::begin(kHighCodes), std::end(kHighCodes), character);
  // Returns -1 when the character has no single-byte code.
  return found == std::end(kHighCodes) ? -1 : static_cast<int>(0x80 + (found - std::begin(kHighCodes)));
}

std::u32string FontCodes::Characters(std::string_view text) {
  std::u32string characters;
  characters.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = sequenceAt(text, at);
    if (length == 0) {
      characters += Character(static_cast<unsigned char>(text[at]));
      ++at;
    } else {
      characters += c;
      at += length;
    }
  }
  return characters;
}

std::string FontCodes::Codes(std::string_view text, std::u32string *missing) {
  std::string codes;
  codes.reserve(text.size());
  for (const char32_t c : Characters(text)) {
    // Characters without a code are dropped from the result and, when missing is given, listed
    // there once each.
    if (const int code = Code(c); code >= 0)
      codes += static_cast<char>(code);
    else if (missing && missing->find(c) == std::u32string::npos)
      *missing += c;
  }
  return codes;
}

std::string FontCodes::Text(std::string_view codes) {
  std::string text;
  text.reserve(codes.size());
  for (const char code : codes)
    appendUtf8(text, Character(static_cast<unsigned char>(code)));
  return text;
}

std::string FontCodes::Describe(std::u32string_view characters) {
  std::string text;
  for (const char32_t c : characters) {
    if (!text.empty())
      text += ", ";
    char code[16];
    // Each entry is the character in quotes followed by its hex code, such as "é" (U+00E9);
    // entries are joined by commas.
    std::snprintf(code, sizeof code, "(U+%04X)", static_cast<unsigned>(c));
    text += '"';
    appendUtf8(text, c);
    text += "\" ";
    text += code;
  }
  return text;
}

} // namespace pxw
