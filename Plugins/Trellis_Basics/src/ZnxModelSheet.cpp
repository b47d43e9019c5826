/*
 * Keeps the user's library of resources as a tool box of resource-group pages, all driven from one
 * context menu. contextMenuEvent builds that menu, enabling each entry by the current group and
 * its selection count, and hands the chosen command id to Run. Run asks for files through AskFiles
 * and passes them to the current group or to new pages from AppendGroup. Each page button's object
 * name follows its label, reset by NameButtons after every insertion, removal, append and rename.
 * Renaming takes two steps: StartRename opens an editor and stores m_RenameIndex, and
 * RenameFinished writes the label and clears it. LoadSheet and SaveSheet read and write a list of
 * group files.
 */
#include "ZnxModelSheet.h"

#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CUIFileFilter.h"
#include "CUIFileIconProvider.h"
#include "CWaitCursor.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnxResourceGroup.h"
#include "internal/ResourceListFile.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>

#include <set>
#include <string>
#include <vector>

namespace {

// Registry key that AskFiles reads for each dialog's start folder and RememberFolder writes after
// each chosen file.
constexpr const char *kFolderKey = "ResourceOpenDirectory";

// The path reaches CEBString as UTF-8 bytes.
CEBString ToCEB(const QString &text) { return CEBString(text.toUtf8().constData()); }

// Remembers the chosen file's folder for the user and, relative, for the scene.
void RememberFolder(const QString &file) {
  const CEBString folder(znx::FolderOf(file.toStdString()).c_str());
  CEBRegistry::Setstr(kFolderKey, 3, folder);
  // The stored value is relative to the fragment path; AskFiles turns what it reads back into an
  // absolute path with RelToAbs.
  CEBRegistry::Setstr(kFolderKey, 0, ebGetFragmentPath().AbsToRel(folder));
}

// The name with the extension, unless it already ends in exactly ".ext".
QString WithExtension(const QString &name, const char *extension) {
  // The check is case-sensitive. "walk.znrg" with "znrg" is returned unchanged, "walk" becomes
  // "walk.znrg", and "walk.ZNRG" becomes "walk.ZNRG.znrg".
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0 && name.mid(dot + 1) == QLatin1String(extension))
    return name;
  return name + QLatin1Char('.') + QLatin1String(extension);
}

// A group's name from its file: after the last '/', before the first '.'.
QString GroupNameOf(const QString &path) {
  // "dir/Trees.v2.znrg" gives "Trees". With no '/', lastIndexOf gives -1 and mid(0) keeps the
  // whole path; with no '.', left(-1) keeps the whole name.
  QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  return name.left(name.indexOf(QLatin1Char('.')));
}

// The group file names of the pages: each label made a file name; an empty
// label, or one an earlier page has, takes the first free numbered name so
// that no group is written over another.
std::vector<std::string> GroupFileNames(const QStringList &labels) {
  // First pass: a non-empty safe name is kept only where it is first seen, so the earliest page
  // keeps its own name.
  std::vector<std::string> names(static_cast<std::size_t>(labels.size()));
  std::set<std::string> taken;
  for (qsizetype i = 0; i < labels.size(); ++i) {
    std::string name = znx::SafeFileName(labels[i].toStdString());
    if (!name.empty() && taken.insert(name).second)
      names[static_cast<std::size_t>(i)] = name;
  }
  // Second pass: numbered candidates also go into taken, so they clash neither with kept names nor
  // with each other. Labels "A", "A" and "" give "A", "A 1" and "Group 1".
  for (qsizetype i = 0; i < labels.size(); ++i) {
    std::string &name = names[static_cast<std::size_t>(i)];
    if (!name.empty())
      continue;
    std::string base = znx::SafeFileName(labels[i].toStdString());
    if (base.empty())
      base = "Group";
    for (int n = 1; name.empty(); ++n)
      if (std::string candidate = base + " " + std::to_string(n); taken.insert(candidate).second)
        name = candidate;
  }
  // The extension is added only after deduplication, so the comparisons above run on bare names.
  for (std::string &name : names)
    name += ".znrg";
  return names;
}

} // namespace

