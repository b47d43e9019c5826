#pragma once

#include "TrellisExport.h"

#include <QString>
#include <QStringList>

// File filters as the program builds them ("Images (*.png;*.jpg);;All
// (*.*)") handed to a QFileDialog, which splits patterns at blanks only.
class TRELLIS_API CUIFileFilter {
public:
  // The entries between ";;", empty ones dropped, each ';' inside
  // parentheses a blank.
  static QStringList NameFilters(const QString &filter);
};
