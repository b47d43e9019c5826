/*
 * Draws the current scene through a camera in an OpenGL widget and passes mouse and key input to
 * the selection's single tool. Kernel signals drive it: time, selection and update changes
 * repaint, a scene change moves the post-draw hook and asks for a default camera, a removal drops
 * pointers to the removed node, and a reparent may bring a removed camera back. Each mouse or key
 * event the tool takes first draws on this widget's context, then reaches the tool, then repaints
 * and makes the kernel's context current again. Drags either set the camera from a dropped camera
 * or paste onto the node under the pointer, which is drawn again in blue.
 */
#include "ZnxSceneViewport.h"

#include "CEBLog.h"
#include "CEBRepository.h"
#include "CUIDragObject.h"
#include "CUIKernelGLContext.h"
#include "StToolMgrSelection.h"
#include "ZnCameraNode.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnTool.h"
#include "ZnToolMgr.h"
#include "ZnUpdateMgr.h"
#include "ZnVector3d.h"
#include "pxwDrawState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QOpenGLContext>
#include <QMouseEvent>
#include <QTabletEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kCameraClassId = 115;
constexpr uint32_t kCameraDrop = 2;

// A press carries both its button's pressed and held bits; buttons other than left, middle and
// right add nothing.
uint32_t pressFlags(Qt::MouseButton button) {
  switch (button) {
  case Qt::LeftButton: return ZnTool::m_LeftPressed | ZnTool::m_LeftDown;
  case Qt::MiddleButton: return ZnTool::m_MiddlePressed | ZnTool::m_MiddleDown;
  case Qt::RightButton: return ZnTool::m_RightPressed | ZnTool::m_RightDown;
  default: return 0;
  }
}

uint32_t releaseFlags(Qt::MouseButton button) {
  switch (button) {
  case Qt::LeftButton: return ZnTool::m_LeftReleased;
  case Qt::MiddleButton: return ZnTool::m_MiddleReleased;
  case Qt::RightButton: return ZnTool::m_RightReleased;
  default: return 0;
  }
}

// The camera a payload carries, when it carries one.
ZnCameraNode *droppedCamera(const QMimeData *payload) {
  if (!payload || !payload->hasFormat(QLatin1String(CUIDragObject::m_FactoryObjectFormat)))
    return nullptr;
  CEBFactoryObject *object = CUIDragObject::Decode2CEBFactoryObject(payload);
  // The decoded object must derive from the camera class in the repository and also be a
  // ZnCameraNode, else null.
  if (!object || !CEBRepository::IsDerivedFrom(object->GetClassId(), kCameraClassId))
    return nullptr;
  return dynamic_cast<ZnCameraNode *>(object);
}

} // namespace

ZnxSceneViewport::ZnxSceneViewport(QWidget *parent, const QString &name) : QOpenGLWidget(parent) {
  setObjectName(name);
  setAcceptDrops(true);
  const uintptr_t data = Data();
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->OnChangedConnectSignal(new CEBSignalM<ZnxSceneViewport>(this, &ZnxSceneViewport::OnRepaint, data));
  m_pRemoveSignal = std::make_unique<CEBSignalM<ZnxSceneViewport, ZnNode *>>(this, &ZnxSceneViewport::OnNodeRemove, data);
  ZnNode::OnRemoveConnectSignal(static_cast<CEBBaseSignal<ZnNode *> *>(m_pRemoveSignal.get()));
  m_pParentSignal = std::make_unique<CEBSignalM<ZnxSceneViewport, ZnNode *, ZnNode *>>(
      this, &ZnxSceneViewport::OnSetParent, data);
  ZnContext::OnSetParentConnectSignal(static_cast<CEBBaseSignal<ZnNode *, ZnNode *> *>(m_pParentSignal.get()));
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->OnNodeSelectionChangedConnectSignal(
      new CEBSignalM<ZnxSceneViewport>(this, &ZnxSceneViewport::OnRepaint, data));
  m_pSceneSignal = std::make_unique<CEBSignalM<ZnxSceneViewport, ZnSceneNode *, ZnSceneNode *>>(
      this, &ZnxSceneViewport::OnSceneChanged, data);
  ZnContext::OnSceneChangedConnectSignal(
      static_cast<CEBBaseSignal<ZnSceneNode *, ZnSceneNode *> *>(m_pSceneSignal.get()));
  selection->OnToolSelectionChangedConnectSignal(
      new CEBSignalM<ZnxSceneViewport>(this, &ZnxSceneViewport::OnRepaint, data));
  ZnContext::GetUpdateMgr()->OnChangedConnectSignal(
      new CEBSignalM<ZnxSceneViewport, uint32_t>(this, &ZnxSceneViewport::OnRepaintMask, data));
  // A scene current when the view is built gets its post-draw hook and default camera now.
  if (ZnSceneNode *scene = ZnContext::GetSceneNode())
    OnSceneChanged(nullptr, scene, data);
  setFocusPolicy(Qt::StrongFocus);
  // The kernel's context is current again once a frame has gone to screen.
  connect(this, &QOpenGLWidget::frameSwapped, this, [] { CUIKernelGLContext::MakeCurrent(); });
}

