#include "CFileHandler.h"

#include "OnFileNameChanged.h"
#include "CWaitCursor.h"
#include "internal/CLogLines.h"
#include "internal/FunctionSignal.h"
#include "internal/MediaPath.h"
#include "internal/ProgramKeys.h"
#include "platform/CKeyStateFilter.h"

#include "CEBFileStream.h"
#include "CEBImagePath.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBSaveFileStream.h"
#include "CUIFileIconProvider.h"
#include "CUIFolders.h"
#include "CUISceneRequest.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnNode.h"
#include "ZnPlayMgr.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceLoaderInfo.h"
#include "ZnResourceMgr.h"
#include "ZnSceneLoaderEntry.h"
#include "ZnSceneMgr.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Constructed before the program's entry runs, destroyed at exit.
CFileHandler g_FileHandler;

constexpr const char *kAutoSaveEnabled = "AutoSaveEnabled";
constexpr const char *kAutoSaveTime = "AutoSaveTime";
constexpr uint32_t kAutoSaveTimeDefault = 300000;
// While a key is held, the backup is tried again this often.
constexpr int kKeyRetryMs = 2000;
// Backup names tried: "<title>.bak.zn2", then "<title>.bak2.zn2" and on.
constexpr int kBackupNames = 9999;
// While the program cannot show a box yet, it is tried again this often.
constexpr int kFreeRetryMs = 50;
// The autosave timer of a running program.
class QtAutoSaveTimer final : public QObject, public CFileHandler::AutoSaveTimer {
public:
  void Start(int milliseconds, std::function<void()> tick) override {
    Stop();
    m_Tick = std::move(tick);
    m_Id = startTimer(milliseconds);
  }
  void Stop() override {
    if (m_Id != 0)
      killTimer(m_Id);
    m_Id = 0;
  }

protected:
  void timerEvent(QTimerEvent *event) override {
    if (event->timerId() != m_Id)
      return QObject::timerEvent(event);
    // The tick may start the timer again, which replaces m_Tick.
    const std::function<void()> tick = m_Tick;
    tick();
  }

private:
  std::function<void()> m_Tick;
  int m_Id = 0;
};

// Points the scene's path converter elsewhere for a scope and back at its
// folder afterwards, unless Keep() was called.
class FragmentPathScope {
public:
  explicit FragmentPathScope(const CEBString &filePath) : m_Saved(ebGetFragmentPath().GetBaseDirectory()) {
    ebGetFragmentPath().SetBaseDirectoryByPath(filePath);
  }
  ~FragmentPathScope() {
    if (!m_Kept)
      ebGetFragmentPath().SetBaseDirectory(m_Saved);
  }
  FragmentPathScope(const FragmentPathScope &) = delete;
  FragmentPathScope &operator=(const FragmentPathScope &) = delete;
  void Keep() { m_Kept = true; }

private:
  CEBString m_Saved;
  bool m_Kept = false;
};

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

std::string_view view(const CEBString &text) { return text.GetView(); }
CEBString toCEB(std::string_view text) { return CEBString(std::string(text).c_str()); }
QString toQt(const CEBString &text) { return QString::fromUtf8(text.GetView().data(), text.GetLength()); }
CEBString fromQt(const QString &text) { return CEBString(text.toUtf8().constData()); }

