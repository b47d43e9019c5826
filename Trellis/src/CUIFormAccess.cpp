#include "CUIFormAccess.h"

#include "CEBLog.h"
#include "CEBString.h"

namespace {

CEBString Text(const QString &text) { return CEBString(text.toUtf8().constData()); }

} // namespace

QObject *CUIFormAccess::FindChild(const QObject *form, const QString &name) {
  QObject *found = form ? form->findChild<QObject *>(name) : nullptr;
  if (!found)
    CEBLog::Warning(CEBString("Could not find widget [") + Text(name) + "]");
  return found;
}

void CUIFormAccess::LogWrongClass(const QString &name, const char *className) {
  CEBLog::Warning(CEBString("Could not find widget [") + Text(name) + "] of class [" + className + "]");
}
