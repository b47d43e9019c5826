/*
 * Builds an OBJ text and its MTL library in memory, one material and one textured quad per
 * exported node, then writes both files together. The constructor starts each text with a default
 * material and four shared texture coordinates. AddMaterial and AddQuad append in call order, and
 * AddQuad keeps the running vertex count that its face indices need. WriteFiles puts each text in
 * a temporary file first and renames only when both were written.
 */
#include "internal/ObjExportWriter.h"

#include "internal/ObjLineReader.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace znx {

ObjExportWriter::ObjExportWriter(std::string_view libraryName) {
  m_Mtl = "newmtl default\n\tNs 32\n\td 1\n\tillum 2\n\tKd 0.4 0.4 0.4\n\tKs 0.7 0.7 0.7\n\tKa 0.3 0.3 0.3\n\n";
  m_Obj = "mtllib ";
  m_Obj += libraryName;
  // The four texture coordinates are written once; every quad's corners 1 to 4 use vt 1 to 4 in
  // that order.
  m_Obj += "\n\nvt 0.0 0.0\nvt 0.0 1.0\nvt 1.0 1.0\nvt 1.0 0.0\n\n";
}

void ObjExportWriter::AddMaterial(std::string_view name, const std::array<float, 3> &colour,
                                  std::string_view mapPath) {
  m_Mtl += "newmtl ";
  m_Mtl += name;
  m_Mtl += "\n\tNs 6\n\td 1\n\tillum 2\n";
  for (const char *key : {"\tKd", "\tKs", "\tKa"}) {
    m_Mtl += key;
    for (float value : colour) {
      m_Mtl += ' ';
      AppendObjFixed(m_Mtl, value);
    }
    m_Mtl += '\n';
  }
  if (!mapPath.empty()) {
    m_Mtl += "\tmap_Kd ";
    m_Mtl += mapPath;
    m_Mtl += '\n';
  }
  m_Mtl += '\n';
}

void ObjExportWriter::AddQuad(std::string_view name, const std::array<std::array<double, 3>, 4> &corners) {
  for (size_t i = 0; i < corners.size(); ++i) {
    m_Obj += "v ";
    AppendObjFixed(m_Obj, corners[i][0]);
    m_Obj += ' ';
    AppendObjFixed(m_Obj, corners[i][1]);
    m_Obj += ' ';
    AppendObjFixed(m_Obj, -corners[i][2]);
    m_Obj += i + 1 == corners.size() ? "\n\n" : "\n";
  }
  const std::string n(name);
  m_Obj += "usemtl " + n + "\n\n";
  m_Obj += "o " + n + "\ng " + n + "\n\n";
  // OBJ numbers vertices from 1 across the whole file: the second quad (m_VertexCount 4) gives f
  // 5/1 6/2 7/3 and f 7/3 8/4 5/1.
  const int v = m_VertexCount;
  auto corner = [&](int k, int t) { return std::to_string(v + k) + "/" + std::to_string(t); };
  m_Obj += "s off\n\nf " + corner(1, 1) + " " + corner(2, 2) + " " + corner(3, 3) + "\nf " + corner(3, 3) + " " +
           corner(4, 4) + " " + corner(1, 1) + "\n\n";
  m_VertexCount += 4;
}

std::string ObjExportWriter::LibraryPathOf(std::string_view objPath) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Example: "scene.OBJ" gives "scene.mtl"; "scene" gives "scene.mtl"; "a.objx" gives
  // "a.objx.mtl".
  if (objPath.size() >= 4) {
    const std::string_view end = objPath.substr(objPath.size() - 4);
    if (end[0] == '.' && lower(end[1]) == 'o' && lower(end[2]) == 'b' && lower(end[3]) == 'j')
      return std::string(objPath.substr(0, objPath.size() - 4)) + ".mtl";
  }
  return std::string(objPath) + ".mtl";
}

std::array<double, 3> ObjExportWriter::Transform(const double m[16], double x, double y, double z) {
  std::array<double, 4> r{};
  // Column-major: the element of row r and column c is m[4c + r], so the translation sits in
  // m[12], m[13] and m[14].
  for (int row = 0; row < 4; ++row)
    r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  if (r[3] != 0.0)
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
  return {r[0], r[1], r[2]};
}

namespace {

// Reads errno, so it must be called right after the failing call, before anything else can change
// it.
std::string Reason(const std::string &path, const char *what) {
  return "[" + path + "] " + what + ": " + std::strerror(errno);
}

// A new file beside path, named so that no other export collides with it.
bool WriteTemporary(const std::string &path, const std::string &text, std::string &temporary, std::string &why) {
  static std::atomic<unsigned> counter{0};
  // The process id and a process-wide counter keep names apart between exports; O_EXCL makes the
  // open fail rather than take over a file already there.
  temporary = path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter++);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = Reason(path, "cannot be created");
    temporary.clear();
    return false;
  }
  size_t written = 0;
  // write may take fewer bytes than asked; the loop goes on from where it stopped and retries a
  // call cut short by a signal.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // The temporary name stays set, so WriteFiles removes the partial file.
      why = Reason(path, "cannot be written");
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    why = Reason(path, "cannot be written");
    return false;
  }
  return true;
}

} // namespace

bool ObjExportWriter::WriteFiles(const std::string &objPath, const std::string &objText, const std::string &mtlPath,
                                 const std::string &mtlText, std::string &why) {
  std::string objTemporary;
  std::string mtlTemporary;
  // The && stops at the first failure, so the library's temporary is not made when the OBJ's
  // fails.
  bool ok = WriteTemporary(objPath, objText, objTemporary, why) && WriteTemporary(mtlPath, mtlText, mtlTemporary, why);
  // The library replaces its path before the OBJ does, so a new OBJ never stands beside an old
  // library; if the OBJ's rename then fails, the new library stays in place.
  if (ok && std::rename(mtlTemporary.c_str(), mtlPath.c_str()) != 0) {
    why = Reason(mtlPath, "cannot be replaced");
    ok = false;
  } else if (ok) {
    mtlTemporary.clear();
    if (std::rename(objTemporary.c_str(), objPath.c_str()) != 0) {
      why = Reason(objPath, "cannot be replaced");
      ok = false;
    } else {
      objTemporary.clear();
    }
  }
  // Any temporary still named was not renamed and is removed.
  for (const std::string &left : {objTemporary, mtlTemporary})
    if (!left.empty())
      ::unlink(left.c_str());
  return ok;
}

} // namespace znx
