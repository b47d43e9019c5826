/*
 * Writes scenes, node subtrees, loose objects and keyframe clips into streams of the node format,
 * and reads them back. On writing, objects are gathered by kind into the arrays of a
 * ZnResourceLoaderInfo. SaveBody then emits the sections in a fixed order: an always-empty
 * geometry section, images, shaders, sounds, nodes, roots, the parent-child tree, and the optional
 * sorting and registry sections. LoadBody reads the same order back. Each object is either found
 * by name through the resolver or created and recorded in the info, and pending references are
 * resolved before roots and tree are read. Scoped helpers set the resolver's share switches and
 * CEBData's path converters for one read or write, and restore them on every exit.
 */
#include "ZnResourceLoader.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnKeyframeInstance.h"
#include "ZnKeyframeResource.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "ZnResource.h"
#include "ZnResourceLoaderInfo.h"
#include "ZnSceneNode.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "internal/ZnLiveLists.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

// --- The objects of one read or write -------------------------------------------------

ZnResourceLoaderInfo::ZnResourceLoaderInfo() = default;

ZnResourceLoaderInfo::~ZnResourceLoaderInfo() = default;

// Answers from m_Owned alone, so an object created by this read but no longer in that set counts
// as not created.
bool ZnResourceLoaderInfo::IsCreated(const CEBFactoryObject *object) const { return m_Owned.count(object) > 0; }

// Keeps the creation order of m_Created and leaves out any object not in m_Owned.
std::vector<CEBFactoryObject *> ZnResourceLoaderInfo::GetCreated() const {
  std::vector<CEBFactoryObject *> owned;
  for (CEBFactoryObject *object : m_Created)
    if (m_Owned.count(object))
      owned.push_back(object);
  return owned;
}

// Both sets are emptied before any Release runs, and the objects are released newest first.
void ZnResourceLoaderInfo::ReleaseCreated() {
  const std::vector<CEBFactoryObject *> owned = GetCreated();
  m_Owned.clear();
  m_Created.clear();
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    (*it)->Release();
}

// Each creation is recorded both in order and in the ownership set; a duplicate pointer would be
// listed twice but owned once.
void ZnResourceLoaderInfo::Created(CEBFactoryObject *object) {
  m_Created.push_back(object);
  m_Owned.insert(object);
}

namespace {

constexpr uint32_t g_WithIdFlag = CEBFactoryObject::m_WithIdFlag;
// Record ids that ConvertDepths looks up: one for a node's translation channel and two for the key
// parameters negated with it.
constexpr uint32_t g_TranslationId = 1792;
constexpr uint32_t g_TangentIds[] = {1793, 1794};

// The resolver's switches follow a read's shareMask; whatever happens, the
// read ends with every pending name tried once more, all kinds back on main
// (the loaded objects merged under unique names) and the rest dropped.
class ReadSession {
public:
  // One bit per kind: a set bit sends the kind to the main space and a clear bit to the loading
  // space. A shareMask of 0x5 puts geometry and nodes on main, and images, shaders and sounds on
  // loading.
  ReadSession(ZnResolver *resolver, uint32_t shareMask) : m_pResolver(resolver) {
    m_pResolver->SetDefaultGeometry(shareMask & 0x1);
    m_pResolver->SetDefaultImage(shareMask & 0x2);
    m_pResolver->SetDefaultNode(shareMask & 0x4);
    m_pResolver->SetDefaultShader(shareMask & 0x8);
    m_pResolver->SetDefaultSound(shareMask & 0x10);
  }
  // The order matters: resolving comes while loaded objects are still apart, SetDefault(true) then
  // merges the loading spaces, and Clear runs last.
  ~ReadSession() {
    m_pResolver->ResolveAll();
    m_pResolver->SetDefault(true);
    m_pResolver->Clear();
  }
  ReadSession(const ReadSession &) = delete;
  ReadSession &operator=(const ReadSession &) = delete;

private:
  ZnResolver *m_pResolver;
};

// Path names of a stream being written stay the absolute paths held in
// memory.
class WriteConverters {
public:
  // The converter stays swapped in for the whole scope of a write, so the object must live until
  // the parser is closed.
  WriteConverters() { CEBData::SetConverter(nullptr, &ebGetFragmentPath(), nullptr); }
  ~WriteConverters() { CEBData::SetDefaultConverter(); }
  WriteConverters(const WriteConverters &) = delete;
  WriteConverters &operator=(const WriteConverters &) = delete;
};

// Path names of a resource being read are taken relative to the folder it
// was written against, then made absolute against the folder it is read for.
class ReadConverters {
public:
  // CEBData is given pointers to the members, which is safe because the destructor restores the
  // default converter before the members are destroyed.
  explicit ReadConverters(const ZnResource &resource) {
    m_Relative.SetBaseDirectory(resource.GetConverterPathName());
    m_Absolute.SetBaseDirectory(resource.GetPathName());
    CEBData::SetConverter(&m_Relative, &m_Absolute, &ebGetFragmentPath());
  }
  ~ReadConverters() { CEBData::SetDefaultConverter(); }
  ReadConverters(const ReadConverters &) = delete;
  ReadConverters &operator=(const ReadConverters &) = delete;

private:
  CEBPathConverter m_Relative;
  CEBPathConverter m_Absolute;
};

// Passes over what is left of the node being read (child nodes its reader
// did not take, values) and leaves it.
bool skipRest(CEBNodeParser &parser) {
  // Each remaining child is skipped by reading its header and then skipping its body. Any failure
  // stops the walk with false, leaving the parser mid-node.
  CEBString header;
  while (parser.GetType() == CEBNodeParser::TypeNode)
    if (!parser.ReadNodeHeader(header) || !parser.SkipNode(0))
      return false;
  return parser.LeaveNode();
}

// The class and name of each entry of a "Node_Array" section, the parser
// inside it.
bool readNodeClasses(CEBNodeParser &parser, std::vector<std::pair<CEBString, CEBString>> *classes) {
  CEBString className, header;
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    if (!parser.ReadNodeHeader(className) || !parser.EnterNode())
      return false;
    // The Id is stepped over, because only the class and Name are needed to match a root.
    if (parser.IsNodeHeader("Id") && (!parser.ReadNodeHeader(header) || !parser.SkipNode(0)))
      return false;
    CEBString name;
    // An entry without Name is recorded with an empty name.
    if (parser.IsNodeHeader("Name") && !parser.ReadString("Name", name))
      return false;
    classes->emplace_back(className, name);
    if (!skipRest(parser))
      return false;
  }
  return parser.LeaveNode();
}

