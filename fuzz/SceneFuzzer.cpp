// Reads each input as a scene file (as the program's file handler opens one),
// as a resource file, as a node resource and as a keyframe clip, with the
// kernel and the standard and application plug-ins loaded once. What each
// read makes is updated at two times (so the images and sounds it names are
// opened, from the folder of seed media), drawn once when a display gives a
// pbuffer, saved again to a scratch file and released; the live lists and the
// resolver must then be as they were before the input.
//
// Built with the main tree (ZN_FUZZ_ENGINE=libfuzzer for clang's libFuzzer,
// else the standalone driver, with which ctest replays the seeds).
#include <Keystone.h>
#include <ZnKernel.h>

#include "CEBFactoryPluginMgr.h"
#include "CEBFileStream.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "kit/GlxContext.h"
#include "pxwContext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef ZN_FUZZ_BIN_DIR
#error "ZN_FUZZ_BIN_DIR names the built bin folder"
#endif
#ifndef ZN_FUZZ_MEDIA_DIR
#error "ZN_FUZZ_MEDIA_DIR names the folder of seed media"
#endif

namespace {

constexpr uint32_t kShareAll = 31;
constexpr uint32_t kNodeResource = 2;
constexpr uint32_t kClipResource = 1;
constexpr float kTimes[2] = {0.0f, 1.5f};

struct Fuzzing {
  std::unique_ptr<zntest::GlxContext> context;
  std::string scratch;
};

// The sizes of every live list of the kernel and the resolver's pending names.
std::array<int64_t, 11> LiveSizes() {
  return {ZnNode::GetArray()->GetSize(),         ZnGeometry::GetArray()->GetSize(),
          ZnImage::GetArray()->GetSize(),        ZnShader::GetArray()->GetSize(),
          ZnSound::GetArray()->GetSize(),        ZnInterpolator::GetArray()->GetSize(),
          ZnUnknown::GetArray()->GetSize(),      ZnCameraNode::GetArray()->GetSize(),
          ZnRenderContext::GetArray()->GetSize(), ZnTool::GetArray()->GetSize(),
          static_cast<int64_t>(ZnContext::GetResolver()->GetPendingCount())};
}

[[noreturn]] void Stop(const char *why) {
  std::fprintf(stderr, "SceneFuzzer: %s\n", why);
  std::abort();
}

Fuzzing &Start() {
  static Fuzzing *fuzzing = [] {
    auto *f = new Fuzzing;
    // A pbuffer only where a display is at hand; the readers need none.
    if (std::getenv("DISPLAY")) {
      f->context = std::make_unique<zntest::GlxContext>(32, 32, nullptr, 0);
      if (!f->context->ok() || !f->context->makeCurrent())
        f->context.reset();
    }
    static PXWCONTEXT *toolkit = pxwCreateContext();
    if (toolkit)
      pxwMakeCurrent(toolkit);
    if (!znkernelInitialize(nullptr, nullptr))
      Stop("the kernel does not start");
    const std::string plugins = std::string(ZN_FUZZ_BIN_DIR) + "/Plugins/";
    for (const char *name : {"Lumen_Basics", "Lumen_Images", "ZnKernel_Basics", "Zinkraft3_Basics"})
      if (!CEBFactoryPluginMgr::Load(CEBString((plugins + name + ".znx").c_str())))
        Stop("a plug-in does not load");
    if (ZnToolMgr *tools = ZnContext::GetToolMgr())
      tools->Initialize(0, 1024);
    // Relative media names are found beside the seed media.
    ebGetFragmentPath().SetBaseDirectory(CEBString(ZN_FUZZ_MEDIA_DIR "/"));
    char folder[] = "/tmp/zn-scene-fuzz-XXXXXX";
    if (!::mkdtemp(folder))
      Stop("no scratch folder");
    f->scratch = std::string(folder) + "/scratch";
    return f;
  }();
  return *fuzzing;
}

// Brings every object of the read to each time, as playback does.
void Update(ZnSceneNode *scene, const std::vector<CEBFactoryObject *> &objects) {
  for (float time : kTimes) {
    if (scene)
      scene->Update(time, 0);
    for (CEBFactoryObject *object : objects)
      if (auto *unknown = dynamic_cast<ZnUnknown *>(object))
        unknown->OnUpdate(time, 0);
  }
}

void Draw(Fuzzing &fuzzing, ZnSceneNode *scene) {
  if (!fuzzing.context || !scene || ZnCameraNode::GetArray()->GetSize() == 0)
    return;
  scene->Draw(ZnCameraNode::GetArray()->GetAt(0), 1);
}

void SaveResource(Fuzzing &fuzzing, ZnResource *resource) {
  if (!resource)
    return;
  CEBFileStream file;
  if (file.Open(CEBString(fuzzing.scratch.c_str()), CEBFileStream::ModeWrite)) {
    CEBNodeParser parser(&file, false, true);
    ZnContext::GetResourceLoader()->SaveResource(parser, resource);
  }
  delete resource;
}

void ReadAsScene(Fuzzing &fuzzing, const uint8_t *data, size_t size) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnResourceLoaderInfo info;
  ZnSceneNode *scene = nullptr;
  {
    ZnUpdateLocker lock;
    CEBMemoryStream stream(data, static_cast<int32_t>(size));
    CEBNodeParser parser(&stream, true, true);
    if (loader->LoadScene(parser, &info, kShareAll, 0) && info.GetRootArray()->GetSize() > 0)
      scene = dynamic_cast<ZnSceneNode *>(info.GetRootArray()->GetAt(0));
  }
  if (scene) {
    ZnContext::SetSceneNode(scene);
    Update(scene, info.GetCreated());
    Draw(fuzzing, scene);
    CEBFileStream file;
    if (file.Open(CEBString(fuzzing.scratch.c_str()), CEBFileStream::ModeWrite)) {
      CEBNodeParser parser(&file, false, true);
      loader->SaveScene(parser, scene, 0, 0);
    }
    if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr())
      selection->UnSelectObjects();
    ZnContext::SetSceneNode(nullptr);
  }
  info.ReleaseCreated();
}

