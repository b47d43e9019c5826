// The model sheet, built by the form loader and driven through its menu and
// file dialogs: pages and in-place renames, resource groups and model sheets
// written and read back, hostile list files, failed saves, and the sheet
// without pages.
#include "ViewsKit.h"

#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/NodeKit.h"
#include "kit/TempDir.h"
#include "kit/Watchdog.h"

#include <Trellis.h>

#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "kit/WindowWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolBox>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

// Each test gets a fresh sheet made by the form loader, shown and active, plus its own temporary
// folder and log capture. TearDown empties the kernel again so that no page, selection, resource
// or undo step carries into the next test.
class ModelSheet : public ::testing::Test {
protected:
  void SetUp() override {
    // History is cleared before the sheet is built, so undo steps left by an earlier test cannot
    // show up in this one.
    ZnContext::GetHistory()->Clear();
    CUIFormLoader loader;
    // qobject_cast gives null when the loader makes nothing or makes something other than a
    // QToolBox, and the assert below then stops the test. Its parent is nullptr, so the sheet is
    // its own top-level window, owned by m_pSheet.
    m_pSheet.reset(qobject_cast<QToolBox *>(loader.CreateWidget("ZnxModelSheet", nullptr, "Sheet")));
    ASSERT_NE(m_pSheet, nullptr);
    m_pSheet->resize(300, 400);
    m_pSheet->show();
    // Context menus and key clicks need an exposed and active window. If either wait fails, the
    // assert ends SetUp.
    ASSERT_TRUE(zntest::waitExposed(m_pSheet.get()));
    m_pSheet->activateWindow();
    ASSERT_TRUE(zntest::waitActive(m_pSheet.get()));
  }
  void TearDown() override {
    // The sheet is destroyed first. Only then are the selection, every kernel resource and the
    // history cleared, leaving the next test with an empty kernel.
    m_pSheet.reset();
    ZnContext::GetSelectionMgr()->UnSelectResources();
    ZnContext::GetResourceMgr()->DeleteAll();
    ZnContext::GetHistory()->Clear();
  }

  QStringList Menu(const QString &choose, QStringList *disabled = nullptr) {
    // The point (150, 10) lies near the top of the 300 by 400 sheet. An empty choose only reads
    // the entries, and disabled, when given, receives the texts of the disabled ones. The result
    // lists the entries with "-" for separators. It is empty when no menu opens, as during a
    // rename.
    return viewstest::runContextMenu(m_pSheet.get(), QPoint(150, 10), choose, disabled);
  }
  // The command of the menu, its dialog given the file.
  void Command(const QString &choose, const fs::path &file) {
    // The answer must be armed before the menu runs, because the file dialog is modal and blocks
    // inside Menu. A pending count of 0 afterwards means a dialog opened and took the file.
    zntest::ModalAnswer answer;
    answer.then(zntest::chooseFile(file.string()));
    Menu(choose);
    EXPECT_EQ(answer.pending(), 0) << choose.toStdString() << ": no dialog";
  }
  QListWidget *Group(int index = -1) const {
    // The default index of -1 means the current page. A page that is not a QListWidget gives null.
    return qobject_cast<QListWidget *>(index < 0 ? m_pSheet->currentWidget() : m_pSheet->widget(index));
  }
  QStringList Labels() const {
    QStringList labels;
    for (int i = 0; i < m_pSheet->count(); ++i)
      labels << m_pSheet->itemText(i);
    return labels;
  }
  static QStringList Texts(QListWidget *group) {
    QStringList texts;
    // A null group yields an empty list instead of a crash.
    for (int row = 0; group && row < group->count(); ++row)
      texts << group->item(row)->text();
    return texts;
  }
  // The rename editor is found by its object name. It is null when no rename is under way, which
  // the tests check after Return or after focus is lost.
  QLineEdit *RenameEditor() const { return m_pSheet->findChild<QLineEdit *>("RenameGroup"); }
  // A new page through the menu, given its label.
  void NewGroup(const char *label) {
    Menu("New Group");
    QLineEdit *editor = RenameEditor();
    ASSERT_NE(editor, nullptr);
    // Select-all and Delete first empty the default label, so that an empty label can be typed, as
    // the pages test does with "".
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, label);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  // A kit node dropped on the current group, its name kept in the editor
  // that the drop opens.
  void DropNode(const char *name) {
    QListWidget *group = Group();
    // The kit node is released after the drop, so the page and the kernel keep only what the drop
    // itself took.
    ZnNode *node = viewstest::newNode(name, "");
    CUIDragObject payload(static_cast<CEBFactoryObject *>(node));
    Drop(group, &payload);
    // Return keeps the node's name in the editor that the drop opened. The processEvents that
    // follows lets the edit commit.
    if (QLineEdit *editor = ItemEditor(group))
      QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    node->Release();
  }
  // The open in-place editor of the group's items; null when none is open.
  static QLineEdit *ItemEditor(QListWidget *group) {
    // Events are processed first so that an editor opened by an event just sent becomes visible.
    // Editors left hidden by earlier edits are skipped.
    QCoreApplication::processEvents();
    for (QLineEdit *editor : group->findChildren<QLineEdit *>())
      if (editor->isVisible())
        return editor;
    return nullptr;
  }
  // The enter and drop events go straight to the viewport at (5, 5) with a copy action. The result
  // is whether the enter event was accepted, not whether the drop added anything.
  static bool Drop(QListWidget *group, QMimeData *payload) {
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, payload, Qt::LeftButton, {});
    QApplication::sendEvent(group->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, payload, Qt::LeftButton, {});
    QApplication::sendEvent(group->viewport(), &drop);
    return enter.isAccepted();
  }
  static QStringList KernelNames() {
    QStringList names;
    // The names come in the manager's array order, so comparisons also check order, e.g. Oak, Elm,
    // Pine.
    for (ZnResource *resource : *ZnContext::GetResourceMgr()->GetArray())
      names << QString::fromLatin1(resource->GetName().GetView());
    return names;
  }
  static std::vector<std::string> Files(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // The names are sorted because directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
  }

  zntest::TempDir dir;
  zntest::LogCapture log;
  // This field is declared last, so it is destroyed first, before the log capture and the
  // temporary folder.
  std::unique_ptr<QToolBox> m_pSheet;
};

