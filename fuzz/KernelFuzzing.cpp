/*
 * Runs each fuzz input through the kernel's scene and resource readers and checks that nothing is
 * left alive afterwards. StartKernel sets everything up once: the pbuffer, toolkit, kernel,
 * plug-ins, tools, media folder and scratch folder. ReadAsSceneAndResources then reads the same
 * bytes as a scene file, as a resource file, and as the streams of a node resource and of a clip.
 * Each successful read is updated at both kTimes, saved to the scratch file and released. The
 * live-list sizes taken before the first input must match those after every input, or the process
 * stops.
 */
#include "KernelFuzzing.h"

#include <Keystone.h>
#include <ZnKernel.h>

#include "CEBFactoryPluginMgr.h"
#include "CEBFileStream.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "kit/GlxContext.h"
#include "kit/TempDir.h"
#include "pxwContext.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#ifndef ZN_FUZZ_BIN_DIR
#error "ZN_FUZZ_BIN_DIR names the built bin folder"
#endif
#ifndef ZN_FUZZ_MEDIA_DIR
#error "ZN_FUZZ_MEDIA_DIR names the folder of seed media"
#endif

namespace znfuzz {

namespace {

constexpr uint32_t kShareAll = 31;
// Resource types: ReadResource dispatches on them, and ReadAsResources wraps the raw bytes under
// each.
constexpr uint32_t kNodeResource = 2;
constexpr uint32_t kClipResource = 1;
// Every update and channel evaluation runs at both times, the start and one later time.
constexpr float kTimes[2] = {0.0f, 1.5f};

// Takes ownership: a null resource returns at once, and any other is deleted whether or not the
// scratch file opened.
void SaveResource(Kernel &kernel, ZnResource *resource) {
  if (!resource)
    return;
  CEBFileStream file;
  if (file.Open(CEBString(kernel.scratch.c_str()), CEBFileStream::ModeWrite)) {
    CEBNodeParser parser(&file, false, true);
    ZnContext::GetResourceLoader()->SaveResource(parser, resource);
  }
  delete resource;
}

void ReadNode(Kernel &kernel, ZnResource &resource) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnResourceLoaderInfo info;
  if (loader->LoadNode(&resource, &info, kShareAll, 0)) {
    Update(nullptr, info.GetCreated());
    if (info.GetRootArray()->GetSize() > 0)
      SaveResource(kernel, loader->SaveNode(info.GetRootArray()->GetAt(0), true, 0, 0));
  }
  // Runs even when LoadNode fails, so objects made before the failure are freed before
  // CheckLiveSizes.
  info.ReleaseCreated();
}

void ReadClip(Kernel &kernel, ZnResource &resource) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnKeyframeInstance clip;
  const bool loaded = loader->LoadKeyframe(&resource, &clip, kShareAll, 0);
  // Channels are evaluated and released whether or not the load succeeded, so any the reader added
  // before failing are exercised and freed too.
  for (ZnInterpolator *channel : *clip.GetInterpolatorArray()) {
    void *buffer = channel->NewOutputData();
    if (!buffer)
      continue;
    for (float time : kTimes)
      channel->EvaluateOutput(time, buffer);
    channel->DeleteOutputData(buffer);
  }
  if (loaded)
    SaveResource(kernel, loader->SaveKeyframe(&clip, 0, 0));
  for (ZnInterpolator *channel : *clip.GetInterpolatorArray())
    channel->Release();
}

void ReadAsScene(Kernel &kernel, const uint8_t *data, size_t size) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnResourceLoaderInfo info;
  ZnSceneNode *scene = nullptr;
  {
    // The lock, stream and parser end at the closing brace, so the scene is updated and drawn only
    // after they are gone.
    ZnUpdateLocker lock;
    CEBMemoryStream stream(data, static_cast<int32_t>(size));
    CEBNodeParser parser(&stream, true, true);
    if (loader->LoadScene(parser, &info, kShareAll, 0) && info.GetRootArray()->GetSize() > 0)
      scene = dynamic_cast<ZnSceneNode *>(info.GetRootArray()->GetAt(0));
  }
  if (scene) {
    ZnContext::SetSceneNode(scene);
    Update(scene, info.GetCreated());
    Draw(kernel, scene);
    SaveScene(kernel, scene);
    // The selection and the current scene are cleared before ReleaseCreated frees what the read
    // made.
    if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr())
      selection->UnSelectObjects();
    ZnContext::SetSceneNode(nullptr);
  }
  info.ReleaseCreated();
}

void ReadAsResources(Kernel &kernel, const uint8_t *data, size_t size) {
  // A resource file: its type says what its stream holds.
  {
    CEBMemoryStream stream(data, static_cast<int32_t>(size));
    CEBNodeParser parser(&stream, true, true);
    // The resource loaded from the parser is owned here and deleted at the end of the block.
    std::unique_ptr<ZnResource> resource(ZnContext::GetResourceLoader()->LoadResource(parser));
    if (resource)
      ReadResource(kernel, *resource);
  }
  // The bytes as the stream of a node resource and of a clip.
  ZnResource node(kNodeResource, new CEBMemoryStream(data, static_cast<int32_t>(size)));
  ReadNode(kernel, node);
  ZnResource clip(kClipResource, new CEBMemoryStream(data, static_cast<int32_t>(size)));
  ReadClip(kernel, clip);
}

} // namespace

[[noreturn]] void Stop(const char *why) {
  std::fprintf(stderr, "fuzz target: %s\n", why);
  // Aborts instead of returning, so the input ends as a failure with the reason printed first.
  std::abort();
}

