#pragma once

#include "internal/ZnxRuler.h"

// The ruler left of the view: guides are horizontal lines, counted from the top.
class ZnxVRuler : public ZnxRuler {
  Q_OBJECT
  Q_PROPERTY(int topOffset READ topOffset WRITE setTopOffset)
  Q_PROPERTY(int bottomOffset READ bottomOffset WRITE setBottomOffset)

public:
  explicit ZnxVRuler(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxVRuler() override;

  int topOffset() const { return startOffset(); }
  int bottomOffset() const { return endOffset(); }
  void setTopOffset(int offset) { setStartOffset(offset); }
  void setBottomOffset(int offset) { setEndOffset(offset); }
};
