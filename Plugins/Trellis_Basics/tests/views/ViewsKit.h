#pragma once

// The editor views' tests run with the UI kernel, the standard kernel
// plug-in, the kit's node classes and this plug-in loaded, as the program
// runs them.
#include <Keystone.h>
#include <ZnKernel.h>

#include "kit/ContextMenu.h"
#include "kit/TempDir.h"
#include <QPoint>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <vector>

class QTreeWidget;
class QWidget;
class ZnInterpolator;
class ZnNode;
class ZnSceneNode;

namespace viewstest {

// The texts of a tree's top-level items, in their order.
QStringList topLevelTexts(const QTreeWidget &tree);

// A kit node named name whose record holds the given channel nodes (the
// body of "Record"), made through the repository with one reference for
// the caller; null (with a test failure) when it cannot be read.
ZnNode *newNode(const std::string &name, const std::string &record);

// The channel text of a constant channel of one type (a dynamic channel
// without keys shows its default value).
std::string channel(const char *className, const std::string &name, const std::string &type, int count,
                    const std::string &data);
std::string constantChannel(const std::string &name, const std::string &type, int count, const std::string &data);
std::string staticChannel(const std::string &name, const std::string &type, int count, const std::string &data);

// A program folder of its own for the forms the views load, for its scope.
class FormFolder {
public:
  FormFolder();
  ~FormFolder();
  FormFolder(const FormFolder &) = delete;
  FormFolder &operator=(const FormFolder &) = delete;
  // Copies the built form, its first `from` (when given) replaced by `to`.
  void copy(const char *form, const std::string &from = {}, const std::string &to = "Renamed");

private:
  zntest::TempDir m_Dir;
  CEBString m_Before;
};

// A scene of the program's scene class, current while the object lives, with
// one child per name: a mask node (a class the sort view lists), or a kit
// node (one it does not) for a name that starts with "-". Children come in
// the order given, which is also their drawing order.
class SortScene {
public:
  explicit SortScene(std::initializer_list<const char *> names);
  ~SortScene();
  SortScene(const SortScene &) = delete;
  SortScene &operator=(const SortScene &) = delete;

  ZnSceneNode *scene() const { return m_pScene; }
  // The drawing-order channel; null when the scene did not load.
  ZnInterpolator *sorting() const;
  ZnNode *node(const std::string &name) const;
  // The names of the drawing order at time, drawn first first.
  std::vector<std::string> orderAt(float time) const;
  // The number of keys of the drawing order.
  int keys() const;

private:
  ZnSceneNode *m_pScene = nullptr;
};

} // namespace viewstest

namespace viewstest {

using zntest::runContextMenu;

} // namespace viewstest