TEST_F(ModelSheet, NewGroupsAreRenamedInPlaceAndTheFirstPageStays) {
  // A fresh sheet has a single page, "Common". Its page widget is named "Group Common" and its
  // button "Common".
  EXPECT_EQ(Labels(), QStringList{"Common"});
  EXPECT_EQ(Group()->objectName(), "Group Common");
  EXPECT_NE(m_pSheet->findChild<QAbstractButton *>("Common"), nullptr);
  QStringList disabled;
  EXPECT_EQ(Menu(QString(), &disabled),
            QStringList({"Load Model sheet...", "Save Model sheet As...", "-", "New Group", "Rename Group", "Delete Group",
                         "Load Group...", "Save Group As...", "-", "Delete Resource", "Delete All Resources",
                         "Instantiate Resource", "Load Resource...", "Save Resource As..."}));
  // On the first page the group rename and delete entries are disabled, as are the resource
  // entries that need a selected resource.
  EXPECT_EQ(disabled, QStringList({"Rename Group", "Delete Group", "Delete Resource", "Instantiate Resource",
                                   "Save Resource As..."}));

  // The editor sits on the new page's button with the label selected.
  Menu("New Group");
  // The default label is numbered by the page count before the add: with 1 page it is "New Group
  // 1". The new page becomes current.
  EXPECT_EQ(Labels(), QStringList({"Common", "New Group 1"}));
  EXPECT_EQ(m_pSheet->currentIndex(), 1);
  QLineEdit *editor = RenameEditor();
  ASSERT_NE(editor, nullptr);
  auto *button = m_pSheet->findChild<QAbstractButton *>("New Group 1");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(editor->parent(), button);
  EXPECT_EQ(editor->size(), button->size());
  EXPECT_EQ(editor->selectedText(), "New Group 1");
  EXPECT_TRUE(editor->hasFocus());
  // While the rename editor is open, no menu opens and the returned list is empty.
  EXPECT_TRUE(Menu(QString()).isEmpty()) << "no menu while a rename is under way";
  QTest::keyClicks(editor, "Trees");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Labels(), QStringList({"Common", "Trees"}));
  EXPECT_EQ(RenameEditor(), nullptr);
  EXPECT_EQ(button->objectName(), "Trees");
  // The button takes the new label, but the page widget keeps the name made from the first label.
  EXPECT_EQ(Group()->objectName(), "Group New Group 1") << "the group keeps its object name";

  // Losing the focus ends a rename too; labels are not made unique.
  Menu("Rename Group", &disabled);
  // On page 1, which is not the first page, Rename Group is enabled.
  EXPECT_TRUE(disabled.isEmpty() || !disabled.contains("Rename Group"));
  ASSERT_NE(RenameEditor(), nullptr);
  RenameEditor()->selectAll();
  QTest::keyClicks(RenameEditor(), "Common");
  // Moving focus to the page ends the edit and commits the typed label. It leaves two pages
  // labelled "Common", since duplicates are allowed.
  Group()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(RenameEditor(), nullptr);
  EXPECT_EQ(Labels(), QStringList({"Common", "Common"}));

  // Page 2 of 3 goes; the next new page is numbered by the count again.
  NewGroup("Third");
  // The pages are Common, Common and Third. Index 1 is the second "Common", so deleting it leaves
  // Common and Third.
  m_pSheet->setCurrentIndex(1);
  Menu("Delete Group");
  EXPECT_EQ(Labels(), QStringList({"Common", "Third"}));
  NewGroup("New Group 2");
  // With 3 pages the default label is "New Group 3". That shows the number comes from the count,
  // not from the labels in use.
  Menu("New Group");
  EXPECT_EQ(m_pSheet->itemText(3), "New Group 3");
  // Return keeps the default label and closes the rename before TearDown.
  QTest::keyClick(RenameEditor(), Qt::Key_Return);
}

