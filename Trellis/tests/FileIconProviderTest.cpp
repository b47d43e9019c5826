// The program's file dialogs list a folder without reading its files: types
// come from the names, and a file whose read blocks holds nothing.
#include "kit/TempDir.h"
#include "kit/Watchdog.h"
#include "kit/WindowWait.h"

#include <Trellis.h>

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// The names the prepared dialog lists in the folder, each with its type,
// once every expected name is there with a type.
std::map<QString, QString> Listed(const fs::path &folder, const QStringList &expected) {
  QFileDialog dialog(nullptr, QStringLiteral("Listing"), QString::fromStdString(folder.string()));
  CUIFileIconProvider::Prepare(dialog);
  dialog.show();
  auto *model = dialog.findChild<QFileSystemModel *>();
  if (!model)
    return {};
  std::map<QString, QString> listed;
  zntest::waitFor([&] {
    listed.clear();
    const QModelIndex root = model->index(QString::fromStdString(folder.string()));
    for (int row = 0; row < model->rowCount(root); ++row)
      listed[model->index(row, 0, root).data().toString()] = model->index(row, 2, root).data().toString();
    return std::all_of(expected.begin(), expected.end(),
                       [&](const QString &name) { return listed.count(name) && !listed[name].isEmpty(); });
  });
  return listed;
}

QString Comment(const char *mime) { return QMimeDatabase().mimeTypeForName(QString::fromLatin1(mime)).comment(); }

TEST(FileIconProvider, TypesComeFromTheNamesAndNoFileIsRead) {
  zntest::TempDir dir;
  // Picture content under a name that says nothing of it.
  dir.write("drawing", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n");
  dir.write("notes.txt", "plain words\n");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  QStringList expected{"drawing", "notes.txt"};
  // As root the kernel's log is a file whose read waits for the next message;
  // named without an extension, only its content could tell its type.
  if (QFile log(QStringLiteral("/proc/kmsg")); log.open(QIODevice::ReadOnly)) {
    fs::create_symlink("/proc/kmsg", dir.file("kmsg"));
    expected << "kmsg";
  }

  const zntest::Watchdog watchdog("Listing a folder of a FIFO and the kernel's log");
  const std::map<QString, QString> listed = Listed(dir.path(), expected);
  for (const QString &name : expected)
    EXPECT_TRUE(listed.count(name)) << name.toStdString() << " is not listed";
  EXPECT_NE(listed.count("drawing") ? listed.at("drawing") : QString(), Comment("image/svg+xml"));
  EXPECT_EQ(listed.count("notes.txt") ? listed.at("notes.txt") : QString(), Comment("text/plain"));
}

} // namespace
