// Reads its input as an OBJ file and, after a line "@@mtl", as the material
// library that any "mtllib" line names; then builds every group. Every built
// group must index inside its own vertices.
#include "internal/ObjGroupBuilder.h"
#include "internal/ObjParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
struct NullLog : znx::ObjLog {
  void Info(const std::string &) override {}
  void Warning(const std::string &) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  constexpr std::string_view marker = "\n@@mtl\n";
  const size_t at = input.find(marker);
  const std::string_view obj = input.substr(0, at);
  const std::string_view mtl = at == std::string_view::npos ? std::string_view() : input.substr(at + marker.size());

  znx::ObjParseState state;
  NullLog log;
  znx::ObjParser parser(state, log, [mtl](const std::string &) -> std::unique_ptr<znx::ObjByteSource> {
    return std::make_unique<znx::ObjMemorySource>(mtl);
  });
  znx::ObjMemorySource source(obj);
  parser.ParseObj(source, "fuzz.obj", "");
  for (const znx::ObjGroup &group : state.groups) {
    znx::ObjGroupMesh mesh;
    std::string why;
    if (!znx::BuildObjGroup(state, group, mesh, why))
      continue;
    if (mesh.vertices.size() != size_t{mesh.vertexCount} * mesh.floatsPerVertex)
      std::abort();
    for (uint32_t index : mesh.indices)
      if (index >= mesh.vertexCount)
        std::abort();
  }
  return 0;
}
