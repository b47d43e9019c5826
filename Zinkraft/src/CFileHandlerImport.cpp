// The file handler's imports: images, sounds and resource files into the
// scene, and the selected resource out to a file.
#include "CFileHandler.h"

#include "CImagePreview.h"
#include "CWaitCursor.h"
#include "internal/CLogLines.h"
#include "internal/ProgramKeys.h"

#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRepository.h"
#include "CEBStaticSurfaceLoaderEntry.h"
#include "CEBStringStream.h"
#include "CEBSurfaceMgr.h"
#include "CUIFileFilter.h"
#include "CUIFileIconProvider.h"
#include "CUIFolders.h"
#include "CUIResourceFile.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnTimeMgr.h"
#include "ZnUnknownState.h"

#include <QFileDialog>

#include <functional>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t kSurfaceLoaderClass = 104;
constexpr uint32_t kFileImageClass = 1818;
constexpr uint32_t kFileSoundClass = 1831;
constexpr uint32_t kTextureCellShaderClass = 2050;

CEBString ToCEB(std::string_view text) { return CEBString(std::string(text).c_str()); }
CEBString ToCEB(const QString &text) { return CEBString(text.toUtf8().constData()); }

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder part, up to and including the last "/".
CEBString FolderOf(const CEBString &path) {
  const std::string_view text = path.GetView();
  const auto slash = text.rfind('/');
  return ToCEB(slash == std::string_view::npos ? std::string_view() : text.substr(0, slash + 1));
}

// The file name without the part from its last "." (images, resources) or
// its first "." (sounds).
CEBString NameOf(const CEBString &path, bool firstDot) {
  const std::string_view file = FileNameOf(path.GetView());
  const auto dot = firstDot ? file.find('.') : file.rfind('.');
  return ToCEB(file.substr(0, dot));
}

float Now() { return ZnContext::GetTimeMgr() ? ZnContext::GetTimeMgr()->GetAbs() : 0.0f; }

// The folder of the file, for the user and for the scene; tag: the log's
// mark of its absolute and its relative form, none when empty. Stored
// absolute: a form relative to an untitled scene's folder would name
// another folder once the scene is saved elsewhere.
void RememberFolder(const char *key, const CEBString &file, const char *tag = nullptr) {
  const CEBString folder = FolderOf(file);
  if (tag) {
    CEBLog::Info(folder + " [" + tag + " 2]");
    CEBLog::Info(ebGetFragmentPath().AbsToRel(folder) + " [" + tag + " 3]");
  }
  CUIFolders::Set(key, folder, ebGetFragmentPath(), true);
}

// The node text of a file image or file sound reading the path. The path
// is a string value of its own: a double quote in it is doubled.
std::string FileObjectText(const CEBString &path) {
  std::string quoted;
  for (const char c : path.GetView()) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  return "Name { \"" + quoted + "\" }Record {ZnxStaticInterpolatorSignaler {\tName { \"Path\" }" +
         "\tLogicalId { 1804 }\tInput { \"PATHNAME\", 1 }\tOutput { \"PATHNAME\", 1 }" +
         "\tKeyframeList {ZnKeyframe {\t\t\tInput { \"PATHNAME\", 1 }\t\t\tFrame { 0.0 }" + "\t\t\tData { \"" +
         quoted + "\" } } } } }";
}

template <class T> T *CreateFileObject(uint32_t classId, const CEBString &path) {
  const std::string text = FileObjectText(path);
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  return static_cast<T *>(CEBRepository::CreateInstance(classId, &parser, 0));
}

