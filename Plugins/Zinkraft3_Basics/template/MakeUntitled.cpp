// Writes the new-scene template: the scene "Scene" as a new scene is, with
// a perspective camera "Camera" under it and an animation length of 10 s.
// Run by the build once both plug-ins are built; any failure or logged
// problem fails it, and a failed run leaves no file behind.
//
//   MakeUntitled <output file>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "CEBFactoryPluginMgr.h"
#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "ZnContext.h"
#include "ZnKernelStart.h"
#include "ZnNode.h"
#include "ZnResourceLoader.h"
#include "ZnSceneNode.h"

namespace {

// Class ids passed to CEBRepository::CreateInstance; the failure messages in MakeTemplate repeat
// them as plain numbers, so the two must change together.
constexpr uint32_t kSceneId = 2048;
constexpr uint32_t kPerspectiveCameraId = 1792;

// Prints every log message and counts the warnings and errors.
class LogWatch final : public CEBLogSignal {
public:
  // Connects on construction and disconnects by id on destruction, so messages are counted only
  // while a LogWatch exists. Copying is deleted so that no second object can disconnect the same
  // id.
  LogWatch() : CEBLogSignal(0) { CEBLog::OnLogConnectSignal(this); }
  ~LogWatch() override { CEBLog::OnLogDisconnectSignalById(GetId()); }
  LogWatch(const LogWatch &) = delete;
  LogWatch &operator=(const LogWatch &) = delete;

  // Info messages are neither counted nor printed. Every other level counts as one problem and
  // goes to stderr with the program's prefix.
  void Emit(CEBString text, uint32_t level, uintptr_t) override {
    if (level == EB_LOG_INFO)
      return;
    ++m_Problems;
    std::fprintf(stderr, "MakeUntitled: %s\n", static_cast<const char *>(text));
  }
  int problems() const { return m_Problems; }

private:
  int m_Problems = 0;
};

bool Fail(const std::string &why) {
  std::fprintf(stderr, "MakeUntitled: %s\n", why.c_str());
  return false;
}

struct Releaser {
  void operator()(CEBFactoryObject *object) const {
    if (object)
      object->Release();
  }
};

// Returns an empty handle when the repository makes nothing, or makes an object that is not a T.
// In the second case the object is released here, since the handle cannot own it.
template <class T> std::unique_ptr<T, Releaser> Make(uint32_t classId) {
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  T *typed = dynamic_cast<T *>(object);
  if (!typed && object)
    object->Release();
  return std::unique_ptr<T, Releaser>(typed);
}

// Looks in the Plugins folder beside the module that holds this function. It loads the kernel
// plug-in before the Zinkraft3 one, stops at the first that fails and names that plug-in's full
// path.
bool LoadPlugins() {
  const CEBString plugins =
      CEBPathConverter::GetModuleDirectoryByAddress(reinterpret_cast<const void *>(&LoadPlugins)) + "Plugins/";
  for (const char *name : {"ZnKernel_Basics.znx", "Zinkraft3_Basics.znx"})
    if (!CEBFactoryPluginMgr::Load(plugins + name))
      return Fail(std::string("cannot load [") + static_cast<const char *>(plugins + name) + "]");
  return true;
}

bool WriteScene(const std::filesystem::path &path, ZnSceneNode *scene) {
  CEBFileStream stream;
  if (!stream.Open(path.string().c_str(), CEBFileStream::ModeWrite))
    return Fail("cannot open [" + path.string() + "] for writing");
  CEBNodeParser parser(&stream, false, true);
  if (!ZnContext::GetResourceLoader()->SaveScene(parser, scene, 0, 0))
    return Fail("cannot write the scene to [" + path.string() + "]");
  stream.Close();
  return true;
}

bool MakeTemplate(const std::filesystem::path &target) {
  if (!LoadPlugins())
    return false;
  auto scene = Make<ZnSceneNode>(kSceneId);
  if (!scene)
    return Fail("class 2048 makes no scene");
  scene->SetName("Scene");
  {
    auto camera = Make<ZnNode>(kPerspectiveCameraId);
    if (!camera)
      return Fail("class 1792 makes no camera");
    camera->SetName("Camera");
    // The scene holds the camera from here on.
    camera->SetParentT(scene.get());
  }
  CEBRegistry::Setf32("AnimationLength", 0, 10.0f);

  // The scene goes to a sibling file first, e.g. out/Untitled.zn2 becomes out/Untitled.zn2.new. It
  // replaces the target only after a complete write.
  std::filesystem::path temporary = target;
  temporary += ".new";
  std::error_code error;
  const bool written = WriteScene(temporary, scene.get());
  if (written)
    std::filesystem::rename(temporary, target, error);
  // On any failure the partial file is removed. A failed write was already reported by WriteScene,
  // so only a failed rename gets its own message here.
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    return written ? Fail("cannot rename [" + temporary.string() + "] to [" + target.string() + "]") : false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeUntitled <output file>\n");
    return 2;
  }
  const std::filesystem::path target = argv[1];
  bool made = false;
  int problems = 0;
  {
    // The watch is connected before the kernel starts and gone before it stops. Messages from
    // initialization and MakeTemplate are counted; those from znkernelUnInitialize are not.
    LogWatch watch;
    znkernelInitialize(nullptr, nullptr);
    made = MakeTemplate(target);
    problems = watch.problems();
  }
  znkernelUnInitialize();
  // A template made while problems were logged is deleted, so the build sees both a nonzero exit
  // and no file.
  if (made && problems > 0) {
    std::error_code error;
    std::filesystem::remove(target, error);
    std::fprintf(stderr, "MakeUntitled: %d problem(s) logged; [%s] not written\n", problems, argv[1]);
    return 1;
  }
  return made ? 0 : 1;
}