void ReadNode(Fuzzing &fuzzing, ZnResource &resource) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnResourceLoaderInfo info;
  if (loader->LoadNode(&resource, &info, kShareAll, 0)) {
    Update(nullptr, info.GetCreated());
    if (info.GetRootArray()->GetSize() > 0)
      SaveResource(fuzzing, loader->SaveNode(info.GetRootArray()->GetAt(0), true, 0, 0));
  }
  info.ReleaseCreated();
}

void ReadClip(Fuzzing &fuzzing, ZnResource &resource) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnKeyframeInstance clip;
  const bool loaded = loader->LoadKeyframe(&resource, &clip, kShareAll, 0);
  for (ZnInterpolator *channel : *clip.GetInterpolatorArray()) {
    void *buffer = channel->NewOutputData();
    if (!buffer)
      continue;
    for (float time : kTimes)
      channel->EvaluateOutput(time, buffer);
    channel->DeleteOutputData(buffer);
  }
  if (loaded)
    SaveResource(fuzzing, loader->SaveKeyframe(&clip, 0, 0));
  for (ZnInterpolator *channel : *clip.GetInterpolatorArray())
    channel->Release();
}

void ReadAsResources(Fuzzing &fuzzing, const uint8_t *data, size_t size) {
  // A resource file: its type says what its stream holds.
  {
    CEBMemoryStream stream(data, static_cast<int32_t>(size));
    CEBNodeParser parser(&stream, true, true);
    std::unique_ptr<ZnResource> resource(ZnContext::GetResourceLoader()->LoadResource(parser));
    if (resource && resource->GetType() == kNodeResource)
      ReadNode(fuzzing, *resource);
    else if (resource && resource->GetType() == kClipResource)
      ReadClip(fuzzing, *resource);
  }
  // The bytes as the stream of a node resource and of a clip.
  ZnResource node(kNodeResource, new CEBMemoryStream(data, static_cast<int32_t>(size)));
  ReadNode(fuzzing, node);
  ZnResource clip(kClipResource, new CEBMemoryStream(data, static_cast<int32_t>(size)));
  ReadClip(fuzzing, clip);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  Fuzzing &fuzzing = Start();
  if (size > (1u << 20))
    return 0;
  static const std::array<int64_t, 11> before = LiveSizes();
  ReadAsScene(fuzzing, data, size);
  ReadAsResources(fuzzing, data, size);
  const std::array<int64_t, 11> after = LiveSizes();
  if (after != before) {
    for (size_t i = 0; i < before.size(); ++i)
      std::fprintf(stderr, "live list %zu: %lld before, %lld after\n", i, static_cast<long long>(before[i]),
                   static_cast<long long>(after[i]));
    Stop("an input left objects behind");
  }
  return 0;
}
