#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class CEBSignal;
class QComboBox;
class QCheckBox;
class QDialog;
class QMouseEvent;
class ZnCameraNode;
class ZnSceneNode;
class ZnxColorView;
class ZnxHRuler;
class ZnxRuler;
class ZnxVRuler;

// The corner where the rulers meet: it edits the guides dragged out of the
// rulers (or out of itself, one on each), draws centre lines, grid, guides
// and safety border over the scene, and opens "Grid settings". Positions are
// fractions of the visible frame; the settings live in the scene's layer.
class ZnxRulerControl : public QWidget {
  Q_OBJECT

public:
  explicit ZnxRulerControl(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxRulerControl() override;

  void setRulers(ZnxHRuler *horizontal, ZnxVRuler *vertical);
  // The -1 no drag, -2 corner, 2i / 2i + 1 guide i of the horizontal /
  // vertical ruler.
  int dragCode() const { return m_DragCode; }
  QDialog *gridDialog();
  // The overlay in the current GL context, as after a scene's drawing.
  void DrawOverlay();

  // The preference keys: four colours, four visibilities, two spacings and
  // the border distance, in this order.
  static constexpr int m_KeyCount = 11;
  static const char *KeyName(int i);

public slots:
  void mousePressedH(QMouseEvent *event);
  void mousePressedV(QMouseEvent *event);
  void mouseReleased(QMouseEvent *event);
  void mouseDoubleClicked(QMouseEvent *event);
  void mouseMoved(QMouseEvent *event);
  void dlgPropertyActivated(int item);
  void changeColor();
  void toggleVisible(bool on);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
  void OnSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t data);
  void OnPostDraw(ZnCameraNode *camera, uint32_t flags, uintptr_t data);
  void PressRuler(QMouseEvent *event, bool horizontal);
  // The pointer's fraction along a ruler, the grab offset added.
  float FractionOn(ZnxRuler *ruler, QMouseEvent *event) const;
  ZnxRuler *RulerOfDrag() const;
  // Removes the ruler's guide when outside the frame or not a number.
  static bool DropIfOutside(ZnxRuler *ruler, int index);
  void WriteGuides(ZnxRuler *ruler);
  void OpenDialog();
  void ShowItem(int item);
  // A key's value when it has its own type and count, else null (warned
  // once).
  const void *Live(int i);

  int m_DragCode = -1;
  int m_GrabOffset = 0;
  QPointer<ZnxHRuler> m_pHRuler;
  QPointer<ZnxVRuler> m_pVRuler;
  QPointer<QDialog> m_pDialog;
  ZnxColorView *m_pColor = nullptr;
  QComboBox *m_pProperty = nullptr;
  QCheckBox *m_pVisible = nullptr;
  std::array<QWidget *, 6> m_pRows{}; // L1, L4, L3, HSpacing, VSpacing, Distance
  // The dialog's working copies.
  std::array<std::array<float, 4>, 4> m_Colors{};
  std::array<uint32_t, 4> m_Visible{};
  std::array<float, 3> m_Distances{};
  ZnSceneNode *m_pScene = nullptr;
  // Keys of another type or count, warned about once each.
  std::array<bool, m_KeyCount> m_Warned{};
  bool m_WarnedSpacing = false;
  std::unique_ptr<CEBSignal> m_pSceneSignal;
};
