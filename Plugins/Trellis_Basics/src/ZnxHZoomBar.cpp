/*
 * Sets the bar's range from the time manager as it is now, or 0 to 0 without one, shows the whole
 * range from 0 and fixes the height at 12.
 */
#include "ZnxHZoomBar.h"

#include "ZnContext.h"
#include "ZnTimeMgr.h"

ZnxHZoomBar::ZnxHZoomBar(QWidget *parent, const QString &name) : ZnxZoomBar(Qt::Horizontal, parent, name) {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  const float min = time ? time->GetRangeMin() : 0.0f;
  const float max = time ? time->GetRangeMax() : 0.0f;
  SetMin(min);
  SetMax(max);
  SetVisible(max - min);
  SetValue(0.0f);
  setFixedHeight(12);
}

ZnxHZoomBar::~ZnxHZoomBar() = default;