// The shut-down may delete the view after the kernel's managers went: each
// one is asked only while it is there.
ZnxSceneViewport::~ZnxSceneViewport() {
  const uintptr_t data = Data();
  // The post-draw hook hangs on the scene last seen, which OnNodeRemove clears when that scene
  // goes.
  if (m_pScene)
    m_pScene->OnPostDrawDisconnectSignalByData(data);
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->OnChangedDisconnectSignalByData(data);
  ZnNode::OnRemoveDisconnectSignalByData(data);
  ZnContext::OnSetParentDisconnectSignalByData(data);
  ZnContext::OnSceneChangedDisconnectSignalByData(data);
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr()) {
    selection->OnNodeSelectionChangedDisconnectSignalByData(data);
    selection->OnToolSelectionChangedDisconnectSignalByData(data);
  }
  if (ZnUpdateMgr *update = ZnContext::GetUpdateMgr())
    update->OnChangedDisconnectSignalByData(data);
}

uint32_t ZnxSceneViewport::ModifierFlags(Qt::KeyboardModifiers modifiers) {
  uint32_t flags = 0;
  if (modifiers & Qt::AltModifier)
    flags |= ZnTool::m_Alt;
  if (modifiers & Qt::ControlModifier)
    flags |= ZnTool::m_Ctrl;
  if (modifiers & Qt::ShiftModifier)
    flags |= ZnTool::m_Shift;
  return flags;
}

uint32_t ZnxSceneViewport::HeldFlags(Qt::MouseButtons buttons) {
  uint32_t flags = 0;
  if (buttons & Qt::LeftButton)
    flags |= ZnTool::m_LeftDown;
  if (buttons & Qt::MiddleButton)
    flags |= ZnTool::m_MiddleDown;
  if (buttons & Qt::RightButton)
    flags |= ZnTool::m_RightDown;
  return flags;
}

uint32_t ZnxSceneViewport::KeyCode(int key, const QString &text) {
  // A single character from '0' to 'z' is sent as its own code, so Shift+A gives 'A'; other text
  // falls to the key switch. Plus typed as '+' lies below '0' and so maps to 0x6B; unlisted keys
  // give 0.
  if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('z'))
    return text[0].unicode();
  switch (key) {
  case Qt::Key_Down: return 0x28;
  case Qt::Key_Left: return 0x25;
  case Qt::Key_Right: return 0x27;
  case Qt::Key_Up: return 0x26;
  case Qt::Key_PageUp: return 0x21;
  case Qt::Key_PageDown: return 0x22;
  case Qt::Key_Home: return 0x24;
  case Qt::Key_End: return 0x23;
  case Qt::Key_Plus: return 0x6B;
  case Qt::Key_Minus: return 0x6D;
  default: return 0;
  }
}

void ZnxSceneViewport::initializeGL() {
  // The kernel learns of the new context before the clear color is set.
  ZnContext::OnContextChangedEmitSignal();
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
}