// Every sheet starts with a "Common" page at index 0, and the menu disables Rename and Delete for
// index 0.
ZnxModelSheet::ZnxModelSheet(QWidget *parent, const QString &name, Qt::WindowFlags flags) : QToolBox(parent, flags) {
  setObjectName(name);
  AppendGroup(QStringLiteral("Common"));
}

ZnxModelSheet::~ZnxModelSheet() = default;

// Null when there is no page or when the current page is not a ZnxResourceGroup.
ZnxResourceGroup *ZnxModelSheet::CurrentGroup() const { return qobject_cast<ZnxResourceGroup *>(currentWidget()); }

QAbstractButton *ZnxModelSheet::PageButton(int index) const {
  // The buttons are private to the tool box; its layout holds them in page
  // order, each before its page.
  int page = 0;
  // Items that are not buttons are skipped, so page counts buttons only; an index past the last
  // button, or no layout, gives null.
  for (int i = 0; layout() && i < layout()->count(); ++i)
    if (auto *button = qobject_cast<QAbstractButton *>(layout()->itemAt(i)->widget())) {
      if (page == index)
        return button;
      ++page;
    }
  return nullptr;
}

// Each call scans the layout once per page; it runs after every change to the pages or their
// labels, so no button name lags its label.
void ZnxModelSheet::NameButtons() {
  for (int i = 0; i < count(); ++i)
    if (QAbstractButton *button = PageButton(i))
      button->setObjectName(itemText(i));
}

void ZnxModelSheet::itemInserted(int index) {
  // QToolBox calls this once a page is in place, so the base runs first and the new button already
  // exists for NameButtons.
  QToolBox::itemInserted(index);
  NameButtons();
}

void ZnxModelSheet::itemRemoved(int index) {
  QToolBox::itemRemoved(index);
  // A page removed while being renamed drops its index, so RenameFinished writes no label onto the
  // page that moves into that slot.
  if (m_RenameIndex == index)
    m_RenameIndex = -1;
  NameButtons();
}

ZnxResourceGroup *ZnxModelSheet::AppendGroup(const QString &label) {
  auto *group = new ZnxResourceGroup(this, QStringLiteral("Group ") + label);
  setCurrentIndex(addItem(group, QIcon(), label));
  NameButtons();
  return group;
}

void ZnxModelSheet::contextMenuEvent(QContextMenuEvent *event) {
  // While a rename editor is open no menu is shown, and the event is left to the parent.
  if (m_RenameIndex != -1) {
    event->ignore();
    return;
  }
  event->accept();
  ZnxResourceGroup *group = CurrentGroup();
  if (group)
    group->setFocus();
  // The selection count decides the resource entries. With two resources selected, Delete Resource
  // is enabled but Instantiate and Save Resource As are not.
  const int selected = group ? group->CountSelected() : 0;
  const bool notFirst = group && currentIndex() != 0;
  QMenu menu(this);
  // Each action carries its Command value as data, which Run receives once exec returns.
  const auto add = [&menu](int id, const char *text, bool enabled) {
    QAction *action = menu.addAction(tr(text));
    action->setData(id);
    action->setEnabled(enabled);
  };
  add(LoadModelSheet, "Load Model sheet...", true);
  add(SaveModelSheetAs, "Save Model sheet As...", true);
  menu.addSeparator();
  add(NewGroup, "New Group", true);
  add(RenameGroup, "Rename Group", notFirst);
  add(DeleteGroup, "Delete Group", notFirst);
  add(LoadGroup, "Load Group...", true);
  add(SaveGroupAs, "Save Group As...", group != nullptr);
  menu.addSeparator();
  add(DeleteResource, "Delete Resource", selected > 0);
  add(DeleteAllResources, "Delete All Resources", group != nullptr);
  add(InstantiateResource, "Instantiate Resource", selected == 1);
  add(LoadResource, "Load Resource...", group != nullptr);
  add(SaveResourceAs, "Save Resource As...", selected == 1);
  // exec blocks until an entry is chosen; dismissing the menu gives null and runs nothing.
  if (QAction *chosen = menu.exec(event->globalPos()))
    Run(chosen->data().toInt());
}

