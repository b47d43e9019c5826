/*
 * Holds a typed, serialized stream and the name space it joins, while the manager owns a list of
 * resources and keeps their name space in step with membership. Add, Remove and Delete each update
 * the list, set or clear the resource's name space, and emit the matching signal to listeners. A
 * keyframe resource also reads its range, group array and logical ids from the stream when it is
 * made. Destroying a resource tells the selection manager, so selection state must not outlive the
 * context that provides that manager.
 */
#include "ZnResource.h"

#include "CEBNodeParser.h"
#include "CEBStream.h"
#include "ZnContext.h"
#include "ZnKeyframeResource.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"

#include <algorithm>

ZnResource::ZnResource() = default;

ZnResource::ZnResource(uint32_t type, CEBStream *stream) : m_Type(type), m_pStream(stream) {}

ZnResource::ZnResource(const ZnResource &other) = default;

ZnResource &ZnResource::operator=(const ZnResource &other) = default;

// The selection manager is told on every destruction, copies included, so a copied resource also
// drops its selection.
ZnResource::~ZnResource() { ZnContext::GetSelectionMgr()->OnRemoveResource(this); }

// Handing in the stream already held is skipped, so the held stream is not released while it is
// kept.
void ZnResource::SetStream(CEBStream *stream) {
  if (stream != m_pStream.get())
    m_pStream.reset(stream);
}

// A null stream leaves range and both arrays at their defaults.
ZnKeyframeResource::ZnKeyframeResource(CEBStream *stream) : ZnResource(m_KeyframeType, stream) {
  if (!stream)
    return;
  CEBNodeParser parser(stream, true, true);
  // A read that fails leaves its default; the clip itself is checked only
  // when it is loaded.
  parser.ReadF32("Range", m_Range);
  parser.ReadS32("GroupArray", &m_GroupArray);
  parser.ReadU32("LogicalIdArray", &m_LogicalIdArray);
}

ZnKeyframeResource::~ZnKeyframeResource() = default;

ZnResourceMgr::ZnResourceMgr() = default;

// Only the resources still in this manager's space are detached, and none is deleted; their owners
// keep them.
ZnResourceMgr::~ZnResourceMgr() {
  for (ZnResource *resource : m_Resources)
    if (resource && resource->GetNameSpace() == &m_NameSpace)
      resource->SetNameSpace(nullptr);
  // The signal arrays delete their remaining signals, so a listener must not delete a signal it
  // has connected.
  OnAddSignalArray.DeleteAll();
  OnRemoveSignalArray.DeleteAll();
}

// The space is set before the signal, so listeners already see the resource as named in the
// manager.
void ZnResourceMgr::Add(ZnResource *resource) {
  if (!resource)
    return;
  m_Resources.AddLast(resource);
  resource->SetNameSpace(&m_NameSpace);
  OnAddEmitSignal(resource);
}

// RemoveFirst removes a single entry, and the name space and the signal follow whether or not the
// resource was listed.
void ZnResourceMgr::Remove(ZnResource *resource) {
  if (!resource)
    return;
  m_Resources.RemoveFirst(resource);
  resource->SetNameSpace(nullptr);
  OnRemoveEmitSignal(resource);
}

// Removal and its signal come before delete, so listeners get a pointer that is still valid.
void ZnResourceMgr::Delete(ZnResource *resource) {
  if (!resource)
    return;
  Remove(resource);
  delete resource;
}

void ZnResourceMgr::RemoveAll() {
  // The index is clamped to the current size after each step, in case a remove listener removed
  // others. With 5 entries, i is 4, then min(3, 3) = 3; if a listener also took two entries away,
  // the size is 2 and i becomes min(3, 1) = 1.
  for (int32_t i = m_Resources.GetSize() - 1; i >= 0; i = std::min(i - 1, m_Resources.GetSize() - 1))
    Remove(m_Resources.GetAt(i));
}

// The same clamping keeps the index in range while deleting.
void ZnResourceMgr::DeleteAll() {
  for (int32_t i = m_Resources.GetSize() - 1; i >= 0; i = std::min(i - 1, m_Resources.GetSize() - 1))
    Delete(m_Resources.GetAt(i));
}

void ZnResourceMgr::OnAddEmitSignal(ZnResource *resource) { ebEmitSignal<ZnResource *>(OnAddSignalArray, resource); }
uint32_t ZnResourceMgr::OnAddConnectSignal(ZnResourceMgrSignal *signal) {
  return ebConnectSignal(OnAddSignalArray, signal);
}
void ZnResourceMgr::OnAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnAddSignalArray, data, true);
}
void ZnResourceMgr::OnAddDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnAddSignalArray, id, true); }
void ZnResourceMgr::OnRemoveEmitSignal(ZnResource *resource) {
  ebEmitSignal<ZnResource *>(OnRemoveSignalArray, resource);
}
uint32_t ZnResourceMgr::OnRemoveConnectSignal(ZnResourceMgrSignal *signal) {
  return ebConnectSignal(OnRemoveSignalArray, signal);
}
void ZnResourceMgr::OnRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnRemoveSignalArray, data, true);
}
void ZnResourceMgr::OnRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnRemoveSignalArray, id, true);
}
