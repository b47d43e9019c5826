#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CEBSignal;
class QGridLayout;
class ZnInterpolator;
class ZnSceneNode;
class ZnxAspectFrame;
class ZnxHRuler;
class ZnxRulerControl;
class ZnxSceneViewport;
class ZnxVRuler;

// The viewport with its rulers and their corner ("SceneView" form). It
// follows the scene's aspect ratio and keeps the rulers' spans on the
// letter-boxed viewport.
class ZnxSceneViewControl : public QWidget {
  Q_OBJECT

public:
  explicit ZnxSceneViewControl(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxSceneViewControl() override;

  double aspect() const { return m_Aspect; }
  // The rulers' offsets for a control of w x h, as (left, right, bottom,
  // top).
  struct Offsets {
    int left, right, bottom, top;
  };
  static Offsets RulerOffsets(int w, int h, int rulerWidth, int rulerHeight, int spacing, int margin, double aspect);

  ZnxSceneViewport *viewport() const { return m_pViewport; }
  ZnxAspectFrame *aspectFrame() const { return m_pAspectFrame; }
  ZnxHRuler *hRuler() const { return m_pHRuler; }
  ZnxVRuler *vRuler() const { return m_pVRuler; }
  ZnxRulerControl *rulerControl() const { return m_pRulerControl; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void OnSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t data);
  void OnAspect(float time, void *previous, void *current, uintptr_t data);
  void Apply(double aspect);
  void AlignRulers(int w, int h);
  ZnInterpolator *AspectChannel(ZnSceneNode *scene) const;
  bool OutputIsOneDouble() const;

  double m_Aspect = 4.0 / 3.0;
  QGridLayout *m_pGrid = nullptr;
  ZnxHRuler *m_pHRuler = nullptr;
  ZnxVRuler *m_pVRuler = nullptr;
  ZnxRulerControl *m_pRulerControl = nullptr;
  ZnxAspectFrame *m_pAspectFrame = nullptr;
  ZnxSceneViewport *m_pViewport = nullptr;
  ZnInterpolator *m_pChannel = nullptr;
  std::unique_ptr<CEBSignal> m_pSceneSignal;
};
