#include <Keystone.h>

#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

static_assert(!std::is_copy_constructible_v<CEBSaveFileStream> && !std::is_copy_assignable_v<CEBSaveFileStream>);

// In pieces, as a node writer hands them over.
bool Save(const fs::path &path, const std::string &content, size_t piece = 1000) {
  CEBSaveFileStream file;
  if (!file.Open(path.c_str()))
    return false;
  for (size_t at = 0; at < content.size(); at += piece) {
    const auto count = static_cast<int32_t>(std::min<size_t>(piece, content.size() - at));
    if (file.Write(content.data() + at, count) != count)
      break;
  }
  return file.Commit();
}

// Every name in the folder, to show that no temporary stays behind.
std::vector<std::string> Names(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::perms Mode(const fs::path &path) { return fs::status(path).permissions(); }

TEST(SaveFileStream, CommitReplacesTheFileAndKeepsItsMode) {
  zntest::TempDir dir;
  const fs::path path = dir.write("scene.zn2", "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(Save(path, std::string(200000, 'n')));
  EXPECT_EQ(zntest::readFile(path), std::string(200000, 'n'));
  EXPECT_EQ(Mode(path), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scene.zn2"});

  // A new file gets what the process's mask allows.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(Save(dir.file("new.zn2"), "x"));
  ::umask(mask);
  EXPECT_EQ(Mode(dir.file("new.zn2")), fs::perms(0644));
}

// Small pieces are gathered and large ones go straight out: whatever the mix,
// the file holds every byte in order.
TEST(SaveFileStream, PiecesOfAnySizeArriveInOrder) {
  zntest::TempDir dir;
  std::string content(700000, '\0');
  for (size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>(i * 7 + i / 251);
  CEBSaveFileStream file;
  ASSERT_TRUE(file.Open(dir.file("scene.zn2").c_str()));
  const size_t pieces[] = {1, 997, 300000, 5};
  for (size_t at = 0, i = 0; at < content.size(); ++i) {
    const auto count = static_cast<int32_t>(std::min(pieces[i % 4], content.size() - at));
    ASSERT_EQ(file.Write(content.data() + at, count), count);
    at += static_cast<size_t>(count);
  }
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(zntest::readFile(dir.file("scene.zn2")), content);
}

TEST(SaveFileStream, ALinkKeepsPointingAtTheSavedFile) {
  zntest::TempDir dir;
  dir.write("real/scene.zn2", "old");
  fs::create_directories(dir.file("links"));
  fs::create_symlink("../real/scene.zn2", dir.file("links/relative.zn2"));
  fs::create_symlink(dir.file("links/relative.zn2"), dir.file("absolute.zn2"));
  ASSERT_TRUE(Save(dir.file("absolute.zn2"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.file("absolute.zn2")));
  EXPECT_TRUE(fs::is_symlink(dir.file("links/relative.zn2")));
  EXPECT_EQ(zntest::readFile(dir.file("real/scene.zn2")), "new");
  EXPECT_EQ(Names(dir.file("real")), std::vector<std::string>{"scene.zn2"});
}

TEST(SaveFileStream, WithoutCommitNothingChanges) {
  zntest::TempDir dir;
  const fs::path path = dir.write("scene.zn2", "old");
  {
    CEBSaveFileStream file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_EQ(file.GetTarget(), path.string());
    EXPECT_EQ(file.Write("new content", 11), 11);
    EXPECT_EQ(file.GetSize(), 11);
    // What was written reads back before the commit.
    char buffer[3] = {};
    EXPECT_EQ(file.SetPosition(4), 4);
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "con");
    // A write after a read lands where the read stopped.
    EXPECT_EQ(file.Write("X", 1), 1);
    EXPECT_EQ(file.GetPosition(), 8);
    std::string all(11, '\0');
    EXPECT_EQ(file.SetPosition(0), 0);
    EXPECT_EQ(file.Read(all.data(), 11), 11);
    EXPECT_EQ(all, "new conXent");
    EXPECT_EQ(Names(dir.path()).size(), 2u);
  }
  EXPECT_EQ(zntest::readFile(path), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scene.zn2"});

  CEBSaveFileStream closed;
  EXPECT_FALSE(closed.Commit());
  EXPECT_EQ(closed.Write("x", 1), 0);
  EXPECT_FALSE(closed.Open(dir.file("missing/scene.zn2").c_str()));
  EXPECT_FALSE(closed.Open(CEBString("")));
  // Renaming over a folder fails: the folder stays and the temporary goes.
  fs::create_directories(dir.file("folder.zn2"));
  EXPECT_FALSE(Save(dir.file("folder.zn2"), "x"));
  EXPECT_TRUE(fs::is_directory(dir.file("folder.zn2")));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder.zn2", "scene.zn2"}));
}

// Root may write anywhere, so a full disk is played by the file size limit,
// in a child so that the test program keeps its own limit.
TEST(SaveFileStream, AFailedWriteLeavesTheOldFileByteForByte) {
  zntest::TempDir dir;
  std::string old(5000, '\0');
  for (size_t i = 0; i < old.size(); ++i)
    old[i] = static_cast<char>(i * 7);
  const fs::path path = dir.write("scene.zn2", old);
  // A short write shows up when the gathered pieces go out at the commit,
  // when they fill the stream's buffer, or at once for one piece larger than
  // the buffer.
  struct Case {
    size_t size, piece;
  };
  for (const Case &c : {Case{5000, 1000}, Case{300000, 1000}, Case{300000, 300000}}) {
    const int result = zntest::runInChild([&] {
      zntest::limitFileSize(4096);
      return Save(path, std::string(c.size, 'n'), c.piece) ? 1 : 0;
    });
    EXPECT_EQ(result, 0) << c.size << " in pieces of " << c.piece;
    EXPECT_EQ(zntest::readFile(path), old);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scene.zn2"});
  }
}

// Each step of a commit that reaches the disk may fail: the save then says
// so, with the system's reason for that step, and leaves no temporary. Up to
// the rename the old file stays whole; after it the new one stands, but the
// save is not known to last.
TEST(SaveFileStream, ACommitFailsWhenAnyStepToTheDiskFails) {
  using Ops = CEBSaveFileStream::Operations;
  struct Case {
    const char *step;
    Ops ops;
    const char *left;
    int error;
  };
  Ops shortWrite, fileSync, rename, folderSync, silent;
  shortWrite.write = [](std::FILE *file, const void *data, size_t size) {
    const size_t written = std::fwrite(data, 1, size / 2, file);
    errno = ENOSPC;
    return written;
  };
  fileSync.syncFile = [](int) {
    errno = EIO;
    return false;
  };
  rename.replace = [](const std::string &, const std::string &) {
    errno = EXDEV;
    return false;
  };
  folderSync.syncFolder = [](const std::string &) {
    errno = EROFS;
    return false;
  };
  // A step that fails without a reason leaves none from an earlier call.
  silent.syncFile = [](int) { return false; };
  const Case cases[] = {{"short write", shortWrite, "old", ENOSPC}, {"file sync", fileSync, "old", EIO},
                        {"rename", rename, "old", EXDEV},           {"folder sync", folderSync, "new", EROFS},
                        {"no reason", silent, "old", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    zntest::TempDir dir;
    const fs::path path = dir.write("scene.zn2", "old");
    CEBSaveFileStream file(c.ops);
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_EQ(file.Write("new", 3), 3);
    errno = EPERM;
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetError(), c.error);
    EXPECT_EQ(zntest::readFile(path), c.left);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scene.zn2"});
  }
}

// What the system said at the step that failed stays for the caller to
// tell; the next save starts without it.
TEST(SaveFileStream, AFailedSaveKeepsTheSystemsReason) {
  zntest::TempDir dir;
  const fs::path file = dir.write("file", "x");
  fs::create_directory(dir.file("folder.zn2"));
  struct Case {
    fs::path path;
    int error;
  };
  const Case cases[] = {{dir.file("missing/scene.zn2"), ENOENT},
                        {file / "scene.zn2", ENOTDIR},
                        // The temporary is made beside it; the rename fails.
                        {dir.file("folder.zn2"), EISDIR}};
  CEBSaveFileStream stream;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const bool opened = stream.Open(c.path.c_str());
    EXPECT_FALSE(opened && stream.Write("new", 3) == 3 && stream.Commit());
    EXPECT_EQ(stream.GetError(), c.error) << std::strerror(stream.GetError());
  }
  ASSERT_TRUE(stream.Open(dir.file("scene.zn2").c_str()));
  EXPECT_EQ(stream.GetError(), 0);
  EXPECT_TRUE(stream.Commit());
  EXPECT_EQ(stream.GetError(), 0);

  // Writes beyond the file size limit: the disk is full for this save.
  const int error = zntest::runInChild([&] {
    zntest::limitFileSize(4096);
    CEBSaveFileStream big;
    const std::string content(300000, 'n');
    if (!big.Open(dir.file("scene.zn2").c_str()))
      return -1;
    big.Write(content.data(), int32_t(content.size()));
    return big.Commit() ? -1 : big.GetError();
  });
  EXPECT_EQ(error, EFBIG);
}

// The new content is on the disk before its name is: synced, then renamed
// over the old file, then the folder synced.
TEST(SaveFileStream, ACommitSyncsTheFileBeforeTheRenameAndTheFolderAfter) {
  zntest::TempDir dir;
  const fs::path path = dir.write("scene.zn2", "old");
  std::vector<std::string> steps;
  CEBSaveFileStream::Operations ops;
  ops.write = [&](std::FILE *file, const void *data, size_t size) {
    steps.push_back("write " + std::to_string(size));
    return std::fwrite(data, 1, size, file);
  };
  ops.syncFile = [&](int descriptor) {
    // The descriptor is the temporary's: the target is still the old file.
    struct stat synced {}, target {};
    const bool temporary = ::fstat(descriptor, &synced) == 0 && ::stat(path.c_str(), &target) == 0 &&
                           synced.st_ino != target.st_ino && synced.st_size == 3;
    steps.push_back(temporary ? "sync temporary" : "sync another file");
    return ::fsync(descriptor) == 0;
  };
  ops.replace = [&](const std::string &temporary, const std::string &target) {
    steps.push_back(target == path.string() ? "rename over the file" : "rename elsewhere");
    return std::rename(temporary.c_str(), target.c_str()) == 0;
  };
  ops.syncFolder = [&](const std::string &target) {
    steps.push_back(target == path.string() ? "sync folder" : "sync another folder");
    return true;
  };
  CEBSaveFileStream file(ops);
  ASSERT_TRUE(file.Open(path.c_str()));
  ASSERT_EQ(file.Write("new", 3), 3);
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(steps, (std::vector<std::string>{"write 3", "sync temporary", "rename over the file", "sync folder"}));
  EXPECT_EQ(zntest::readFile(path), "new");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scene.zn2"});
}

// A run killed mid-save leaves its temporary; a later run whose process id
// came round again takes the next free name instead of failing every save.
TEST(SaveFileStream, TemporariesLeftByAnEarlierRunOfTheSameIdDoNotStopASave) {
  zntest::TempDir dir;
  const fs::path path = dir.write("scene.zn2", "old");
  std::vector<std::string> left;
  for (int n = 1; n <= 50; ++n)
    left.push_back(dir.write("scene.zn2." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp", "stale")
                       .filename()
                       .string());
  ASSERT_TRUE(Save(path, "new"));
  EXPECT_EQ(zntest::readFile(path), "new");
  left.push_back("scene.zn2");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Names(dir.path()), left) << "the stale temporaries stay as they were";
}

// A save killed before its end leaves its temporary; the next save of the
// same file removes it, and nothing of a live process or of another file.
TEST(SaveFileStream, TheNextSaveRemovesTheTemporariesOfKilledSaves) {
  zntest::TempDir dir;
  const fs::path path = dir.write("scene.zn2", "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  auto saveAndWait = [&](bool save) {
    return zntest::startChild([&, save] {
      CEBSaveFileStream file;
      if (save && (!file.Open(path.c_str()) || file.Write("half", 4) != 4))
        return 1;
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1)
        return 1;
      ::pause();
      return 0;
    });
  };
  auto started = [&] {
    char byte = 0;
    return ::read(ready[0], &byte, 1) == 1;
  };
  const int killed = saveAndWait(true);
  ASSERT_TRUE(started());
  ::kill(killed, SIGKILL);
  ASSERT_EQ(zntest::waitChild(killed), -SIGKILL);
  const int alive = saveAndWait(false);
  ASSERT_TRUE(started());
  ::close(ready[0]);
  ::close(ready[1]);

  const std::string dead = std::to_string(killed);
  const std::vector<std::string> left = Names(dir.path());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].rfind("scene.zn2." + dead + ".", 0), 0u) << left[1];
  const std::vector<std::string> others = {"other.zn2." + dead + ".1.tmp", "scene.zn2." + dead + ".x.tmp",
                                           "scene.zn2." + std::to_string(alive) + ".1.tmp"};
  for (const std::string &name : others)
    dir.write(name, "not ours to remove");
  ASSERT_TRUE(Save(path, "new"));
  EXPECT_EQ(zntest::readFile(path), "new");
  std::vector<std::string> expected = others;
  expected.push_back("scene.zn2");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir.path()), expected);
  ::kill(alive, SIGKILL);
  EXPECT_EQ(zntest::waitChild(alive), -SIGKILL);
}

