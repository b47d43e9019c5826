#pragma once

// The outline fonts fontconfig lists, as the text sheet offers them: family
// names, each family's style names and the faces behind them.

#include <string>
#include <vector>

namespace znx::fonts {

struct Face {
  std::string style;
  // OpenType weight (400 regular, 700 bold).
  int weight = 400;
  bool italic = false;
  bool mono = false;
};

// Every family once, in byte order; a name that does not fit a logical
// font's face name (31 bytes) is left out: it would match no font again.
// Kept from one call to the next while fontconfig's configuration stays.
std::vector<std::string> Families();
// The family's faces; their style names may repeat (one face per file).
std::vector<Face> Faces(const std::string &family);
// The family's style names, each once, in byte order.
std::vector<std::string> Styles(const std::string &family);

} // namespace znx::fonts
