#include "ZnxTextureCellShaderSheet.h"

#include <memory>
#include <string>

#include "CEBData.h"
#include "CEBPathConverter.h"
#include "CEBRepository.h"
#include "CEBStaticSurfaceLoaderEntry.h"
#include "CUIFolders.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnShader.h"
#include "internal/SheetText.h"

namespace {

constexpr uint32_t kImageChannel = 0x70D;
constexpr uint32_t kFileChannel = 0x70C;
constexpr uint32_t kStaticLoaders = 104;
constexpr uint32_t kReadsFiles = 0x1;
const char kOpenDirectory[] = "ShaderOpenDirectory";

// The shader's image, from its image channel's output.
ZnImage *ImageOf(ZnUnknown *shader) {
  ZnInterpolator *channel = shader ? shader->GetRecord().Find(kImageChannel) : nullptr;
  if (!channel || channel->GetOutputType() < CEBData::m_FirstObjectType || channel->GetOutputDim() != 1 ||
      !channel->GetOutputData())
    return nullptr;
  auto *object = *static_cast<CEBFactoryObject **>(channel->GetOutputData());
  return object ? dynamic_cast<ZnImage *>(object) : nullptr;
}

// The image's file channel when it holds one path name.
ZnInterpolator *FileChannel(ZnImage *image) {
  ZnInterpolator *channel = image ? image->GetRecord().Find(kFileChannel) : nullptr;
  return channel && channel->GetInputType() == CEBData::TypePATHNAME && channel->GetInputDim() == 1 ? channel
                                                                                                      : nullptr;
}

} // namespace

ZnxTextureCellShaderSheet::ZnxTextureCellShaderSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Shader, "UI/TexShaderSheet.ui", "Texture shader") {}

QString ZnxTextureCellShaderSheet::ReadableFilter() {
  std::string all = "All formats (";
  std::string each;
  std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> entries(CEBRepository::GetEntriesDerivedFrom(kStaticLoaders));
  for (int32_t i = 0; entries && i < entries->GetSize(); ++i) {
    auto *loader = dynamic_cast<CEBStaticSurfaceLoaderEntry *>(entries->GetAt(i));
    if (!loader || !(loader->GetFlags() & kReadsFiles))
      continue;
    const std::string filter(loader->GetFilter().GetView());
    if (filter.empty())
      continue;
    const size_t bar = filter.find('|');
    const std::string patterns =
        bar == std::string::npos ? std::string() : filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1);
    all += patterns + ";";
    each += filter.substr(0, bar) + ";;";
  }
  return QString::fromStdString(all + ");;" + each);
}

bool ZnxTextureCellShaderSheet::ShowValues() {
  CEBString file;
  if (ZnInterpolator *channel = FileChannel(ImageOf(GetObject())))
    if (ZnKeyframe *key = channel->Get(0.0f); key && key->GetData())
      file = *static_cast<CEBString *>(key->GetData());
  Set("FileChooser", "fileName",
      znx::sheet::QStr(file.IsEmpty() ? CUIFolders::Get(CEBString(kOpenDirectory), ebGetFragmentPath(), CEBString(""))
                                      : file));
  Set("FileChooser", "filter", ReadableFilter());
  return true;
}

void ZnxTextureCellShaderSheet::KeyValues() {
  auto *shader = dynamic_cast<ZnShader *>(GetObject());
  ZnImage *image = ImageOf(shader);
  if (!image)
    return;
  const QVariant chosen = Get("FileChooser", "fileName");
  if (!chosen.isValid())
    return;
  CEBString name = znx::sheet::Str(chosen.toString());
  // The picture follows its new file; undo and redo announce the shader as
  // this does, so that its thumbnails follow them too.
  if (KeyChannel(FileChannel(image), 0.0f, &name, shader))
    shader->Refresh();
  // The picture's folder is where the next choice starts, kept with the
  // scene too and absolute as the Folders page keeps it: a file name is no
  // folder to start in, and a relative one means nothing once the scene
  // moves.
  if (name.IsEmpty())
    return;
  CEBString file = name;
  ebGetFragmentPath().RelToAbs(&file);
  CEBPathConverter folder;
  folder.SetBaseDirectoryByPath(file);
  const CEBString path = folder.GetBaseDirectory();
  // A relative name without a scene folder to take it against names none.
  if (path.GetLength() > 0 && (path.GetAt(0) == '/' || path.FindFirst(':', 0) >= 0))
    CUIFolders::Set(CEBString(kOpenDirectory), path, ebGetFragmentPath(), true);
}
