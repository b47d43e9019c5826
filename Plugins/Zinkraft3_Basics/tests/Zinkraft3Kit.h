#pragma once

// What the plug-in's tests share: the kernel started with a GL context
// (pbuffer with accumulation and depth) and a toolkit context current, both
// plug-ins loaded, the kit's test classes registered, and helpers to make,
// read and write objects.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ClassIds.h"
#include "kit/GlxContext.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"

#include "ZnNode.h"

class CEBFactoryObject;
class ZnNode;
class ZnInterpolator;
class ZnKeyframe;
class ZnSceneNode;
class ZnUnknown;
class ZnResourceLoaderInfo;
template <class T> class CEBNameable;
template <class T> class CEBPtrArray;

namespace z3test {

// A kit object of that class and name, made a child of parent (which then
// holds it) when it is a node and parent is given.
template <class T> T *Child(uint32_t classId, const char *name, ZnNode *parent) {
  auto *object = zntest::newKitObject<T>(classId, name);
  if (auto *node = dynamic_cast<ZnNode *>(object); node && parent) {
    node->SetParentT(parent);
    node->Release();
  }
  return object;
}

// The context every test draws into: 64 x 64 pixels.
zntest::GlxContext &Context();

using zntest::ReadInstance;
using zntest::ReadInstanceRaw;
using zntest::Written;

// The names of the nodes in an array of node pointers ("*" for null),
// separated by spaces.
std::string Names(const void *ptrArray);

// RGBA bytes of one pixel of the current read buffer.
std::vector<int> Pixel(int x, int y);

// The plug-in's classes are reached through the kernel's: their own code
// stays in the plug-in.
using NodeArray = CEBPtrArray<CEBNameable<CEBFactoryObject>>;
// The node array a drawing-order key holds; null for a key of another shape.
NodeArray *KeyArray(ZnKeyframe *key);
// The scene's drawing-order channel (logical id 2050).
ZnInterpolator *Sorting(ZnSceneNode &scene);

// Gives the object's channel with that logical id a static value: its
// default and every key.
void SetChannelValue(ZnUnknown &object, uint32_t logicalId, const void *value);

// The scene as the kernel writes a scene file.
std::string SavedBytes(ZnSceneNode *scene);
// Loads a scene file as the program opens one; the first root, with one
// reference for the caller (null on failure). The other objects it made
// (shaders, images) go unless the caller keeps them in its own info and
// releases them later (ReleaseCreated).
ZnSceneNode *LoadSceneFile(const std::filesystem::path &path, ZnResourceLoaderInfo *keep = nullptr);

// A view of 4 by 4 units over the 64 x 64 context, 16 pixels to the unit,
// the origin at pixel (32, 32); identity model-view.
void UnitView();

} // namespace z3test
