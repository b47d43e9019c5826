// The desktop's file types of the program's scenes and resources: the
// shared-mime-info packages, the icons and the desktop file, as the desktop's
// own tools read them, written once.

#include "platform/RegisterFileType.h"

#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The user's data folder points at a fresh one for the test's scope.
class FileTypes : public ::testing::Test {
protected:
  // Points XDG_DATA_HOME at the fresh temp folder before each test, so that
  // RegisterZinkraftFileTypes writes its packages, icons and desktop file inside `data`. The old
  // value is saved first, and an unset variable is remembered as an empty value.
  void SetUp() override {
    const char *old = std::getenv("XDG_DATA_HOME");
    m_Old = old ? old : "";
    // The overwrite flag 1 replaces any value that is already set.
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  }
  // Restores the saved value. gtest runs TearDown even after a fatal assertion, so a failed test
  // does not leave the variable pointing at a deleted folder.
  void TearDown() override { setenv("XDG_DATA_HOME", m_Old.c_str(), 1); }

  // The shared-mime-info package of one type, named after its ProgID. For example,
  // "Zinkraft2.Document" gives mime/packages/Zinkraft2.Document.xml under the data folder.
  fs::path package(const std::string &progId) const { return data.path() / "mime/packages" / (progId + ".xml"); }
  fs::path desktopFile() const { return data.path() / "applications/zinkraft.desktop"; }
  // The 48x48 hicolor PNG drawn for a type's icon name. For example,
  // application-x-zinkraft2-document gives
  // icons/hicolor/48x48/mimetypes/application-x-zinkraft2-document.png.
  fs::path icon(const std::string &name) const {
    return data.path() / "icons/hicolor/48x48/mimetypes" / (name + ".png");
  }

  zntest::TempDir data;
  // Collects the program's log so tests can check for "Could not register" messages.
  zntest::LogCapture log;

private:
  std::string m_Old;
};

// The result of one external tool run. An exitCode of -1 with empty output is what run returns
// when the tool does not finish.
struct ToolRun {
  int exitCode = -1;
  std::string output;
};

// Runs a tool and waits up to 30 seconds. Merged channels put stderr into the same output, so a
// validator's warnings show in `output`. A process that fails to start or times out yields the
// default {-1, ""}.
ToolRun run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(30000))
    return {};
  // A crashed process counts as -1, so its leftover exit code cannot pass as success.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAll().toStdString()};
}

// Identifies one version of a file by its inode and its modification time to the nanosecond. A
// file rewritten in place changes the time, and a file replaced by a new one changes the inode.
// For example, inode 42 with mtime 10 s 5 ns gives "42/10.5". A file that cannot be stat'ed gives
// "missing".
std::string stamp(const fs::path &file) {
  struct stat status{};
  if (::stat(file.c_str(), &status) != 0)
    return "missing";
  return std::to_string(status.st_ino) + "/" + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec);
}

} // namespace

