#include "ZnxOBJLoader.h"

#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBStringStream.h"
#include "CEBSurface.h"
#include "CEBData.h"
#include "ZnContext.h"
#include "ZnSceneNode.h"
#include "ZnGeometry.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnMesh.h"
#include "ZnNode.h"
#include "ZnShader.h"
#include "ZnSurface.h"
#include "ZnTimeMgr.h"
#include "internal/ObjExportWriter.h"
#include "internal/ObjGroupBuilder.h"
#include "internal/ObjParser.h"
#include "pxwOffscreenLayer.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

// Records of the nodes a load makes.
const char kTransformNodeRecord[] = R"(Record {
  ZnxStaticInterpolator {
    Name { "Translation" }
    LogicalId { 1792 }
    Input { "F64", 3 }
    Output { "F64", 3 }
    Data { 0, 0, 0 }
    KeyframeList {
    }
  }
  ZnxStaticInterpolator {
    Name { "Rotation" }
    LogicalId { 1793 }
    Input { "F64", 3 }
    Output { "F64", 3 }
    Data { 0, 0, 0 }
    KeyframeList {
    }
  }
  ZnxStaticInterpolator {
    Name { "Scale" }
    LogicalId { 1794 }
    Input { "F64", 3 }
    Output { "F64", 3 }
    Data { 1, 1, 1 }
    KeyframeList {
    }
  }
}
)";

const char kShaderNodeRecord[] = R"(Record {
  ZnxStaticInterpolator {
    Name { "Shader" }
    LogicalId { 1798 }
    Input { "ZnShader", 1 }
    Output { "ZnShader", 1 }
    Data { * }
    KeyframeList {
    }
  }
  ZnxStaticInterpolator {
    Name { "Geometry" }
    LogicalId { 1807 }
    Input { "ZnGeometry", 1 }
    Output { "ZnGeometry", 1 }
    Data { * }
    KeyframeList {
    }
  }
}
)";

constexpr uint32_t kCellNodeClassId = 2053;
constexpr uint32_t kCellShaderClassId = 2050;
constexpr uint32_t kMaterialShaderClassId = 1835;
constexpr uint32_t kFileImageClassId = 1818;

struct LogToKernel : znx::ObjLog {
  void Info(const std::string &text) override { CEBLog::Info(CEBString(text.c_str())); }
  void Warning(const std::string &text) override { CEBLog::Warning(CEBString(text.c_str())); }
};

template <class T> T *AsKind(void *object) {
  return dynamic_cast<T *>(static_cast<CEBFactoryObject *>(object));
}

void ReleaseObject(CEBFactoryObject *object) {
  if (object)
    object->Release();
}

// A new object of a class, read from a record text (the entry's default when
// text is null).
CEBFactoryObject *Create(const CEBString &className, const char *text) {
  if (!text)
    return static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(className, nullptr, 0));
  CEBStringStream stream(text);
  CEBNodeParser parser(&stream, true, true);
  return static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(className, &parser, 0));
}

// Sets a value at frame 0 on the object's channel of that logical id: the
// key there takes a copy, else a new key is added. A missing channel, or
// one whose values have another size, is left alone.
void SetAtFrame0(ZnUnknown *object, uint32_t logicalId, const void *value, size_t size) {
  if (!object)
    return;
  ZnInterpolator *channel = object->GetRecord().Find(logicalId);
  if (!channel || channel->GetInputDataSize() != size)
    return;
  channel->AddC(const_cast<void *>(value), 0.0f);
}

template <class T> void SetAtFrame0(ZnUnknown *object, uint32_t logicalId, const T &value) {
  SetAtFrame0(object, logicalId, &value, sizeof value);
}

// A channel's output as three doubles, evaluated at frame 0; false when the
// channel is missing or of another shape.
bool EvaluateVector(ZnUnknown *object, uint32_t logicalId, std::array<double, 3> &out) {
  ZnInterpolator *channel = object ? object->GetRecord().Find(logicalId) : nullptr;
  if (!channel || channel->GetOutputDataSize() != sizeof out)
    return false;
  void *buffer = channel->NewOutputData();
  if (!buffer)
    return false;
  channel->EvaluateOutput(0.0f, buffer);
  std::memcpy(out.data(), buffer, sizeof out);
  channel->DeleteOutputData(buffer);
  return true;
}

