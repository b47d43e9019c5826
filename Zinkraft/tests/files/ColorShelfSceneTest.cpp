// A scene that brings a palette of its own in its preferences, loaded by the
// file handler while the editor's colour shelf shows: the shelf follows it,
// holding hostile numbers to 0 to 1, and a palette of another kind is left
// out by the preference store.

#include "CFileHandler.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <string>

namespace {

// The new-scene template with one more preference item.
std::string sceneWith(const std::string &item) {
  std::string text = zntest::readFile(zntest::binDir() / "UI" / "Untitled");
  const size_t registry = text.find("Registry {");
  if (registry == std::string::npos)
    return {};
  text.insert(text.find('\n', registry) + 1, item);
  return text;
}

} // namespace

TEST(ColorShelfScene, AScenesOwnPaletteReachesTheShelfHeldToZeroToOne) {
  zntest::TempDir dir;
  std::string data = "5, -3, 0.5, 1e+30";
  for (int i = 4; i < 256; ++i)
    data += ", 0.25";
  const std::string hostile = sceneWith("Item {\n Name { \"Palette\" }\n Type { \"F32\", 256 }\n Data { " + data + " }\n}\n");
  const std::string other = sceneWith("Item {\n Name { \"Palette\" }\n Type { \"U32\", 3 }\n Data { 1, 2, 3 }\n}\n");
  ASSERT_FALSE(hostile.empty());
  zntest::writeFile(dir.file("hostile.zn2"), hostile);
  zntest::writeFile(dir.file("other.zn2"), other);

  // The editor plug-in adds classes that the other cases do not expect: a
  // child of its own.
  const int result = zntest::runInChild([&]() -> int {
    // A question would run an event loop: the child then ends at once.
    QTimer::singleShot(0, [] { ::_exit(100); });
    const std::string designer = (zntest::binDir() / "Plugins" / "designer").string() + "/";
    if (!CEBFactoryPluginMgr::LoadAll(designer.c_str(), "*.so"))
      return 10;
    CUIFormLoader loader;
    const std::unique_ptr<QWidget> shelf(loader.CreateWidget("ZnxColorShelf", nullptr, "ColorShelf"));
    QLabel *label = shelf ? shelf->findChild<QLabel *>() : nullptr;
    if (!label)
      return 11;
    if (!CFileHandler::Get().LoadSceneFile(dir.file("hostile.zn2").string().c_str()))
      return 12;
    if (label->text() != "R:255 G:0 B:127 A:255")
      return 13;
    zntest::LogCapture log;
    if (!CFileHandler::Get().LoadSceneFile(dir.file("other.zn2").string().c_str()))
      return 14;
    if (!log.contains("Preference [Palette] skipped"))
      return 15;
    // The shelf keeps what it showed.
    return label->text() == "R:255 G:0 B:127 A:255" ? 0 : 16;
  });
  EXPECT_EQ(result, 0);
}