TEST_F(ModelSheet, AGroupTakesDroppedNodesAndClipsButAddsNothingForAResource) {
  DropNode("Oak");
  EXPECT_EQ(Texts(Group()), QStringList{"Oak"});
  EXPECT_EQ(KernelNames(), QStringList{"Oak"}) << "the kernel's resources hold it too";
  ZnResource *oak = ZnContext::GetResourceMgr()->GetLast();
  // The drop also selects the new resource in the selection manager.
  EXPECT_TRUE(ZnContext::GetSelectionMgr()->IsSelected(oak));

  // The drop opens the editor of the new item at once.
  ZnNode *node = viewstest::newNode("Elm", "");
  CUIDragObject payload(static_cast<CEBFactoryObject *>(node));
  // For a node payload the enter event is accepted.
  EXPECT_TRUE(Drop(Group(), &payload));
  QLineEdit *editor = ItemEditor(Group());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Ash");
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits on the next pass of the event loop.
  QCoreApplication::processEvents();
  EXPECT_EQ(Texts(Group()), QStringList({"Oak", "Ash"}));
  // The reference made by newNode is released only after the item was renamed.
  node->Release();

  CUIDragObject resource(oak);
  // An existing resource is accepted at enter, but neither the page nor the manager grows: the
  // count stays at 2. Plain text is refused outright.
  EXPECT_TRUE(Drop(Group(), &resource)) << "a resource is accepted";
  QMimeData text;
  text.setText("Oak");
  EXPECT_FALSE(Drop(Group(), &text));
  EXPECT_EQ(Texts(Group()), QStringList({"Oak", "Ash"}));
  EXPECT_EQ(ZnContext::GetResourceMgr()->GetArray()->GetSize(), 2);

  // Deleting a group deletes its resources, and only them.
  NewGroup("Other");
  DropNode("Pine");
  // Index 1 is "Other", the page holding Pine. Deleting it removes Pine from the kernel, while Oak
  // and Ash on the first page stay.
  m_pSheet->setCurrentIndex(1);
  Menu("Delete Group");
  EXPECT_EQ(Labels(), QStringList{"Common"});
  EXPECT_EQ(KernelNames(), QStringList({"Oak", "Ash"}));
}

