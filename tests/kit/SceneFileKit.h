#pragma once

// Classes for the tests of scene and resource files, under class ids that no
// plug-in uses: a plain node and a scene that store nothing beyond the
// kernel's own "Name" and "Record", a scene that also keeps a drawing order
// in its "Sorting" section, and a key with the two tangent parameters.
#include <Keystone.h>
#include <ZnKernel.h>

#include <cstdint>
#include <string>

namespace zntest {

enum : uint32_t {
  FileNodeId = 0x7E50,
  FileSceneId = 0x7E51,
  TangentKeyframeId = 0x7E52,
};

class FileNode : public ZnNode {
public:
  uint32_t GetClassId() override { return FileNodeId; }
};

class FileScene : public ZnSceneNode {
public:
  uint32_t GetClassId() override { return FileSceneId; }
  void Draw(ZnCameraNode *, uint32_t) override {}
  void Update(float, uint32_t) override {}
  // "Order { count }": how many nodes the order was written for.
  bool OnReadSorting(CEBNodeParser &parser, uint32_t flags) override;
  bool OnWriteSorting(CEBNodeParser &parser, CEBPtrArray<ZnNode> *nodes, uint32_t flags) override;
  int sortingReads = 0;
  uint32_t sortedCount = 0;
};

// A key of F64 x 3 values whose parameters 1793 and 1794 (in and out
// tangents) are F64 x 3 too, stored as "InTangent" and "OutTangent".
class TangentKeyframe : public ZnKeyframe {
public:
  uint32_t GetClassId() override { return TangentKeyframeId; }
  void *GetParameter(uint32_t index) override;
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override;
  double in[3] = {0, 0, 0};
  double out[3] = {0, 0, 0};
};

// Registers the classes above (after znkernelInitialize).
bool registerFileTestClasses();

// A new object of the class made through the repository, named.
ZnNode *newFileNode(const char *name, uint32_t classId = FileNodeId);
// A new channel made through the repository, appended to the object's
// record (which owns it): F64 values of dim components, or object pointers
// of a class when valueClass is given.
ZnInterpolator *addChannel(ZnUnknown *object, const char *name, uint32_t logicalId, uint32_t dim,
                           const char *valueType = "F64");

// The node text of a scene file as the writer leaves it for nodes that were
// all named "Node": a scene "Scene" and nodes "Node", "Node (2)", "Node (3)"
// ..., each a child of the scene, each with channels of F64 x 3 with keys.
// (A read shares an object with one of the same name read before it, so a
// file never holds two nodes of one name.)
// With SceneRoot::Zinkraft the root is the program's scene (class 2048, of
// its plug-in) with the channels of a new scene and a drawing order of every
// node at frame 0, as the program writes it.
enum class SceneRoot { Kit, Zinkraft };
std::string makeSceneText(int nodes, int channels, int keys, SceneRoot root = SceneRoot::Kit);

} // namespace zntest