// Enters the node "Zinkraft" that scene and resource files begin with and
// reads its type, which must be the one wanted, and its version; empty when
// it is a version that is read, else why the file is not.
CEBString readFileHead(CEBNodeParser &parser, const char *wanted, CEBString &version) {
  // The checks run in a fixed order, and the first one that fails gives the reason; the parser
  // stays wherever that failure left it.
  CEBString header, type;
  if (!parser.ReadNodeHeader(header, "Zinkraft") || !parser.EnterNode())
    return "it does not begin with a node [Zinkraft]";
  if (!parser.ReadString(CEBString("Type"), type))
    return "it has no [Type]";
  if (!type.IsEqualNoCase(wanted))
    return CEBString("its type is [") + type + "], not [" + wanted + "]";
  if (!parser.ReadString(CEBString("Version"), version))
    return "it has no [Version]";
  // Versions are compared without regard to case, so "2.0" and "3.0" pass; any other version is
  // refused with a reason that mentions the importer only for scenes.
  if (!(version.IsEqualNoCase("2.0") || version.IsEqualNoCase("3.0"))) {
    // Old scenes open through the version 1.0 importer, never through this
    // reader; no importer reads old resource files.
    const bool scene = type.IsEqualNoCase("Scene");
    return CEBString("its version is [") + version + "], where 2.0 and 3.0 are read" +
           (scene ? " and 1.0 opens through its importer" : "");
  }
  return {};
}

// Writes a header and an enter and leave pair, so the reader finds the section present but empty.
bool writeEmptySection(CEBNodeParser &parser, const char *name) {
  return parser.WriteNodeHeader(name) && parser.EnterNode(true) && parser.LeaveNode(true);
}

// The dynamic_cast turns a found object that is no node into null, so callers treat it as missing.
ZnNode *findNode(ZnResolver *resolver, const CEBString &name) {
  auto *object = static_cast<CEBFactoryObject *>(resolver->Find(name, ZnResourceLoader::m_NodeKind));
  return dynamic_cast<ZnNode *>(object);
}

template <class Class>
void copyLiveList(CEBPtrArray<CEBFactoryObject> *target) {
  const CEBPtrArray<Class> &live = *Class::GetArray();
  for (int32_t i = 0; i < live.GetSize(); ++i)
    target->AddLast(static_cast<CEBFactoryObject *>(live.GetAt(i)));
}

// Flips the sign of the third double; a null pointer is ignored. Callers check beforehand that at
// least three doubles are there.
void negateZ(void *value) {
  if (value)
    static_cast<double *>(value)[2] = -static_cast<double *>(value)[2];
}

// The parser knows no file: the caller names it after this reason.
bool refuseScene(const CEBString &why) {
  CEBLog::Info(CEBString("Not a readable scene file: ") + why);
  return false;
}

} // namespace

// --- The loader ------------------------------------------------------------------------

ZnResourceLoader::ZnResourceLoader() = default;

ZnResourceLoader::~ZnResourceLoader() = default;

// Reads only the top-level sections and stops at the first Node_Root_Array. If that section comes
// before Node_Array, no classes are known yet and the answer is false.
bool ZnResourceLoader::HoldsSceneRoot(ZnResource *resource) {
  CEBStream *stream = resource ? resource->GetStream() : nullptr;
  CEBNodeParser parser;
  if (!stream || !parser.Open(stream, true, true))
    return false;
  std::vector<std::pair<CEBString, CEBString>> classes;
  CEBString header;
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    if (!parser.ReadNodeHeader(header))
      return false;
    if (header.IsEqualNoCase("Node_Array")) {
      if (!parser.EnterNode() || !readNodeClasses(parser, &classes))
        return false;
    } else if (header.IsEqualNoCase("Node_Root_Array")) {
      uint32_t count = 0;
      CEBString root;
      // A root count of zero answers false, and only the first root name is read and checked.
      if (!parser.EnterNode() || !parser.ReadU32(count) || count == 0 || !parser.ReadString(root))
        return false;
      // The root's class is looked up by its name in Node_Array; the first entry with that name
      // decides.
      for (const auto &[className, name] : classes)
        if (name == root) {
          CEBRepositoryEntry *entry = CEBRepository::GetEntry(className);
          return entry && entry->IsDerivedFrom(ZnSceneNode::m_ClassId);
        }
      return false;
    } else if (!parser.SkipNode(0)) {
      return false;
    }
  }
  return false;
}