// A point through the node's translation, rotation (degrees, about z, then
// y, then x as applied to the point last) and scale at frame 0.
std::array<double, 3> ThroughNode(ZnNode *node, std::array<double, 3> p) {
  std::array<double, 3> scale{1, 1, 1};
  std::array<double, 3> rotation{};
  std::array<double, 3> translation{};
  if (EvaluateVector(node, 1794, scale))
    for (int i = 0; i < 3; ++i)
      p[i] *= scale[i];
  if (EvaluateVector(node, 1793, rotation)) {
    const double rad = std::numbers::pi / 180.0;
    auto turn = [](double &a, double &b, double angle) {
      const double c = std::cos(angle), s = std::sin(angle);
      const double na = c * a - s * b, nb = s * a + c * b;
      a = na;
      b = nb;
    };
    turn(p[1], p[2], rotation[0] * rad);  // about x
    turn(p[2], p[0], rotation[1] * rad);  // about y
    turn(p[0], p[1], rotation[2] * rad);  // about z
  }
  if (EvaluateVector(node, 1792, translation))
    for (int i = 0; i < 3; ++i)
      p[i] += translation[i];
  return p;
}

// A channel's output that holds one object pointer; null when missing.
template <class T> T *OutputObject(ZnUnknown *object, uint32_t logicalId) {
  ZnInterpolator *channel = object ? object->GetRecord().Find(logicalId) : nullptr;
  if (!channel || channel->GetOutputDim() != 1 || channel->GetOutputDataSize() != sizeof(void *) ||
      !channel->GetOutputData())
    return nullptr;
  auto *value = *static_cast<CEBFactoryObject **>(channel->GetOutputData());
  return dynamic_cast<T *>(value);
}

// A file image showing the file at path, brought to the current time.
ZnImage *MakeFileImage(const CEBString &path) {
  std::string quoted;
  for (char c : std::string(path.GetView())) {
    if (c == '"' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  const std::string text = "Name { \"" + quoted +
                           "\" }\nRecord {\n  ZnxStaticInterpolatorSignaler {\n    Name { \"Path\" }\n"
                           "    LogicalId { 1804 }\n    Input { \"PATHNAME\", 1 }\n    Output { \"PATHNAME\", 1 }\n"
                           "    KeyframeList {\n      ZnKeyframe {\n        Input { \"PATHNAME\", 1 }\n"
                           "        Frame { 0.0 }\n        Data { \"" +
                           quoted + "\" }\n      }\n    }\n  }\n}\n";
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kFileImageClassId, &parser, 0));
  auto *image = dynamic_cast<ZnImage *>(object);
  if (!image) {
    ReleaseObject(object);
    return nullptr;
  }
  image->OnUpdate(ZnContext::GetTimeMgr() ? ZnContext::GetTimeMgr()->GetAbs() : 0.0f, 0);
  return image;
}

// The light object of a light group, with its channels set at frame 0.
CEBFactoryObject *MakeLight(const znx::ObjGroupMesh &mesh, const znx::ObjMaterial *material,
                            const std::array<float, 3> &position) {
  const int code = mesh.light.code;
  const uint32_t classId = code == 53   ? 1852
                           : code == 54 ? 1837
                           : code == 55 ? 1851
                           : code == 66 ? 1838
                                        : 1836;
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  auto *light = dynamic_cast<ZnUnknown *>(object);
  if (!light)
    return object;
  const znx::ObjMaterial fallback;
  const znx::ObjMaterial &m = material ? *material : fallback;
  const auto alpha = static_cast<uint8_t>(m.maximumAlpha);
  const float range = m.visibilityRange;
  const uint8_t letter = mesh.light.letter;
  switch (code) {
  case 50:
  case 51:
  case 52: {
    const std::array<uint8_t, 3> colour = code == 50   ? std::array<uint8_t, 3>{240, 200, 70}
                                          : code == 51 ? std::array<uint8_t, 3>{27, 17, 178}
                                                       : std::array<uint8_t, 3>{67, 255, 100};
    SetAtFrame0(light, 1796, colour);
    SetAtFrame0(light, 1797, alpha);
    SetAtFrame0(light, 1822, position);
    SetAtFrame0(light, 1824, range);
    break;
  }
  case 53:
    SetAtFrame0(light, 1825, std::array<uint8_t, 6>{67, 255, 100, 180, 33, 29});
    SetAtFrame0(light, 1826, letter);
    SetAtFrame0(light, 1797, alpha);
    SetAtFrame0(light, 1822, position);
    SetAtFrame0(light, 1824, range);
    break;
  case 54:
    SetAtFrame0(light, 1796, std::array<uint8_t, 3>{255, 255, 255});
    SetAtFrame0(light, 1797, alpha);
    SetAtFrame0(light, 1822, position);
    SetAtFrame0(light, 1824, range);
    break;
  case 55:
    SetAtFrame0(light, 1825, std::array<uint8_t, 12>{255, 255, 255, 255, 215, 51, 255, 215, 51, 255, 255, 255});
    SetAtFrame0(light, 1826, letter);
    SetAtFrame0(light, 1797, alpha);
    SetAtFrame0(light, 1822, position);
    if (m.attenuationRange)
      SetAtFrame0(light, 1827, *m.attenuationRange);
    break;
  case 66: {
    SetAtFrame0(light, 1826, letter);
    const uint32_t which = mesh.light.numbers[1];
    if (m.papiThresholds && which >= 1 && which <= 4)
      SetAtFrame0(light, 1821, (*m.papiThresholds)[which - 1]);
    SetAtFrame0(light, 1822, position);
    SetAtFrame0(light, 1797, alpha);
    SetAtFrame0(light, 1824, range);
    break;
  }
  default:
    break;
  }
  return object;
}

