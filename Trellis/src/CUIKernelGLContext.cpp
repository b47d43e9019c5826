#include "CUIKernelGLContext.h"

#include "CEBLog.h"
#include "pxwOffscreenLayer.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>
#include <string>

namespace {

// Never destroyed at exit: Qt's post routine may run after the statics'
// destructors (an application object destroyed by an exit handler), and
// must then still find the layer or nothing.
std::unique_ptr<pxw::OffscreenLayer> &layer() {
  static auto *kernel = new std::unique_ptr<pxw::OffscreenLayer>;
  return *kernel;
}

} // namespace

bool CUIKernelGLContext::Create() {
  Destroy();
  QOpenGLContext *share = QOpenGLContext::globalShareContext();
  if (!share) {
    CEBLog::Error("[CUIKernelGLContext] There is no shared OpenGL context: the views draw in their own");
    return false;
  }
  QOffscreenSurface surface(share->screen());
  surface.setFormat(share->format());
  surface.create();
  if (!share->makeCurrent(&surface)) {
    CEBLog::Error("[CUIKernelGLContext] The shared OpenGL context cannot be made current");
    return false;
  }
  auto kernel = std::make_unique<pxw::OffscreenLayer>();
  std::string error;
  const bool made = kernel->Create(1, 1, error);
  share->doneCurrent();
  if (!made || !kernel->SharesLists()) {
    CEBLog::Error(CEBString("[CUIKernelGLContext] The kernel's OpenGL context does not share with Qt's: ") +
                  (made ? "sharing refused" : error.c_str()));
    return false;
  }
  layer() = std::move(kernel);
  // Gone at the latest while Qt's display is still open.
  static const bool routine = [] {
    qAddPostRoutine(&CUIKernelGLContext::Destroy);
    return true;
  }();
  (void)routine;
  MakeCurrent();
  return true;
}

void CUIKernelGLContext::Destroy() {
  if (!layer())
    return;
  layer()->Restore();
  layer().reset();
}

bool CUIKernelGLContext::Exists() { return layer() != nullptr; }

void CUIKernelGLContext::MakeCurrent() {
  if (!layer())
    return;
  // Qt tracks its current context: it must hear that it is no longer so.
  if (QOpenGLContext *current = QOpenGLContext::currentContext())
    current->doneCurrent();
  layer()->MakeCurrent();
}