TEST_F(FileTypes, BothTypesGoToTheDesktopWithTheirIconAndTheProgram) {
  // The PNG icons are drawn from this .ico in the build folder. Without it the icon checks below
  // would fail for the wrong reason, so the test stops here.
  ASSERT_TRUE(fs::exists(zntest::binDir() / "UI/Zinkraft2Scene.ico")) << "the build draws the icon";
  RegisterZinkraftFileTypes();
  EXPECT_FALSE(log.contains("Could not register")) << log.all();

  const std::string scene = zntest::readFile(package("Zinkraft2.Document"));
  EXPECT_NE(scene.find("<mime-type type=\"application/x-zinkraft2-document\">"), std::string::npos) << scene;
  EXPECT_NE(scene.find("<comment>Zinkraft 2 Document</comment>"), std::string::npos) << scene;
  EXPECT_NE(scene.find("<glob pattern=\"*.zn2\" case-sensitive=\"true\"/>"), std::string::npos) << scene;
  EXPECT_NE(scene.find("<icon name=\"application-x-zinkraft2-document\"/>"), std::string::npos) << scene;
  const std::string resource = zntest::readFile(package("Zinkraft2resource.Document"));
  EXPECT_NE(resource.find("type=\"application/x-zinkraft2resource-document\""), std::string::npos) << resource;
  EXPECT_NE(resource.find("<comment>Zinkraft 2 Resource Document</comment>"), std::string::npos) << resource;
  EXPECT_NE(resource.find("pattern=\"*.znr\""), std::string::npos) << resource;
  for (const char *name : {"application-x-zinkraft2-document", "application-x-zinkraft2resource-document"}) {
    const QImage picture(QString::fromStdString(icon(name).string()), "PNG");
    EXPECT_EQ(picture.size(), QSize(48, 48)) << name;
  }

  const std::string desktop = zntest::readFile(desktopFile());
  // /proc/self/exe resolves to the running test binary, so the Exec line must name exactly this
  // executable, in quotes, followed by %f.
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  // The newline on each side makes the match cover the whole line, not just a prefix of it.
  EXPECT_NE(desktop.find("\nExec=\"" + program + "\" %f\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nMimeType=application/x-zinkraft2-document;application/x-zinkraft2resource-document;\n"),
            std::string::npos)
      << desktop;
  // Registration must not make the program a default handler: mimeapps.list in the data folder
  // must read as empty, and none may appear under applications.
  EXPECT_EQ(zntest::readFile(data.path() / "mimeapps.list"), "");
  EXPECT_FALSE(fs::exists(data.path() / "applications/mimeapps.list"));

  // The desktop's tools accept what was written (the program's own rebuild
  // of the database runs in the background: the check builds a copy).
  const ToolRun validate = run(QStringLiteral("desktop-file-validate"), {QString::fromStdString(desktopFile().string())});
  // Exit code 0 together with empty output means the validator reported neither errors nor
  // warnings.
  EXPECT_EQ(validate.exitCode, 0) << validate.output;
  EXPECT_EQ(validate.output, "");
  // The database is built in a separate copy of the packages, so this check does not race the
  // program's own rebuild in the data folder.
  zntest::TempDir copy;
  fs::create_directories(copy.path() / "mime");
  // Copying a directory without options copies only the files directly inside it, which here are
  // the two package XML files.
  fs::copy(data.path() / "mime/packages", copy.path() / "mime/packages");
  const ToolRun update = run(QStringLiteral("update-mime-database"), {QString::fromStdString((copy.path() / "mime").string())});
  // globs2 exists only after a successful build, so the test stops here if the build failed.
  ASSERT_EQ(update.exitCode, 0) << update.output;
  const std::string globs = zntest::readFile(copy.path() / "mime/globs2");
  // globs2 lines read weight:type:pattern:flags. The "cs" flag comes from case-sensitive="true" in
  // the package.
  EXPECT_NE(globs.find(":application/x-zinkraft2-document:*.zn2:cs"), std::string::npos) << globs;
  EXPECT_NE(globs.find(":application/x-zinkraft2resource-document:*.znr:cs"), std::string::npos) << globs;
  // The icons file maps each MIME type to the icon name given in its package.
  EXPECT_NE(zntest::readFile(copy.path() / "mime/icons").find("application/x-zinkraft2-document:application-x-zinkraft2-document"),
            std::string::npos);
}

TEST_F(FileTypes, RegisteringAgainWritesNothing) {
  RegisterZinkraftFileTypes();
  const fs::path files[] = {package("Zinkraft2.Document"), package("Zinkraft2resource.Document"), desktopFile(),
                            icon("application-x-zinkraft2-document")};
  // Holds each file's contents and stamp from the first registration, keyed by path.
  std::map<fs::path, std::pair<std::string, std::string>> before;
  for (const fs::path &file : files)
    before[file] = {zntest::readFile(file), stamp(file)};
  RegisterZinkraftFileTypes();
  for (const fs::path &file : files) {
    EXPECT_EQ(zntest::readFile(file), before[file].first) << file;
    // An equal stamp means the file was neither rewritten in place nor replaced, even if the
    // contents match.
    EXPECT_EQ(stamp(file), before[file].second) << file << " was written again";
  }
  // Without overwrite an existing type is kept and the call fails.
  EXPECT_FALSE(RegisterFileType(".zn2", "Zinkraft2.Document", "Other", "", 0, false));
  // The refused call leaves the existing package file untouched.
  EXPECT_EQ(stamp(package("Zinkraft2.Document")), before[package("Zinkraft2.Document")].second);
}

