#pragma once

#include <QString>
#include <QWidget>

// Keeps its first child at the aspect ratio (width / height), centred, with
// empty bands on two sides.
class ZnxAspectFrame : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double aspect READ aspect WRITE setAspect)

public:
  explicit ZnxAspectFrame(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxAspectFrame() override;

  double aspect() const { return m_Aspect; }
  // An aspect that is not a finite number above 0 is ignored, with a warning.
  void setAspect(double aspect);

  // The child's geometry in a frame of w x h; false when the child keeps its
  // own.
  static bool Fit(int w, int h, double aspect, QRect &geometry);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void Refit(int w, int h);

  double m_Aspect = 4.0 / 3.0;
};
