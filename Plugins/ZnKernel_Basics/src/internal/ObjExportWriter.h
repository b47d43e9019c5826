#pragma once

#include <array>
#include <string>
#include <string_view>

namespace znx {

// The texts of an OBJ export and its material library, built in memory and
// written at the end, so that a failure leaves earlier files whole.
class ObjExportWriter {
public:
  // libraryName: the library's path as the "mtllib" line gives it.
  explicit ObjExportWriter(std::string_view libraryName);

  // One exported node: its material, and with an image its map line and a
  // quad of two triangles over four corners (x, y, z as the scene has them;
  // z is written negated).
  void AddMaterial(std::string_view name, const std::array<float, 3> &colour, std::string_view mapPath);
  void AddQuad(std::string_view name, const std::array<std::array<double, 3>, 4> &corners);

  const std::string &GetObjText() const { return m_Obj; }
  const std::string &GetMtlText() const { return m_Mtl; }

  // The library beside an OBJ file: an ".obj" ending (any case) becomes
  // ".mtl"; any other path gets ".mtl" appended.
  static std::string LibraryPathOf(std::string_view objPath);
  // A corner (x, y, z, 1) through a column-major 4x4 matrix, divided by w
  // when w is not 0.
  static std::array<double, 3> Transform(const double matrix[16], double x, double y, double z);
  // Writes both texts to temporary files beside their paths and renames them
  // over the paths only when both were written. False with the reason.
  static bool WriteFiles(const std::string &objPath, const std::string &objText, const std::string &mtlPath,
                         const std::string &mtlText, std::string &why);

private:
  std::string m_Obj;
  std::string m_Mtl;
  int m_VertexCount = 0;
};

} // namespace znx
