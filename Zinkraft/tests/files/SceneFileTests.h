#pragma once

// What the tests of the program's scene files share: the recent list, a
// change to the open scene and a resource file of its tree.

#include "CFileHandler.h"
#include "kit/ModalAnswer.h"

#include <array>
#include <filesystem>
#include <string>

// The program's one file handler.
inline CFileHandler &files() { return CFileHandler::Get(); }

std::array<std::string, 4> recentList();
void setRecentList(const std::array<std::string, 4> &list);
// One undoable edit: the scene now differs from its file.
void changeScene();
bool isDirty();
// Answers the "Save changes?" question with the button (a QMessageBox
// standard button), failing when another dialog shows.
zntest::ModalAnswer::Handler answerSaveChanges(int standardButton);
// Writes the open scene's tree to path as a resource file.
void writeResourceFile(const std::filesystem::path &path);
