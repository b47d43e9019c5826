/*
 * Supplies a scene node's default draw, transform and sorting hooks, and its post-draw and
 * post-transform listener lists, which callers connect to, disconnect from and fire through the
 * wrappers below.
 */
#include "ZnSceneNode.h"

#include <GL/gl.h>

ZnSceneNode::ZnSceneNode() = default;

// Every listener object still in either list is deleted along with the node.
ZnSceneNode::~ZnSceneNode() {
  OnPostDrawSignalArray.DeleteAll();
  OnPostTransformSignalArray.DeleteAll();
}


void ZnSceneNode::OnDraw(uint32_t) {}

// Resets the current OpenGL matrix to identity, so a node that doesn't override this adds no
// transform of its own.
void ZnSceneNode::OnTransform(uint32_t) { glLoadIdentity(); }

// The sorting hooks read and write nothing and report success.
bool ZnSceneNode::OnReadSorting(CEBNodeParser &, uint32_t) { return true; }

bool ZnSceneNode::OnWriteSorting(CEBNodeParser &, CEBPtrArray<ZnNode> *, uint32_t) { return true; }

void ZnSceneNode::OnPostDrawEmitSignal(ZnCameraNode *camera, uint32_t flags) {
  ebEmitSignal<ZnCameraNode *, uint32_t>(OnPostDrawSignalArray, camera, flags);
}
uint32_t ZnSceneNode::OnPostDrawConnectSignal(ZnSceneNodePostDrawSignal *signal) {
  return ebConnectSignal(OnPostDrawSignalArray, signal);
}
void ZnSceneNode::OnPostDrawDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnPostDrawSignalArray, data, true);
}
void ZnSceneNode::OnPostDrawDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnPostDrawSignalArray, id, true);
}
void ZnSceneNode::OnPostTransformEmitSignal(uint32_t flags) {
  ebEmitSignal<uint32_t>(OnPostTransformSignalArray, flags);
}
uint32_t ZnSceneNode::OnPostTransformConnectSignal(ZnSceneNodePostTransformSignal *signal) {
  return ebConnectSignal(OnPostTransformSignalArray, signal);
}
void ZnSceneNode::OnPostTransformDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnPostTransformSignalArray, data, true);
}
void ZnSceneNode::OnPostTransformDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnPostTransformSignalArray, id, true);
}