// A name as long as the folder takes, or a path as long as the system takes:
// the temporaries keep within both limits, so the file saves in place, and
// what a killed save of it left (in today's form or the whole name's) goes.
TEST(SaveFileStream, AFileOfTheLongestNameSavesInPlace) {
  zntest::TempDir dir;
  const auto nameMax = static_cast<size_t>(::pathconf(dir.path().c_str(), _PC_NAME_MAX));
  const size_t pathMax = PATH_MAX - 1;
  // Folders that leave room for a name of 100 to nameMax bytes at the limit.
  fs::path deep = dir.path() / "deep";
  while (pathMax - deep.native().size() - 1 > nameMax)
    deep /= std::string(std::min<size_t>(200, pathMax - deep.native().size() - 2 - 100), 'd');
  std::string twoByte;
  while (twoByte.size() + 2 <= nameMax - 4)
    twoByte += "\xc3\xa9";
  struct Case {
    const char *what;
    fs::path folder;
    std::string name;
    bool wholeNameTemporary = false;
  };
  const std::vector<Case> cases = {
      {"the longest name", dir.path() / "name", std::string(nameMax - 4, 'n') + ".zn2"},
      {"the longest name in two-byte characters", dir.path() / "utf8", twoByte + ".zn2"},
      {"a long name whose temporaries carry it whole", dir.path() / "fits", std::string(nameMax - 24, 'f') + ".zn2", true},
      {"the longest path", deep, std::string(pathMax - deep.native().size() - 1 - 4, 'p') + ".zn2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(c.folder);
    const fs::path path = c.folder / c.name;
    zntest::writeFile(path, "old");
    ASSERT_EQ(zntest::readFile(path), "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child tells the system's reason when it cannot start its save.
    const int killed = zntest::startChild([&] {
      CEBSaveFileStream file;
      const bool opened = file.Open(path.c_str()) && file.Write("half", 4) == 4;
      const char error = opened ? 0 : static_cast<char>(file.GetError() ? file.GetError() : EIO);
      if (::write(ready[1], &error, 1) != 1 || !opened)
        return 1;
      ::pause();
      return 0;
    });
    char error = 0;
    ASSERT_EQ(::read(ready[0], &error, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    if (error == 0)
      ::kill(killed, SIGKILL);
    zntest::waitChild(killed);
    if (error != 0) {
      ADD_FAILURE() << "a save in place cannot start: " << std::strerror(error);
      continue;
    }
    const std::vector<std::string> left = Names(c.folder);
    ASSERT_EQ(left.size(), 2u) << "the killed save leaves its temporary";
    const std::string &temporary = left[0] == c.name ? left[1] : left[0];
    EXPECT_EQ(temporary.rfind(c.name + ".", 0) == 0, c.wholeNameTemporary) << temporary;
    if (c.wholeNameTemporary)
      zntest::writeFile(c.folder / (c.name + "." + std::to_string(killed) + ".999.tmp"), "left by an earlier run");

    CEBSaveFileStream file;
    ASSERT_TRUE(file.Open(path.c_str())) << std::strerror(file.GetError());
    ASSERT_EQ(file.Write("new", 3), 3);
    ASSERT_TRUE(file.Commit()) << std::strerror(file.GetError());
    EXPECT_EQ(zntest::readFile(path), "new");
    EXPECT_EQ(Names(c.folder), std::vector<std::string>{c.name});
  }
}

// Into a batch, in pieces as Save does.
bool Add(CEBSaveFileBatch &batch, const fs::path &path, const std::string &content) {
  CEBSaveFileStream file;
  return file.Open(path.c_str()) && file.Write(content.data(), static_cast<int32_t>(content.size())) ==
                                        static_cast<int32_t>(content.size()) &&
         file.Commit(batch);
}

// The files of a batch change only at its commit, all synced before the first
// rename, in the order they came, and each folder is synced once; what
// killed saves of them left goes.
TEST(SaveFileBatch, FilesChangeTogetherAtTheCommit) {
  zntest::TempDir dir;
  const fs::path a = dir.write("a.zn2", "old"), b = dir.file("b.zn2"), c = dir.write("sub/c.zn2", "old");
  const int dead = zntest::startChild([] { return 0; });
  ASSERT_EQ(zntest::waitChild(dead), 0);
  const std::string left = "a.zn2." + std::to_string(dead) + ".1.tmp";
  dir.write(left, "killed");
  dir.write("sub/c.zn2." + std::to_string(dead) + ".7.tmp", "killed");
  std::vector<std::string> steps;
  CEBSaveFileStream::Operations ops;
  ops.syncFile = [&](int descriptor) {
    struct stat synced {};
    steps.push_back(::fstat(descriptor, &synced) == 0 ? "sync " + std::to_string(synced.st_size) : "sync ?");
    return ::fsync(descriptor) == 0;
  };
  ops.replace = [&](const std::string &temporary, const std::string &target) {
    steps.push_back("rename " + fs::path(target).filename().string());
    return std::rename(temporary.c_str(), target.c_str()) == 0;
  };
  ops.syncFolder = [&](const std::string &target) {
    steps.push_back("sync folder of " + fs::path(target).filename().string());
    return true;
  };
  CEBSaveFileBatch batch(ops);
  ASSERT_TRUE(Add(batch, a, "new a"));
  ASSERT_TRUE(Add(batch, c, "new c!"));
  ASSERT_TRUE(Add(batch, b, "new b, longer"));
  EXPECT_EQ(batch.GetCount(), 3u);
  EXPECT_EQ(zntest::readFile(a), "old");
  EXPECT_FALSE(fs::exists(b));
  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(steps, (std::vector<std::string>{"sync 5", "sync 6", "sync 13", "rename a.zn2", "rename c.zn2", "rename b.zn2", "sync folder of a.zn2", "sync folder of c.zn2"}));
  EXPECT_EQ(zntest::readFile(a), "new a");
  EXPECT_EQ(zntest::readFile(b), "new b, longer");
  EXPECT_EQ(zntest::readFile(c), "new c!");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.zn2", "b.zn2", "sub"}));
  EXPECT_EQ(Names(dir.file("sub")), std::vector<std::string>{"c.zn2"});
  EXPECT_EQ(batch.GetCount(), 0u);
}

// A large batch syncs its files from several threads, every one before the
// first rename, and replaces more files than it holds open at once; one sync
// that fails keeps every file as it was.
TEST(SaveFileBatch, ALargeBatchSyncsEveryFileBeforeTheFirstRename) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "one sync fails" : "all synced");
    zntest::TempDir dir;
    constexpr int kFiles = 300;
    auto name = [](int i) { return "f" + std::to_string(i); };
    for (int i = 0; i < kFiles; ++i)
      dir.write(name(i), "old");
    std::mutex mutex;
    std::set<std::thread::id> threads;
    int synced = 0, syncedAtFirstRename = -1;
    CEBSaveFileStream::Operations ops;
    ops.syncFile = [&](int descriptor) {
      struct stat file {};
      const bool ok = ::fstat(descriptor, &file) == 0 && !(failing && file.st_size == 40);
      // As long as a sync takes, so that the helpers find work left.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      ++synced;
      return ok;
    };
    ops.replace = [&](const std::string &temporary, const std::string &target) {
      if (syncedAtFirstRename < 0)
        syncedAtFirstRename = synced;
      return std::rename(temporary.c_str(), target.c_str()) == 0;
    };
    CEBSaveFileBatch batch(ops);
    for (int i = 0; i < kFiles; ++i)
      ASSERT_TRUE(Add(batch, dir.file(name(i)), std::string(i, 'n')));
    EXPECT_EQ(batch.Commit(), !failing);
    EXPECT_EQ(Names(dir.path()).size(), size_t(kFiles)) << "no temporary stays";
    for (int i : {0, 40, 255, 256, 299})
      EXPECT_EQ(zntest::readFile(dir.file(name(i))), failing ? "old" : std::string(i, 'n')) << i;
    if (!failing) {
      EXPECT_EQ(syncedAtFirstRename, kFiles);
      EXPECT_GT(threads.size(), 1u);
    }
  }
}

// Whatever fails, no temporary stays and no file is lost: up to the renames
// every file stays as it was; a refused rename leaves those before it new.
TEST(SaveFileBatch, AFailureLeavesEveryFileWhole) {
  using Ops = CEBSaveFileStream::Operations;
  struct Case {
    const char *step;
    Ops ops;
    // Which of the three files a, b and c are new afterwards.
    const char *newFiles;
    const char *failed;
  };
  Ops none, fileSync, secondRename, folderSync;
  fileSync.syncFile = [](int) { return false; };
  secondRename.replace = [](const std::string &temporary, const std::string &target) {
    return fs::path(target).filename() != "b.zn2" && std::rename(temporary.c_str(), target.c_str()) == 0;
  };
  folderSync.syncFolder = [](const std::string &) { return false; };
  const Case cases[] = {{"a stream that cannot go in", none, "", ""},
                        {"dropped", none, "", ""},
                        {"a folder in the place of a file", none, "", "c.zn2"},
                        {"file sync", fileSync, "", "a.zn2"},
                        {"second rename", secondRename, "a", "b.zn2"},
                        {"folder sync", folderSync, "abc", "a.zn2"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    zntest::TempDir dir;
    for (const char *name : {"a.zn2", "b.zn2", "c.zn2"})
      dir.write(name, "old");
    {
      CEBSaveFileBatch batch(c.ops);
      for (const char *name : {"a", "b", "c"})
        ASSERT_TRUE(Add(batch, dir.file(std::string(name) + ".zn2"), "new"));
      const std::string step = c.step;
      if (step == "a folder in the place of a file") {
        fs::remove(dir.file("c.zn2"));
        fs::create_directory(dir.file("c.zn2"));
      }
      if (step == "a stream that cannot go in") {
        CEBSaveFileStream closed;
        EXPECT_FALSE(closed.Commit(batch));
      }
      if (step != "dropped") {
        EXPECT_FALSE(batch.Commit());
        EXPECT_EQ(batch.GetFailedTarget(), *c.failed ? dir.file(c.failed).string() : "");
      }
    }
    for (const char *name : {"a", "b", "c"}) {
      const fs::path path = dir.file(std::string(name) + ".zn2");
      if (!fs::is_directory(path)) {
        EXPECT_EQ(zntest::readFile(path), std::string(c.newFiles).find(name[0]) != std::string::npos ? "new" : "old")
            << name;
      }
    }
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.zn2", "b.zn2", "c.zn2"}));
  }

  // A short write fails its stream and the batch with it.
  zntest::TempDir dir;
  const fs::path a = dir.write("a.zn2", "old"), b = dir.write("b.zn2", "old");
  CEBSaveFileBatch batch;
  ASSERT_TRUE(Add(batch, a, "new"));
  Ops shortWrite;
  shortWrite.write = [](std::FILE *file, const void *data, size_t size) { return std::fwrite(data, 1, size / 2, file); };
  CEBSaveFileStream file(shortWrite);
  ASSERT_TRUE(file.Open(b.c_str()));
  ASSERT_EQ(file.Write("new", 3), 3);
  EXPECT_FALSE(file.Commit(batch));
  EXPECT_FALSE(batch.Commit());
  EXPECT_EQ(zntest::readFile(a), "old");
  EXPECT_EQ(zntest::readFile(b), "old");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.zn2", "b.zn2"}));
  // The batch is empty and whole again afterwards.
  ASSERT_TRUE(Add(batch, a, "newer"));
  EXPECT_TRUE(batch.Commit());
  EXPECT_EQ(zntest::readFile(a), "newer");
}

// A save killed at any moment leaves the file either wholly old or wholly new.
TEST(SaveFileStream, AKilledSaveLeavesEveryFileWhole) {
  zntest::TempDir dir;
  auto content = [](int version) {
    std::string text = "version " + std::to_string(version) + "\n";
    text.resize(300000 + 997 * static_cast<size_t>(version % 5), static_cast<char>('a' + version % 26));
    return text + "end\n";
  };
  const fs::path a = dir.write("a.zn2", content(0));
  const fs::path b = dir.write("b.zn2", content(0));
  auto versionOf = [](const fs::path &path) {
    const std::string text = zntest::readFile(path);
    return text.size() > 8 ? std::stoi(text.substr(8)) : -1;
  };
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> moment(1, 60);
  int killedMidway = 0;
  for (int round = 0; round < 20; ++round) {
    // Each round's versions are its own. Odd rounds save both files in one
    // batch.
    const int first = round * 1000000 + 1;
    const int pid = zntest::startChild([&] {
      for (int version = first;; ++version) {
        if (round % 2) {
          CEBSaveFileBatch batch;
          Add(batch, a, content(version));
          Add(batch, b, content(version));
          batch.Commit();
        } else {
          Save(a, content(version));
          Save(b, content(version));
        }
      }
      return 0;
    });
    // Killed at a random moment once the child has saved both files: a busy
    // machine may start it late.
    const auto saved = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (versionOf(b) < first && std::chrono::steady_clock::now() < saved)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    ::kill(pid, SIGKILL);
    ASSERT_EQ(zntest::waitChild(pid), -SIGKILL);
    for (const fs::path &path : {a, b}) {
      const std::string text = zntest::readFile(path);
      ASSERT_GT(text.size(), 8u) << path;
      const int version = std::stoi(text.substr(8));
      ASSERT_EQ(text, content(version)) << path << " in round " << round;
      killedMidway += version >= first;
    }
  }
  // The children did get to save.
  EXPECT_GT(killedMidway, 0);
}

} // namespace
