// Files the running program cannot read, named as a user names them, on the
// tests' X display with xdotool: a pipe or a device is refused at once
// wherever a file comes in, and a scene file that can never load is told
// before anything asks about the open scene, whose changes stay.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kTitle = "Zinkraft\u00ae 3.0 - ";
// A refusal is told long before this; a program still silent then has
// stopped answering.
constexpr zntest::ProgramRun::Seconds kTold{30};

// Runs the File menu's entry reached by the keys and answers the file
// dialog of that caption with the path.
void fileCommand(zntest::ScreenProgram &program, const QStringList &keys, const char *caption,
                 const fs::path &path) {
  ASSERT_TRUE(program.focusMain());
  ASSERT_TRUE(zntest::menuCommand("f", keys + QStringList{"Return"}));
  ASSERT_TRUE(zntest::answerFileDialog(caption, path.string()));
}

// The log names the file, then its box shows, and Return closes it.
::testing::AssertionResult answerBox(zntest::ScreenProgram &program, const fs::path &file) {
  if (!program.run().waitOutput("[" + file.string() + "]", kTold))
    return ::testing::AssertionFailure() << "nothing told of " << file << ": the program does not answer";
  if (!zntest::focusWindow("^Zinkraft$"))
    return ::testing::AssertionFailure() << "no box for " << file;
  zntest::xdotool({"key", "Return"});
  if (!zntest::waitWindowGone("^Zinkraft$") || !program.focusMain())
    return ::testing::AssertionFailure() << "the box for " << file << " stays";
  return ::testing::AssertionSuccess();
}

// The first line of the log that names the file; empty when none does.
std::string lineNaming(const std::string &out, const fs::path &file) {
  const auto at = out.find("[" + file.string() + "]");
  if (at == std::string::npos)
    return {};
  const auto begin = out.rfind('\n', at);
  const auto start = begin == std::string::npos ? 0 : begin + 1;
  return out.substr(start, out.find('\n', at) - start);
}

} // namespace

TEST(UnreadableFilesRun, WhatIsNotARegularFileIsRefusedAtOnceWhereverItIsNamed) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir dir;
  const fs::path untitled = zntest::binDir() / "UI" / "Untitled";
  zntest::UserFolders folders;
  std::optional<zntest::ScreenProgram> program;
  std::string out; // the log of every run
  std::string scene = "Untitled";
  const auto start = [&] {
    program.emplace(std::vector<std::string>{}, folders);
    scene = "Untitled";
    return program->start(scene);
  };
  const auto stop = [&] {
    out += program->run().wait(zntest::ProgramRun::Seconds(0)).out;
    program.reset();
  };

  // Names the file to the running program, as a user does.
  using Naming = std::function<void(const fs::path &)>;
  const Naming secondStart = [&](const fs::path &file) {
    zntest::ScreenProgram second({file.string()}, folders);
    const zntest::ProgramResult handed = second.run().wait(zntest::ScreenProgram::kWait);
    EXPECT_TRUE(handed.exited && handed.exitCode == 0) << handed.out << handed.err;
  };
  // The file opened as a scene first, and so listed; then it becomes what
  // the table made.
  const Naming recent = [&](const fs::path &file) {
    const fs::path made = file.string() + ".made";
    fs::rename(file, made);
    fs::copy_file(untitled, file);
    fileCommand(*program, {"o"}, "Open scene", file);
    scene = file.stem().string();
    ASSERT_TRUE(program->run().waitMainTitle(kTitle + scene, zntest::ScreenProgram::kWait));
    fs::remove(file);
    fs::rename(made, file);
    ASSERT_TRUE(program->focusMain());
    ASSERT_TRUE(zntest::menuCommand("f", {"1"}));
  };
  const auto dialog = [&](QStringList keys, const char *caption) {
    return Naming([&program, keys, caption](const fs::path &file) { fileCommand(*program, keys, caption, file); });
  };
  struct Entry {
    const char *name;
    const char *extension;
    Naming naming; // none: named at the program's start
  };
  // "i" marks Import Images... and Import Palette..., "r" Open Resource...
  // and Render...: the first press selects the first.
  const Entry entries[] = {
      {"open", "zn2", dialog({"o"}, "Open scene")},
      {"second", "zn2", secondStart},
      {"start", "zn2", nullptr},
      {"recent", "zn2", recent},
      {"resource", "znr", dialog({"r"}, "Load resource")},
      {"images", "png", dialog({"i"}, "Load image")},
      {"sounds", "wav", dialog({"i", "Down"}, "Load sound")},
      {"palette", "znc", dialog({"i", "i"}, "Import palette")},
  };

  std::vector<fs::path> files;
  ASSERT_TRUE(start());
  for (const Entry &entry : entries) {
    const fs::path pipe = dir.file(std::string(entry.name) + ".pipe." + entry.extension);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A device by a name of the entry's kind, as the program sees it.
    const fs::path zero = dir.file(std::string(entry.name) + ".zero." + entry.extension);
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path &file : {pipe, zero}) {
      SCOPED_TRACE(std::string(entry.name) + " " + file.filename().string());
      files.push_back(file);
      ::testing::AssertionResult told = ::testing::AssertionSuccess();
      if (!entry.naming) {
        // Folders of its own: with the others it would hand the file over.
        // The window comes up with a new scene, and the box once the splash
        // has gone.
        zntest::ScreenProgram first({file.string()});
        told = first.start("Untitled");
        if (told && !first.run().waitOutput("[" + file.string() + "]", kTold))
          told = ::testing::AssertionFailure() << "nothing told of " << file;
        if (told && !zntest::focusWindow("^Zinkraft$"))
          told = ::testing::AssertionFailure() << "no box for " << file;
        out += first.run().wait(zntest::ProgramRun::Seconds(0)).out;
      } else {
        ASSERT_NO_FATAL_FAILURE(entry.naming(file));
        told = answerBox(*program, file);
        if (told && !program->run().waitMainTitle(kTitle + scene, zntest::ScreenProgram::kWait))
          told = ::testing::AssertionFailure() << "the scene [" << scene << "] did not stay";
      }
      EXPECT_TRUE(told);
      // A program held in an open() is ended, and a new one takes the next.
      if (!told) {
        stop();
        ASSERT_TRUE(start());
      }
    }
  }
  out += program->close().out;
  program.reset();
  for (const fs::path &file : files)
    EXPECT_NE(lineNaming(out, file).find("not a regular file"), std::string::npos)
        << file << ": " << lineNaming(out, file);
}

