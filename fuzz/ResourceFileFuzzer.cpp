// Opens each input as a resource file (".znr") as the editor's commands do,
// then saves the resource to a file twice, reads its node or clip, saves it
// once more, and opens what was saved and saves that again: every save must
// give the same bytes, a saved file must open again, and the live lists must
// be as they were before the input.
#include "KernelFuzzing.h"
#include "kit/TempDir.h"

#include "CEBString.h"
#include "CUIResourceFile.h"
#include "ZnResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The file that a save of the resource to path gives; empty when it fails.
std::string Saved(const std::string &path, ZnResource &resource) {
  if (!CUIResourceFile::Save(CEBString(path.c_str()), &resource))
    return std::string();
  return zntest::readFile(path);
}

void Same(const std::string &first, const std::string &again, const char *what) {
  if (first == again)
    return;
  std::fprintf(stderr, "first save:\n%s\n%s:\n%s\n", first.c_str(), what, again.c_str());
  znfuzz::Stop("a resource saved again gives other bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  znfuzz::Kernel &kernel = znfuzz::StartKernel();
  if (size > (1u << 20))
    return 0;
  static const znfuzz::LiveSizes before = znfuzz::CurrentLiveSizes();
  const std::string input = kernel.folder + "input.znr", output = kernel.folder + "saved.znr";
  zntest::writeFile(input, std::string_view(reinterpret_cast<const char *>(data), size));
  {
    std::unique_ptr<ZnResource> resource(CUIResourceFile::Load(CEBString(input.c_str())));
    if (resource) {
      const std::string first = Saved(output, *resource);
      if (first.empty())
        znfuzz::Stop("a resource read cannot be saved");
      Same(first, Saved(output, *resource), "the second save");
      znfuzz::ReadResource(kernel, *resource);
      Same(first, Saved(output, *resource), "the save after its contents were read");
      std::unique_ptr<ZnResource> reopened(CUIResourceFile::Load(CEBString(output.c_str())));
      if (!reopened)
        znfuzz::Stop("a saved resource does not open again");
      Same(first, Saved(output, *reopened), "the save of the file opened again");
    }
  }
  znfuzz::CheckLiveSizes(before);
  return 0;
}
