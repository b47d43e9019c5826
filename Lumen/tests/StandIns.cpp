#include "StandIns.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "CEBImagePath.h"
#include "CEBRepository.h"

namespace standin {

int XyzLoader::loads = 0;
int XyzLoader::saves = 0;

bool PrimitiveCanvas::SetSource(void *s) {
  source = s;
  return true;
}

bool Converter::ConvertPixels(CEBSurface *source, CEBSurface *destination, CEBFormat *format) {
  const unsigned char *from = source->Lock(false);
  unsigned char *to = destination->Lock(true);
  const int bytes = format->GetBytesPerPixel();
  // The source is read at four bytes per pixel whatever its format. Only three- and four-byte
  // targets are handled; any other size, or missing pixels, fails after both unlocks.
  const bool ok = from && to && (bytes == 3 || bytes == 4);
  if (ok) {
    // The pixel count is computed in 64 bits, so width times height of two ints cannot overflow.
    const int64_t pixels = int64_t(source->GetWidth()) * source->GetHeight();
    for (int64_t i = 0; i < pixels; ++i)
      for (int k = 0; k < bytes; ++k)
        to[i * bytes + k] = from[i * 4 + k];
    // The format is copied only when the destination does not already hold this very format
    // object.
    if (destination->GetFormat() != format)
      *destination->GetFormat() = *format;
  }
  // Unlocks run in the reverse order of the locks, on the failing path as well.
  destination->Unlock(true);
  source->Unlock(false);
  return ok;
}

namespace {

// As the image plug-ins read a path: through the library's rule.
std::string fileOf(const CEBString &path) { return std::string(CEBImagePath(path).GetFile().GetView()); }

// atoi gives 0 when the text does not start with a number.
int numberOf(const CEBString &path) { return std::atoi(CEBImagePath(path).GetImage().GetText()); }

} // namespace

bool XyzLoader::LoadSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t) {
  ++loads;
  std::ifstream in(fileOf(path));
  int width = 0, height = 0, value = 0;
  std::string extra;
  // A file lacking the three numbers, or giving a size of zero or less, fails before any surface
  // is touched.
  if (!(in >> width >> height >> value) || width <= 0 || height <= 0)
    return false;
  in >> extra;
  // The last surface of the caller's array is refilled, so the array must hold at least one
  // surface.
  CEBSurface *surface = surfaces->GetLast();
  surface->Destroy();
  unsigned char *pixels = surface->Create(CEBFormat::RGBA(), width, height);
  if (!pixels)
    return false;
  // Every byte gets the low byte of the sum: value 5 in a path with part #3 fills each byte with
  // 8.
  std::memset(pixels, value + numberOf(path), size_t(surface->GetSize()));
  if (extra == "extra") {
    auto more = new CEBSurface;
    unsigned char *one = more->Create(CEBFormat::RGBA(), 1, 1);
    std::memset(one, 7, 4);
    surfaces->AddLast(more);
  }
  return true;
}

bool XyzLoader::SaveSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces) {
  ++saves;
  const std::string file = static_cast<const char *>(path);
  // Any earlier failure is cleared, so a later success leaves none recorded.
  SetSaveFailure({});
  if (file.find("readonly") != std::string::npos) {
    SetSaveFailure({path, "Read-only file system"});
    return false;
  }
  if (!surfaces || surfaces->IsEmpty())
    return false;
  CEBSurface *surface = surfaces->GetFirst();
  const unsigned char *pixels = surface->Lock(false);
  // Only the first byte is saved, with 0 recorded when the surface has no pixels.
  const int value = pixels ? pixels[0] : 0;
  surface->Unlock(false);
  std::ofstream out(file);
  out << surface->GetWidth() << ' ' << surface->GetHeight() << ' ' << value << '\n';
  // The result is true only when the file opened and the write succeeded.
  return bool(out);
}

bool XyzLoaderEntry::SupportsFile(CEBString path) {
  std::string file = fileOf(path);
  for (char &c : file)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  // The extension is compared after lowercasing, and a name of just ".xyz" is refused by the
  // length test.
  return file.size() > 4 && file.compare(file.size() - 4, 4, ".xyz") == 0;
}

namespace {

class Factory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    switch (classId) {
    case kPrimitiveCanvasId:
      object = new PrimitiveCanvas;
      break;
    case kTransformationCanvasId:
      object = new TransformationCanvas;
      break;
    case kConverterId:
      object = new Converter;
      break;
    case kXyzLoaderId:
      object = new XyzLoader;
      break;
    default:
      return nullptr;
    }
    // Each created object leaves with one reference taken here, which its user releases.
    object->AddRef();
    return object;
  }

  bool RegisterEntries() override {
    auto primitive = new CanvasEntry(kPrimitiveCanvasId, 1, 2, 1);
    *primitive << 100 << 125 << 141 << kPrimitiveCanvasId;
    CEBRepository::Register(this, primitive);
    auto transformation = new CanvasEntry(kTransformationCanvasId, 8, 2, 2);
    *transformation << 100 << 125 << 142 << kTransformationCanvasId;
    CEBRepository::Register(this, transformation);
    auto converter = new ConverterEntry;
    *converter << 100 << 140 << kConverterId;
    CEBRepository::Register(this, converter);
    auto loader = new XyzLoaderEntry;
    *loader << 100 << 104 << kXyzLoaderId;
    CEBRepository::Register(this, loader);
    // Claims to be a canvas without being a canvas entry: must be left out.
    auto plain = new CEBRepositoryEntry(kPlainEntryId, "Plain", "plain", "", nullptr);
    *plain << 100 << 141 << kPlainEntryId;
    // RegisterEntries reports the last Register result; the earlier results are not checked.
    return CEBRepository::Register(this, plain);
  }
};

} // namespace

void registerStandIns() {
  // The Xyz entry stands for the whole set: once it is found, nothing is registered again.
  if (CEBRepository::GetEntry(kXyzLoaderId))
    return;
  auto factory = new Factory;
  factory->AddRef();
  factory->RegisterEntries();
  // Drops the reference taken before registering; the factory was handed to the repository in each
  // Register call.
  factory->Release();
}

} // namespace standin
