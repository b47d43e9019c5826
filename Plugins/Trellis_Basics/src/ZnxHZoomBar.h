#pragma once

#include "internal/ZnxZoomBar.h"

// The time bar of the time views: 12 pixels high, over the time manager's
// range as it is when the bar is made.
class ZnxHZoomBar : public ZnxZoomBar {
  Q_OBJECT

public:
  explicit ZnxHZoomBar(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxHZoomBar() override;
};
