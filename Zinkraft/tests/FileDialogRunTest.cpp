// The running program's file dialogs list a folder without reading its
// files, driven with xdotool on the tests' X display: a file whose read
// blocks (the kernel's log, for root) cannot hold the program.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(FileDialogRun, SavingAnswersInAFolderWithAFileThatBlocksOnRead) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir home;
  home.write("notes.txt", "plain words\n");
  ASSERT_EQ(::mkfifo(home.file("pipe").c_str(), 0600), 0);
  // Without an extension only its content could tell its type.
  if (QFile log(QStringLiteral("/proc/kmsg")); log.open(QIODevice::ReadOnly))
    fs::create_symlink("/proc/kmsg", home.file("kmsg"));

  // On a fresh profile the dialog lists the user's home.
  zntest::ScreenProgram program({}, {{"HOME", home.path().string()}});
  ASSERT_TRUE(program.start("Untitled"));
  ASSERT_TRUE(zntest::menuCommand("f", {"s"}));
  ASSERT_TRUE(zntest::answerFileDialog("Save scene", "listed.zn2"));
  EXPECT_TRUE(program.run().waitMainTitle("Zinkraft\u00ae 3.0 - listed", zntest::ScreenProgram::kWait))
      << "the program no longer answers";
  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
  EXPECT_TRUE(fs::exists(home.file("listed.zn2")));
}

} // namespace