// The index is the position in the first array that holds the object, checked in the order nodes,
// roots, sounds, shaders, images, geometry. The result does not say which array that was.
int32_t ZnResourceLoader::FindInResources(CEBFactoryObject *object, ZnResourceLoaderInfo *info) {
  if (!object || !info)
    return -1;
  if (int32_t i = info->GetNodeArray()->FindFirst(object); i >= 0)
    return i;
  if (object->IsDerivedFrom(m_NodeKind))
    if (int32_t i = info->GetRootArray()->FindFirst(dynamic_cast<ZnNode *>(object)); i >= 0)
      return i;
  for (CEBPtrArray<CEBFactoryObject> *array :
       {info->GetSoundArray(), info->GetShaderArray(), info->GetImageArray(), info->GetGeometryArray()})
    if (int32_t i = array->FindFirst(object); i >= 0)
      return i;
  return -1;
}

// --- Writing ---------------------------------------------------------------------------

bool ZnResourceLoader::SaveArray(CEBNodeParser &parser, const char *section, CEBPtrArray<CEBFactoryObject> *array,
                                 uint32_t objectFlags) {
  // Null entries and objects of unregistered classes are passed over, and the section is still
  // written, possibly empty.
  if (!parser.WriteNodeHeader(section) || !parser.EnterNode(true))
    return false;
  for (int32_t i = 0; i < array->GetSize(); ++i) {
    CEBFactoryObject *object = array->GetAt(i);
    if (!object)
      continue;
    const CEBString className = object->GetClassNameA();
    if (className.IsEmpty()) {
      // Nothing could make it again, and a nameless header would spoil the file.
      CEBLog::Warning(CEBString("Object [") + object->GetName() + "] has no registered class, not written");
      continue;
    }
    // A failing OnWrite aborts the whole write, since the parser would be left inside an
    // unfinished node.
    if (!parser.WriteNodeHeader(className) || !parser.EnterNode(true) || !object->OnWrite(parser, objectFlags) ||
        !parser.LeaveNode(true))
      return false;
  }
  return parser.LeaveNode(true);
}

bool ZnResourceLoader::SaveNodeRootArray(CEBNodeParser &parser, ZnResourceLoaderInfo *info) {
  CEBPtrArray<ZnNode> &roots = *info->GetRootArray();
  // The count and the names go on one line; the flag marks the last name. A null root is written
  // as an empty name, which the reader will not find.
  const int32_t count = roots.GetSize();
  if (!parser.WriteNodeHeader("Node_Root_Array") || !parser.EnterNode(false) ||
      !parser.WriteU32(uint32_t(count), false))
    return false;
  for (int32_t i = 0; i < count; ++i)
    if (!parser.WriteString(roots[i] ? roots[i]->GetName() : CEBString(""), i + 1 == count))
      return false;
  return parser.LeaveNode(false);
}

bool ZnResourceLoader::SaveNodeTransformationTree(CEBNodeParser &parser, ZnResourceLoaderInfo *info) {
  CEBPtrArray<ZnNode> &nodes = *info->GetTransformationArray();
  // Only pairs whose parent is also in the array are written, so a subtree root's link to its
  // outside parent is left out.
  const std::unordered_set<ZnNode *> inTree(nodes.begin(), nodes.end());
  if (!parser.WriteNodeHeader("Node_Transformation_Tree") || !parser.EnterNode(true))
    return false;
  for (ZnNode *node : nodes) {
    ZnNode *parent = node ? node->GetParent() : nullptr;
    if (!parent || !inTree.count(parent))
      continue;
    if (!parser.WriteNodeHeader("Node") || !parser.EnterNode(true) ||
        !parser.WriteString(CEBString("Parent"), parent->GetName()) ||
        !parser.WriteString(CEBString("Child"), node->GetName()) || !parser.LeaveNode(true))
      return false;
  }
  return parser.LeaveNode(true);
}

// Without a scene node the section is skipped and writing goes on, counted as success.
bool ZnResourceLoader::SaveSorting(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags) {
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  if (!scene)
    return true;
  CEBPtrArray<ZnNode> nodes;
  for (CEBFactoryObject *object : *info->GetNodeArray())
    if (auto *node = dynamic_cast<ZnNode *>(object))
      nodes.AddLast(node);
  return parser.WriteNodeHeader("Sorting") && parser.EnterNode(true) &&
         scene->OnWriteSorting(parser, &nodes, objectFlags) && parser.LeaveNode(true);
}

bool ZnResourceLoader::SaveRegistry(CEBNodeParser &parser) {
  return parser.WriteNodeHeader("Registry") && parser.EnterNode(true) && CEBRegistry::OnWrite(parser, 0) &&
         parser.LeaveNode(true);
}

// The section order must match the one LoadBody reads, because each Load step expects its header
// in this exact sequence.
bool ZnResourceLoader::SaveBody(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags) {
  // Geometry is made by the objects that use it, never stored.
  return writeEmptySection(parser, "Geometry_Array") &&
         SaveArray(parser, "Image_Array", info->GetImageArray(), objectFlags) &&
         SaveArray(parser, "Shader_Array", info->GetShaderArray(), objectFlags) &&
         SaveArray(parser, "Sound_Array", info->GetSoundArray(), objectFlags) &&
         SaveArray(parser, "Node_Array", info->GetNodeArray(), objectFlags) && SaveNodeRootArray(parser, info) &&
         SaveNodeTransformationTree(parser, info) && (!info->HasSorting() || SaveSorting(parser, info, objectFlags)) &&
         (!info->HasRegistry() || SaveRegistry(parser));
}