TEST_F(ModelSheet, AModelSheetIsWrittenAsListsAndResourceFilesAndReadBackTheSame) {
  DropNode("Oak");
  DropNode("Elm");
  NewGroup("Trees");
  DropNode("Pine");
  const fs::path folder = dir.file("F");
  fs::create_directory(folder);
  // The name is given without an extension and is written as M.znrm. Each page gets a .znrg named
  // after its label, and each resource a .znr named after the resource.
  Command("Save Model sheet As...", folder / "M");
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"Common.znrg", "Elm.znr", "M.znrm", "Oak.znr", "Pine.znr",
                                                     "Trees.znrg"}))
      << log.all();
  // Each list holds its entry count on the first line, then one quoted file name per line, in page
  // or item order.
  EXPECT_EQ(zntest::readFile(folder / "M.znrm"), "2\n\"Common.znrg\"\n\"Trees.znrg\"\n");
  EXPECT_EQ(zntest::readFile(folder / "Common.znrg"), "2\n\"Oak.znr\"\n\"Elm.znr\"\n");
  EXPECT_EQ(zntest::readFile(folder / "Trees.znrg"), "1\n\"Pine.znr\"\n");
  std::vector<std::string> first;
  // The contents are snapshotted in sorted file-name order for the byte comparison after the
  // second save.
  for (const std::string &name : Files(folder))
    first.push_back(zntest::readFile(folder / name));

  // Loading replaces every page and its resources.
  Command("Load Model sheet...", folder / "M.znrm");
  EXPECT_EQ(Labels(), QStringList({"Common", "Trees"}));
  EXPECT_EQ(Texts(Group(0)), QStringList({"Oak", "Elm"}));
  EXPECT_EQ(Texts(Group(1)), QStringList{"Pine"});
  EXPECT_EQ(KernelNames(), QStringList({"Oak", "Elm", "Pine"}));
  QStringList disabled;
  // After the load, page 0 counts as the first page again, so Delete Group is disabled on it.
  m_pSheet->setCurrentIndex(0);
  Menu(QString(), &disabled);
  EXPECT_TRUE(disabled.contains("Delete Group")) << "the first page loaded is the first page";

  // Here the name already ends in .znrm, and the unchanged file set shows that no second extension
  // is added.
  Command("Save Model sheet As...", folder / "M.znrm");
  std::vector<std::string> second;
  for (const std::string &name : Files(folder))
    second.push_back(zntest::readFile(folder / name));
  EXPECT_EQ(second, first) << "a second save writes the same bytes";
}

TEST_F(ModelSheet, PagesWithoutALabelOrWithAnEarlierPagesLabelGetFilesOfTheirOwn) {
  DropNode("Oak");
  NewGroup("");
  DropNode("Elm");
  NewGroup("Common");
  DropNode("Pine");
  EXPECT_EQ(Labels(), QStringList({"Common", "", "Common"})) << "labels stay as typed";
  Command("Save Model sheet As...", dir.file("M.znrm"));
  // The empty label is written as "Group 1.znrg" and the later "Common" as "Common 1.znrg", so no
  // two pages share a list file.
  EXPECT_EQ(zntest::readFile(dir.file("M.znrm")), "3\n\"Common.znrg\"\n\"Group 1.znrg\"\n\"Common 1.znrg\"\n");
  Command("Load Model sheet...", dir.file("M.znrm"));
  // Loaded labels are taken from the file names, so they differ from the labels that were typed.
  EXPECT_EQ(Labels(), QStringList({"Common", "Group 1", "Common 1"}));
  EXPECT_EQ(KernelNames(), QStringList({"Oak", "Elm", "Pine"})) << "no group was lost";
}

TEST_F(ModelSheet, ResourceFileNamesStayInTheFolderAndAFailedEntryKeepsTheOldList) {
  DropNode("Oak");
  DropNode("Elm");
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  // A slash in a resource name is written as "_": "../up" becomes ".._up.znr". The quote and the
  // control character in the second name each become "_", giving "a_b_.znr".
  resources->GetArray()->GetAt(0)->SetName("../up");
  resources->GetArray()->GetAt(1)->SetName("a\"b\x01");
  const fs::path folder = dir.file("F");
  fs::create_directory(folder);
  Command("Save Group As...", folder / "G");
  EXPECT_EQ(Files(folder), (std::vector<std::string>{".._up.znr", "G.znrg", "a_b_.znr"})) << log.all();
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"F"}) << "nothing written beside the folder";
  const std::string list = zntest::readFile(folder / "G.znrg");
  EXPECT_EQ(list, "2\n\".._up.znr\"\n\"a_b_.znr\"\n");

  // A resource file that cannot be written stops the save: no file of it is
  // written, and the resources keep their files.
  fs::remove(folder / "a_b_.znr");
  // A folder now stands where a_b_.znr must be written, so that write fails.
  fs::create_directory(folder / "a_b_.znr");
  // The rename would call for a renamed.znr. The failed save must not write it, and the resource
  // must keep its old path.
  resources->GetArray()->GetAt(0)->SetName("renamed");
  log.clear();
  Command("Save Group As...", folder / "G.znrg");
  // The list file is left byte for byte as before.
  EXPECT_EQ(zntest::readFile(folder / "G.znrg"), list);
  EXPECT_TRUE(log.contains("Could not save [" + (folder / "a_b_.znr").string() + "]")) << log.all();
  EXPECT_EQ(Files(folder), (std::vector<std::string>{".._up.znr", "G.znrg", "a_b_.znr"}));
  EXPECT_EQ(resources->GetArray()->GetAt(0)->GetPathName().GetView(), (folder / ".._up.znr").string());
}