// The material shader of a group: the last live shader of the material's
// name (not for the plain material, which has none), else a new one of the
// material shader class.
ZnShader *MaterialShader(const znx::ObjMaterial &material, bool byName, const std::string &directory) {
  const CEBString name(material.name.c_str());
  ZnShader *found = nullptr;
  const CEBPtrArray<ZnShader> &shaders = *ZnShader::GetArray();
  for (int32_t i = 0; byName && i < shaders.GetSize(); ++i)
    if (ZnShader *shader = shaders.GetAt(i); shader && shader->GetName() == name)
      found = shader;
  if (found)
    return found;
  auto *object =
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kMaterialShaderClassId, nullptr, 0));
  auto *shader = dynamic_cast<ZnShader *>(object);
  if (!shader) {
    ReleaseObject(object);
    return nullptr;
  }
  shader->SetName(name);
  auto colour = [](const std::array<float, 3> &c) { return std::array<float, 4>{c[0], c[1], c[2], 1.0f}; };
  SetAtFrame0(shader, 1816, colour(material.ambient));
  SetAtFrame0(shader, 1817, colour(material.diffuse));
  SetAtFrame0(shader, 1818, colour(material.specular));
  SetAtFrame0(shader, 1819, std::array<float, 4>{0, 0, 0, 1});
  if (!material.diffuseMap.empty())
    if (ZnImage *image = MakeFileImage(CEBString((directory + material.diffuseMap).c_str())))
      SetAtFrame0(shader, 1805, static_cast<CEBFactoryObject *>(image));
  return shader;
}

} // namespace

ZnxOBJLoader::~ZnxOBJLoader() {
  // A mesh or surface that a live geometry still draws stays with it.
  const CEBPtrArray<ZnGeometry> &geometries = *ZnGeometry::GetArray();
  for (int32_t i = 0; i < geometries.GetSize(); ++i) {
    ZnGeometry *geometry = geometries.GetAt(i);
    if (!geometry)
      continue;
    for (auto &mesh : m_Meshes)
      if (mesh.get() == geometry->GetMesh())
        (void)mesh.release();
    for (auto &surface : m_Surfaces)
      if (surface.get() == geometry->GetSurface())
        (void)surface.release();
  }
}