namespace {

// Whether a process runs the program at path now (its command line names it).
bool anyProcessRuns(const fs::path &program) {
  // With the error_code overload, an unreadable /proc yields no entries instead of throwing, and
  // the function returns false.
  std::error_code error;
  for (const auto &entry : fs::directory_iterator("/proc", error)) {
    // cmdline holds the NUL-separated arguments. A script run through the shell has its path among
    // them, so a raw byte search finds it. Entries that are not processes, or processes that have
    // already ended, read as empty and match nothing.
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (line.find(program.string()) != std::string::npos)
      return true;
  }
  return false;
}

} // namespace

TEST_F(FileTypes, BothNewTypesShareOneRebuildOfTheDatabase) {
  // A stand-in for the desktop's tool notes each run.
  zntest::TempDir tools;
  // Each run of the tool appends one line to this file.
  const fs::path runs = tools.file("runs");
  // The script records its first argument, the database folder it was asked to rebuild.
  const fs::path tool = tools.write("update-mime-database", "#!/bin/sh\necho \"$1\" >> '" + runs.string() + "'\n");
  // owner_all sets read, write and execute for the owner and replaces any other permission bits.
  fs::permissions(tool, fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Putting the tools folder first on PATH makes the program find this script before the system's
  // tool.
  setenv("PATH", (tools.path().string() + ":" + oldPath).c_str(), 1);
  RegisterZinkraftFileTypes();
  setenv("PATH", oldPath.c_str(), 1);

  // The tool runs detached, but every run has started by the time the
  // registration returns: once no process runs the tool, all are done.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !anyProcessRuns(tool); }, 20000));
  // Exactly one line, naming the data folder's mime directory, means the two new types caused one
  // rebuild and not two.
  EXPECT_EQ(zntest::readFile(runs), (data.path() / "mime").string() + "\n");
}

TEST_F(FileTypes, TheDescriptionIsEscapedAndAMissingIconIsLeftOut) {
  // The extension is given without a dot, yet it yields the same *.zn2 pattern checked below. The
  // icon path does not exist, so no icons folder may be made.
  EXPECT_TRUE(RegisterFileType("zn2", "Zinkraft2.Document", "A <scene> & more", "/nowhere/icon.ico", 0, true));
  EXPECT_FALSE(fs::exists(data.path() / "icons"));
  const std::string scene = zntest::readFile(package("Zinkraft2.Document"));
  // The description is escaped for XML: <, > and & become &lt;, &gt; and &amp;.
  EXPECT_NE(scene.find("<comment>A &lt;scene&gt; &amp; more</comment>"), std::string::npos) << scene;
  EXPECT_NE(scene.find("pattern=\"*.zn2\""), std::string::npos) << scene;
  // Another index of an .ico file names no icon.
  EXPECT_TRUE(RegisterFileType(".zn2", "Zinkraft2.Document", "Zinkraft 2 Document",
                               (zntest::binDir() / "UI/Zinkraft2Scene.ico").string(), 1, true));
  // The .ico file itself exists, so only the index 1 keeps the icon out.
  EXPECT_FALSE(fs::exists(data.path() / "icons"));
}

TEST_F(FileTypes, AFolderThatCannotBeMadeFailsEachTypeOnceAndNothingElse) {
  // A plain file where the mime folder belongs makes it impossible to create mime/packages.
  zntest::writeFile(data.path() / "mime", "a file where the folder belongs");
  RegisterZinkraftFileTypes();
  // The failure is logged exactly twice, once for each of the two types.
  EXPECT_EQ(log.count(0, "Could not register Zinkraft 3.0 file type"), 2) << log.all();
  // With both types failed, no desktop file is written.
  EXPECT_FALSE(fs::exists(desktopFile()));
}
