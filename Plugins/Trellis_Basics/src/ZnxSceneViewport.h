#pragma once

#include <QOpenGLWidget>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class CEBSignal;
class ZnCameraNode;
class ZnNode;
class ZnSceneNode;
class ZnTool;

// The OpenGL view of the current scene through a camera. It hands mouse,
// tablet and key events to the selected tool, each after a set-up pass of the
// scene (so that the tool maps window to scene coordinates with the scene's
// matrices), and takes drops of cameras and pasteable objects.
class ZnxSceneViewport : public QOpenGLWidget {
  Q_OBJECT

public:
  explicit ZnxSceneViewport(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxSceneViewport() override;

  ZnCameraNode *camera() const { return m_pCamera; }
  ZnNode *dropTarget() const { return m_pDropTarget; }
  int32_t pressure() const { return m_Pressure; }

  // The tool flags of the modifiers and held buttons Qt reports.
  static uint32_t ModifierFlags(Qt::KeyboardModifiers modifiers);
  static uint32_t HeldFlags(Qt::MouseButtons buttons);
  // The code a tool gets for a key: "0" to "z" as they are, a few keys by
  // their virtual-key codes, anything else 0.
  static uint32_t KeyCode(int key, const QString &text);

protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void tabletEvent(QTabletEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void OnRepaint(uintptr_t data);
  void OnRepaintMask(uint32_t mask, uintptr_t data);
  void OnSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t data);
  void OnNodeRemove(ZnNode *node, uintptr_t data);
  void OnSetParent(ZnNode *node, ZnNode *oldParent, uintptr_t data);
  void OnPostDraw(ZnCameraNode *camera, uint32_t flags, uintptr_t data);

  // The scene's matrices set up in this view's context, nothing drawn; false
  // when there is nothing to set up.
  bool SetUpPass();
  void ForwardMouse(uint32_t flags, const QPointF &position);
  void RepaintNow();
  void AskDefaultCamera();
  uintptr_t Data() const { return reinterpret_cast<uintptr_t>(this); }

  ZnCameraNode *m_pCamera = nullptr;
  ZnTool *m_pActiveTool = nullptr;
  ZnNode *m_pDropTarget = nullptr;
  ZnSceneNode *m_pScene = nullptr;
  uint32_t m_PressedButton = 0;
  int32_t m_Pressure = 255;
  uint32_t m_DropOperations = 0;
  bool m_TabletPress = false;
  // The id of the camera that went while this view looked through it: Undo
  // brings it back with that id, and the view takes it again.
  std::optional<uint16_t> m_LostCameraId;
  // The listeners whose arrays leave the callback to its owner.
  std::unique_ptr<CEBSignal> m_pSceneSignal;
  std::unique_ptr<CEBSignal> m_pRemoveSignal;
  std::unique_ptr<CEBSignal> m_pParentSignal;
};