// With unsaved changes, a second start names scene files that can never
// load: each is told in its box, no "Save changes?" comes first (its Return
// would save and close the scene), and the scene stays with its changes.
TEST(UnreadableFilesRun, ASceneThatCanNeverLoadIsToldAndTheChangedSceneStays) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir dir;
  const fs::path work = dir.file("work.zn2");
  fs::copy_file(zntest::binDir() / "UI" / "Untitled", work);
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::green);
  const fs::path tree = dir.file("tree.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(tree.string())));
  const fs::path pipe = dir.file("pipe.zn2");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path cannotLoad[] = {
      dir.file("missing.zn2"),
      pipe,
      dir.write("empty.zn2", ""),
      dir.write("damaged.zn2", "\x01\x02{{{ }\xff"),
      dir.write("later.zn2", "Zinkraft {\n  Type { \"Scene\" }\n  Version { \"4.0\" }\n}\n"),
  };

  zntest::ScreenProgram program;
  ASSERT_TRUE(program.start("Untitled"));
  ASSERT_NO_FATAL_FAILURE(fileCommand(program, {"o"}, "Open scene", work));
  ASSERT_TRUE(program.run().waitMainTitle(kTitle + "work", zntest::ScreenProgram::kWait));
  ASSERT_NO_FATAL_FAILURE(fileCommand(program, {"i"}, "Load image", tree));

  for (const fs::path &file : cannotLoad) {
    zntest::ScreenProgram second({file.string()}, program.folders());
    const zntest::ProgramResult handed = second.run().wait(zntest::ScreenProgram::kWait);
    ASSERT_TRUE(handed.exited) << file;
    ASSERT_TRUE(answerBox(program, file));
    EXPECT_TRUE(program.run().waitMainTitle(kTitle + "work", zntest::ScreenProgram::kWait)) << file;
  }

  // The changes are still there to be saved.
  zntest::xdotool({"key", "--clearmodifiers", "ctrl+s"});
  EXPECT_TRUE(zntest::poll([&] { return zntest::readFile(work).find("\"tree\"") != std::string::npos; }))
      << "the imported shader is not in the saved scene";
  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
  for (const fs::path &file : cannotLoad)
    EXPECT_NE(result.out.find("[" + file.string() + "]"), std::string::npos) << file;
  EXPECT_NE(result.out.find("Not a readable scene file: its version is ["), std::string::npos) << result.out;
}