// Writes every live geometry, image, shader, sound and node, with the scene node as the only root.
bool ZnResourceLoader::SaveScene(CEBNodeParser &parser, ZnSceneNode *scene, uint32_t, uint32_t objectFlags) {
  if (!scene)
    return false;
  ZnResourceLoaderInfo info;
  copyLiveList<ZnGeometry>(info.GetGeometryArray());
  copyLiveList<ZnImage>(info.GetImageArray());
  copyLiveList<ZnShader>(info.GetShaderArray());
  copyLiveList<ZnSound>(info.GetSoundArray());
  copyLiveList<ZnNode>(info.GetNodeArray());
  info.GetRootArray()->AddLast(scene);
  // The reader appends each child to its parent, so the tree is written in
  // its own order: children moved since they were made keep their places.
  CEBPtrArray<ZnNode> &tree = *info.GetTransformationArray();
  // Room for every live node is reserved up front, since each node is listed once either as a
  // parentless node or among its children.
  tree.AddExtra(ZnNode::GetArray()->GetSize());
  // Each parentless node is written first, followed by what GetChildren appends for it.
  for (ZnNode *node : *ZnNode::GetArray())
    if (node && !node->GetParent()) {
      tree.AddLast(node);
      node->GetChildren(&tree);
    }
  // Only scene files carry the registry section; SaveNode instead marks sorting.
  info.m_HasRegistry = true;
  return parser.WriteNodeHeader("Zinkraft") && parser.EnterNode(true) &&
         parser.WriteString(CEBString("Type"), "Scene") && parser.WriteString(CEBString("Version"), "3.0") &&
         SaveBody(parser, &info, objectFlags) && parser.LeaveNode(true);
}

// The subtree is the node plus, optionally, its children. All live media are gathered first and
// then pruned below, so only those something refers to remain.
bool ZnResourceLoader::SaveNode(CEBNodeParser &parser, ZnNode *node, bool withChildren, uint32_t objectFlags) {
  if (!node)
    return false;
  ZnResourceLoaderInfo info;
  CEBPtrArray<ZnNode> subtree;
  subtree.AddLast(node);
  if (withChildren)
    node->GetChildren(&subtree);
  copyLiveList<ZnGeometry>(info.GetGeometryArray());
  copyLiveList<ZnImage>(info.GetImageArray());
  copyLiveList<ZnShader>(info.GetShaderArray());
  copyLiveList<ZnSound>(info.GetSoundArray());
  for (ZnNode *member : subtree)
    info.GetNodeArray()->AddLast(member);
  info.GetRootArray()->AddLast(node);
  *info.GetTransformationArray() = subtree;
  info.m_HasSorting = true;

  // Only the media that something of the resource refers to are kept. The
  // kinds are reduced in turn; the arrays not reduced yet still count as
  // holders, so a geometry of a shader that nothing uses survives, while an
  // image of a shader dropped before the images are reduced goes.
  const std::pair<uint32_t, CEBPtrArray<CEBFactoryObject> *> passes[] = {{m_SoundKind, info.GetSoundArray()},
                                                                         {m_GeometryKind, info.GetGeometryArray()},
                                                                         {m_ShaderKind, info.GetShaderArray()},
                                                                         {m_ImageKind, info.GetImageArray()}};
  // Kinds are pruned in the order sounds, geometry, shaders, images; later passes see holders that
  // earlier passes already removed.
  for (const auto &[kind, array] : passes) {
    // The holder set is rebuilt on every pass, so objects removed in an earlier pass no longer
    // keep anything alive.
    std::unordered_set<const CEBFactoryObject *> holders;
    for (CEBPtrArray<CEBFactoryObject> *held : {info.GetNodeArray(), info.GetSoundArray(), info.GetShaderArray(),
                                                info.GetImageArray(), info.GetGeometryArray()})
      holders.insert(held->begin(), held->end());
    holders.insert(info.GetRootArray()->begin(), info.GetRootArray()->end());
    // The live holders' references: looked up holder by holder, since the
    // live list may be far longer than the resource.
    CEBPtrArray<void> references;
    // Holders are looked up in the live index; a holder that is not found there contributes no
    // references.
    ZnLiveIndex<ZnUnknown> &live = znLiveIndex<ZnUnknown>();
    for (const CEBFactoryObject *holder : holders)
      if (const int32_t index = live.FindFirst(holder); index >= 0)
        live.GetArray().GetAt(index)->GetReferences(&references, kind);
    const std::unordered_set<const void *> referenced(references.begin(), references.end());
    // Walking backward lets RemoveAt shift only entries that were already checked.
    for (int32_t i = array->GetSize() - 1; i >= 0; --i)
      if (!referenced.count(array->GetAt(i)))
        array->RemoveAt(i);
  }
  return SaveBody(parser, &info, objectFlags);
}

// Loose objects are sorted by kind in the order geometry, image, shader, sound, node; an object of
// none of these kinds is left out. No roots or tree are written.
bool ZnResourceLoader::SaveUnknown(CEBNodeParser &parser, CEBPtrArray<ZnUnknown> *objects, uint32_t objectFlags) {
  if (!objects)
    return false;
  ZnResourceLoaderInfo info;
  for (ZnUnknown *object : *objects) {
    if (!object)
      continue;
    // The first matching kind wins, so an object derived from two kinds lands in one array only.
    CEBFactoryObject *base = object;
    if (object->IsDerivedFrom(m_GeometryKind))
      info.GetGeometryArray()->AddLast(base);
    else if (object->IsDerivedFrom(m_ImageKind))
      info.GetImageArray()->AddLast(base);
    else if (object->IsDerivedFrom(m_ShaderKind))
      info.GetShaderArray()->AddLast(base);
    else if (object->IsDerivedFrom(m_SoundKind))
      info.GetSoundArray()->AddLast(base);
    else if (object->IsDerivedFrom(m_NodeKind))
      info.GetNodeArray()->AddLast(base);
  }
  return SaveBody(parser, &info, objectFlags);
}

