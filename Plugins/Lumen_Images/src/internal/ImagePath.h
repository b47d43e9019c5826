#pragma once

#include <string_view>

namespace znx {

// A loader's path: the file, and after a '#' the number of one image in it.
struct ImagePath {
  std::string_view file;
  std::string_view image; // empty without a '#' part
};

inline ImagePath SplitImagePath(std::string_view path) {
  const std::size_t hash = path.find('#');
  if (hash == std::string_view::npos)
    return {path, {}};
  return {path.substr(0, hash), path.substr(hash + 1)};
}

// The extension of the file name, without the dot; empty when it has none.
inline std::string_view FileExtension(std::string_view file) {
  const std::size_t slash = file.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

} // namespace znx
