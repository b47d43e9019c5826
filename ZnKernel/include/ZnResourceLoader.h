#pragma once

#include "CEBPtrArray.h"
#include "CEBString.h"
#include "ZnKernelExport.h"

#include <cstdint>

class CEBFactoryObject;
class CEBNodeParser;
class ZnKeyframeInstance;
class ZnNode;
class ZnResolver;
class ZnResource;
class ZnResourceLoaderInfo;
class ZnSceneNode;
class ZnUnknown;

// Reads and writes what the kernel stores as node text: scene files
// (".zn2"), resource files (".znr") and the resource streams behind node
// resources, object resources and keyframe clips. Objects are written by
// their own OnWrite under their class name and made again through the class
// repository; references between them are stored by name and bound through
// the kernel's resolver.
//
// shareMask (reads): bit 0 geometries, 1 images, 2 nodes, 3 shaders, 4
// sounds. A set bit lets the read find and reuse existing objects of that
// kind by name; a clear one keeps the loaded objects apart until the end,
// where they take names unique among the existing ones. objectFlags go
// unchanged to every object's OnRead and OnWrite (bit 0: objects carry their
// "Id"). The first flag word of the writers is not used.
//
// Every operation reports failure by its result and leaves what it created
// until then to the caller (see ZnResourceLoaderInfo).
class ZNKERNEL_API ZnResourceLoader {
public:
  // Section kinds and the class each section's members derive from.
  static constexpr uint32_t m_GeometryKind = 108;
  static constexpr uint32_t m_ImageKind = 119;
  static constexpr uint32_t m_NodeKind = 103;
  static constexpr uint32_t m_ShaderKind = 109;
  static constexpr uint32_t m_SoundKind = 250;

  ZnResourceLoader();
  ZnResourceLoader(const ZnResourceLoader &) = default;
  ZnResourceLoader &operator=(const ZnResourceLoader &) = default;
  virtual ~ZnResourceLoader();

  // Scene files: every live object of the five kinds, the scene as the one
  // root, the tree of all live nodes and the scene's preference layer.
  bool SaveScene(CEBNodeParser &parser, ZnSceneNode *scene, uint32_t ignored, uint32_t objectFlags);
  // The first root is the scene node. Versions "2.0" and "3.0" are read; a
  // file of another type or version, or none, is refused with the reason
  // logged (the caller, who knows the file, names it).
  bool LoadScene(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t shareMask, uint32_t objectFlags);
  // Whether the text's head (its type and version) is one that LoadScene
  // reads; else false with the reason logged as LoadScene logs it. Makes
  // nothing: a caller keeps what it has for a file that can never load.
  static bool IsSceneHead(CEBNodeParser &parser);

  // A node resource: the node (with its descendants) and the media it uses.
  ZnResource *SaveNode(ZnNode *node, bool withChildren, uint32_t ignored, uint32_t objectFlags);
  bool LoadNode(ZnResource *resource, ZnResourceLoaderInfo *info, uint32_t shareMask, uint32_t objectFlags);
  // An object resource: the given kernel objects of the five kinds.
  ZnResource *SaveUnknown(CEBPtrArray<ZnUnknown> *objects, uint32_t ignored, uint32_t objectFlags);
  bool LoadUnknown(ZnResource *resource, ZnResourceLoaderInfo *info, uint32_t shareMask, uint32_t objectFlags);
  // A keyframe clip: its range, groups, logical ids and the keys of its range.
  ZnResource *SaveKeyframe(ZnKeyframeInstance *instance, uint32_t ignored, uint32_t objectFlags);
  // Fills the clip with its range, groups and new channels read back.
  bool LoadKeyframe(ZnResource *resource, ZnKeyframeInstance *instance, uint32_t shareMask, uint32_t objectFlags);

  // Resource files: a resource's type, converter path name and stream.
  bool SaveResource(CEBNodeParser &parser, ZnResource *resource);
  // A new resource; null on any failure, with the reason logged (the
  // caller, who knows the file, names it).
  ZnResource *LoadResource(CEBNodeParser &parser);

  // The same steps on an open parser, without the resolver's switches (the
  // readers) or the stream and path set-up.
  bool LoadScene(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags);
  bool LoadNode(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags);
  bool LoadUnknown(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags);
  bool LoadKeyframe(CEBNodeParser &parser, ZnKeyframeInstance *instance, uint32_t objectFlags);
  bool SaveNode(CEBNodeParser &parser, ZnNode *node, bool withChildren, uint32_t objectFlags);
  bool SaveUnknown(CEBNodeParser &parser, CEBPtrArray<ZnUnknown> *objects, uint32_t objectFlags);
  bool SaveKeyframe(CEBNodeParser &parser, ZnKeyframeInstance *instance, uint32_t objectFlags);

  // The object's index in the first array of info that holds it: nodes,
  // roots (nodes only), sounds, shaders, images, geometries; -1 when none.
  static int32_t FindInResources(CEBFactoryObject *object, ZnResourceLoaderInfo *info);
  // Whether the first root of a node resource is of a scene class, read from
  // its text without making anything.
  static bool HoldsSceneRoot(ZnResource *resource);

protected:
  // Sections of the body.
  bool LoadBody(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags);
  bool SaveBody(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags);
  bool LoadArray(CEBNodeParser &parser, const char *section, CEBPtrArray<CEBFactoryObject> *array, uint32_t kind,
                 ZnResourceLoaderInfo *info, uint32_t objectFlags);
  bool SaveArray(CEBNodeParser &parser, const char *section, CEBPtrArray<CEBFactoryObject> *array,
                 uint32_t objectFlags);
  bool LoadNodeRootArray(CEBNodeParser &parser, ZnResourceLoaderInfo *info);
  bool LoadNodeTransformationTree(CEBNodeParser &parser, ZnResourceLoaderInfo *info);
  bool SaveNodeRootArray(CEBNodeParser &parser, ZnResourceLoaderInfo *info);
  bool SaveNodeTransformationTree(CEBNodeParser &parser, ZnResourceLoaderInfo *info);
  bool LoadSorting(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags);
  bool SaveSorting(CEBNodeParser &parser, ZnResourceLoaderInfo *info, uint32_t objectFlags);
  bool LoadRegistry(CEBNodeParser &parser, ZnResourceLoaderInfo *info);
  bool SaveRegistry(CEBNodeParser &parser);

private:
  // Negates z of the translations of the nodes this read made at odd
  // depths: older files stored them in a mirrored space.
  static void ConvertDepths(ZnResourceLoaderInfo *info);
  static ZnResource *WrapStream(bool ok, uint32_t type, class CEBMemoryStream *stream);
};
