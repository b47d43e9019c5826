#pragma once

// Characters as the text sheet types them (UTF-8) and the font codes that
// draw them: ASCII, the letters and signs of Windows-1252, and one character
// beyond it, which is drawn as nothing. Shared by the tests of the view's
// drawing, the rendered frame and the SWF film.

#include <ostream>
#include <string>

namespace z3test {

struct TypedCharacters {
  const char *name;
  std::string text;  // as typed
  std::string codes; // the font codes drawn, in order
};

inline std::ostream &operator<<(std::ostream &out, const TypedCharacters &typed) { return out << typed.name; }

inline const TypedCharacters kTypedCharacters[] = {
    {"Ascii", "Hi, you!", "Hi, you!"},
    {"Umlauts", "Hello \xC3\xA4\xC3\xB6", "Hello \xE4\xF6"},
    {"Letters", "\xC3\x9F\xC3\xA9\xC3\x85", "\xDF\xE9\xC5"},
    // Euro sign, double quotes, en and em dashes.
    {"Signs", "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94", "\x80\x93\x94\x96\x97"},
    // An l with stroke: no code holds it.
    {"Beyond", "a\xC5\x82" "b", "ab"},
};

} // namespace z3test