void ZnxSceneViewport::resizeGL(int w, int h) {
  glViewport(0, 0, w, h);
  const QPoint a = mapToGlobal(QPoint(0, 0));
  const QPoint b = mapToGlobal(QPoint(w, h));
  const QString text = QStringLiteral("Viewport: %1 %2 %3 %4")
                           .arg(static_cast<uint32_t>(a.x()))
                           .arg(static_cast<uint32_t>(a.y()))
                           .arg(static_cast<uint32_t>(b.x()))
                           .arg(static_cast<uint32_t>(b.y()));
  CEBLog::Info(CEBString(text.toUtf8().constData()), 0);
}

void ZnxSceneViewport::paintGL() {
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  // This draw passes flag 1, the bit OnPostDraw requires before it shows the drop target; without
  // a scene or camera the view is just cleared to gray.
  if (scene && m_pCamera) {
    scene->Draw(m_pCamera, 1);
    return;
  }
  glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Returns false without a scene or camera; otherwise draws on this widget's context at its full
// size with flag 0x10, which lacks the bit OnPostDraw requires, before the tool or a viewport
// mapping runs. Callers make the kernel's context current again afterward.
bool ZnxSceneViewport::SetUpPass() {
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  if (!scene || !m_pCamera)
    return false;
  makeCurrent();
  glViewport(0, 0, width(), height());
  scene->Draw(m_pCamera, 0x10);
  return true;
}

void ZnxSceneViewport::RepaintNow() {
  repaint();
  // A repaint of a hidden view composes nothing: the kernel's context must
  // come back all the same.
  CUIKernelGLContext::MakeCurrent();
}

void ZnxSceneViewport::ForwardMouse(uint32_t flags, const QPointF &position) {
  // Pressure, 0 to 255, goes into the top byte of the flags.
  flags |= static_cast<uint32_t>(m_Pressure) << 24;
  SetUpPass();
  // The tool gets y from the bottom: on a 400-high view a click at y 10 arrives as 390.
  m_pActiveTool->OnMouse(flags, position.x(), height() - position.y());
  RepaintNow();
}

void ZnxSceneViewport::mousePressEvent(QMouseEvent *event) {
  // The button is noted even when no tool takes the press, so only its own release ends it.
  m_PressedButton = event->button();
  // The tool fetched here serves the moves and release that follow, until the next press or key
  // press.
  m_pActiveTool = ZnContext::GetSelectionMgr()->GetSingleTool();
  if (!m_pActiveTool || !m_pCamera || !ZnContext::GetSceneNode())
    return;
  // A tablet press leaves its pressure for the mouse press Qt makes from it; a plain mouse press
  // counts as full pressure.
  if (m_TabletPress)
    m_TabletPress = false;
  else
    m_Pressure = 255;
  ForwardMouse(ModifierFlags(event->modifiers()) | pressFlags(event->button()), event->position());
}

void ZnxSceneViewport::mouseReleaseEvent(QMouseEvent *event) {
  if (static_cast<uint32_t>(event->button()) != m_PressedButton)
    return;
  m_PressedButton = 0;
  if (!m_pActiveTool || !m_pCamera || !ZnContext::GetSceneNode())
    return;
  ForwardMouse(ModifierFlags(event->modifiers()) | releaseFlags(event->button()), event->position());
}

void ZnxSceneViewport::mouseMoveEvent(QMouseEvent *event) {
  if (!m_pActiveTool || !m_pCamera || !ZnContext::GetSceneNode())
    return;
  ForwardMouse(ModifierFlags(event->modifiers()) | HeldFlags(event->buttons()), event->position());
}

void ZnxSceneViewport::tabletEvent(QTabletEvent *event) {
  // Ignored, the tablet event comes back as a mouse event, which reads the pressure kept here: 0.5
  // gives 127.
  event->ignore();
  const double pressure = std::clamp(event->pressure(), 0.0, 1.0);
  m_Pressure = static_cast<int32_t>(pressure * 255.0);
  if (event->type() == QEvent::TabletPress)
    m_TabletPress = true;
}

void ZnxSceneViewport::keyPressEvent(QKeyEvent *event) {
  m_pActiveTool = ZnContext::GetSelectionMgr()->GetSingleTool();
  if (!m_pActiveTool || !m_pCamera || !ZnContext::GetSceneNode()) {
    QOpenGLWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // A key event carries no buttons, so held ones are read from the application.
  const uint32_t flags =
      ModifierFlags(event->modifiers()) | HeldFlags(QGuiApplication::mouseButtons()) | ZnTool::m_KeyPressed;
  SetUpPass();
  m_pActiveTool->OnKey(flags, KeyCode(event->key(), event->text()));
  RepaintNow();
}

void ZnxSceneViewport::keyReleaseEvent(QKeyEvent *event) {
  // The tool from the last press is used. Auto-repeated releases go to the base class, so the tool
  // sees a release only when the key is let go; repeated presses still reach it.
  if (!m_pActiveTool || !m_pCamera || !ZnContext::GetSceneNode() || event->isAutoRepeat()) {
    QOpenGLWidget::keyReleaseEvent(event);
    return;
  }
  event->accept();
  const uint32_t flags =
      ModifierFlags(event->modifiers()) | HeldFlags(QGuiApplication::mouseButtons()) | ZnTool::m_KeyReleased;
  SetUpPass();
  m_pActiveTool->OnKey(flags, KeyCode(event->key(), event->text()));
  RepaintNow();
}

void ZnxSceneViewport::dragEnterEvent(QDragEnterEvent *event) { event->accept(); }

void ZnxSceneViewport::dragMoveEvent(QDragMoveEvent *event) {
  // Each move decides anew: a camera payload offers to switch the view's camera, anything else may
  // paste onto the node under the pointer or onto the scene.
  m_DropOperations = 0;
  const QMimeData *payload = event->mimeData();
  if (droppedCamera(payload)) {
    m_DropOperations = kCameraDrop;
    update();
  } else if (ZnSceneNode *scene = ZnContext::GetSceneNode(); scene && m_pCamera) {
    ZnNode *target = scene;
    if (ZnToolMgr *tools = ZnContext::GetToolMgr()) {
      // Picking runs on this widget's context at its full size, with y from the bottom; a miss, or
      // a pick that is no node, keeps the scene as target.
      makeCurrent();
      glViewport(0, 0, width(), height());
      const QPointF p = event->position();
      const StToolMgrSelection *hit = tools->Select(p.x(), height() - p.y(), 5.0, 5.0, &ZnToolMgr::SelectSceneFunc,
                                                    reinterpret_cast<uintptr_t>(scene));
      if (hit)
        if (auto *node = dynamic_cast<ZnNode *>(tools->GetPickObject(hit->GetDeepestName())))
          target = node;
      CUIKernelGLContext::MakeCurrent();
    }
    // Ctrl or Shift pressed or let go during the drag changes what the drop
    // does.
    const CUIDragObject::DropKeys keys(event->modifiers());
    m_DropOperations = CUIDragObject::CanPaste(payload, target);
    // Only a change of target repaints, so the highlight follows the pointer without a redraw on
    // each move.
    if (target != m_pDropTarget) {
      m_pDropTarget = target;
      update();
    }
  }
  // Zero, with no paste possible or no scene or camera, refuses the drag here.
  if (m_DropOperations)
    CUIDragObject::AcceptAs(event, m_DropOperations);
  else
    event->ignore();
}

void ZnxSceneViewport::dragLeaveEvent(QDragLeaveEvent *) {
  if (m_pDropTarget) {
    m_pDropTarget = nullptr;
    update();
  }
}

void ZnxSceneViewport::dropEvent(QDropEvent *event) {
  const QMimeData *payload = event->mimeData();
  // A camera drop forgets the lost camera, so a later reparent cannot switch back to it.
  if (m_DropOperations == kCameraDrop) {
    if (ZnCameraNode *camera = droppedCamera(payload)) {
      m_pCamera = camera;
      m_LostCameraId.reset();
      event->acceptProposedAction();
      update();
      return;
    }
  }
  if (!m_pDropTarget)
    return;
  ZnNode *target = m_pDropTarget;
  // The target is cleared before pasting, so the next repaint drops the highlight whatever the
  // paste does.
  m_pDropTarget = nullptr;
  // The keys held at the drop decide, whatever the last move saw.
  const CUIDragObject::DropKeys keys(event->modifiers());
  m_DropOperations = CUIDragObject::CanPaste(payload, target);
  if (!m_DropOperations) {
    update();
    return;
  }
  // Only x and y come from the view; z stays 0, and all three stay 0 when no mapping runs.
  double position[3] = {0.0, 0.0, 0.0};
  ZnToolMgr *tools = ZnContext::GetToolMgr();
  if (tools && SetUpPass()) {
    ZnVector3d vector;
    const QPointF p = event->position();
    // A failed mapping pastes at the target's origin.
    if (tools->TransformViewport(m_pCamera, static_cast<int32_t>(p.x()), static_cast<int32_t>(height() - p.y()),
                                 target, &vector) &&
        std::isfinite(vector.x) && std::isfinite(vector.y)) {
      position[0] = vector.x;
      position[1] = vector.y;
    }
    CUIKernelGLContext::MakeCurrent();
  }
  if (CUIDragObject::Paste(payload, target, m_DropOperations, position))
    CUIDragObject::AcceptAs(event, m_DropOperations);
  update();
}

void ZnxSceneViewport::OnRepaint(uintptr_t) { RepaintNow(); }

void ZnxSceneViewport::OnRepaintMask(uint32_t, uintptr_t) { RepaintNow(); }

void ZnxSceneViewport::AskDefaultCamera() {
  // Cleared first, the camera stays null when nothing answers the call.
  m_pCamera = nullptr;
  ZnContext::GetDefaultCameraCallSignal(&m_pCamera);
}

void ZnxSceneViewport::OnSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t data) {
  // The old scene's post-draw hook goes; camera, lost camera and drop target belonged to that
  // scene and are dropped.
  if (oldScene)
    oldScene->OnPostDrawDisconnectSignalByData(data);
  m_pScene = newScene;
  m_pCamera = nullptr;
  m_LostCameraId.reset();
  m_pDropTarget = nullptr;
  if (!newScene)
    return;
  newScene->OnPostDrawConnectSignal(
      new CEBSignalM<ZnxSceneViewport, ZnCameraNode *, uint32_t>(this, &ZnxSceneViewport::OnPostDraw, data));
  AskDefaultCamera();
}

void ZnxSceneViewport::OnNodeRemove(ZnNode *node, uintptr_t) {
  if (node == m_pDropTarget)
    m_pDropTarget = nullptr;
  if (node == m_pScene)
    m_pScene = nullptr;
  if (!node || node != static_cast<ZnNode *>(m_pCamera))
    return;
  // The camera is still listed as a camera while it goes: a default camera
  // found by name may be this one, and then the view shows none until Undo
  // brings it back.
  m_LostCameraId = node->GetId();
  AskDefaultCamera();
  if (static_cast<ZnNode *>(m_pCamera) == node)
    m_pCamera = nullptr;
  update();
}

void ZnxSceneViewport::OnSetParent(ZnNode *node, ZnNode *, uintptr_t) {
  // Only a node that ends with a parent is searched, together with the children GetChildren lists,
  // for a camera with the lost id; the first found becomes the view's camera.
  if (!m_LostCameraId || !node || !node->GetParent())
    return;
  CEBPtrArray<ZnNode> subtree;
  subtree.AddLast(node);
  node->GetChildren(&subtree);
  for (ZnNode *each : subtree)
    if (auto *camera = dynamic_cast<ZnCameraNode *>(each); camera && camera->GetId() == *m_LostCameraId) {
      m_pCamera = camera;
      m_LostCameraId.reset();
      update();
      return;
    }
}

void ZnxSceneViewport::OnPostDraw(ZnCameraNode *, uint32_t flags, uintptr_t) {
  // Only this view's own picture shows the drop target.
  if (!m_pDropTarget || !(flags & 1) || QOpenGLContext::currentContext() != context())
    return;
  glPushAttrib(GL_DEPTH_BUFFER_BIT);
  // With depth testing off and the color pushed, the target shows in blue over whatever hides it;
  // both are restored after.
  glDisable(GL_DEPTH_TEST);
  pxwPushColor();
  pxwColor3d(0.0, 0.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(m_pDropTarget->GetLocalMatrix()->GetMatrix());
  m_pDropTarget->OnDraw(8);
  glPopMatrix();
  pxwPopColor();
  glPopAttrib();
}
