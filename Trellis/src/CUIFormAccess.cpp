/*
 * Reads and writes widget properties by name for forms' code. A few Qt 3 names are translated to
 * their current Qt names. On a QButtonGroup, "selectedId" is treated as the id of the checked
 * button. Before each such access the group's button ids are brought in line with the buttons'
 * "buttonId" properties, so ids set in the form hold even when the group numbered its buttons
 * itself. FindChild and LogWrongClass log a warning naming the widget that was not found.
 */
#include "CUIFormAccess.h"

#include "CEBLog.h"
#include "CEBString.h"
#include "internal/FormText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <cstring>

namespace {

using trellis::FormText;

// The Qt 3 names of the properties the forms' code reads.
const char *QtName(const char *name) {
  if (std::strcmp(name, "currentItem") == 0)
    return "currentIndex";
  if (std::strcmp(name, "progress") == 0)
    return "value";
  return name;
}

// A form's groups number their buttons in the buttons' "buttonId".
QButtonGroup *NumberedGroup(const QObject *object, const char *name) {
  auto *group = qobject_cast<QButtonGroup *>(const_cast<QObject *>(object));
  // Only a button group paired with "selectedId" takes the group path; any other object or name
  // yields null and falls through to the plain property path.
  if (!group || std::strcmp(name, "selectedId") != 0)
    return nullptr;
  for (QAbstractButton *button : group->buttons()) {
    bool ok = false;
    const int id = button->property("buttonId").toInt(&ok);
    // A missing, non-integer or negative buttonId leaves the button with the id the group already
    // gave it.
    if (ok && id >= 0 && group->id(button) != id)
      group->setId(button, id);
  }
  return group;
}

} // namespace

QVariant CUIFormAccess::GetProperty(const QObject *object, const char *name) {
  if (!object || !name)
    return {};
  if (QButtonGroup *group = NumberedGroup(object, name))
    return group->checkedId();
  return object->property(QtName(name));
}

bool CUIFormAccess::SetProperty(QObject *object, const char *name, const QVariant &value) {
  if (!object || !name)
    return false;
  if (QButtonGroup *group = NumberedGroup(object, name)) {
    // An id with no button in the group fails without changing which button is checked.
    QAbstractButton *button = group->button(value.toInt());
    if (!button)
      return false;
    button->setChecked(true);
    return true;
  }
  // A name the widget does not have would become a new dynamic property.
  const char *qtName = QtName(name);
  if (object->metaObject()->indexOfProperty(qtName) < 0 && !object->dynamicPropertyNames().contains(qtName))
    return false;
  return object->setProperty(qtName, value);
}

QObject *CUIFormAccess::FindChild(const QObject *form, const QString &name) {
  QObject *found = form ? form->findChild<QObject *>(name) : nullptr;
  if (!found)
    CEBLog::Warning(CEBString("Could not find widget [") + FormText(name) + "]");
  return found;
}

void CUIFormAccess::LogWrongClass(const QString &name, const char *className) {
  CEBLog::Warning(CEBString("Could not find widget [") + FormText(name) + "] of class [" + className + "]");
}