TEST_F(ModelSheet, HostileGroupListsLoadOnlyWhatTheFileHolds) {
  // The resource files that lists name, and two outside the list's folder.
  DropNode("Oak");
  const fs::path folder = dir.file("F");
  fs::create_directories(folder / "sub");
  ZnResource *oak = ZnContext::GetResourceMgr()->GetLast();
  // Four resource files are saved from Oak. Two sit in the folder, one in its sub folder, and one
  // beside the folder in the temporary directory.
  for (const fs::path &file : {folder / "a.znr", folder / "b c.znr", folder / "sub" / "in.znr", dir.file("out.znr")})
    ASSERT_TRUE(CUIResourceFile::Save(CEBString(file.c_str()), oak)) << file;
  // A list longer than one read of its file (4 KB), an entry cut by the
  // read's end.
  std::string longList = "200\n";
  QStringList longItems;
  for (int i = 0; i < 200; ++i) {
    const std::string name = "long list entry " + std::to_string(i);
    ASSERT_TRUE(CUIResourceFile::Save(CEBString((folder / (name + ".znr")).c_str()), oak)) << name;
    longList += "\"" + name + ".znr\"\n";
    longItems << QString::fromStdString(name);
  }
  // Each entry takes about 25 bytes, so the 200 entries exceed 4096 bytes, and this assert makes
  // sure of that.
  ASSERT_GT(longList.size(), 4096u);

  // Each case's name is also the list's file name, and so the label of the page it loads into. Its
  // text is the exact file content, and items are the names expected on the page.
  const struct {
    const char *name;
    std::string_view text;
    QStringList items;
    // Entries refused with a warning that names the list.
    int refused = 0;
  } cases[] = {
      {"empty", "", {}},
      {"no number", "x\n\"a.znr\"\n", {}},
      {"negative", "-1\n\"a.znr\"\n", {}},
      {"count far above the lines", "2000000000\n\"a.znr\"\n", {"a"}},
      {"unclosed quote", "2\n\"a.znr\"\n\"b c.zn", {"a"}},
      {"folders", "3\n\"../out.znr\"\n\"sub/in.znr\"\n\"a.znr\"\n", {"a"}, 2},
      {"dot entries", "2\n\".\"\n\"..\"\n", {}, 2},
      {"CR LF and a blank", "2\r\n\"a.znr\"\r\n\"b c.znr\"\r\n", {"a", "b c"}},
      {"one character used up", "2\nX\"a.znr\"\n", {"a"}},
      {"no file named", "4\n\"\"\n\"sub\"\n\"a.znr\0.x\"\n\"b c.znr\"\n"sv, {"b c"}, 3},
      {"longer than one read", longList, longItems},
  };
  for (const auto &c : cases) {
    const fs::path list = folder / (std::string(c.name) + ".znrg");
    zntest::writeFile(list, c.text);
    log.clear();
    Command("Load Group...", list);
    EXPECT_EQ(m_pSheet->itemText(m_pSheet->currentIndex()).toStdString(), c.name);
    EXPECT_EQ(Texts(Group()), c.items) << c.name;
    // Only warnings that name this list's path are counted, so they match the refused entries of
    // this case alone.
    EXPECT_EQ(log.count(EB_LOG_WARNING, "of [" + list.string() + "]"), c.refused) << log.all();
    // Each page is deleted after its case, which also removes the resources it loaded.
    Menu("Delete Group");
  }
  EXPECT_EQ(KernelNames(), QStringList{"Oak"}) << "every group went with its resources";
}

TEST_F(ModelSheet, ModelSheetEntriesThatNameNoGroupFileAreRefusedAndTheRestLoads) {
  DropNode("Oak");
  const fs::path folder = dir.file("F");
  // A folder named sub.znrg stands where a group list could be, so that entry names no file.
  fs::create_directories(folder / "sub.znrg");
  ASSERT_TRUE(CUIResourceFile::Save(CEBString((folder / "a.znr").c_str()), ZnContext::GetResourceMgr()->GetLast()));
  zntest::writeFile(folder / "G.znrg", "1\n\"a.znr\"\n");
  // The empty entry and the one cut at its NUL name the folder itself.
  const fs::path sheet = folder / "M.znrm";
  // The sv literal keeps the NUL. The entry ".\0G.znrg" is read as ".", which, like the empty
  // entry, names the folder itself.
  zntest::writeFile(sheet, "4\n\"\"\n\".\0G.znrg\"\n\"sub.znrg\"\n\"G.znrg\"\n"sv);
  log.clear();
  Command("Load Model sheet...", sheet);
  // Only G.znrg loads, and its page is labelled from the file name.
  EXPECT_EQ(Labels(), QStringList{"G"});
  EXPECT_EQ(Texts(Group(0)), QStringList{"a"});
  for (const char *entry : {"\"\"", "\".\"", "\"sub.znrg\""})
    EXPECT_TRUE(log.contains(std::string("Refused entry ") + entry + " of [" + sheet.string() + "]", EB_LOG_WARNING))
        << entry << "\n"
        << log.all();
}