bool ZnxOBJLoader::Load(CEBString path, ZnNode *parent) {
  const std::string file(path.GetView());
  CEBLog::Info("Loading object " + path + " ...");
  auto source = std::make_unique<znx::ObjFileSource>(file);
  if (!source->IsOpen()) {
    const std::string why = CEBFileStream::WhyNotReadable(path);
    CEBLog::Error("[" + path + "] cannot be opened as a file" + CEBString(why.empty() ? "" : (": " + why).c_str()));
    return false;
  }

  LogToKernel log;
  znx::ObjParseState state;
  znx::ObjParser parser(state, log, [](const std::string &library) -> std::unique_ptr<znx::ObjByteSource> {
    auto source = std::make_unique<znx::ObjFileSource>(library);
    if (!source->IsOpen())
      return nullptr;
    return source;
  });
  const std::string directory = znx::ObjParser::DirectoryOf(file);
  // What was read before a failing line is still built.
  parser.ParseObj(*source, file, directory);
  source.reset();

  ZnNode *receiver = parent;
  if (!receiver) {
    CEBFactoryObject *object = Create("ZnxTransformNode", kTransformNodeRecord);
    receiver = dynamic_cast<ZnNode *>(object);
    if (!receiver) {
      ReleaseObject(object);
      CEBLog::Error("[" + path + "] no transform node can be made for the object");
      return false;
    }
    receiver->SetParentT(ZnContext::GetSceneNode());
    // The scene node holds it now; without one, the node stays ours and the
    // shader nodes hang under it all the same.
    if (receiver->GetParent())
      receiver->Release();
  }

  for (const znx::ObjGroup &group : state.groups) {
    const CEBString groupName(group.name.c_str());
    znx::ObjGroupMesh built;
    std::string why;
    if (!znx::BuildObjGroup(state, group, built, why)) {
      CEBLog::Warning("[" + path + "] group [" + groupName + "] " + CEBString(why.c_str()) + ": skipped");
      continue;
    }

    // The geometry: the last live one of the group's name, else a new one.
    // Faces outside any "g" ("default", or named after their "o") are the
    // file's own: another file's "default" is not theirs.
    ZnGeometry *geometry = nullptr;
    const CEBPtrArray<ZnGeometry> &geometries = *ZnGeometry::GetArray();
    for (int32_t i = 0; group.fromGroupLine && i < geometries.GetSize(); ++i)
      if (ZnGeometry *g = geometries.GetAt(i); g && g->GetName() == groupName)
        geometry = g;
    CEBFactoryObject *newGeometry = nullptr;
    if (!geometry) {
      auto mesh = std::make_unique<ZnMesh>();
      auto surface = std::make_unique<ZnSurface>();
      ZnSurfaceFormat surfaceFormat(3);
      surfaceFormat.SetMode(built.mode);
      if (!mesh->Create(ZnMeshFormat(built.format), built.vertexCount) ||
          mesh->GetFormat().GetSize() != built.floatsPerVertex * sizeof(float) ||
          !surface->Create(surfaceFormat, static_cast<uint32_t>(built.indices.size()))) {
        CEBLog::Warning("[" + path + "] group [" + groupName + "] has no memory for its mesh: skipped");
        continue;
      }
      std::memcpy(mesh->Lock(), built.vertices.data(), built.vertices.size() * sizeof(float));
      mesh->Unlock();
      std::memcpy(surface->Lock(), built.indices.data(), built.indices.size() * sizeof(uint32_t));
      surface->Unlock();
      newGeometry = Create("ZnxMeshGeometry", nullptr);
      geometry = dynamic_cast<ZnGeometry *>(newGeometry);
      if (!geometry) {
        ReleaseObject(newGeometry);
        CEBLog::Warning("[" + path + "] group [" + groupName + "] no mesh geometry can be made: skipped");
        continue;
      }
      geometry->SetName(groupName);
      geometry->SetMesh(mesh.get());
      geometry->SetSurface(surface.get());
      m_Meshes.push_back(std::move(mesh));
      m_Surfaces.push_back(std::move(surface));
    }

    CEBFactoryObject *nodeObject = Create("ZnxShaderNode", kShaderNodeRecord);
    auto *shaderNode = dynamic_cast<ZnNode *>(nodeObject);
    if (!shaderNode) {
      ReleaseObject(nodeObject);
      ReleaseObject(newGeometry);
      CEBLog::Warning("[" + path + "] group [" + groupName + "] no shader node can be made: skipped");
      continue;
    }
    SetAtFrame0(shaderNode, 1807, static_cast<CEBFactoryObject *>(geometry));

    const znx::ObjMaterial *material = state.MaterialOf(group);
    CEBFactoryObject *shader = nullptr;
    if (built.light.code != 0) {
      // A new transform node is the identity.
      const std::array<double, 3> centre = parent ? ThroughNode(receiver, built.lightCentre) : built.lightCentre;
      const std::array<float, 3> position{static_cast<float>(centre[0]), static_cast<float>(centre[1]),
                                          static_cast<float>(centre[2])};
      shader = MakeLight(built, material, position);
    } else if (material) {
      shader = MaterialShader(*material, group.material != znx::kObjPlainMaterial, directory);
    }
    // Only a shader can be drawn through the node's "Shader" slot.
    if (shader && dynamic_cast<ZnShader *>(shader)) {
      SetAtFrame0(shaderNode, 1798, shader);
    } else if (shader) {
      CEBLog::Warning("[" + path + "] group [" + groupName + "] light class [" + shader->GetClassNameA() +
                      "] is no shader: not used");
      shader->Release();
    }

    // Geometries, shaders and lights belong to the scene from now on, held by
    // the references they were made with; the receiving node holds the
    // shader node.
    shaderNode->SetParentT(receiver);
    shaderNode->Release();
  }
  CEBLog::Info("\t done.");
  return true;
}

