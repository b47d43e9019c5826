// Reading an OBJ file of one group with a million triangles ("v", "vt", "vn"
// and "f a/b/c" lines, or half as many quad lines) into the arrays of its mesh and index surface, in MB/s
// of file read.

#include "internal/ObjGroupBuilder.h"
#include "internal/ObjParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

struct NullLog : znx::ObjLog {
  void Info(const std::string &) override {}
  void Warning(const std::string &) override {}
};

// A grid of 1000 x 500 quads, two triangles each, written as triangles or as
// quads (which the reader fans into the same two triangles).
struct GridFile {
  std::string path;
  uintmax_t size = 0;

  explicit GridFile(bool quads) {
    path = (std::filesystem::temp_directory_path() /
            ("zn-obj-bench-" + std::to_string(::getpid()) + (quads ? "-quads" : "") + ".obj"))
               .string();
    std::ofstream out(path, std::ios::binary);
    constexpr int w = 1000, h = 500;
    char line[96];
    for (int y = 0; y <= h; ++y)
      for (int x = 0; x <= w; ++x) {
        std::snprintf(line, sizeof line, "v %d.25 %d.5 0.125\n", x, y);
        out << line;
      }
    for (int y = 0; y <= h; ++y)
      for (int x = 0; x <= w; ++x) {
        std::snprintf(line, sizeof line, "vt %.4f %.4f\n", x / double(w), y / double(h));
        out << line;
      }
    for (int i = 0; i < (w + 1) * (h + 1); ++i)
      out << "vn 0 0 1\n";
    out << "g grid\n";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = y * (w + 1) + x + 1, b = a + 1, c = a + w + 1, d = c + 1;
        if (quads) {
          std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, d, d, d, c, c,
                        c);
          out << line;
          continue;
        }
        std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, d, d, d);
        out << line;
        std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", d, d, d, c, c, c, a, a, a);
        out << line;
      }
    out.close();
    size = std::filesystem::file_size(path);
  }
  ~GridFile() { std::filesystem::remove(path); }
};

void LoadGrid(benchmark::State &state, const GridFile &file) {
  NullLog log;
  for (auto _ : state) {
    znx::ObjParseState parse;
    znx::ObjParser parser(parse, log, {});
    znx::ObjFileSource source(file.path);
    parser.ParseObj(source, file.path, "");
    znx::ObjGroupMesh mesh;
    std::string why;
    if (parse.groups.size() != 1 || !znx::BuildObjGroup(parse, parse.groups[0], mesh, why) ||
        mesh.indices.size() != 3'000'000) {
      state.SkipWithError("the grid did not load");
      break;
    }
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
}
void BM_ObjLoadMillionTriangles(benchmark::State &state) {
  static const GridFile file(false);
  LoadGrid(state, file);
}
BENCHMARK(BM_ObjLoadMillionTriangles)->Unit(benchmark::kMillisecond);

void BM_ObjLoadMillionTrianglesOfQuads(benchmark::State &state) {
  static const GridFile file(true);
  LoadGrid(state, file);
}
BENCHMARK(BM_ObjLoadMillionTrianglesOfQuads)->Unit(benchmark::kMillisecond);

} // namespace
