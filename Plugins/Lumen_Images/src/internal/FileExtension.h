#pragma once

#include <string_view>

namespace znx {

// The extension of the file name, without the dot; empty when it has none.
inline std::string_view FileExtension(std::string_view file) {
  const std::size_t slash = file.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

} // namespace znx
