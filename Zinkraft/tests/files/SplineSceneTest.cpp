// A scene with an animated node loaded by the file handler, its node selected
// through the kernel, a key dragged in the spline view, and the scene saved:
// the file holds the new value.
#include "CFileHandler.h"
#include "kit/ChildProcess.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

// The new-scene template with one transform node whose translation has keys
// at 0 and 1000 ms.
std::string walkScene() {
  std::string text = zntest::readFile(zntest::binDir() / "UI" / "Untitled");
  const size_t nodes = text.find("Node_Array {");
  const size_t tree = text.find("Node_Transformation_Tree {");
  if (nodes == std::string::npos || tree == std::string::npos)
    return {};
  text.insert(text.find('\n', tree) + 1, "Node {\n Parent { \"Scene\" }\n Child { \"Walker\" }\n}\n");
  text.insert(text.find('\n', nodes) + 1,
              "ZnxTransformNode {\n Name { \"Walker\" }\n Record {\n ZnxBasicF64Interpolator {\n"
              " Name { \"Translation\" }\n LogicalId { 1792 }\n Input { \"F64\", 3 }\n Output { \"F64\", 3 }\n"
              " Data { 0, 0, 0 }\n KeyframeList {\n"
              " ZnxBasicF64Keyframe { Input { \"F64\", 3 } Frame { 0 } Data { 0, 0, 0 } Type { 2 } "
              "Tangent 1 { 0, 0, 0 } Tangent 2 { 0, 0, 0 } }\n"
              " ZnxBasicF64Keyframe { Input { \"F64\", 3 } Frame { 1000 } Data { 10, 0, 0 } Type { 2 } "
              "Tangent 1 { 0, 0, 0 } Tangent 2 { 0, 0, 0 } }\n"
              " }\n }\n }\n}\n");
  return text;
}

ZnNode *findNode(ZnNode *node, const char *name) {
  for (; node; node = node->GetNext()) {
    if (std::string(static_cast<const char *>(node->GetName())) == name)
      return node;
    if (ZnNode *found = findNode(node->GetFirstChild(), name))
      return found;
  }
  return nullptr;
}

} // namespace

TEST(SplineScene, AKeyDraggedInTheViewIsSavedWithTheScene) {
  zntest::TempDir dir;
  const std::string text = walkScene();
  ASSERT_FALSE(text.empty());
  zntest::writeFile(dir.file("walk.zn2"), text);
  const std::string saved = dir.file("saved.zn2").string();
  // The editor plug-in adds classes that the other cases do not expect: a
  // child of its own.
  const int result = zntest::runInChild([&]() -> int {
    QTimer::singleShot(0, [] { ::_exit(100); });
    const std::string designer = (zntest::binDir() / "Plugins" / "designer").string() + "/";
    if (!CEBFactoryPluginMgr::LoadAll(designer.c_str(), "*.so"))
      return 10;
    if (!CFileHandler::Get().LoadSceneFile(dir.file("walk.zn2").string().c_str()))
      return 11;
    ZnNode *walker = findNode(ZnContext::GetSceneNode(), "Walker");
    if (!walker)
      return 12;
    QWidget page;
    CUIFormLoader loader;
    for (const char *name : {"Property", "Channel"})
      (new QComboBox(&page))->setObjectName(name);
    QWidget *view = loader.CreateWidget("ZnxSplineView", &page, "SplineView");
    if (!view)
      return 13;
    view->setGeometry(0, 0, 500, 200);
    ZnContext::GetTimeMgr()->SetRange(0, 2000);
    QMetaObject::invokeMethod(view, "HVisibleChanged", Q_ARG(float, 2000.0f));
    ZnContext::GetSelectionMgr()->Select(static_cast<CEBFactoryObject *>(walker));
    if (page.findChild<QComboBox *>("Property")->currentText() != "Translation")
      return 14;
    // Range 0 .. 10 widened to -1 .. 11 over 200 pixels: the key at 1000 ms,
    // value 10, sits halfway along the graph (right of the labels' margin) at
    // y 16; dragged to the middle, value 5.
    int left = 0;
    if (!QMetaObject::invokeMethod(view, "graphLeft", Qt::DirectConnection, Q_RETURN_ARG(int, left)))
      return 16;
    const int x = left + (500 - left) / 2;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, 16));
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 100), view->mapToGlobal(QPointF(x, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, 100));
    if (!CFileHandler::Get().SaveSceneFile(saved.c_str()))
      return 15;
    return 0;
  });
  ASSERT_EQ(result, 0);
  const std::string written = zntest::readFile(saved);
  static const std::regex key(R"(Frame \{ 1000 \}\s*Data \{ ([-0-9.e]+), 0, 0 \})");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(written, match, key)) << written;
  EXPECT_NEAR(std::stod(match[1]), 5.0, 0.1);
}
