/*
 * Supplies the classes and text that the scene-file tests read and write. A private factory makes
 * the kit's node, scene and tangent key and registers them with their ancestor ids. The tests
 * build instances through the repository with newFileNode and addChannel. makeSceneText produces
 * the file text a reader is expected to accept, optionally rooted at the program's own scene with
 * its default channels and a drawing order. registerFileTestClasses has to run before any instance
 * is made by these ids.
 */
#include "SceneFileKit.h"

#include "FactoryKit.h"
#include "KernelKit.h"

#include <cstdio>
#include <string>

namespace zntest {

namespace {

class FileTestFactory : public CEBFactory {
public:
  // Unknown ids give null. Each made object gets one reference for the caller before it is
  // returned.
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    switch (classId) {
    case FileNodeId: object = new FileNode; break;
    case FileSceneId: object = new FileScene; break;
    case TangentKeyframeId: object = new TangentKeyframe; break;
    default: return nullptr;
    }
    object->AddRef();
    return object;
  }
  bool RegisterEntries() override {
    bool ok = true;
    // Each entry streams its ancestor ids, ending with its own. ebRegisterEntry is called before
    // ok is tested, so a failed registration does not skip the ones after it; the result is true
    // only if all three succeed.
    auto add = [&](CEBRepositoryEntry *entry, std::initializer_list<uint32_t> ancestors) {
      for (uint32_t id : ancestors)
        *entry << id;
      ok = ebRegisterEntry(this, entry) && ok;
    };
    add(new ZnNodeEntry(FileNodeId, "ZnTestFileNode", "File node", "", nullptr, 0), {100, 102, 103, FileNodeId});
    add(new ZnNodeEntry(FileSceneId, "ZnTestFileScene", "File scene", "", nullptr, 0),
        {100, 102, 103, 116, FileSceneId});
    add(new ZnKeyframeEntry(TangentKeyframeId, "ZnTestTangentKeyframe", "Tangent key", ""),
        {100, 112, TangentKeyframeId});
    return ok;
  }
};

} // namespace

bool FileScene::OnReadSorting(CEBNodeParser &parser, uint32_t) {
  // Counts each read so that a test can tell whether the section was reached. sortedCount takes
  // the "Order" value.
  ++sortingReads;
  return parser.ReadU32(CEBString("Order"), sortedCount);
}

bool FileScene::OnWriteSorting(CEBNodeParser &parser, CEBPtrArray<ZnNode> *nodes, uint32_t) {
  // A null node list is written as a count of 0.
  return parser.WriteU32(CEBString("Order"), uint32_t(nodes ? nodes->GetSize() : 0));
}

void *TangentKeyframe::GetParameter(uint32_t index) {
  // Any index other than 1793 (in) and 1794 (out) has no parameter and gives null.
  return index == 1793 ? in : index == 1794 ? out : nullptr;
}

bool TangentKeyframe::OnRead(CEBNodeParser &parser, uint32_t flags) {
  // The base key is read first, and && stops at the first failure, so a missing "InTangent" also
  // leaves out unread.
  return ZnKeyframe::OnRead(parser, flags) && parser.ReadF64(CEBString("InTangent"), in, 3) &&
         parser.ReadF64(CEBString("OutTangent"), out, 3);
}

bool TangentKeyframe::OnWrite(CEBNodeParser &parser, uint32_t flags) {
  return ZnKeyframe::OnWrite(parser, flags) && parser.WriteF64(CEBString("InTangent"), in, 3) &&
         parser.WriteF64(CEBString("OutTangent"), out, 3);
}

bool registerFileTestClasses() {
  return registerFactory<FileTestFactory>();
}

ZnNode *newFileNode(const char *name, uint32_t classId) {
  // No parser is given, so the object is made without reading any text.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  auto *node = dynamic_cast<ZnNode *>(object);
  // An object of the id that is not a ZnNode is released rather than leaked.
  if (!node) {
    if (object)
      object->Release();
    return nullptr;
  }
  node->SetName(name);
  return node;
}

ZnInterpolator *addChannel(ZnUnknown *object, const char *name, uint32_t logicalId, uint32_t dim,
                           const char *valueType) {
  char text[512];
  // For name "Pos", id 1792, dim 3 and "F64" the text holds Input { "F64", 3 } and Output { "F64",
  // 3 } with an empty key list. snprintf cuts off anything past 512 bytes.
  std::snprintf(text, sizeof text,
                "Name { \"%s\" }\r\nLogicalId { %u }\r\nInput { \"%s\", %u }\r\nOutput { \"%s\", %u }\r\n"
                "KeyframeList {\r\n}\r\n",
                name, logicalId, valueType, dim, valueType, dim);
  CEBStringStream stream(text, false);
  CEBNodeParser parser(&stream, true, true);
  // The channel is made by parsing the text above as a TestDynamicF64Id object.
  auto *created = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(TestDynamicF64Id, &parser, 0));
  auto *channel = dynamic_cast<ZnInterpolator *>(created);
  if (!channel) {
    if (created)
      created->Release();
    return nullptr;
  }
  // The record takes the reference that the repository returned.
  object->GetRecord().AddLast(channel);
  return channel;
}

