#include "CFileHandler.h"

#include "OnFileNameChanged.h"

#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnImage.h"
#include "ZnNode.h"
#include "ZnResourceLoader.h"
#include "ZnResourceLoaderInfo.h"
#include "ZnSceneMgr.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"

#include <QCloseEvent>

#include <string>
#include <vector>

namespace {

// Constructed before the program's entry runs, destroyed at exit.
CFileHandler g_FileHandler;

// Releases one reference of every live object of the class, walking a copy
// of the live list (a release takes the object out of it).
template <class T> void releaseAll() {
  const CEBPtrArray<T> *live = T::GetArray();
  std::vector<T *> copy;
  copy.reserve(static_cast<std::size_t>(live->GetSize()));
  for (int32_t i = 0; i < live->GetSize(); ++i)
    copy.push_back(live->GetAt(i));
  for (T *object : copy)
    if (object)
      object->Release();
}

} // namespace

CFileHandler::CFileHandler() = default;

CFileHandler::~CFileHandler() = default;

CFileHandler &CFileHandler::Get() { return g_FileHandler; }

void CFileHandler::closing(QCloseEvent *event) {
  if (!event)
    return;
  if (CloseScene())
    event->accept();
  else
    event->ignore();
}

bool CFileHandler::NewScene() {
  const CEBString path = ebGetComputerPath().RelToAbs(CEBString("UI/Untitled"));
  if (!LoadSceneFile(path))
    return false;
  CEBRegistry::Setf32("CurrentSceneFrameRate", 0, CEBRegistry::Getf32("NewSceneFrameRate"));
  m_State = UntitledScene;
  return true;
}

bool CFileHandler::LoadSceneFile(const CEBString &path) {
  if (!CloseScene())
    return false;
  m_Path = path;
  ebGetFragmentPath().SetBaseDirectoryByPath(path);

  ZnSceneMgr *sceneMgr = ZnContext::GetSceneMgr();
  if (sceneMgr && sceneMgr->GetLoader(path, 0)) {
    if (!sceneMgr->Load(path, nullptr))
      return false;
    SetFileName(CEBString());
    m_State = UntitledScene;
    return true;
  }

  CEBFileStream stream;
  if (!stream.Open(path, 0)) {
    CEBLog::Info(CEBString("Could not open file [") + path + "] for loading");
    return false;
  }
  CEBNodeParser parser;
  if (!parser.Open(&stream, true, true)) {
    CEBLog::Info(CEBString("Could not open stream [") + path + "] for loading");
    return false;
  }
  if (!ReadScene(parser)) {
    CEBLog::Info(CEBString("Could not load [") + path + "]");
    return false;
  }
  SetFileName(path);
  m_State = FileScene;
  return true;
}

bool CFileHandler::ReadScene(CEBNodeParser &parser) {
  ZnUpdateLocker lock;
  ZnResourceLoaderInfo info;
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  if (!loader || !loader->LoadScene(parser, &info, 31, 0)) {
    CEBLog::Info("Could not load scene");
    info.ReleaseCreated();
    return false;
  }
  ZnNode *root = info.GetRootArray()->GetSize() > 0 ? info.GetRootArray()->GetAt(0) : nullptr;
  auto *scene = dynamic_cast<ZnSceneNode *>(root);
  if (!scene) {
    // A file whose first root is not a scene cannot become the current scene.
    CEBLog::Info("Could not load scene");
    info.ReleaseCreated();
    return false;
  }
  ZnContext::SetSceneNode(scene);
  scene->Update(ZnContext::GetTimeMgr() ? ZnContext::GetTimeMgr()->GetAbs() : 0.0f, 0);
  if (info.IsCreated(scene))
    scene->Release();
  return true;
}

bool CFileHandler::CloseScene() {
  if (m_State == NoScene)
    return true;
  {
    ZnUpdateLocker lock;
    if (ZnContext::GetSceneNode()) {
      if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr())
        selection->UnSelectObjects();
      ZnContext::SetSceneNode(nullptr);
      releaseAll<ZnGeometry>();
      releaseAll<ZnSound>();
      releaseAll<ZnShader>();
      releaseAll<ZnImage>();
    }
    ebGetFragmentPath().SetBaseDirectory(CEBString());
    SetFileName(CEBString());
    m_State = NoScene;
  }
  return true;
}

void CFileHandler::SetFileName(const CEBString &path) {
  m_Path = path;
  std::string title(path.GetView());
  if (const auto slash = title.rfind('/'); slash != std::string::npos)
    title.erase(0, slash + 1);
  if (const auto dot = title.rfind('.'); dot != std::string::npos)
    title.erase(dot);
  m_Title = CEBString(title.c_str());
  OnFileNameChangedEmitSignal(m_Title);
}
