/*
 * Inserts a name into a combo box's sorted run starting at index first; equal texts stay ahead of
 * it.
 */
#include "internal/SheetText.h"

#include <QComboBox>

namespace znx::sheet {

int InsertSorted(QComboBox *box, const QString &name, int first) {
  int index = first;
  while (index < box->count() && QString::compare(box->itemText(index), name, Qt::CaseSensitive) <= 0)
    ++index;
  box->insertItem(index, name);
  return index;
}

} // namespace znx::sheet
