/*
 * Reads a scene file in the older version 1.0 format into the kernel. The image resources become
 * file images, each shown through a texture shader named after the resource, and the node tree
 * becomes a scene holding cameras, dummies and cells whose keyframes come from the file. `Import`
 * walks the parser in a fixed order: resources first, then the tree, then it leaves the root.
 * Every object it makes is tracked in one of three owner lists until it is handed on, so a failed
 * load releases all of it in the destructor. Only the first failure's reason is kept for the log.
 */
#include "ZnxScene10Loader.h"

#include "internal/SharedIds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CEBArray.h"
#include "CEBData.h"
#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "ZnContext.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "ZnSceneNode.h"
#include "ZnShader.h"
#include "ZnTimeMgr.h"
#include "pxwFontCodes.h"

namespace {

using znx::ids::kSceneId;
using znx::ids::kCellId;
using znx::ids::kDummyId;
using znx::ids::kTranslationId;
using znx::ids::kRotationId;

constexpr uint32_t kCameraId = 1792, kTextureShaderId = 2050, kFileImageId = 1818, kShaderKind = 109;
constexpr uint32_t kScaleId = 1794, kShaderChannelId = 1798, kImageChannelId = 1805;
// Keyframe parameter under which `Keys` stores each key's interpolation kind.
constexpr uint32_t kInterpolationParameter = 1792;
// Values of a keyframe array start after the frame, the kind and three
// unread numbers.
constexpr uint32_t kFirstValue = 5;

// The old program wrote its files in Windows-1252; the program's strings
// are UTF-8.
CEBString Utf8(const CEBString &old) { return CEBString(pxw::FontCodes::Text(old.GetView()).c_str()); }

// A string item, read as UTF-8.
bool ReadText(CEBNodeParser &parser, const char *name, CEBString &value) {
  if (!parser.ReadString(name, value))
    return false;
  // Converting here means every name, path and shader name read through this helper is compared
  // and stored as UTF-8.
  value = Utf8(value);
  return true;
}

// Falls back to time 0 when no time manager exists, so node and shader updates during the load
// never need one.
float Now() { return ZnContext::GetTimeMgr() ? ZnContext::GetTimeMgr()->GetAbs() : 0.0f; }

// The root "Zinkraft" entered, its type "Scene" and version "1.0".
bool ReadHead(CEBNodeParser &parser) {
  CEBString header, type, version;
  // Leaves the parser inside the root, just after "Version". `Load` relies on this, because
  // `Import::Read` continues from there with "Resources" and finally leaves the root.
  return parser.GetType() == CEBNodeParser::TypeNode && parser.ReadNodeHeader(header, "Zinkraft") &&
         parser.EnterNode() && parser.ReadString("Type", type) && type.IsEqualNoCase("Scene") &&
         parser.ReadString("Version", version) && version.IsEqualNoCase("1.0");
}

// One import: what it made, released again unless the whole file was read.
class Import {
public:
  // Keeps a reference to the parser, which must outlive the import.
  Import(CEBNodeParser &parser, const CEBString &path) : m_Parser(parser), m_Path(path) {}
  Import(const Import &) = delete;
  Import &operator=(const Import &) = delete;
  // Each list is released newest first. Objects still listed here are those never handed on,
  // because of a failure or because `Read` kept them.
  ~Import() {
    // Nodes hold shaders and shaders images: they go first.
    for (auto *list : {&m_Nodes, &m_Shaders, &m_Images})
      for (auto it = list->rbegin(); it != list->rend(); ++it)
        (*it)->Release();
  }

  bool Read() {
    // The order is required: the texture shaders made under "Resources" must exist before the
    // cells' "Texture" channels look them up by name.
    if (!Resources() || !Tree(nullptr) || !m_Parser.LeaveNode())
      return false;
    // Opened, a file without a scene would leave none current.
    if (!m_Scene)
      return Fail("no scene");
    // Shaders and images stay in the kernel's lists, the scene as the
    // current one; the tree holds every other node.
    m_Shaders.clear();
    m_Images.clear();
    ZnContext::SetSceneNode(m_Scene);
    return true;
  }