// Writes no Zinkraft head: the clip stream holds only range, groups, logical ids and one node per
// channel.
bool ZnResourceLoader::SaveKeyframe(CEBNodeParser &parser, ZnKeyframeInstance *instance, uint32_t objectFlags) {
  if (!instance)
    return false;
  CEBArray<uint32_t> ids;
  instance->GetLogicalIdArray(&ids);
  if (!parser.WriteF32(CEBString("Range"), instance->GetRange()) ||
      !parser.WriteS32(CEBString("GroupArray"), instance->GetGroupArray()) ||
      !parser.WriteU32(CEBString("LogicalIdArray"), &ids))
    return false;
  // A null channel fails the whole clip, where SaveArray would skip a null entry.
  for (ZnInterpolator *interpolator : *instance->GetInterpolatorArray()) {
    if (!interpolator)
      return false;
    if (!parser.WriteNodeHeader(interpolator->GetClassNameA()) || !parser.EnterNode(true) ||
        !interpolator->OnWrite(parser, instance->GetBeginTime(), instance->GetEndTime(), objectFlags) ||
        !parser.LeaveNode(true))
      return false;
  }
  return true;
}

// Takes ownership of the stream at once, so it is deleted when ok is false and otherwise moves
// into the new resource.
ZnResource *ZnResourceLoader::WrapStream(bool ok, uint32_t type, CEBMemoryStream *stream) {
  std::unique_ptr<CEBMemoryStream> owned(stream);
  if (!ok)
    return nullptr;
  if (type == ZnResource::m_KeyframeType)
    return new ZnKeyframeResource(owned.release());
  return new ZnResource(type, owned.release());
}

// The parser is closed before wrapping, so the stream is complete when the resource gets it.
ZnResource *ZnResourceLoader::SaveNode(ZnNode *node, bool withChildren, uint32_t, uint32_t objectFlags) {
  WriteConverters converters;
  auto *stream = new CEBMemoryStream(64);
  CEBNodeParser parser(stream, false, true);
  const bool ok = SaveNode(parser, node, withChildren, objectFlags);
  parser.Close();
  return WrapStream(ok, ZnResource::m_NodeType, stream);
}

ZnResource *ZnResourceLoader::SaveUnknown(CEBPtrArray<ZnUnknown> *objects, uint32_t, uint32_t objectFlags) {
  WriteConverters converters;
  auto *stream = new CEBMemoryStream(64);
  CEBNodeParser parser(stream, false, true);
  const bool ok = SaveUnknown(parser, objects, objectFlags);
  parser.Close();
  return WrapStream(ok, ZnResource::m_ObjectType, stream);
}

ZnResource *ZnResourceLoader::SaveKeyframe(ZnKeyframeInstance *instance, uint32_t, uint32_t objectFlags) {
  WriteConverters converters;
  auto *stream = new CEBMemoryStream(64);
  CEBNodeParser parser(stream, false, true);
  const bool ok = SaveKeyframe(parser, instance, objectFlags);
  parser.Close();
  return WrapStream(ok, ZnResource::m_KeyframeType, stream);
}

// The envelope is a head, the converter path name and a Resource node holding the type and the raw
// stream, which is the layout LoadResource expects.
bool ZnResourceLoader::SaveResource(CEBNodeParser &parser, ZnResource *resource) {
  if (!resource || !resource->GetStream())
    return false;
  return parser.WriteNodeHeader("Zinkraft") && parser.EnterNode(true) &&
         parser.WriteString(CEBString("Type"), "Resource") && parser.WriteString(CEBString("Version"), "3.0") &&
         parser.WriteString(CEBString("PathName"), resource->GetConverterPathName()) &&
         parser.WriteNodeHeader("Resource") && parser.EnterNode(true) &&
         parser.WriteU32(CEBString("Type"), resource->GetType()) && parser.WriteStream(resource->GetStream()) &&
         parser.LeaveNode(true) && parser.LeaveNode(true);
}

// --- Reading ---------------------------------------------------------------------------