namespace {

// The export reads matrices and colours from OpenGL: with no context
// current, the offscreen layer's is made current for it.
class ExportContext {
public:
  ExportContext() {
    if (glXGetCurrentContext())
      return;
    std::string error;
    if (!m_Layer.Create(1, 1, error) || !m_Layer.MakeCurrent()) {
      m_Error = error.empty() ? "no OpenGL context can be made current" : error;
      return;
    }
    m_Made = true;
  }
  ~ExportContext() {
    if (m_Made)
      m_Layer.Restore();
  }
  bool IsReady() const { return m_Error.empty(); }
  const std::string &GetError() const { return m_Error; }

private:
  pxw::OffscreenLayer m_Layer;
  bool m_Made = false;
  std::string m_Error;
};

// One node: a cell with a cell shader becomes a material and, when its
// image has a picture, a quad of the picture's size.
void ExportNode(ZnNode *node, znx::ObjExportWriter &writer, const CEBPathConverter &converter) {
  auto *shader = node->GetClassId() == kCellNodeClassId ? OutputObject<ZnShader>(node, 1798) : nullptr;
  if (!shader || shader->GetClassId() != kCellShaderClassId)
    return;
  const std::string name(node->GetName().GetView());
  const float *colour = node->GetLocalColor();
  ZnImage *image = OutputObject<ZnImage>(shader, 1805);
  CEBSurface *surface = image ? image->GetSurface() : nullptr;
  std::string map;
  if (surface) {
    ZnInterpolator *channel = image->GetRecord().Find(1804);
    if (channel && channel->GetOutputType() == CEBData::TypePATHNAME && channel->GetOutputDim() >= 1 &&
        channel->GetOutputData())
      map = std::string(converter.AbsToRel(*static_cast<CEBString *>(channel->GetOutputData())).GetView());
  }
  writer.AddMaterial(name, {colour[0], colour[1], colour[2]}, map);
  if (!surface)
    return;
  double m[16];
  std::memcpy(m, node->GetLocalMatrix()->GetMatrix(), sizeof m);
  const double sx = surface->GetWidth() / 128.0;
  const double sy = surface->GetHeight() / 128.0;
  for (int row = 0; row < 4; ++row) {
    m[row] *= sx;
    m[4 + row] *= sy;
  }
  const double xy[4][2] = {{-0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}};
  std::array<std::array<double, 3>, 4> corners;
  for (int i = 0; i < 4; ++i)
    corners[i] = znx::ObjExportWriter::Transform(m, xy[i][0], xy[i][1], 0.0);
  writer.AddQuad(name, corners);
}

// The node and its subtree, depth first in sibling order, without recursion.
void ExportSubtree(ZnNode *root, znx::ObjExportWriter &writer, const CEBPathConverter &converter) {
  ZnNode *node = root;
  while (node) {
    ExportNode(node, writer, converter);
    if (ZnNode *child = node->GetFirstChild()) {
      node = child;
      continue;
    }
    while (node != root && !node->GetNext())
      node = node->GetParent();
    node = node == root ? nullptr : node->GetNext();
  }
}

} // namespace

bool ZnxOBJLoader::Save(CEBString path, ZnNode *node) {
  const std::string objPath(path.GetView());
  const std::string mtlPath = znx::ObjExportWriter::LibraryPathOf(objPath);
  CEBPathConverter converter;
  converter.SetBaseDirectoryByPath(path);
  znx::ObjExportWriter writer(converter.AbsToRel(CEBString(mtlPath.c_str())).GetView());

  if (node) {
    ExportContext context;
    if (!context.IsReady()) {
      CEBLog::Error("[" + path + "] cannot be exported: " + CEBString(context.GetError().c_str()));
      return false;
    }
    // Every node keeps its colour and matrix in the space of the given node.
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    node->Transform(63);
    glPopMatrix();
    glPopAttrib();
    glMatrixMode(static_cast<GLenum>(mode));

    ExportSubtree(node, writer, converter);
  }

  std::string why;
  if (!znx::ObjExportWriter::WriteFiles(objPath, writer.GetObjText(), mtlPath, writer.GetMtlText(), why)) {
    CEBLog::Error(CEBString(why.c_str()));
    return false;
  }
  return true;
}
