#pragma once

// The file search behind CEBFileStream::IsFile and the plug-in loader: the
// entries of one folder whose names match a pattern where '*' stands for any
// run of characters and '?' for one (letter case counts, as on the file
// system).

#include <string>
#include <string_view>
#include <vector>

bool ebMatchWildcard(std::string_view pattern, std::string_view name);

// Names (not paths) of the files and folders that match the last part of
// folderAndPattern (for example "/opt/zinkraft/Plugins/*.znx"), sorted by
// name; a part without wildcards matches the one entry of that name.
std::vector<std::string> ebFindFiles(std::string_view folderAndPattern);