// The text after the last "." (the whole text without one).
std::string_view extensionOf(std::string_view path) {
  const auto dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

// The folder part, up to and including the last "/".
std::string_view folderOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The name without folder and without the part from its last ".".
std::string titleOf(std::string_view path) {
  if (const auto slash = path.rfind('/'); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  if (const auto dot = path.rfind('.'); dot != std::string_view::npos)
    path = path.substr(0, dot);
  return std::string(path);
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A loader filter "description|pattern|": "description (pattern)".
QString dialogFilter(std::string_view filter) {
  const auto first = filter.find('|');
  const auto last = filter.rfind('|');
  const auto before = last == std::string_view::npos || last == 0 ? std::string_view::npos : filter.rfind('|', last - 1);
  const std::string_view description = filter.substr(0, first);
  const std::string_view pattern =
      before == std::string_view::npos ? std::string_view() : filter.substr(before + 1, last - before - 1);
  return QString::fromUtf8(description.data(), qsizetype(description.size())) + QStringLiteral(" (") +
         QString::fromUtf8(pattern.data(), qsizetype(pattern.size())) + QStringLiteral(")");
}

// The extension that a loader filter stands for: from after its first "."
// to its last "|"; empty when the filter has none.
std::string_view filterExtension(std::string_view filter) {
  const auto dot = filter.find('.');
  const auto bar = filter.rfind('|');
  if (dot == std::string_view::npos || bar == std::string_view::npos || bar <= dot)
    return {};
  return filter.substr(dot + 1, bar - dot - 1);
}

QString sceneFilters() {
  QStringList filters{QStringLiteral("Zinkraft 2 scene files (*.zn2)")};
  if (ZnSceneMgr *scenes = ZnContext::GetSceneMgr()) {
    const CEBPtrArray<ZnSceneLoaderEntry> *entries = scenes->GetEntryArray();
    for (int32_t i = 0; i < entries->GetSize(); ++i)
      if (const ZnSceneLoaderEntry *entry = entries->GetAt(i); entry && !entry->GetFilter().IsEmpty())
        filters << dialogFilter(view(entry->GetFilter()));
  }
  return filters.join(QStringLiteral(";;"));
}

void rememberSceneFolder(const CEBString &file) {
  CUIFolders::Set("SceneOpenDirectory", toCEB(folderOf(view(file))), ebGetUserPath(), false);
}

bool statFile(const std::string &path, struct stat &out) { return ::stat(path.c_str(), &out) == 0; }

bool sameFile(const std::string &a, const std::string &b) {
  struct stat sa {}, sb {};
  return statFile(a, sa) && statFile(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

uint32_t autoSavePeriod() {
  CEBRegistry::SetDefaultu32(kAutoSaveTime, kAutoSaveTimeDefault);
  // Qt's timers take an int; a period under a second would save constantly.
  return std::clamp<uint32_t>(CEBRegistry::Getu32(kAutoSaveTime), 1000u, uint32_t(INT_MAX));
}

// "Could not save [path]", with the system's reason when there is one.
CEBString saveFailure(const CEBString &path, int error) {
  CEBString text = CEBString("Could not save [") + path + "]";
  if (error != 0)
    text = text + ": " + CEBString(std::generic_category().message(error).c_str());
  return text;
}

// A failure found before the program runs, told in its box once the event
// loop runs with no modal window (the splash, a dialog) or popup up: a box
// under the splash could not be answered, and would block the splash's click.
void tellOnceFree(const QString &text) {
  QTimer::singleShot(kFreeRetryMs, QCoreApplication::instance(), [text] {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        QThread::currentThread()->loopLevel() != 1)
      return tellOnceFree(text);
    CFileHandler::TellFailure(text);
  });
}

// The scene's picture and sound files that are missing, each once: their
// cells show nothing and their sounds play nothing, but the scene keeps
// naming them. Told in one box once the program is free; nothing when none
// is missing.
void tellMissingMedia() {
  QStringList missing;
  auto check = [&missing](ZnUnknown *object, bool loaded, bool picture) {
    const CEBString path = MediaPath(object);
    if (loaded || path.IsEmpty())
      return;
    // A picture's path may name one image of its file after a "#".
    const std::string why = CEBFileStream::WhyNotReadable(picture ? CEBImagePath(path).GetFile() : path);
    const QString line = QStringLiteral("[") + toQt(path) + QStringLiteral("]: ") + QString::fromStdString(why);
    if (!why.empty() && !missing.contains(line))
      missing << line;
  };
  for (ZnImage *image : *ZnImage::GetArray())
    if (image)
      check(image, image->GetSurface() != nullptr, true);
  for (ZnSound *sound : *ZnSound::GetArray())
    if (sound)
      check(sound, sound->GetAudio() != nullptr, false);
  if (!missing.isEmpty())
    tellOnceFree(QStringLiteral("These files of the scene are missing:\n") + missing.join(QLatin1Char('\n')));
}

// The new-scene template, whose name untitled scenes bear.
CEBString untitledTemplate() { return ebGetComputerPath().RelToAbs(CEBString("UI/Untitled")); }

bool autoSaveEnabled() { return CEBRegistry::Getb(kAutoSaveEnabled); }

// The parser reads the whole file on opening; the stream stays the caller's.
bool openForLoading(const CEBString &path, CEBFileStream &stream, CEBNodeParser &parser) {
  if (!stream.Open(path, 0)) {
    CEBLog::Info(CEBString("Could not open file [") + path + "] for loading");
    return false;
  }
  if (!parser.Open(&stream, true, true)) {
    CEBLog::Info(CEBString("Could not open stream [") + path + "] for loading");
    return false;
  }
  return true;
}

} // namespace

CFileHandler::CFileHandler() : m_pTimer(std::make_unique<QtAutoSaveTimer>()) {
  CEBRegistry::SetDefaultb(kAutoSaveEnabled, true);
  Connect();
}

CFileHandler::~CFileHandler() { Disconnect(); }

void CFileHandler::Connect() {
  if (m_Connected)
    return;
  const auto data = reinterpret_cast<uintptr_t>(this);
  ZnContext::GetEventMgr()->OnTriggerConnectSignal(
      new CFunctionSignal<CEBString, uintptr_t>(data, [this](CEBString name, uintptr_t) { OnEvent(name); }));
  CEBRegistry::Connect(kAutoSaveEnabled,
                       new CFunctionSignal<void *, void *>(data, [this](void *, void *) { OnAutoSaveEnabledChanged(); }));
  m_Connected = true;
}

void CFileHandler::Disconnect() {
  if (!m_Connected)
    return;
  const auto data = reinterpret_cast<uintptr_t>(this);
  ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(data);
  CEBRegistry::DisconnectByData(kAutoSaveEnabled, data);
  m_Connected = false;
}

CFileHandler &CFileHandler::Get() { return g_FileHandler; }

void CFileHandler::Shutdown() {
  StopAutoSave();
  KillTimer();
  Disconnect();
}

QWidget *CFileHandler::FindMain() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("Main"))
      return widget;
  return nullptr;
}

void CFileHandler::OnEvent(const CEBString &name) {
  const std::string_view event = view(name);
  const bool recent = !event.empty() && equalNoCase(event.substr(0, event.size() - 1), "LastSceneFile");
  // A render draws the scene between its event rounds: it stops first, and
  // the command comes again once it has ended.
  if ((recent || equalNoCase(event, "Scene_Close") || equalNoCase(event, "Scene_New") ||
       equalNoCase(event, "Scene_Open")) &&
      CUISceneRequest::Send([this, name] { OnEvent(name); }, true))
    return;
  if (equalNoCase(event, "Resource_Open"))
    OpenResourcesDialog();
  else if (equalNoCase(event, "Resource_SaveAs"))
    SaveResourceAsDialog();
  else if (equalNoCase(event, "Scene_Close"))
    CloseScene();
  else if (equalNoCase(event, "Scene_New"))
    NewScene();
  else if (equalNoCase(event, "Scene_Open"))
    OpenSceneDialog();
  else if (equalNoCase(event, "Scene_Save"))
    SaveScene();
  else if (equalNoCase(event, "Scene_SaveAs"))
    SaveSceneAs();
  else if (equalNoCase(event, "Shader_Open"))
    ImportImagesDialog();
  else if (equalNoCase(event, "Sound_Open"))
    ImportSoundsDialog();
  else if (recent) {
    // An empty entry names no file: the scene stays.
    const CEBString path = CEBRegistry::Getstr(name);
    if (!path.IsEmpty() && OpenSceneFile(path))
      AddRecentFile(path);
  }
}

void CFileHandler::closing(QCloseEvent *event) {
  if (!event)
    return;
  if (CloseScene())
    event->accept();
  else
    event->ignore();
}

bool CFileHandler::NewScene() {
  if (!LoadSceneFile(untitledTemplate()))
    return false;
  CEBRegistry::Setf32("CurrentSceneFrameRate", 0, CEBRegistry::Getf32("NewSceneFrameRate"));
  m_State = UntitledScene;
  return true;
}

bool CFileHandler::LoadSceneFile(const CEBString &path) { return LoadScene(path) == ELoad::Loaded; }

CFileHandler::ELoad CFileHandler::LoadScene(const CEBString &path) {
  // Also when the file fails before the close, whose message would be
  // shown over a playing scene.
  PausePlayback();
  // What tells a file that can never load costs the open scene nothing:
  // checked before the close, whose question would come first. The loader
  // choice reads the file's head, which a pipe or a device never gives.
  if (const std::string why = CEBFileStream::WhyNotReadable(path); !why.empty()) {
    CEBLog::Info(CEBString("Could not open file [") + path + "] for loading: " + CEBString(why.c_str()));
    return ELoad::Failed;
  }
  ZnSceneMgr *sceneMgr = ZnContext::GetSceneMgr();
  const bool byPlugin = sceneMgr && sceneMgr->GetLoader(path, 2);
  // A plug-in's file is its loader's to judge. Ours is read again after
  // the close, which may have saved over it.
  if (!byPlugin && !CanReadScene(path))
    return ELoad::Failed;
  m_Opening = std::string(view(path));
  const bool closed = CloseScene();
  m_Opening.clear();
  if (!closed)
    return ELoad::Cancelled;
  m_Path = path;
  ebGetFragmentPath().SetBaseDirectoryByPath(path);

  if (byPlugin) {
    // The loader tells its own failures.
    if (!sceneMgr->Load(path, nullptr))
      return ELoad::Failed;
    // Named as a new scene is: an empty title stands for no scene.
    SetFileName(untitledTemplate());
    m_State = UntitledScene;
    return ELoad::Loaded;
  }

  CEBFileStream stream;
  CEBNodeParser parser;
  if (!openForLoading(path, stream, parser))
    return ELoad::Failed;
  if (!ReadScene(parser)) {
    CEBLog::Info(CEBString("Could not load [") + path + "]");
    return ELoad::Failed;
  }
  SetFileName(path);
  m_State = FileScene;
  StartAutoSave();
  tellMissingMedia();
  return ELoad::Loaded;
}

bool CFileHandler::OpenSceneFile(const CEBString &path) {
  QString reason;
  const ELoad result = OpenScene(path, reason);
  if (result == ELoad::Failed)
    TellFailure(reason);
  return result == ELoad::Loaded;
}

void CFileHandler::OpenStartSceneFile(const CEBString &path) {
  QString reason;
  if (OpenScene(path, reason) == ELoad::Failed)
    tellOnceFree(reason);
}

CFileHandler::ELoad CFileHandler::OpenScene(const CEBString &path, QString &reason) {
  ELoad result;
  {
    const CLogLines log;
    const CWaitCursor wait;
    result = LoadScene(path);
    reason = log.Text(QStringLiteral("Could not load [") + toQt(path) + QStringLiteral("]"));
  }
  // The window is never left empty.
  if (result == ELoad::Failed && m_State == NoScene)
    NewScene();
  return result;
}

void CFileHandler::TellFailure(const QString &text) {
  QMessageBox::warning(FindMain(), QStringLiteral("Zinkraft"), text);
}

QString CFileHandler::GetDialogFolder(const char *key, bool withScene) const {
  const CEBString fallback = m_State == FileScene ? toCEB(folderOf(view(m_Path))) : CUIFolders::GetHome();
  return toQt(CUIFolders::Get(key, withScene ? ebGetFragmentPath() : ebGetUserPath(), fallback));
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

bool CFileHandler::CanReadScene(const CEBString &path) {
  CEBFileStream stream;
  CEBNodeParser parser;
  if (!openForLoading(path, stream, parser))
    return false;
  if (ZnResourceLoader::IsSceneHead(parser))
    return true;
  CEBLog::Info(CEBString("Could not load [") + path + "]");
  return false;
}

void CFileHandler::PausePlayback() {
  // A cancelled close or a failed open keeps the time where playback was.
  if (ZnPlayMgr *player = ZnContext::GetPlayMgr())
    player->Pause();
}

bool CFileHandler::CloseScene() {
  // Before the question, whose event loop would go on playing the scene.
  PausePlayback();
  if (m_State == NoScene)
    return true;
  if (!AskSaveChanges())
    return false;
  {
    ZnUpdateLocker lock;
    StopAutoSave();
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

bool CFileHandler::AskSaveChanges() {
  ZnHistory *history = ZnContext::GetHistory();
  if (!history || !history->IsDirty())
    return true;
  const auto answer = QMessageBox::question(FindMain(), QStringLiteral("Zinkraft"), QStringLiteral("Save changes?"),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::No)
    return true;
  if (answer != QMessageBox::Yes)
    return false;
  CWaitCursor wait;
  return SaveScene();
}

bool CFileHandler::SaveScene() {
  switch (m_State) {
  case FileScene:
    return UserSaveSceneFile(m_Path);
  case UntitledScene:
    return SaveSceneAs();
  default:
    return true;
  }
}

void CFileHandler::OpenSceneDialog() {
  QFileDialog dialog(FindMain(), QStringLiteral("Open scene"), GetDialogFolder("SceneOpenDirectory", false));
  CUIFileIconProvider::Prepare(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(sceneFilters());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QString chosen = dialog.selectedFiles().constFirst();
  if (chosen.isEmpty())
    return;
  const CEBString file = fromQt(chosen);
  rememberSceneFolder(file);
  // Only a file that opened is offered again.
  if (OpenSceneFile(file))
    AddRecentFile(file);
}

bool CFileHandler::SaveSceneAs() {
  QFileDialog dialog(FindMain(), QStringLiteral("Save scene"), GetDialogFolder("SceneOpenDirectory", false));
  CUIFileIconProvider::Prepare(dialog);
  // The overwrite question below is the handler's own.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(sceneFilters());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  QString name = dialog.selectedFiles().constFirst();
  if (name.isEmpty())
    return false;
  if (extensionOf(name.toStdString()) != "zn2" || !name.contains(QLatin1Char('.')))
    name += QStringLiteral(".zn2");
  if (QFileInfo::exists(name) &&
      QMessageBox::question(FindMain(), QStringLiteral("Zinkraft"), QStringLiteral("Overwrite ") + name + QStringLiteral(" ?"),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return false;
  const CEBString file = fromQt(name);
  CWaitCursor wait;
  if (!UserSaveSceneFile(file))
    return false;
  // The next dialog starts where a save went, never where one failed.
  rememberSceneFolder(file);
  AddRecentFile(file);
  return true;
}

bool CFileHandler::UserSaveSceneFile(const CEBString &path) {
  m_SaveError = 0;
  if (SaveSceneFile(path))
    return true;
  QMessageBox::warning(FindMain(), QStringLiteral("Zinkraft"), toQt(saveFailure(path, m_SaveError)));
  return false;
}

bool CFileHandler::SaveSceneFile(const CEBString &path) {
  const std::string_view ext = extensionOf(view(path));
  if (ZnSceneMgr *scenes = ZnContext::GetSceneMgr()) {
    const CEBPtrArray<ZnSceneLoaderEntry> *entries = scenes->GetEntryArray();
    for (int32_t i = 0; i < entries->GetSize(); ++i) {
      const ZnSceneLoaderEntry *entry = entries->GetAt(i);
      if (!entry)
        continue;
      // An entry without an extension matches no name, not even one that
      // ends in ".".
      const CEBString filter = entry->GetFilter();
      const std::string_view entryExt = filterExtension(view(filter));
      if (entryExt.empty() || !equalNoCase(entryExt, ext))
        continue;
      if (!scenes->Save(path, ZnContext::GetSceneNode(), entry->GetClassId()))
        return false;
      SetFileName(path);
      m_State = FileScene;
      RestartAutoSave();
      return true;
    }
  }
  if (!WriteSceneFile(path, true))
    return false;
  // Saved only once the file is whole in its place.
  if (ZnHistory *history = ZnContext::GetHistory())
    history->ClearDirty();
  SetFileName(path);
  m_State = FileScene;
  RestartAutoSave();
  return true;
}

bool CFileHandler::WriteSceneFile(const CEBString &path, bool keepFolder) {
  CEBSaveFileStream stream;
  // The system's reason follows the lines that name the failed step.
  auto refused = [&] {
    m_SaveError = stream.GetError();
    if (m_SaveError != 0)
      CEBLog::Info(saveFailure(path, m_SaveError));
    return false;
  };
  if (!stream.Open(path)) {
    CEBLog::Info(CEBString("Could not open file [") + path + "] for saving");
    return refused();
  }
  CEBNodeParser parser;
  if (!parser.Open(&stream, false, true)) {
    CEBLog::Info(CEBString("Could not open stream [") + path + "] for saving");
    return refused();
  }
  FragmentPathScope fragment(path);
  const bool written = WriteScene(parser);
  parser.Close();
  if (!written || !stream.Commit()) {
    CEBLog::Info(CEBString("Could not save [") + path + "]");
    return refused();
  }
  if (keepFolder)
    fragment.Keep();
  return true;
}

bool CFileHandler::WriteScene(CEBNodeParser &parser) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  if (!loader || !loader->SaveScene(parser, ZnContext::GetSceneNode(), 0, 0)) {
    CEBLog::Info("Could not save scene");
    return false;
  }
  return true;
}

void CFileHandler::AddRecentFile(const CEBString &path) {
  CEBString moving = CEBRegistry::Getstr(RecentSceneKey(1));
  for (int i = 2; i <= 4; ++i) {
    if (view(moving) == view(path))
      break;
    const CEBString next = CEBRegistry::Getstr(RecentSceneKey(i));
    CEBRegistry::Setstr(RecentSceneKey(i), 3, moving);
    moving = next;
  }
  CEBRegistry::Setstr(RecentSceneKey(1), 3, path);
}

void CFileHandler::SetFileName(const CEBString &path) {
  m_Path = path;
  m_Title = toCEB(titleOf(view(path)));
  OnFileNameChangedEmitSignal(m_Title);
}

// Autosave.

void CFileHandler::SetAutoSaveTimer(std::unique_ptr<AutoSaveTimer> timer) {
  const int period = m_Period;
  KillTimer();
  m_pTimer = timer ? std::move(timer) : std::make_unique<QtAutoSaveTimer>();
  if (period > 0)
    StartTimer(period);
}

void CFileHandler::StartTimer(int milliseconds) {
  m_Period = milliseconds;
  m_pTimer->Start(milliseconds, [this] { AutoSave(); });
}

void CFileHandler::KillTimer() {
  if (m_Period > 0)
    m_pTimer->Stop();
  m_Period = 0;
}

void CFileHandler::StartAutoSave() {
  const uint32_t period = autoSavePeriod();
  if (autoSaveEnabled())
    StartTimer(int(period));
}

void CFileHandler::StopAutoSave() {
  if (!autoSaveEnabled())
    return;
  KillTimer();
  RemoveBackup();
}

void CFileHandler::RestartAutoSave() {
  if (!autoSaveEnabled())
    return;
  KillTimer();
  RemoveBackup();
  StartTimer(int(autoSavePeriod()));
}

void CFileHandler::OnAutoSaveEnabledChanged() {
  if (!ZnContext::GetSceneNode())
    return;
  if (autoSaveEnabled()) {
    StartAutoSave();
  } else {
    KillTimer();
    RemoveBackup();
  }
}

bool CFileHandler::IsOwnBackup(const std::string &path) const {
  if (m_Backup.path.empty() || path != m_Backup.path)
    return false;
  struct stat now {};
  return statFile(path, now) && now.st_dev == m_Backup.device && now.st_ino == m_Backup.inode &&
         now.st_mtim.tv_sec == m_Backup.mtime.tv_sec && now.st_mtim.tv_nsec == m_Backup.mtime.tv_nsec;
}

void CFileHandler::RemoveBackup() {
  const std::string path = m_Backup.path;
  const bool own = IsOwnBackup(path);
  m_Backup = FileIdentity{};
  // Another program's file in its place, or the file being opened, stays.
  if (!own || (!m_Opening.empty() && sameFile(path, m_Opening)))
    return;
  std::remove(path.c_str());
}

std::string CFileHandler::BackupFolder() const {
  const CEBPathConverter &user = ebGetUserPath();
  std::string folder(view(CUIFolders::Get("SceneOpenDirectory", user, user.GetBaseDirectory())));
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  return folder;
}

std::string CFileHandler::BackupBase() const { return BackupFolder() + std::string(view(m_Title)); }

std::string CFileHandler::ChooseBackupPath() const {
  const std::string base = BackupBase();
  for (int n = 1; n <= kBackupNames; ++n) {
    const std::string candidate = base + (n == 1 ? std::string(".bak") : ".bak" + std::to_string(n)) + ".zn2";
    struct stat st {};
    // A dangling link counts as taken too.
    if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT)
      return candidate;
    if (IsOwnBackup(candidate) && !sameFile(candidate, std::string(view(m_Path))))
      return candidate;
  }
  return {};
}

void CFileHandler::AutoSave() {
  ZnHistory *history = ZnContext::GetHistory();
  if (!history || !history->IsDirty() || !ZnContext::GetSceneNode())
    return;
  if (CKeyStateFilter::AnyHeld()) {
    StartTimer(kKeyRetryMs);
    return;
  }
  CWaitCursor wait;
  const CLogLines log;
  // The user's own folder is made when the first backup goes there.
  if (BackupFolder() == std::string(view(ebGetUserPath().GetBaseDirectory())))
    CEBPathConverter::MakeUserDirectory();
  const std::string chosen = ChooseBackupPath();
  if (chosen.empty()) {
    CEBLog::Info(CEBString("Could not save [") + CEBString(BackupBase().c_str()) +
                 ".bak.zn2]: every backup name is taken");
    TellBackupFailure(log.Text(QString()));
    return;
  }
  const CEBString path = toCEB(chosen);
  if (!WriteSceneFile(path, false)) {
    TellBackupFailure(log.Text(QStringLiteral("Could not save [") + toQt(path) + QStringLiteral("]")));
    return;
  }
  m_BackupFailureTold = false;
  struct stat st {};
  const std::string previous = m_Backup.path;
  if (previous != chosen && IsOwnBackup(previous))
    std::remove(previous.c_str());
  if (statFile(chosen, st))
    m_Backup = FileIdentity{chosen, st.st_dev, st.st_ino, st.st_mtim};
  else
    m_Backup = FileIdentity{};
  StartTimer(int(autoSavePeriod()));
}

void CFileHandler::TellBackupFailure(const QString &text) {
  if (m_BackupFailureTold)
    return;
  m_BackupFailureTold = true;
  // Not modal: the work goes on while the box is up, and the next tick
  // tries again.
  auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Zinkraft"),
                              QStringLiteral("The scene could not be backed up:\n") + text, QMessageBox::Ok,
                              FindMain());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}
