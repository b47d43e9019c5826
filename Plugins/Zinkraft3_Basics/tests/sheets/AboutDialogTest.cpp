// The about box as the main window asks for it: the version of the built
// program, the two web pages through the desktop's opener, and OK.
#include "SheetKit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "CEBFactoryObject.h"
#include "CEBRepository.h"
#include "CEBVersion.h"
#include "CUIComponent.h"
#include "RenderKit.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

namespace {

CUIComponent *Ask() {
  return dynamic_cast<CUIComponent *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(2061, nullptr, 0)));
}

bool Listed(CUIComponent *component) {
  CEBPtrArray<CUIComponent> *all = CUIComponent::GetArray();
  for (int32_t i = 0; i < all->GetSize(); ++i)
    if (all->GetAt(i) == component)
      return true;
  return false;
}

TEST(AboutDialog, ShowsTheProgramsVersionAndOpensBothPages) {
  // Qt keeps the opener it found first for the rest of the process: the
  // folder outlives a run, so that a repeated run finds it again.
  static zntest::TempDir dir;
  const std::filesystem::path opened = dir.file("opened.txt");
  std::filesystem::remove(opened);
  const std::filesystem::path opener =
      dir.write("xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened.string() + "'\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);

  CUIComponent *about = Ask();
  ASSERT_NE(about, nullptr);
  QPointer<QWidget> dialog = about->GetWidget();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->parentWidget(), &rendertest::MainWindow());
  uint32_t version[4] = {};
  ASSERT_TRUE(CEBVersion::GetVersionByPathName(CEBString((zntest::binDir() / "Zinkraft").string().c_str()), version));
  EXPECT_EQ(dialog->findChild<QLabel *>("VersionLabel")->text(),
            QStringLiteral("Zinkraft\u00AE Version %1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]));

  dialog->findChild<QAbstractButton *>("MakerButton")->click();
  dialog->findChild<QAbstractButton *>("ProductButton")->click();
  QElapsedTimer waited;
  waited.start();
  std::string lines;
  while (waited.elapsed() < 10000) {
    QApplication::processEvents();
    lines = std::filesystem::exists(opened) ? zntest::readFile(opened) : "";
    if (std::count(lines.begin(), lines.end(), '\n') >= 2)
      break;
    QTest::qWait(50);
  }
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_NE(lines.find("https://zinkraft.example/studio/\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("https://zinkraft.example/\n"), std::string::npos) << lines;

  // OK ends the box and its component; a second request makes a new one.
  dialog->findChild<QAbstractButton *>("OkButton")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  EXPECT_FALSE(Listed(about));
  CUIComponent *again = Ask();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->GetWidget(), nullptr);
  EXPECT_TRUE(again->GetWidget()->isVisible());
  delete again->GetWidget();
}

} // namespace