  // May be empty after a failure: some parser errors return false without calling `Fail`, and only
  // the caller's later `Fail` records a reason.
  const std::string &Why() const { return m_Why; }

private:
  // Keeps only the first reason, so an outer caller's general message ("a damaged node") never
  // hides the inner, more precise one. It returns false to fit both `return Fail(...)` and `ok ||
  // Fail(...)`.
  bool Fail(std::string why) {
    if (m_Why.empty())
      m_Why = std::move(why);
    return false;
  }

  template <class T> T *Create(uint32_t classId, std::vector<CEBFactoryObject *> &owner, CEBNodeParser *text) {
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, text, 0));
    if (!object)
      return nullptr;
    // Recorded before the cast, so an object of an unexpected type is still released by the
    // destructor even though the caller sees null.
    owner.push_back(object);
    return dynamic_cast<T *>(object);
  }

  // --- Resources ---------------------------------------------------------

  bool Resources() {
    CEBString header;
    // "Resources" must be the first node inside the root. Resources of any other kind are skipped
    // whole.
    if (m_Parser.GetType() != CEBNodeParser::TypeNode || !m_Parser.ReadNodeHeader(header, "Resources") ||
        !m_Parser.EnterNode())
      return Fail("no resources");
    while (m_Parser.GetType() == CEBNodeParser::TypeNode) {
      if (!m_Parser.PeekNodeHeader(header))
        return Fail("a damaged resource");
      if (!header.IsEqualNoCase("ZnStaticImageFromFile")) {
        if (!m_Parser.SkipNode(0))
          return Fail("a damaged resource");
        continue;
      }
      if (!ImageResource())
        return false;
    }
    return m_Parser.LeaveNode() || Fail("damaged resources");
  }

  // Doubles each double quote, so the path can sit inside the quoted strings of the generated
  // text: a"b becomes a""b.
  static std::string Quoted(const std::string &text) {
    std::string out;
    for (const char c : text) {
      out += c;
      if (c == '"')
        out += '"';
    }
    return out;
  }

  bool ImageResource() {
    CEBString header, name, pathname;
    // A resource is expected to hold "Name" first, then a "Record" whose first item is "Pathname".
    if (!m_Parser.ReadNodeHeader(header) || !m_Parser.EnterNode() || !ReadText(m_Parser, "Name", name))
      return Fail("an image resource without name");
    if (m_Parser.GetType() != CEBNodeParser::TypeNode || !m_Parser.ReadNodeHeader(header, "Record") ||
        !m_Parser.EnterNode() || !ReadText(m_Parser, "Pathname", pathname))
      return Fail("[" + std::string(name.GetView()) + "] has no record with a path");

    // Old files were written with backslashes and relative to the folder
    // scenes are opened from.
    std::string slashed(pathname.GetView());
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // The folder is the "SceneOpenDirectory" preference made absolute against the user path. A
    // slash is appended so the converter treats it as a directory. For example, pics\a.jpg becomes
    // pics/a.jpg and is then resolved against that folder.
    std::string folder(ebGetUserPath().RelToAbs(CEBRegistry::Getstr("SceneOpenDirectory")).GetView());
    if (!folder.empty() && folder.back() != '/')
      folder += '/';
    CEBPathConverter converter;
    converter.SetBaseDirectory(CEBString(folder.c_str()));
    const std::string path = Quoted(std::string(converter.RelToAbs(CEBString(slashed.c_str())).GetView()));

    // The file image is built from generated text rather than set up by calls: its name is the
    // absolute path, and its record holds one keyframe at frame 0 whose data is that path.
    const std::string text = "Name { \"" + path + "\" }Record {ZnxStaticInterpolatorSignaler {\tName { \"Path\" }" +
                             "\tLogicalId { 1804 }\tInput { \"PATHNAME\", 1 }\tOutput { \"PATHNAME\", 1 }" +
                             "\tKeyframeList {ZnKeyframe {\t\t\tInput { \"PATHNAME\", 1 }\t\t\tFrame { 0.0 }" +
                             "\t\t\tData { \"" + path + "\" } } } } }";
    CEBStringStream stream(text.c_str(), true);
    CEBNodeParser imageText(&stream, true, true);
    auto *image = Create<ZnImage>(kFileImageId, m_Images, &imageText);
    if (!image)
      return Fail("[" + std::string(name.GetView()) + "] the file image cannot be made");
    // Updated once at the current time before the shader takes it.
    image->OnUpdate(Now(), 0);

    auto *shader = Create<ZnShader>(kTextureShaderId, m_Shaders, nullptr);
    // A shader of an unexpected type gives null here, but it stays in `m_Shaders` and is released
    // with the failed load.
    ZnInterpolator *channel = shader ? shader->GetRecord().Find(kImageChannelId) : nullptr;
    if (!channel)
      return Fail("[" + std::string(name.GetView()) + "] the texture cell shader cannot be made");
    ZnImage *value = image;
    // The channel takes the image pointer as a constant keyframe at time 0, so the shader shows
    // this one image at all times.
    channel->AddC(&value, 0.0f);
    // `Textures` later finds the shader by this resource name through the resolver, which is how
    // cells reach their pictures.
    shader->SetName(name);
    shader->OnUpdate(Now(), 0);

    // Skips the two items that follow the path in the record, then leaves the record and the
    // resource node.
    return (m_Parser.SkipNode(0) && m_Parser.SkipNode(0) && m_Parser.LeaveNode() && m_Parser.LeaveNode()) ||
           Fail("[" + std::string(name.GetView()) + "] a damaged image resource");
  }

  // --- Node tree ---------------------------------------------------------

  // A node that the load owns until its parent holds it.
  ZnNode *NewNode(uint32_t classId) { return Create<ZnNode>(classId, m_Nodes, nullptr); }

  // Hands the node to its parent: the load's reference goes.
  void Attach(ZnNode *node, ZnNode *parent) {
    // The node is updated before it gets a parent, so it joins the tree with its keyframes already
    // applied.
    node->OnUpdate(Now(), 0);
    node->SetParentT(parent);
    // A node not made through `NewNode` is only parented. One that was made there leaves
    // `m_Nodes`, so a later failure no longer releases it directly.
    const auto it = std::find(m_Nodes.begin(), m_Nodes.end(), node);
    if (it != m_Nodes.end()) {
      m_Nodes.erase(it);
      node->Release();
    }
  }

  bool Tree(ZnNode *parent) {
    CEBString header;
    // Reads siblings until the current item is not a node. Any class not listed below is skipped
    // whole together with its children.
    while (m_Parser.GetType() == CEBNodeParser::TypeNode) {
      if (!m_Parser.ReadNodeHeader(header))
        return Fail("a damaged node");
      const std::string oldClass(header.GetView());
      // Layers, background images and gradients keep only their name and children, as plain
      // dummies. For example, a gradient "G" with a child cell becomes a dummy "G" holding that
      // cell.
      const bool ok = header.IsEqualNoCase("ZnSceneNode")          ? Scene(parent)
                      : header.IsEqualNoCase("Znx2DCamera")        ? Plain(parent, kCameraId, oldClass)
                      : header.IsEqualNoCase("ZnLayerNode") || header.IsEqualNoCase("ZnxBackgroundImage") ||
                              header.IsEqualNoCase("ZnxGradient")
                          ? Plain(parent, kDummyId, oldClass)
                      : header.IsEqualNoCase("ZnxSortDummy")       ? SortDummy(parent)
                      : header.IsEqualNoCase("ZnxDummy")           ? Dummy(parent)
                      : header.IsEqualNoCase("ZnxAnimationCell")   ? Cell(parent)
                                                                   : m_Parser.SkipNode(0) || Fail("a damaged node");
      if (!ok)
        return false;
    }
    return true;
  }

  bool NeedsParent(ZnNode *parent, const std::string &oldClass) {
    return parent || Fail("[" + oldClass + "] stands at the top of the tree");
  }

  bool Scene(ZnNode *parent) {
    // A scene is allowed only at the top. It is the one node never attached, since it has no
    // parent.
    if (parent)
      return Fail("a scene below the top of the tree");
    CEBString name;
    // The name is followed by one item that is skipped. The scene's children come after it.
    if (!m_Parser.EnterNode() || !ReadText(m_Parser, "Name", name) || !m_Parser.SkipNode(0))
      return Fail("a damaged scene node");
    auto *scene = dynamic_cast<ZnSceneNode *>(NewNode(kSceneId));
    if (!scene)
      return Fail("the scene cannot be made");
    scene->SetName(name);
    scene->OnUpdate(Now(), 0);
    // The children are read only after the scene is set up, so they are attached to a finished
    // parent.
    if (!Tree(scene) || !m_Parser.LeaveNode())
      return Fail("a damaged scene node");
    m_Scene = scene;
    return true;
  }

  bool Plain(ZnNode *parent, uint32_t classId, const std::string &oldClass) {
    if (!NeedsParent(parent, oldClass))
      return false;
    CEBString name;
    if (!m_Parser.EnterNode() || !ReadText(m_Parser, "Name", name) || !m_Parser.SkipNode(0))
      return Fail("[" + oldClass + "] a damaged node");
    ZnNode *node = NewNode(classId);
    if (!node)
      return Fail("[" + oldClass + " " + std::string(name.GetView()) + "] cannot be made");
    node->SetName(name);
    // Attached before its children are read, so each child finds its parent already in the tree.
    Attach(node, parent);
    return (Tree(node) && m_Parser.LeaveNode()) || Fail("[" + std::string(name.GetView()) + "] a damaged node");
  }

  bool SortDummy(ZnNode *parent) {
    if (!NeedsParent(parent, "ZnxSortDummy"))
      return false;
    ZnNode *dummy = m_Parser.EnterNode() ? NewNode(kDummyId) : nullptr;
    CEBString name;
    // Unlike `Plain`, two items follow the name and both are skipped.
    if (!dummy || !ReadText(m_Parser, "Name", name) || !m_Parser.SkipNode(0) || !m_Parser.SkipNode(0))
      return Fail("[ZnxSortDummy] a damaged node");
    dummy->SetName(name);
    Attach(dummy, parent);
    return (Tree(dummy) && m_Parser.LeaveNode()) || Fail("[" + std::string(name.GetView()) + "] a damaged node");
  }

  bool Dummy(ZnNode *parent) {
    if (!NeedsParent(parent, "ZnxDummy"))
      return false;
    ZnNode *dummy = m_Parser.EnterNode() ? NewNode(kDummyId) : nullptr;
    CEBString name;
    if (!dummy || !ReadText(m_Parser, "Name", name))
      return Fail("[ZnxDummy] a damaged node");
    dummy->SetName(name);
    // The record is read before `Attach`, so the node's first update already sees its motion
    // keyframes.
    if (!Motion(dummy, nullptr))
      return false;
    Attach(dummy, parent);
    return (Tree(dummy) && m_Parser.LeaveNode()) || Fail("[" + std::string(name.GetView()) + "] a damaged node");
  }

  bool Cell(ZnNode *parent) {
    if (!NeedsParent(parent, "ZnxAnimationCell"))
      return false;
    ZnNode *cell = m_Parser.EnterNode() ? NewNode(kCellId) : nullptr;
    CEBString name;
    if (!cell || !ReadText(m_Parser, "Name", name))
      return Fail("[ZnxAnimationCell] a damaged node");
    cell->SetName(name);
    // A cell becomes two nodes: a dummy carrying the motion, and the cell below it carrying the
    // textures. Children go under the dummy, not the cell. For example, cell "A" with child "B"
    // becomes parent, then dummy "A", then both cell "A" and "B".
    ZnNode *dummy = NewNode(kDummyId);
    if (!dummy)
      return Fail("[" + std::string(name.GetView()) + "] its dummy cannot be made");
    dummy->SetName(name);
    if (!Motion(dummy, cell))
      return false;
    Attach(dummy, parent);
    // The old cells drew their pictures at this size.
    ZnInterpolator *scale = cell->GetRecord().Find(kScaleId);
    // The fixed scale is set only when the channel takes three doubles; otherwise the cell keeps
    // its own default.
    if (scale && scale->GetInputType() == CEBData::TypeF64 && scale->GetInputDim() == 3) {
      double value[3] = {0.64, 0.64, 1.0};
      scale->AddC(value, 0.0f);
    }
    Attach(cell, dummy);
    return (Tree(dummy) && m_Parser.LeaveNode()) || Fail("[" + std::string(name.GetView()) + "] a damaged node");
  }

  // The node "Record": the motion into the dummy and, for a cell, the
  // textures into the cell.
  bool Motion(ZnNode *dummy, ZnNode *cell) {
    const std::string name(dummy->GetName().GetView());
    CEBString header;
    if (m_Parser.GetType() != CEBNodeParser::TypeNode || !m_Parser.ReadNodeHeader(header, "Record") ||
        !m_Parser.EnterNode())
      return Fail("[" + name + "] has no record");
    while (m_Parser.GetType() == CEBNodeParser::TypeNode) {
      if (!m_Parser.ReadNodeHeader(header))
        return Fail("[" + name + "] a damaged record");
      // Channels other than translation, rotation and scale are skipped. A "Texture" channel is
      // read only for a cell and skipped for a plain dummy.
      const uint32_t logicalId = header.IsEqualNoCase("Translation") ? kTranslationId
                                 : header.IsEqualNoCase("Rotation")  ? kRotationId
                                 : header.IsEqualNoCase("Scale")     ? kScaleId
                                                                     : 0;
      const bool texture = cell && header.IsEqualNoCase("Texture");
      const bool ok = logicalId   ? m_Parser.EnterNode() && Keys(dummy, logicalId, name)
                      : texture ? m_Parser.EnterNode() && Textures(cell, name)
                                : m_Parser.SkipNode(0);
      if (!ok)
        return Fail("[" + name + "] a damaged channel [" + std::string(header.GetView()) + "]");
    }
    return m_Parser.LeaveNode() || Fail("[" + name + "] a damaged record");
  }

  // Inside a channel node: its "Keyframe" arrays, then the node left.
  bool Keys(ZnNode *node, uint32_t logicalId, const std::string &name) {
    ZnInterpolator *channel = node->GetRecord().Find(logicalId);
    if (!channel || channel->GetInputType() != CEBData::TypeF64)
      return Fail("[" + name + "] has no channel " + std::to_string(logicalId));
    const uint32_t components = channel->GetInputDim();
    // File times are in frames. Without a time manager a frame counts 40 ms, so frame 25 lands at
    // 1000 ms.
    const float frameLength = ZnContext::GetTimeMgr() ? ZnContext::GetTimeMgr()->GetFrameToMilliSecond() : 40.0f;
    CEBString header;
    while (m_Parser.GetType() == CEBNodeParser::TypeNode) {
      CEBArray<double> read;
      if (!m_Parser.ReadNodeHeader(header, "Keyframe") || !m_Parser.EnterNode() || !m_Parser.ReadF64(&read) ||
          !m_Parser.LeaveNode())
        return false;
      std::vector<double> values;
      for (int32_t i = 0; i < read.GetSize(); ++i)
        values.push_back(*read.GetAt(i));
      // Needs the frame, the kind, three skipped numbers, then one value per channel component.
      // Any values beyond that are ignored.
      if (values.size() < kFirstValue + components)
        return Fail("[" + name + "] a keyframe with too few values");
      const double time = values[0] * frameLength;
      // The stored kind is the file's kind plus one, so file kind 0 is stored as 1. A file kind of
      // -1 gives 0, the lowest accepted; -2 is rejected.
      const double kind = values[1] + 1.0;
      // The time must fit a float and the kind an `int32_t` before they are narrowed, and every
      // component must be finite.
      bool finite = std::isfinite(time) && std::abs(time) <= std::numeric_limits<float>::max() &&
                    std::isfinite(kind) && kind >= 0 && kind <= std::numeric_limits<int32_t>::max();
      for (uint32_t i = 0; i < components; ++i)
        finite = finite && std::isfinite(values[kFirstValue + i]);
      if (!finite)
        return Fail("[" + name + "] a keyframe out of range");
      ZnKeyframe *key = channel->AddC(&values[kFirstValue], static_cast<float>(time));
      if (!key)
        return Fail("[" + name + "] a keyframe cannot be made");
      // The kind is truncated to an integer and carried in the parameter's pointer value: 1.5
      // becomes 1.
      key->SetParameter(kInterpolationParameter,
                        reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<int32_t>(kind))));
    }
    return m_Parser.LeaveNode();
  }

  bool Textures(ZnNode *cell, const std::string &name) {
    ZnInterpolator *channel = cell->GetRecord().Find(kShaderChannelId);
    if (!channel)
      return Fail("[" + name + "] has no shader channel");
    CEBString header;
    while (m_Parser.GetType() == CEBNodeParser::TypeNode) {
      float numbers[5];
      CEBString shaderName;
      // Each texture keyframe holds five floats and a shader name. Only the first float is used,
      // as the time.
      if (!m_Parser.ReadNodeHeader(header, "Keyframe") || !m_Parser.EnterNode() || !m_Parser.ReadF32(numbers, 5) ||
          !m_Parser.ReadString(shaderName) || !m_Parser.LeaveNode())
        return false;
      shaderName = Utf8(shaderName);
      // Unlike `Keys`, this time is used as it stands and is not multiplied by the frame length.
      if (!std::isfinite(numbers[0]))
        return Fail("[" + name + "] a texture keyframe out of range");
      ZnResolver *resolver = ZnContext::GetResolver();
      auto *shader = resolver ? static_cast<ZnShader *>(resolver->Find(shaderName, kShaderKind)) : nullptr;
      // A missing shader is only warned about and its keyframe left out. The load goes on.
      if (!shader) {
        CEBLog::Warning("[" + CEBString(name.c_str()) + "] no shader [" + shaderName + "] to show");
        continue;
      }
      // The channel takes the shader pointer itself as the keyframe's value.
      channel->AddC(&shader, numbers[0]);
    }
    return m_Parser.LeaveNode();
  }

  CEBNodeParser &m_Parser;
  CEBString m_Path;
  std::vector<CEBFactoryObject *> m_Images, m_Shaders, m_Nodes;
  ZnSceneNode *m_Scene = nullptr;
  std::string m_Why;
};

} // namespace