// A pipe would hold the program at its open, a device would be read
// without end: either loads nothing, at once.
TEST_F(ModelSheet, AListThatIsNotARegularFileLoadsNothing) {
  const fs::path pipe = dir.file("pipe.znrg");
  // mkfifo makes a named pipe with owner read and write, and returns 0 on success.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::pair<const char *, fs::path> cases[] = {{"Load Group...", pipe},
                                                     {"Load Group...", "/dev/zero"},
                                                     {"Load Model sheet...", pipe},
                                                     {"Load Model sheet...", "/dev/zero"}};
  for (const auto &[command, file] : cases) {
    const zntest::Watchdog watchdog("Loading a list from a pipe or a device");
    Command(command, file);
    // After each load the kernel holds no resources and the current page shows no items.
    EXPECT_EQ(KernelNames(), QStringList()) << command << " " << file;
    EXPECT_EQ(Texts(Group()), QStringList()) << command << " " << file;
  }
}

TEST_F(ModelSheet, SavingAResourceNeedsOneSelectedAndCompletesTheExtension) {
  DropNode("Oak");
  ZnContext::GetSelectionMgr()->UnSelectResources();
  // Both the kernel selection and the list item are cleared before the enabled state of the save
  // entry is checked.
  Group()->item(0)->setSelected(false);
  QStringList disabled;
  Menu(QString(), &disabled);
  EXPECT_TRUE(disabled.contains("Save Resource As..."));
  Group()->item(0)->setSelected(true);
  // The extension check is case-sensitive: "shot.ZNR" does not count as .znr, so the file is
  // written as shot.ZNR.znr. "plain" becomes plain.znr.
  Command("Save Resource As...", dir.file("shot.ZNR"));
  EXPECT_TRUE(fs::exists(dir.file("shot.ZNR.znr"))) << log.all();
  Command("Save Resource As...", dir.file("plain"));
  EXPECT_TRUE(fs::exists(dir.file("plain.znr")));

  // Read back through Load Resource..., named after the file.
  Command("Load Resource...", dir.file("shot.ZNR.znr"));
  // The loaded resource is named after the file without its last extension, which gives
  // "shot.ZNR".
  EXPECT_EQ(Texts(Group()), QStringList({"Oak", "shot.ZNR"}));
}

TEST_F(ModelSheet, WithoutPagesTheGroupCommandsDoNothing) {
  DropNode("Oak");
  // The file goes between the dialog and the read.
  const fs::path vanishing = dir.write("gone.znrm", "1\n\"Common.znrg\"\n");
  {
    zntest::ModalAnswer answer;
    // The file is chosen and then removed inside the dialog's answer, so the load finds no file
    // after the dialog closes.
    answer.then([vanishing](QWidget *dialog) {
      zntest::chooseFile(vanishing.string())(dialog);
      fs::remove(vanishing);
    });
    Menu("Load Model sheet...");
  }
  // The failed load still leaves no pages and no resources.
  EXPECT_EQ(m_pSheet->count(), 0);
  EXPECT_EQ(ZnContext::GetResourceMgr()->GetArray()->GetSize(), 0) << "the pages went with their resources";
  QStringList disabled;
  Menu(QString(), &disabled);
  // With no pages, the group entries and the resource entries are disabled. New Group, Load
  // Group... and the model sheet entries stay enabled.
  EXPECT_EQ(disabled, QStringList({"Rename Group", "Delete Group", "Save Group As...", "Delete Resource",
                                   "Delete All Resources", "Instantiate Resource", "Load Resource...",
                                   "Save Resource As..."}));
  Menu("New Group");
  ASSERT_NE(RenameEditor(), nullptr);
  QTest::keyClick(RenameEditor(), Qt::Key_Return);
  // With 0 pages the default label is "New Group 0".
  EXPECT_EQ(Labels(), QStringList{"New Group 0"});
}

} // namespace