bool ZnResourceLoader::LoadArray(CEBNodeParser &parser, const char *section, CEBPtrArray<CEBFactoryObject> *array,
                                 uint32_t kind, ZnResourceLoaderInfo *info, uint32_t objectFlags) {
  // A missing section is not an error, so older or partial files still read.
  if (!parser.IsNodeHeader(section))
    return true; // absent
  CEBString header;
  if (!parser.ReadNodeHeader(header) || !parser.EnterNode())
    return false;
  ZnResolver *resolver = ZnContext::GetResolver();
  CEBRepositoryEntry *kindEntry = CEBRepository::GetEntry(kind);
  const CEBString kindName = kindEntry ? kindEntry->GetClassNameA() : CEBString("");
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    CEBString className;
    if (!parser.ReadNodeHeader(className))
      return false;
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(className);
    if (!entry || !entry->IsDerivedFrom(kind)) {
      if (!entry)
        CEBLog::Info(CEBString("Unknown node [") + className + "], skipping ...");
      else
        CEBLog::Info(CEBString("Object [") + className + "] is not a [" + kindName + "], skipping ...");
      if (!parser.SkipNode(0))
        return false;
      continue;
    }
    if (!parser.EnterNode())
      return false;
    // The start of the body is remembered so that the created object reads its own Id and Name
    // from the beginning.
    const uint32_t body = parser.GetPosition();
    // The Id is read only to step past it when the flags say objects carry one.
    if (objectFlags & g_WithIdFlag) {
      uint16_t id = 0;
      if (!parser.ReadU16(CEBString("Id"), id))
        return false;
    }
    CEBFactoryObject *shared = nullptr;
    if (parser.IsNodeHeader("Name")) {
      CEBString name;
      if (!parser.ReadString(CEBString("Name"), name))
        return false;
      // A name is looked up in the space its kind uses now, so whether an existing object is
      // reused depends on the read's shareMask.
      shared = resolver ? static_cast<CEBFactoryObject *>(resolver->Find(name, kind)) : nullptr;
    }
    // A reused object goes into the array but not into the info, so ReleaseCreated never releases
    // it.
    if (shared) {
      // An object of that name is there already: it is used as it is.
      array->AddLast(shared);
    } else {
      // The parser rewinds so CreateInstance sees the whole body, Name included.
      parser.SetPosition(body);
      auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry, &parser, objectFlags));
      if (!object) {
        CEBLog::Info(CEBString("Could not read object [") + entry->GetClassNameA() + "]");
        return false;
      }
      // Each new object is recorded as created, so the tree step can hand over its reference and
      // ReleaseCreated can free it.
      array->AddLast(object);
      info->Created(object);
    }
    if (!skipRest(parser))
      return false;
  }
  return parser.LeaveNode();
}

// Every root name must resolve to a node; the first one that does not aborts the read.
bool ZnResourceLoader::LoadNodeRootArray(CEBNodeParser &parser, ZnResourceLoaderInfo *info) {
  CEBString header;
  uint32_t count = 0;
  if (!parser.ReadNodeHeader(header, "Node_Root_Array") || !parser.EnterNode() || !parser.ReadU32(count))
    return false;
  ZnResolver *resolver = ZnContext::GetResolver();
  for (uint32_t i = 0; i < count; ++i) {
    CEBString name;
    if (!parser.ReadString(name))
      return false;
    ZnNode *root = findNode(resolver, name);
    if (!root) {
      CEBLog::Info(CEBString("Invalid root reference to non-existing node [") + name + "], aborting ...");
      return false;
    }
    info->GetRootArray()->AddLast(root);
  }
  return parser.LeaveNode();
}

// Parent and child are found by name in the spaces the resolver uses now, which hold the nodes
// just read.
bool ZnResourceLoader::LoadNodeTransformationTree(CEBNodeParser &parser, ZnResourceLoaderInfo *info) {
  CEBString header;
  if (!parser.ReadNodeHeader(header, "Node_Transformation_Tree") || !parser.EnterNode())
    return false;
  ZnResolver *resolver = ZnContext::GetResolver();
  // Tracks each child already given a parent within this section.
  std::unordered_set<const ZnNode *> parented;
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    CEBString parentName, childName;
    if (!parser.ReadNodeHeader(header, "Node") || !parser.EnterNode() ||
        !parser.ReadString(CEBString("Parent"), parentName))
      return false;
    ZnNode *parent = findNode(resolver, parentName);
    if (!parent) {
      CEBLog::Info(CEBString("Invalid parent reference to non-existing node [") + parentName + "], aborting ...");
      return false;
    }
    if (!parser.ReadString(CEBString("Child"), childName))
      return false;
    ZnNode *child = findNode(resolver, childName);
    if (!child) {
      CEBLog::Info(CEBString("Invalid child reference to non-existing node [") + childName + "], aborting ...");
      return false;
    }
    // A child given twice would hand over its creation reference twice; a
    // child above its parent would close a loop in the tree.
    if (!parented.insert(child).second) {
      CEBLog::Error(CEBString("Node [") + childName + "] is given a parent twice in the tree, aborting ...");
      return false;
    }
    if (child == parent || child->IsAncestorOf(parent)) {
      CEBLog::Error(CEBString("Node [") + childName + "] cannot be a child of [" + parentName +
                    "], that would close a cycle, aborting ...");
      return false;
    }
    // The child is listed before SetParentT is tried; when that fails, the read aborts with the
    // child already listed.
    info->GetTransformationArray()->AddLast(child);
    child->SetParentT(parent);
    if (child->GetParent() != parent) {
      CEBLog::Error(CEBString("Node [") + childName + "] could not be put under [" + parentName + "], aborting ...");
      return false;
    }
    // The parent holds the child now; a child this read made gives up the
    // reference it was made with.
    if (info->IsCreated(child)) {
      // A created child's reference moves to its parent: it leaves the owned set and drops its own
      // reference, so ReleaseCreated will not release it again.
      info->HandedOver(child);
      child->Release();
    }
    if (!skipRest(parser))
      return false;
  }
  return parser.LeaveNode();
}

// The flag is set whenever the section is present, even when no scene can take it.
bool ZnResourceLoader::LoadSorting(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags) {
  if (!parser.IsNodeHeader("Sorting"))
    return true;
  info->m_HasSorting = true;
  CEBString header;
  if (!parser.ReadNodeHeader(header))
    return false;
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  if (!scene)
    return parser.SkipNode(0);
  return parser.EnterNode() && scene->OnReadSorting(parser, objectFlags) && skipRest(parser);
}

