#pragma once

#include "TrellisExport.h"

#include <QObject>
#include <QString>
#include <QVariant>

// Finds the widgets of a built form by object name, the way every form's
// code reaches its controls.
class TRELLIS_API CUIFormAccess {
public:
  // The first object of that name below form, searched
  // recursively, whatever its class; null with "Could not find widget
  // [name]" in the log when there is none.
  static QObject *FindChild(const QObject *form, const QString &name);

  // The same, seen as T; an object of that name of another class counts as
  // missing ("Could not find widget [name] of class [T]").
  template <class T> static T *FindChild(const QObject *form, const QString &name) {
    QObject *object = FindChild(form, name);
    if (!object)
      return nullptr;
    T *child = qobject_cast<T *>(object);
    if (!child)
      LogWrongClass(name, T::staticMetaObject.className());
    return child;
  }

  // A widget's property under the names the forms' code was written with:
  // "currentItem" is currentIndex, "progress" is value, and a button group's
  // "selectedId" is the id of its checked button (-1 for none), the buttons'
  // ids being their int property "buttonId". Any other name is the Qt
  // property itself. An invalid QVariant, or false, for a null object or an
  // unknown property.
  static QVariant GetProperty(const QObject *object, const char *name);
  static bool SetProperty(QObject *object, const char *name, const QVariant &value);

private:
  static void LogWrongClass(const QString &name, const char *className);
};