// "All formats (p1;p2;);;" and then each loader's own entry, from the
// readers among the static surface loaders, in the repository's order.
QString ImageFilterText() {
  std::string all = "All formats (";
  std::string each;
  const CEBPtrArray<CEBRepositoryEntry> *entries = CEBRepository::GetEntries();
  for (int32_t i = 0; i < entries->GetSize(); ++i) {
    auto *loader = dynamic_cast<CEBStaticSurfaceLoaderEntry *>(entries->GetAt(i));
    if (!loader || !loader->IsDerivedFrom(kSurfaceLoaderClass) ||
        !(loader->GetFlags() & CEBStaticSurfaceLoaderEntry::CanRead))
      continue;
    const CEBString filterText = loader->GetFilter();
    const std::string_view filter = filterText.GetView();
    if (filter.empty())
      continue;
    const auto first = filter.find('|');
    const auto second = first == std::string_view::npos ? first : filter.find('|', first + 1);
    if (first != std::string_view::npos)
      all += std::string(filter.substr(first + 1, second == std::string_view::npos ? second : second - first - 1)) + ";";
    each += std::string(filter.substr(0, first)) + ";;";
  }
  return QString::fromUtf8((all + ");;" + each).c_str());
}

// Modal dialog of several existing files starting in the key's folder, made
// absolute against the scene's; the chosen files, none when cancelled.
QStringList AskFiles(const char *caption, const QString &filters, const char *key, bool preview,
                     const char *tag = nullptr) {
  const QString start = CFileHandler::Get().GetDialogFolder(key, true);
  if (tag)
    CEBLog::Info(ToCEB(start) + " [" + tag + " 1]");
  QFileDialog dialog(CFileHandler::FindMain(), QString::fromLatin1(caption), start);
  CUIFileIconProvider::Prepare(dialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(CUIFileFilter::NameFilters(filters));
  if (preview)
    CImagePreview::AddTo(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return {};
  QStringList files = dialog.selectedFiles();
  files.removeAll(QString());
  return files;
}

void Record(ZnUnknown *object) { ZnContext::GetHistory()->Insert(new ZnUnknownState(object->GetId())); }

// Remembers each file's folder in the key, when there is one (tag as for
// RememberFolder), and runs its import with the wait cursor; what the log
// said about the files that failed, one paragraph each, empty when none did.
// The folder's trace lines say nothing about a failure: they stay out of it.
QString ImportEach(const QStringList &files, const char *key, const char *tag,
                   const std::function<bool(const CEBString &)> &import) {
  QStringList failures;
  for (const QString &chosen : files) {
    const CEBString file = ToCEB(chosen);
    if (key)
      RememberFolder(key, file, tag);
    const CLogLines log;
    const CWaitCursor wait;
    if (!import(file))
      failures << log.Failure(chosen);
  }
  return failures.join(QStringLiteral("\n\n"));
}

// ImportEach, the files' objects committed as one step and the failures
// told in one box; whether every file came in.
bool ImportAll(const QStringList &files, const char *key, const char *tag, const char *step,
               const std::function<bool(const CEBString &)> &import) {
  const QString failed = ImportEach(files, key, tag, import);
  ZnContext::GetHistory()->Commit(step);
  if (failed.isEmpty())
    return true;
  CFileHandler::TellFailure(failed);
  return false;
}

} // namespace

// Resources.

bool CFileHandler::LoadResourceFile(const CEBString &path) {
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  ZnResource *resource = resources ? CUIResourceFile::Load(path) : nullptr;
  if (!resource)
    return false;
  resource->SetName(NameOf(path, false));
  resources->Add(resource);
  return true;
}

void CFileHandler::OpenResourcesDialog() {
  const QStringList files = AskFiles("Load resource", QStringLiteral("All formats (*.znr);;Zinkraft 2 resource files (*.znr);;"),
                                     "ResourceOpenDirectory", false, "ResourceOpen");
  if (files.isEmpty())
    return;
  ImportAll(files, "ResourceOpenDirectory", "ResourceOpen", "Add resources",
            [this](const CEBString &file) { return LoadResourceFile(file); });
}

bool CFileHandler::OpenResourceFile(const CEBString &path) {
  return ImportAll({QString::fromUtf8(path.GetView().data(), qsizetype(path.GetLength()))}, nullptr, nullptr,
                   "Add resources", [this](const CEBString &file) { return LoadResourceFile(file); });
}

void CFileHandler::SaveResourceAsDialog() {
  const QString start = GetDialogFolder("ResourceOpenDirectory", false);
  CEBLog::Info(ToCEB(start) + " [ResourceSaveAs 1]");
  QFileDialog dialog(FindMain(), QStringLiteral("Save resource"), start);
  CUIFileIconProvider::Prepare(dialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(CUIFileFilter::NameFilters(QStringLiteral("Zinkraft 2 resource files (*.znr)")));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  QString name = dialog.selectedFiles().constFirst();
  if (name.isEmpty())
    return;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || name.mid(dot + 1) != QLatin1String("znr"))
    name += QStringLiteral(".znr");
  const CEBString file = ToCEB(name);
  RememberFolder("ResourceOpenDirectory", file, "ResourceSaveAs");
  const CWaitCursor wait;
  SaveResourceFile(file);
}

bool CFileHandler::SaveResourceFile(const CEBString &path) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  ZnResource *resource = selection ? selection->GetSingleResource() : nullptr;
  return resource && CUIResourceFile::Save(path, resource);
}