// The flag records that the file held a registry, whether or not reading it succeeds.
bool ZnResourceLoader::LoadRegistry(CEBNodeParser &parser, ZnResourceLoaderInfo *info) {
  if (!parser.IsNodeHeader("Registry"))
    return true;
  info->m_HasRegistry = true;
  CEBString header;
  return parser.ReadNodeHeader(header) && parser.EnterNode() && CEBRegistry::OnRead(parser, 0) && skipRest(parser);
}

// Without a resolver, nothing can be found or shared, so the read fails before touching the
// stream.
bool ZnResourceLoader::LoadBody(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags) {
  ZnResolver *resolver = ZnContext::GetResolver();
  if (!info || !resolver)
    return false;
  // Any stored geometry is skipped whole, because objects that use geometry make it themselves.
  if (parser.IsNodeHeader("Geometry_Array")) {
    CEBString header;
    if (!parser.ReadNodeHeader(header) || !parser.SkipNode(0))
      return false;
  }
  if (!LoadArray(parser, "Image_Array", info->GetImageArray(), m_ImageKind, info, objectFlags) ||
      !LoadArray(parser, "Shader_Array", info->GetShaderArray(), m_ShaderKind, info, objectFlags) ||
      !LoadArray(parser, "Sound_Array", info->GetSoundArray(), m_SoundKind, info, objectFlags) ||
      !LoadArray(parser, "Node_Array", info->GetNodeArray(), m_NodeKind, info, objectFlags))
    return false;
  // References that the objects left pending are bound before the tree.
  resolver->ResolveAll();
  return LoadNodeRootArray(parser, info) && LoadNodeTransformationTree(parser, info) &&
         LoadSorting(parser, info, objectFlags) && LoadRegistry(parser, info);
}

// Only nodes this read created are converted, so reused shared nodes keep their values.
void ZnResourceLoader::ConvertDepths(ZnResourceLoaderInfo *info) {
  for (CEBFactoryObject *object : info->m_Created) {
    auto *node = dynamic_cast<ZnNode *>(object);
    if (!node)
      continue;
    // Depth counts a node's ancestors; a root has depth 0.
    int depth = 0;
    for (ZnNode *up = node->GetParent(); up; up = up->GetParent())
      ++depth;
    // Only odd depths are mirrored: a child of a root (depth 1) is, and a grandchild (depth 2) is
    // not.
    if (depth % 2 == 0)
      continue;
    ZnInterpolator *translation = node->GetRecord().Find(g_TranslationId);
    // Only three-component double values have a z to mirror.
    if (!translation || translation->GetInputType() != CEBData::TypeF64 || translation->GetInputDim() < 3)
      continue;
    // The default value is mirrored along with every key, so the channel stays consistent with
    // itself.
    negateZ(translation->GetDefaultInputData());
    for (ZnKeyframeItem *item = translation->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
      ZnKeyframe *key = item->GetO();
      if (!key || key->GetType() != CEBData::TypeF64 || key->GetCount() < 3)
        continue;
      negateZ(key->GetData());
      // Both tangent parameters of the key are negated with its value; a missing parameter comes
      // back null and negateZ ignores it.
      for (uint32_t tangent : g_TangentIds)
        negateZ(key->GetParameter(tangent));
    }
  }
}

// Consumes the Zinkraft head and its Type and Version, whether or not it passes; a refusal is
// logged.
bool ZnResourceLoader::IsSceneHead(CEBNodeParser &parser) {
  CEBString version;
  const CEBString why = readFileHead(parser, "Scene", version);
  return why.IsEmpty() || refuseScene(why);
}

bool ZnResourceLoader::LoadScene(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags) {
  if (!info)
    return false;
  CEBString version;
  if (const CEBString why = readFileHead(parser, "Scene", version); !why.IsEmpty())
    return refuseScene(why);
  // The conversion for 2.0 files runs after the body, because depths need the parents that the
  // tree section sets.
  const bool older = version.IsEqualNoCase("2.0");
  if (!LoadBody(parser, info, objectFlags) || !skipRest(parser))
    return false;
  if (older)
    ConvertDepths(info);
  return true;
}

bool ZnResourceLoader::LoadScene(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t shareMask,
                                 uint32_t objectFlags) {
  ZnResolver *resolver = ZnContext::GetResolver();
  if (!resolver)
    return false;
  // The session's destructor runs after LoadScene returns, so resolving and merging happen on
  // success and on failure alike.
  ReadSession session(resolver, shareMask);
  return LoadScene(parser, info, objectFlags);
}

// Lacks a session of its own, so the caller must have set the resolver's switches and converters.
bool ZnResourceLoader::LoadNode(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags) {
  return LoadBody(parser, info, objectFlags);
}

bool ZnResourceLoader::LoadUnknown(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags) {
  return LoadBody(parser, info, objectFlags);
}

bool ZnResourceLoader::LoadNode(ZnResource *resource, ZnResourceLoaderInfo *info, uint32_t shareMask,
                                uint32_t objectFlags) {
  ZnResolver *resolver = ZnContext::GetResolver();
  if (!resource || !resource->GetStream() || !resolver)
    return false;
  // The session is built before the converters, so they are torn down in reverse: default
  // converters first, then the resolver is resolved, merged and cleared.
  ReadSession session(resolver, shareMask);
  ReadConverters converters(*resource);
  CEBNodeParser parser;
  return parser.Open(resource->GetStream(), true, true) && LoadNode(parser, info, objectFlags);
}

