#include "internal/DefaultCamera.h"

#include <memory>

#include "CEBLog.h"
#include "CEBRepository.h"
#include "ZnCameraNode.h"
#include "ZnContext.h"

namespace znx {

namespace {

constexpr uint32_t kPerspectiveCameraId = 1792;
const char kCameraName[] = "Camera";

// Answers the camera named "Camera"; without one, a perspective camera it
// makes once and keeps (one reference) while it is installed.
class DefaultCameraSignal final : public ZnDefaultCameraSignal {
public:
  DefaultCameraSignal() : ZnDefaultCameraSignal(0) {}
  DefaultCameraSignal(const DefaultCameraSignal &) = delete;
  DefaultCameraSignal &operator=(const DefaultCameraSignal &) = delete;
  ~DefaultCameraSignal() override {
    if (m_pMade)
      m_pMade->Release();
  }

  void Emit(ZnCameraNode **out) override {
    if (!out)
      return;
    // Only a camera: another node of that name cannot set up a view.
    if (ZnCameraNode *camera = ZnCameraNode::GetCamera(kCameraName)) {
      *out = camera;
      return;
    }
    if (!m_pMade) {
      auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kPerspectiveCameraId, nullptr, 0));
      m_pMade = dynamic_cast<ZnCameraNode *>(object);
      if (!m_pMade) {
        if (object)
          object->Release();
        CEBLog::Warning("[Camera] no default camera: class 1792 makes no camera");
        return;
      }
      m_pMade->SetName(kCameraName);
    }
    *out = m_pMade;
  }

private:
  ZnCameraNode *m_pMade = nullptr;
};

int g_Scenes = 0;
std::unique_ptr<DefaultCameraSignal> g_pSignal;

} // namespace

void SceneBuilt() {
  if (g_Scenes++ > 0 && g_pSignal)
    return;
  g_pSignal = std::make_unique<DefaultCameraSignal>();
  ZnContext::GetDefaultCameraSignal = g_pSignal.get();
}

void SceneGone() {
  if (g_Scenes == 0 || --g_Scenes > 0)
    return;
  if (ZnContext::GetDefaultCameraSignal == g_pSignal.get())
    ZnContext::GetDefaultCameraSignal = nullptr;
  g_pSignal.reset();
}

} // namespace znx
