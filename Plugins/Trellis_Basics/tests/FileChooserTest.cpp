// The file chooser: a line edit with a browse button over a modal file
// dialog.
#include "BasicsKit.h"

#include "kit/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Values of the chooser's mode property: the tests expect 0 by default and 1 to make the dialog
// pick folders. Any other value, such as 5 below, leaves the file name as it was.
constexpr int kFile = 0;
constexpr int kDirectory = 1;

// Each test builds a fresh chooser with no parent, together with its line edit and a temporary
// folder that the tests write files into.
class FileChooser : public ::testing::Test {
protected:
  void SetUp() override {
    m_pChooser.reset(basicstest::formWidget("ZnxFileChooser", nullptr, "chooser"));
    ASSERT_NE(m_pChooser, nullptr);
    // The line edit is the child whose text the tests compare against the fileName property after
    // every write.
    m_pLineEdit = m_pChooser->findChild<QLineEdit *>();
    ASSERT_NE(m_pLineEdit, nullptr);
  }

  // QObject::setProperty returns false for a property the class does not declare, so this assert
  // catches a missing mode property. A value the chooser ignores, such as 5, still returns true.
  void setMode(int mode) { ASSERT_TRUE(m_pChooser->setProperty("mode", mode)); }
  int mode() const { return m_pChooser->property("mode").toInt(); }
  void setFileName(const QString &name) { m_pChooser->setProperty("fileName", name); }
  QString fileName() const { return m_pChooser->property("fileName").toString(); }

  // Runs chooseFile (by the button when asked) and hands its dialog to
  // answer, which must close it.
  void choose(const std::function<void(QFileDialog &)> &answer, bool byButton = false) {
    // A modal dialog runs its own event loop, so this zero-delay timer fires inside that loop
    // while the dialog is open. seen stays false if chooseFile returns without ever showing the
    // dialog.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto *dialog = m_pChooser->findChild<QFileDialog *>("file dialog");
      // Closing whatever modal widget is active lets the blocked call return instead of hanging
      // the test run.
      if (!dialog) {
        ADD_FAILURE() << "no file dialog";
        if (QWidget *modal = QApplication::activeModalWidget())
          modal->close();
        return;
      }
      seen = true;
      EXPECT_TRUE(dialog->isModal());
      EXPECT_TRUE(dialog->isVisible());
      answer(*dialog);
    });
    // The button path checks that the click is wired to the dialog. The other path calls
    // chooseFile by name through the meta-object.
    if (byButton)
      QTest::mouseClick(m_pChooser->findChild<QPushButton *>(), Qt::LeftButton);
    else
      ASSERT_TRUE(QMetaObject::invokeMethod(m_pChooser.get(), "chooseFile"));
    EXPECT_TRUE(seen);
  }

  std::unique_ptr<QWidget> m_pChooser;
  QLineEdit *m_pLineEdit = nullptr;
  zntest::TempDir m_Temp;
};

TEST_F(FileChooser, LineEditThenBrowseButton) {
  auto *layout = qobject_cast<QHBoxLayout *>(m_pChooser->layout());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(layout->spacing(), 6);
  ASSERT_EQ(layout->count(), 2);
  EXPECT_EQ(layout->itemAt(0)->widget(), m_pLineEdit);
  auto *button = qobject_cast<QPushButton *>(layout->itemAt(1)->widget());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "...");
  EXPECT_EQ(button->minimumSize(), QSize(23, 23));
  EXPECT_EQ(button->maximumSize(), QSize(23, 23));
  EXPECT_EQ(m_pChooser->focusProxy(), m_pLineEdit);

  const QMetaObject *meta = m_pChooser->metaObject();
  QStringList properties;
  // Starting at propertyOffset skips the properties inherited from QWidget, so the list holds only
  // the three the class declares, in declaration order.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
    properties << meta->property(i).name();
  EXPECT_EQ(properties, (QStringList{"mode", "fileName", "filter"}));
  EXPECT_EQ(mode(), kFile);
  // With no filter set, the filter property reads as a null string, not merely an empty one.
  EXPECT_TRUE(m_pChooser->property("filter").toString().isNull());
}

TEST_F(FileChooser, FileNameByMode) {
  const QString folder = QString::fromStdString(m_Temp.path().string());
  const QString file = QString::fromStdString(m_Temp.write("a.zn2", "x").string());
  struct Case {
    int mode;
    QString given;
    QString expected;
  } cases[] = {
      {kFile, "/no/such/file.zn2", "/no/such/file.zn2"}, // any text
      {kFile, "", ""},
      {kFile, file, file},
      {kDirectory, folder, folder},
      {kDirectory, folder + "/missing", "before"}, // no such folder: kept
      {kDirectory, file, "before"},                // a file is no folder
      {kDirectory, "", "before"},
      {5, folder, "before"}, // no such mode: nothing changes
  };
  // Each case starts with "before" in the line edit, so a refused name shows up as that leftover
  // text in both the property and the line edit.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.given.toStdString());
    m_pLineEdit->setText("before");
    setMode(c.mode);
    setFileName(c.given);
    EXPECT_EQ(fileName(), c.expected);
    EXPECT_EQ(m_pLineEdit->text(), c.expected);
  }
}

TEST_F(FileChooser, EmptyTextStartsInTheCurrentFolderAndCancelKeepsIt) {
  // The name filters of a default-constructed dialog are the baseline that an empty filter must
  // leave unchanged.
  QStringList ownFilters = QFileDialog().nameFilters();
  choose([&](QFileDialog &dialog) {
    // With empty text, the dialog opens in the process's current directory.
    EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir::currentPath());
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.nameFilters(), ownFilters); // an empty filter sets none
    dialog.reject();
  });
  EXPECT_EQ(fileName(), "");

  const QString folder = QString::fromStdString(m_Temp.path().string());
  m_pLineEdit->setText(folder);
  // With a folder typed in, the dialog opens there, and the cancel leaves that typed text as the
  // file name.
  choose(
      [&](QFileDialog &dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), folder);
        dialog.reject();
      },
      true);
  EXPECT_EQ(fileName(), folder);
}

TEST_F(FileChooser, AcceptedFileWithTheFilters) {
  const QString file = QString::fromStdString(m_Temp.write("scene.zn2", "x").string());
  // ";;" separates filter entries, so this string becomes the two-entry list checked in the
  // dialog.
  m_pChooser->setProperty("filter", "Scenes (*.zn2);;All files (*)");
  m_pLineEdit->setText(QString::fromStdString(m_Temp.path().string()));
  choose([&](QFileDialog &dialog) {
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Scenes (*.zn2)", "All files (*)"}));
    dialog.selectFile(file);
    // DirectConnection runs accept at once inside the callback, which closes the dialog and lets
    // chooseFile read the selection.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
  });
  EXPECT_EQ(fileName(), file);
}

TEST_F(FileChooser, DirectoryModeChoosesAFolder) {
  const QString folder = QString::fromStdString(m_Temp.path().string());
  QDir(folder).mkdir("sub");
  setMode(kDirectory);
  // A filter is set here as well, and the test still expects a folders-only dialog.
  m_pChooser->setProperty("filter", "Scenes (*.zn2)");
  m_pLineEdit->setText(folder);
  choose([&](QFileDialog &dialog) {
    EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog.testOption(QFileDialog::ShowDirsOnly));
    dialog.selectFile(folder + "/sub");
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
  });
  EXPECT_EQ(fileName(), folder + "/sub");
}

} // namespace