bool ZnResourceLoader::LoadUnknown(ZnResource *resource, ZnResourceLoaderInfo *info, uint32_t shareMask,
                                   uint32_t objectFlags) {
  ZnResolver *resolver = ZnContext::GetResolver();
  if (!resource || !resource->GetStream() || !resolver)
    return false;
  ReadSession session(resolver, shareMask);
  ReadConverters converters(*resource);
  CEBNodeParser parser;
  return parser.Open(resource->GetStream(), true, true) && LoadUnknown(parser, info, objectFlags);
}

bool ZnResourceLoader::LoadKeyframe(CEBNodeParser &parser, ZnKeyframeInstance *instance, uint32_t objectFlags) {
  if (!instance)
    return false;
  float range = 0.0f;
  if (!parser.ReadF32(CEBString("Range"), range))
    return false;
  // The clip is reset before its channels are read, so a failed read leaves it emptied rather than
  // half old and half new.
  instance->SetTime(0.0f, range);
  instance->m_GroupArray.RemoveAll(true);
  instance->m_InterpolatorArray.RemoveAll(true);
  instance->m_GroupStart = 0;
  // After GroupArray, the next node header read here is passed over whole, so any node in that
  // place is ignored.
  CEBString header;
  // The logical ids come from the channels themselves.
  if (!parser.ReadS32(CEBString("GroupArray"), &instance->m_GroupArray) || !parser.ReadNodeHeader(header) ||
      !parser.SkipNode(0))
    return false;
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    if (!parser.ReadNodeHeader(header) || !parser.EnterNode())
      return false;
    // Each remaining node is taken as a channel of the class named by its header.
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(header, &parser, objectFlags));
    auto *interpolator = dynamic_cast<ZnInterpolator *>(object);
    // An object that is not an interpolator is released and skipped, so one bad channel does not
    // fail the clip.
    if (interpolator && object->IsDerivedFrom(ZnInterpolator::m_ClassId)) {
      instance->AddInterpolator(interpolator);
    } else {
      // Only channels belong in a clip.
      if (object)
        object->Release();
      CEBLog::Warning(CEBString("Failed to load interpolator [") + header + "], skipping");
    }
    if (!skipRest(parser))
      return false;
  }
  // The group start is set to the channel count only after every channel is read.
  instance->m_GroupStart = instance->m_InterpolatorArray.GetSize();
  return true;
}

bool ZnResourceLoader::LoadKeyframe(ZnResource *resource, ZnKeyframeInstance *instance, uint32_t shareMask,
                                    uint32_t objectFlags) {
  ZnResolver *resolver = ZnContext::GetResolver();
  if (!resource || !resource->GetStream() || !instance || !resolver)
    return false;
  ReadSession session(resolver, shareMask);
  ReadConverters converters(*resource);
  CEBNodeParser parser;
  return parser.Open(resource->GetStream(), true, true) && LoadKeyframe(parser, instance, objectFlags);
}

// Reads the envelope that SaveResource writes; each failure logs why and returns null, and the
// caller owns the returned resource.
ZnResource *ZnResourceLoader::LoadResource(CEBNodeParser &parser) {
  // The parser knows no file: the caller names it after this reason.
  const auto refuse = [](const CEBString &reason) -> ZnResource * {
    CEBLog::Info(CEBString("Not a readable resource file: ") + reason);
    return nullptr;
  };
  CEBString header, version, pathName;
  uint32_t resourceType = 0;
  if (const CEBString why = readFileHead(parser, "Resource", version); !why.IsEmpty())
    return refuse(why);
  if (!parser.ReadString(CEBString("PathName"), pathName))
    return refuse("it has no [PathName]");
  if (!parser.ReadNodeHeader(header, "Resource") || !parser.EnterNode())
    return refuse("it has no node [Resource]");
  if (!parser.ReadU32(CEBString("Type"), resourceType))
    return refuse("its [Resource] has no [Type]");
  // The stream is owned locally until the end, so every early refusal frees it.
  auto stream = std::make_unique<CEBMemoryStream>(64);
  if (!parser.ReadStream(stream.get()))
    return refuse("its [Stream] is missing or cut short");
  // Two leaves close the Resource node and then the Zinkraft node.
  if (!skipRest(parser) || !skipRest(parser))
    return refuse("it is cut short after its [Stream]");
  // The stream node keeps the indentation of its closing brace but for one
  // character. After a line end of the content the whole line is that
  // indentation; content without a final line end has the writer's own
  // glued to it (four spaces at this depth), which every save would add
  // again.
  constexpr int32_t kIndentKept = 2 * 2 - 1;
  const int32_t size = stream->GetSize();
  const unsigned char *bytes = stream->GetBuffer();
  // With bytes "abc" plus seven spaces (size 10), end first falls to 3; as 'c' is no line end, it
  // rises to max(3, 10 - 3) = 7, dropping only three spaces. With "abc\n" plus three spaces, end
  // stops at 4.
  int32_t end = size;
  while (end > 0 && bytes[end - 1] == ' ')
    --end;
  if (end == 0 || bytes[end - 1] != '\n')
    end = std::max(end, size - kIndentKept);
  // Nothing in it: no save could write it again.
  if (end == 0)
    return refuse("its [Stream] holds nothing");
  stream->SetSize(end);
  stream->SetPosition(0);
  // The stored type decides the class, so a keyframe stream also gets its range and arrays read at
  // once.
  ZnResource *resource = resourceType == ZnResource::m_KeyframeType
                             ? new ZnKeyframeResource(stream.release())
                             : new ZnResource(resourceType, stream.release());
  resource->SetConverterPathName(pathName);
  return resource;
}
