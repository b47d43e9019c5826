/*
 * Lists the entries of one folder whose names match a wildcard pattern. ebFindFiles splits its
 * argument at the last '/' and treats a pattern without wildcards as one path to check. Otherwise
 * it reads the folder and filters each name through ebMatchWildcard. A folder that cannot be read
 * yields an empty or partial list.
 */
#include "internal/EBFileSearch.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

bool ebMatchWildcard(std::string_view pattern, std::string_view name) {
  // Greedy match with one point to return to after the last '*'.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a '*', that star takes one more character of the name and matching
      // resumes after it. For example, "*c" against "abc" retries from "b", then from "c", where
      // it matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  // Trailing stars match an empty rest, so "abc*" matches "abc".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

std::vector<std::string> ebFindFiles(std::string_view folderAndPattern) {
  std::vector<std::string> names;
  if (folderAndPattern.empty())
    return names;
  const size_t slash = folderAndPattern.find_last_of('/');
  const std::string folder(slash == std::string_view::npos ? std::string_view(".") : folderAndPattern.substr(0, slash + 1));
  const std::string_view pattern = slash == std::string_view::npos ? folderAndPattern : folderAndPattern.substr(slash + 1);
  std::error_code ec;
  if (pattern.find_first_of("*?") == std::string_view::npos) {
    // A plain path: the entry itself (a folder named with a trailing '/' too).
    const fs::path path(folderAndPattern);
    if (fs::exists(fs::symlink_status(path, ec)))
      names.emplace_back(pattern.empty() ? fs::path(folder).parent_path().filename().string() : std::string(pattern));
    return names;
  }
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (ebMatchWildcard(pattern, name))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}