void StartApplication() {
  if (QApplication::instance())
    return;
  // Static because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "fuzz", *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

Kernel &StartKernel(std::initializer_list<const char *> plugins) {
  // Initialised once: only the first call's plug-in list is used, and later calls get the same
  // kernel whatever list they pass.
  static Kernel *started = [plugins] {
    auto *kernel = new Kernel;
    // A pbuffer only where a display is at hand; the readers need none.
    if (std::getenv("DISPLAY")) {
      kernel->context = std::make_unique<zntest::GlxContext>(32, 32, nullptr, 0);
      if (!kernel->context->ok() || !kernel->context->makeCurrent())
        kernel->context.reset();
    }
    static PXWCONTEXT *toolkit = pxwCreateContext();
    if (toolkit)
      pxwMakeCurrent(toolkit);
    // Without a started kernel or its plug-ins, no input could be read, so the process stops.
    if (!znkernelInitialize(nullptr, nullptr))
      Stop("the kernel does not start");
    const std::string pluginFolder = std::string(ZN_FUZZ_BIN_DIR) + "/Plugins/";
    for (const char *name : plugins)
      if (!CEBFactoryPluginMgr::Load(CEBString((pluginFolder + name).c_str())))
        Stop("a plug-in does not load");
    if (ZnToolMgr *tools = ZnContext::GetToolMgr())
      tools->Initialize(0, 1024);
    ebGetFragmentPath().SetBaseDirectory(CEBString(ZN_FUZZ_MEDIA_DIR "/"));
    // Static so the folder lasts to the program's end; its path ends in '/', so the scratch file
    // lies inside it.
    static const zntest::TempDir scratchFolder;
    kernel->folder = scratchFolder.dir();
    kernel->scratch = kernel->folder + "scratch";
    return kernel;
  }();
  return *started;
}

LiveSizes CurrentLiveSizes() {
  // The order must match kNames in CheckLiveSizes. A missing resource manager counts as 0.
  return {ZnNode::GetArray()->GetSize(),
          ZnGeometry::GetArray()->GetSize(),
          ZnImage::GetArray()->GetSize(),
          ZnShader::GetArray()->GetSize(),
          ZnSound::GetArray()->GetSize(),
          ZnInterpolator::GetArray()->GetSize(),
          ZnUnknown::GetArray()->GetSize(),
          ZnCameraNode::GetArray()->GetSize(),
          ZnRenderContext::GetArray()->GetSize(),
          ZnTool::GetArray()->GetSize(),
          ZnContext::GetResourceMgr() ? ZnContext::GetResourceMgr()->GetArray()->GetSize() : 0,
          static_cast<int64_t>(ZnContext::GetResolver()->GetPendingCount())};
}

void CheckLiveSizes(const LiveSizes &before) {
  static constexpr const char *kNames[] = {"nodes",   "geometries", "images",          "shaders",
                                           "sounds",  "channels",   "unknowns",        "cameras",
                                           "renderers", "tools",    "resources",       "pending names"};
  // Keeps the names and the sizes the same length.
  static_assert(std::size(kNames) == std::tuple_size_v<LiveSizes>);
  const LiveSizes after = CurrentLiveSizes();
  if (after == before)
    return;
  for (size_t i = 0; i < before.size(); ++i)
    std::fprintf(stderr, "live %s: %lld before, %lld after\n", kNames[i], static_cast<long long>(before[i]),
                 static_cast<long long>(after[i]));
  Stop("an input left objects behind");
}

void Update(ZnSceneNode *scene, const std::vector<CEBFactoryObject *> &objects) {
  // At each time the scene is updated first, then each ZnUnknown among the objects; other objects
  // are skipped.
  for (float time : kTimes) {
    if (scene)
      scene->Update(time, 0);
    for (CEBFactoryObject *object : objects)
      if (auto *unknown = dynamic_cast<ZnUnknown *>(object))
        unknown->OnUpdate(time, 0);
  }
}

void Draw(Kernel &kernel, ZnSceneNode *scene) {
  // Needs a pbuffer, a scene and at least one live camera; it draws through the first live camera,
  // which need not belong to this scene.
  if (!kernel.context || !scene || ZnCameraNode::GetArray()->GetSize() == 0)
    return;
  scene->Draw(ZnCameraNode::GetArray()->GetAt(0), 1);
}

void SaveScene(Kernel &kernel, ZnSceneNode *scene) {
  CEBFileStream file;
  if (file.Open(CEBString(kernel.scratch.c_str()), CEBFileStream::ModeWrite)) {
    CEBNodeParser parser(&file, false, true);
    ZnContext::GetResourceLoader()->SaveScene(parser, scene, 0, 0);
  }
}

void ReadResource(Kernel &kernel, ZnResource &resource) {
  // Resources of other types are ignored.
  if (resource.GetType() == kNodeResource)
    ReadNode(kernel, resource);
  else if (resource.GetType() == kClipResource)
    ReadClip(kernel, resource);
}

void ReadAsSceneAndResources(std::initializer_list<const char *> plugins, const uint8_t *data, size_t size) {
  Kernel &kernel = StartKernel(plugins);
  // Inputs over 1 MiB (1,048,576 bytes) are skipped, but only after the kernel has started.
  if (size > (1u << 20))
    return;
  // Static: the baseline is taken at the first input, so every input is compared with the state
  // before that one, not with the previous input.
  static const LiveSizes before = CurrentLiveSizes();
  ReadAsScene(kernel, data, size);
  ReadAsResources(kernel, data, size);
  CheckLiveSizes(before);
}

} // namespace znfuzz
