// Opens each input as File > Open does a scene file, through the scene
// manager, which hands files with the head of a version 1.0 scene to their
// importer. A scene read becomes the current one: it is updated, drawn when a
// display gives a pbuffer, saved as today's scene file and closed as the
// program closes a scene (its shaders, images, sounds and geometry released
// with it). A file refused must leave nothing behind; either way the live
// lists must be as they were before the input.
#include "KernelFuzzing.h"
#include "kit/TempDir.h"

#include "CEBRegistry.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnImage.h"
#include "ZnSceneMgr.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

template <class T> std::vector<T *> Listed() {
  const auto *live = T::GetArray();
  std::vector<T *> all;
  for (int32_t i = 0; i < live->GetSize(); ++i)
    all.push_back(live->GetAt(i));
  return all;
}

// The program's close releases every medium; here those that were not there
// before the first input.
template <class T> void ReleaseMadeSince(const std::vector<T *> &kept) {
  for (T *object : Listed<T>())
    if (std::find(kept.begin(), kept.end(), object) == kept.end())
      object->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  znfuzz::Kernel &kernel = znfuzz::StartKernel();
  if (size > (1u << 20))
    return 0;
  static const znfuzz::LiveSizes before = [] {
    // Old scenes name their pictures relative to the folder scenes are
    // opened from: the seed media's.
    CEBRegistry::Setstr("SceneOpenDirectory", 0, CEBString(ZN_FUZZ_MEDIA_DIR));
    return znfuzz::CurrentLiveSizes();
  }();
  static const auto geometries = Listed<ZnGeometry>();
  static const auto sounds = Listed<ZnSound>();
  static const auto shaders = Listed<ZnShader>();
  static const auto images = Listed<ZnImage>();

  const std::string path = kernel.folder + "old.zn2";
  zntest::writeFile(path, std::string_view(reinterpret_cast<const char *>(data), size));
  ZnSceneMgr *scenes = ZnContext::GetSceneMgr();
  if (scenes->Load(CEBString(path.c_str()), nullptr)) {
    ZnSceneNode *scene = ZnContext::GetSceneNode();
    if (!scene)
      znfuzz::Stop("a scene read without a current scene");
    znfuzz::Update(scene, {});
    znfuzz::Draw(kernel, scene);
    znfuzz::SaveScene(kernel, scene);
    if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr())
      selection->UnSelectObjects();
    ZnContext::SetSceneNode(nullptr);
    ReleaseMadeSince(geometries);
    ReleaseMadeSince(sounds);
    ReleaseMadeSince(shaders);
    ReleaseMadeSince(images);
  } else if (ZnContext::GetSceneNode()) {
    znfuzz::Stop("a file refused left a current scene");
  }
  znfuzz::CheckLiveSizes(before);
  return 0;
}
