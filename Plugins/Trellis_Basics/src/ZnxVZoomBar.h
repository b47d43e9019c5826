#pragma once

#include "internal/ZnxZoomBar.h"

// The value bar of the spline view: 0 to 1, fully shown, at first.
class ZnxVZoomBar : public ZnxZoomBar {
  Q_OBJECT

public:
  explicit ZnxVZoomBar(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxVZoomBar() override;
};
