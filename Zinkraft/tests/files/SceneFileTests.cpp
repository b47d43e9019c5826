/*
 * Helpers that the scene-file tests share: the four recent-scene entries in the registry, read and
 * written as one array, one undoable rename that leaves the history dirty, an answer to the "Save
 * changes?" box, and the open scene's tree written out as a resource file.
 */
#include "SceneFileTests.h"

#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "CEBSaveFileStream.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnNameState.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnSceneNode.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

// Array slot n-1 holds the registry value whose key is "LastSceneFile" joined with n, for n from 1
// to 4.
std::array<std::string, 4> recentList() {
  std::array<std::string, 4> list;
  for (int n = 1; n <= 4; ++n)
    list[std::size_t(n - 1)] = std::string(CEBRegistry::Getstr(CEBString("LastSceneFile") + int32_t(n)).GetView());
  return list;
}

void setRecentList(const std::array<std::string, 4> &list) {
  for (int n = 1; n <= 4; ++n)
    CEBRegistry::Setstr(CEBString("LastSceneFile") + int32_t(n), 3, CEBString(list[std::size_t(n - 1)].c_str()));
}

void changeScene() {
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  ASSERT_NE(scene, nullptr);
  // The counter gives each call a new name ("Renamed 1", then "Renamed 2"), so that a second call
  // still changes the scene.
  static int count = 0;
  // The name state goes into the history before the rename, and the commit comes after it, so the
  // change is one step named "Rename".
  ZnContext::GetHistory()->Insert(new ZnNameState(scene));
  scene->SetName(CEBString("Renamed ") + int32_t(++count));
  ZnContext::GetHistory()->Commit("Rename");
}

bool isDirty() { return ZnContext::GetHistory()->IsDirty(); }

zntest::ModalAnswer::Handler answerSaveChanges(int standardButton) {
  // The test fails when the modal is not a QMessageBox, or when its text differs.
  return [standardButton](QWidget *modal) {
    auto *box = qobject_cast<QMessageBox *>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Save changes?");
    box->button(QMessageBox::StandardButton(standardButton))->click();
  };
}

void writeResourceFile(const std::filesystem::path &path) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnResource *made = loader->SaveNode(ZnContext::GetSceneNode(), false, 0, 0);
  ASSERT_NE(made, nullptr);
  CEBSaveFileStream stream;
  CEBNodeParser parser;
  // The chain stops at the first failure, so SaveResource runs only on an open stream and parser.
  const bool written =
      stream.Open(path.c_str()) && parser.Open(&stream, false, true) && loader->SaveResource(parser, made);
  // The parser is closed and the resource deleted before the assert, because a failing ASSERT
  // returns from the function.
  parser.Close();
  delete made;
  ASSERT_TRUE(written && stream.Commit()) << path;
}
