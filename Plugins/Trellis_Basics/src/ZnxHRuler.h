/*
 * Exposes the base ruler's start and end offsets as left and right offset properties for the
 * horizontal case, so forms can set them by name.
 */
#pragma once

#include "internal/ZnxRuler.h"

// The ruler above the view: guides are vertical lines.
class ZnxHRuler : public ZnxRuler {
  Q_OBJECT
  Q_PROPERTY(int leftOffset READ leftOffset WRITE setLeftOffset)
  Q_PROPERTY(int rightOffset READ rightOffset WRITE setRightOffset)

public:
  explicit ZnxHRuler(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxHRuler() override;

  int leftOffset() const { return startOffset(); }
  int rightOffset() const { return endOffset(); }
  void setLeftOffset(int offset) { setStartOffset(offset); }
  void setRightOffset(int offset) { setEndOffset(offset); }
};
