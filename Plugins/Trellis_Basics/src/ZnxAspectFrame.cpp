/*
 * Centres the first child widget in the frame at the ratio m_Aspect. setAspect and resizeEvent
 * both pass the frame's size to Refit. Refit finds the first QWidget child, and Fit works out the
 * letterboxed or pillarboxed rectangle for it. When Fit declines, the child keeps its geometry.
 */
#include "ZnxAspectFrame.h"

#include "CEBLog.h"

#include <QResizeEvent>

#include <cmath>

ZnxAspectFrame::ZnxAspectFrame(QWidget *parent, const QString &name) : QWidget(parent) { setObjectName(name); }

ZnxAspectFrame::~ZnxAspectFrame() = default;

bool ZnxAspectFrame::Fit(int w, int h, double aspect, QRect &geometry) {
  if (!std::isfinite(aspect) || aspect <= 0.0)
    return false;
  // Example: a 400 x 300 frame at aspect 16/9 fits to width trunc(533.3) = 533, which is not under
  // 400, so the height branch runs: trunc(400 / 1.777) = 225, and the child gets (0, 37, 400,
  // 225).
  const double fittedWidth = std::trunc(h * aspect);
  if (w > fittedWidth) {
    const int fw = static_cast<int>(fittedWidth);
    geometry = QRect((w - fw) >> 1, 0, fw, h);
    return true;
  }
  const double fittedHeight = std::trunc(w / aspect);
  if (h > fittedHeight) {
    const int fh = static_cast<int>(fittedHeight);
    geometry = QRect(0, (h - fh) >> 1, w, fh);
    return true;
  }
  // Reached when the frame already has the ratio, e.g. 200 x 100 at aspect 2: neither side exceeds
  // its fitted length.
  return false;
}

void ZnxAspectFrame::setAspect(double aspect) {
  if (!std::isfinite(aspect) || aspect <= 0.0) {
    CEBLog::Warning(CEBString("[ZnxAspectFrame] The aspect ratio ") + CEBString(std::to_string(aspect).c_str()) +
                    " is ignored: it must be a number above 0");
    return;
  }
  m_Aspect = aspect;
  Refit(width(), height());
}

void ZnxAspectFrame::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  Refit(event->size().width(), event->size().height());
}

void ZnxAspectFrame::Refit(int w, int h) {
  for (QObject *object : children()) {
    if (auto *child = qobject_cast<QWidget *>(object)) {
      QRect geometry;
      if (Fit(w, h, m_Aspect, geometry))
        child->setGeometry(geometry);
      // Only the first widget child is fitted; any later widget children keep their geometry.
      return;
    }
  }
}