QStringList ZnxModelSheet::AskFiles(const char *caption, const char *filter, bool save, bool several,
                                    const QString &preselect) {
  // The start folder is the registry value made absolute against the fragment path.
  const CEBString start = ebGetFragmentPath().RelToAbs(CEBRegistry::Getstr(kFolderKey));
  QFileDialog dialog(this, tr(caption), QString::fromUtf8(start.GetView().data(), start.GetLength()));
  CUIFileIconProvider::Prepare(dialog);
  dialog.setNameFilters(CUIFileFilter::NameFilters(QString::fromLatin1(filter)));
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // An existing file is written over without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Save Group As passes the page label here as the proposed file name.
    if (!preselect.isEmpty())
      dialog.selectFile(preselect);
  } else {
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  // A cancelled dialog gives an empty list, so the callers' file loops run zero times.
  if (dialog.exec() != QDialog::Accepted)
    return {};
  QStringList files = dialog.selectedFiles();
  files.removeAll(QString());
  return files;
}

void ZnxModelSheet::Run(int command) {
  // The group is read before the switch; NewGroup and LoadGroup change the current page
  // afterwards.
  ZnxResourceGroup *group = CurrentGroup();
  switch (command) {
  case NewGroup: {
    // The number is the page count before the append: with two pages the label is "New Group 2".
    ZnxResourceGroup *added = AppendGroup(QStringLiteral("New Group ") + QString::number(count()));
    added->adjustSize();
    // AppendGroup has just made the new page current, which is the page StartRename works on.
    StartRename();
    break;
  }
  case RenameGroup:
    if (group)
      StartRename();
    break;
  case DeleteGroup:
    // Deleting the widget removes its page through QToolBox, which calls itemRemoved; with no
    // page, group is null and the delete does nothing.
    delete group;
    break;
  case LoadGroup:
    // Each chosen file becomes its own new page named from the file, and the last one loaded stays
    // current.
    for (const QString &file : AskFiles("Load resource group", "Zinkraft 2 resource files (*.znrg)", false, true)) {
      RememberFolder(file);
      const CWaitCursor wait;
      AppendGroup(GroupNameOf(file))->LoadGroupFile(ToCEB(file));
    }
    break;
  case SaveGroupAs:
    if (!group)
      break;
    for (const QString &file :
         AskFiles("Save resource group", "Zinkraft 2 resource group files (*.znrg)", true, false, itemText(currentIndex()))) {
      RememberFolder(file);
      const CWaitCursor wait;
      group->SaveGroupFile(ToCEB(WithExtension(file, "znrg")));
    }
    break;
  case LoadModelSheet:
    // This dialog allows one file, so only the first entry is used.
    if (const QStringList files = AskFiles("Load model sheet", "Zinkraft 2 resource files (*.znrm)", false, false);
        !files.isEmpty())
      LoadSheet(files.constFirst());
    break;
  case SaveModelSheetAs:
    if (const QStringList files = AskFiles("Save model sheet", "Zinkraft 2 model sheet files (*.znrm)", true, false);
        !files.isEmpty())
      SaveSheet(WithExtension(files.constFirst(), "znrm"));
    break;
  case DeleteResource:
    // Deleting the selection goes through the event manager's "Delete" event rather than through
    // the group.
    ZnContext::GetEventMgr()->Trigger(CEBString("Delete"), 0);
    break;
  case DeleteAllResources:
    if (group)
      group->DeleteAll();
    break;
  case InstantiateResource:
    if (group)
      group->InstantiateSelected();
    break;
  case LoadResource:
    if (!group)
      break;
    for (const QString &file : AskFiles("Load resource", "Zinkraft 2 resource files (*.znr)", false, true)) {
      RememberFolder(file);
      const CWaitCursor wait;
      group->LoadResourceFile(ToCEB(file));
    }
    break;
  case SaveResourceAs:
    if (!group)
      break;
    for (const QString &file : AskFiles("Save resource", "Zinkraft 2 resource files (*.znr)", true, false)) {
      RememberFolder(file);
      const CWaitCursor wait;
      group->SaveResourceFile(ToCEB(WithExtension(file, "znr")));
    }
    break;
  default:
    break;
  }
}