namespace {

// Numbering starts at 2 after the bare name: n 0 gives "Node", 1 gives "Node (2)" and 2 gives
// "Node (3)".
std::string nodeName(int n) { return n == 0 ? std::string("Node") : "Node (" + std::to_string(n + 1) + ")"; }

// One channel of the program's scene with one key at frame 0 holding the
// value, as the writer leaves it at a depth of 4.
std::string sceneChannel(const char *className, const char *name, int logicalId, const char *input,
                         const char *output, const char *value, const char *keyClass, const char *keyTail = "") {
  char text[1024];
  std::snprintf(text, sizeof text,
                "        %s {\r\n          Name { \"%s\" }\r\n          LogicalId { %d }\r\n"
                "          Input { %s }\r\n          Output { %s }\r\n          Data { %s }\r\n"
                "          KeyframeList {\r\n            %s {\r\n              Input { %s }\r\n"
                "              Frame { 0 }\r\n              Data { %s }\r\n%s            }\r\n          }\r\n"
                "        }\r\n",
                className, name, logicalId, input, output, value, keyClass, input, value, keyTail);
  // keyTail is placed inside the key just before its closing brace, so extra key fields come after
  // Data.
  return text;
}

// The record of the program's scene: the five channels of a new scene, the
// drawing order holding every node at frame 0.
std::string zinkraftSceneRecord(int nodes) {
  std::string text = sceneChannel("ZnxAspectRatioInterpolatorSignaler", "Aspect ratio", 1799, "\"U32\", 2",
                                  "\"F64\", 1", "768, 576", "ZnKeyframe");
  text += sceneChannel("ZnxColorInterpolator", "Background color", 1796, "\"U8\", 3", "\"F32\", 3", "127, 127, 127",
                       "ZnxColorKeyframe",
                       "              Type { 3 }\r\n              Tangent 1 { 0, 0, 0 }\r\n"
                       "              Tangent 2 { 0, 0, 0 }\r\n              Broken { \"false\" }\r\n");
  text += sceneChannel("ZnxJitterInterpolator", "Antialiasing", 2048, "\"U8\", 1", "\"U32\", 1", "1", "ZnKeyframe");
  text += sceneChannel("ZnxJitterInterpolator", "Depth of field", 2049, "\"U8\", 1", "\"U32\", 1", "1", "ZnKeyframe");
  // For two nodes this gives Array { 2, "Node", "Node (2)" }. The channel's Data stays an empty
  // array, and only the key at frame 0 holds the nodes.
  std::string order = "Array { " + std::to_string(nodes);
  for (int n = 0; n < nodes; ++n)
    order += ", \"" + nodeName(n) + "\"";
  order += " }";
  text += "        ZnxSortInterpolator {\r\n          Name { \"Sorting\" }\r\n          LogicalId { 2050 }\r\n"
          "          Input { \"PTRARRAY\", 1 }\r\n          Output { \"PTRARRAY\", 1 }\r\n          Data {\r\n"
          "            Array { 0 }\r\n          }\r\n          KeyframeList {\r\n            ZnKeyframe {\r\n"
          "              Input { \"PTRARRAY\", 1 }\r\n              Frame { 0 }\r\n              Data {\r\n"
          "                " + order + "\r\n              }\r\n            }\r\n          }\r\n        }\r\n";
  return text;
}

} // namespace

std::string makeSceneText(int nodes, int channels, int keys, SceneRoot root) {
  std::string text = "Zinkraft {\r\n  Type { \"Scene\" }\r\n  Version { \"3.0\" }\r\n  Geometry_Array {\r\n  }\r\n"
                     "  Image_Array {\r\n  }\r\n  Shader_Array {\r\n  }\r\n  Sound_Array {\r\n  }\r\n  Node_Array {\r\n";
  if (root == SceneRoot::Zinkraft)
    text += "    ZnxZinkraftScene {\r\n      Name { \"Scene\" }\r\n      Record {\r\n" + zinkraftSceneRecord(nodes) +
            "      }\r\n    }\r\n";
  else
    text += "    ZnTestFileScene {\r\n      Name { \"Scene\" }\r\n      Record {\r\n      }\r\n    }\r\n";
  char line[256];
  for (int n = 0; n < nodes; ++n) {
    text += "    ZnTestFileNode {\r\n      Name { \"" + nodeName(n) + "\" }\r\n      Record {\r\n";
    // Channel c gets logical id 1792 + c, so the ids of a node's channels are consecutive.
    for (int c = 0; c < channels; ++c) {
      std::snprintf(line, sizeof line,
                    "        ZnTestDynamicF64Interpolator {\r\n          Name { \"Channel %d\" }\r\n"
                    "          LogicalId { %d }\r\n          Input { \"F64\", 3 }\r\n"
                    "          Output { \"F64\", 3 }\r\n          Data { 0, 0, 0 }\r\n          KeyframeList {\r\n",
                    c, 1792 + c);
      text += line;
      for (int k = 0; k < keys; ++k) {
        // Key k lies at frame k * 40 with data n * 0.5 + k, c * 0.25 - k and 1 / (k + 2). For n 1,
        // c 2 and k 1 that is frame 40 with Data { 1.5, -0.5, 0.333333 }.
        std::snprintf(line, sizeof line,
                      "            ZnTestKeyframe {\r\n              Input { \"F64\", 3 }\r\n"
                      "              Frame { %d }\r\n              Data { %g, %g, %g }\r\n            }\r\n",
                      k * 40, n * 0.5 + k, c * 0.25 - k, 1.0 / (k + 2));
        text += line;
      }
      text += "          }\r\n        }\r\n";
    }
    text += "      }\r\n    }\r\n";
  }
  // "Scene" is the one root, and every node is listed as its direct child.
  text += "  }\r\n  Node_Root_Array { 1, \"Scene\" }\r\n  Node_Transformation_Tree {\r\n";
  for (int n = 0; n < nodes; ++n)
    text += "    Node {\r\n      Parent { \"Scene\" }\r\n      Child { \"" + nodeName(n) + "\" }\r\n    }\r\n";
  text += "  }\r\n  Registry {\r\n  }\r\n}\r\n";
  return text;
}

} // namespace zntest