// Images and sounds.

void CFileHandler::ImportImagesDialog() {
  const QStringList files = AskFiles("Load image", ImageFilterText(), "ShaderOpenDirectory", true);
  if (files.isEmpty())
    return;
  ImportAll(files, "ShaderOpenDirectory", nullptr, "Add shaders",
            [this](const CEBString &file) { return ImportImage(file, false); });
}

bool CFileHandler::ImportImage(const CEBString &path, bool commit) {
  CEBPtrArray<CEBSurface> surfaces(64);
  if (!ZnContext::GetSurfaceMgr()->LoadStatic(path, &surfaces, 0)) {
    CEBLog::Info(CEBString("Could not load [") + path + "]");
    return false;
  }
  auto *image = CreateFileObject<ZnImage>(kFileImageClass, path);
  if (!image)
    return false;
  image->OnUpdate(Now(), 0);
  auto *shader = static_cast<ZnShader *>(CEBRepository::CreateInstance(kTextureCellShaderClass, nullptr, 0));
  ZnInterpolator *channel = shader ? shader->GetRecord().Find(kImageChannel) : nullptr;
  if (!channel) {
    // A shader that cannot show the image is no import: nothing stays.
    CEBLog::Info(CEBString("Could not make a shader for [") + path + "]");
    if (shader)
      shader->Release();
    image->Release();
    return false;
  }
  ZnImage *value = image;
  if (ZnKeyframe *key = channel->Get(0.0f))
    key->SetDataC(&value);
  else
    channel->AddC(&value, 0.0f);
  shader->SetName(NameOf(path, false));
  shader->OnUpdate(Now(), 0);
  Record(image);
  Record(shader);
  if (commit)
    ZnContext::GetHistory()->Commit("Add shader");
  return true;
}

void CFileHandler::ImportSoundsDialog() {
  const QStringList files =
      AskFiles("Load sound", QStringLiteral("All formats (*.wav);;Microsoft WAV (*.wav);;"), "SoundOpenDirectory", false);
  if (files.isEmpty())
    return;
  ImportAll(files, "SoundOpenDirectory", nullptr, "Add sounds",
            [this](const CEBString &file) { return ImportSound(file, false); });
}

bool CFileHandler::ImportSound(const CEBString &path, bool commit) {
  auto *sound = CreateFileObject<ZnSound>(kFileSoundClass, path);
  if (!sound)
    return false;
  sound->SetName(NameOf(path, true));
  sound->OnUpdate(Now(), 0);
  if (!sound->GetAudio()) {
    // A file that plays nothing is no sound of the scene.
    CEBLog::Info(CEBString("Could not load [") + path + "]");
    sound->Release();
    return false;
  }
  Record(sound);
  if (commit)
    ZnContext::GetHistory()->Commit("Add sound");
  return true;
}
