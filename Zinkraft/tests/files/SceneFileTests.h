#pragma once

// What the tests of the program's scene files share: the recent list and a
// change to the open scene.

#include <array>
#include <string>

std::array<std::string, 4> recentList();
void setRecentList(const std::array<std::string, 4> &list);
// One undoable edit: the scene now differs from its file.
void changeScene();
bool isDirty();