bool ZnxScene10Loader::IsScene10(const CEBString &path) {
  // Asked of every scene named to open: a pipe or a device must not hold
  // the question, which the file stream's open never lets it do.
  CEBFileStream file;
  if (!file.Open(path, CEBFileStream::ModeRead))
    return false;
  // Only the first 4096 bytes are parsed, which is enough for the head. A file shorter than that
  // is cut to what was read before parsing.
  std::string head(4096, '\0');
  const int32_t read = file.Read(head.data(), static_cast<int32_t>(head.size()));
  if (read <= 0)
    return false;
  head.resize(static_cast<std::size_t>(read));
  CEBStringStream stream(head.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  return ReadHead(parser);
}

// The second argument is ignored: the loaded scene always replaces the current one.
bool ZnxScene10Loader::Load(CEBString path, ZnNode *) {
  CEBFileStream stream;
  if (!stream.Open(path, 0)) {
    CEBLog::Error("[" + path + "] cannot be opened");
    return false;
  }
  CEBNodeParser parser;
  if (!parser.Open(&stream, true, true) || !ReadHead(parser)) {
    CEBLog::Error("[" + path + "] is no version 1.0 scene");
    return false;
  }
  // Whether the load succeeds or fails, the import's destructor releases what it still owns when
  // `Load` returns.
  Import import(parser, path);
  if (!import.Read()) {
    CEBLog::Error("[" + path + "] cannot be read: " + CEBString(import.Why().c_str()));
    return false;
  }
  return true;
}

// The format can only be read. Saving always reports failure.
bool ZnxScene10Loader::Save(CEBString, ZnNode *) { return false; }