// Pages are deleted from the last one back, so the remaining indices stay valid. "Common" goes
// too, so the sheet ends up with only the listed groups, or with no page at all if the list is
// empty.
void ZnxModelSheet::LoadSheet(const QString &path) {
  // Each group deletes its resources as it goes.
  for (int i = count() - 1; i >= 0; --i)
    delete widget(i);
  RememberFolder(path);
  const CWaitCursor wait;
  // Each name in the list is joined to the sheet file's own folder.
  const std::string folder = znx::FolderOf(path.toStdString());
  for (const std::string &name : znx::ReadResourceList(path.toStdString())) {
    const QString file = QString::fromStdString(name);
    AppendGroup(GroupNameOf(file))->LoadGroupFile(CEBString((folder + name).c_str()));
  }
}

void ZnxModelSheet::SaveSheet(const QString &path) {
  RememberFolder(path);
  const CWaitCursor wait;
  QStringList labels;
  for (int i = 0; i < count(); ++i)
    labels << itemText(i);
  // One file name per page, in page order, deduplicated from the labels.
  const std::vector<std::string> names = GroupFileNames(labels);
  const std::string folder = znx::FolderOf(path.toStdString());
  // One save for every file: a list that named a group file not written
  // would lose that group.
  znx::ResourceSave save;
  // added stays true while every save succeeds; the first failure ends the loop.
  bool added = true;
  for (int i = 0; added && i < count(); ++i) {
    auto *group = qobject_cast<ZnxResourceGroup *>(widget(i));
    // A page that is not a group counts as saved, yet its name still goes into the list.
    added = !group || group->SaveGroupFile(CEBString((folder + names[static_cast<std::size_t>(i)]).c_str()), save);
  }
  // The list is added only when every group was added, and the save is committed only after that.
  if (added && save.AddList(path.toStdString(), names))
    save.Commit();
}

void ZnxModelSheet::StartRename() {
  m_RenameIndex = currentIndex();
  QAbstractButton *button = PageButton(m_RenameIndex);
  // No button means no such page, so the rename is dropped.
  if (!button) {
    m_RenameIndex = -1;
    return;
  }
  // The editor is a child of the button and covers it exactly, so it moves and is destroyed with
  // it.
  auto *editor = new QLineEdit(itemText(m_RenameIndex), button);
  editor->setObjectName(QStringLiteral("RenameGroup"));
  editor->setGeometry(0, 0, button->width(), button->height());
  editor->selectAll();
  // A rename ends in one of two ways: Return through the signal, or focus loss through
  // eventFilter. Both reach RenameFinished.
  editor->installEventFilter(this);
  connect(editor, &QLineEdit::returnPressed, this, &ZnxModelSheet::RenameFinished);
  editor->show();
  editor->setFocus();
}

bool ZnxModelSheet::eventFilter(QObject *watched, QEvent *event) {
  // The editor is recognised by its object name, which RenameFinished clears, so focus loss after
  // that does nothing.
  if (event->type() == QEvent::FocusOut && watched->objectName() == QLatin1String("RenameGroup"))
    RenameFinished();
  return QToolBox::eventFilter(watched, event);
}

void ZnxModelSheet::RenameFinished() {
  // No editor means the rename has already finished, which makes a second call harmless.
  auto *editor = findChild<QLineEdit *>(QStringLiteral("RenameGroup"));
  if (!editor)
    return;
  // Both links are cut before the editor is hidden, so the focus it loses while closing cannot
  // call back in.
  editor->disconnect(this);
  editor->removeEventFilter(this);
  // Empty labels and labels of other pages are taken as typed.
  if (m_RenameIndex >= 0 && m_RenameIndex < count()) {
    setItemText(m_RenameIndex, editor->text());
    NameButtons();
  }
  editor->setObjectName(QString());
  editor->hide();
  // Deleted later because this may be running inside the editor's own signal or event.
  editor->deleteLater();
  m_RenameIndex = -1;
}
