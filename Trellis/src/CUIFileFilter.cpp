/*
 * Splits a ";;"-separated filter into entries, turning semicolons inside parentheses into spaces
 * and dropping blank entries.
 */
#include "CUIFileFilter.h"

QStringList CUIFileFilter::NameFilters(const QString &filter) {
  QStringList entries;
  for (QString entry : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
    int depth = 0;
    for (QChar &c : entry) {
      if (c == u'(')
        ++depth;
      else if (c == u')' && depth > 0)
        --depth;
      else if (c == u';' && depth > 0)
        c = u' ';
    }
    if (!entry.trimmed().isEmpty())
      entries << entry;
  }
  return entries;
}
