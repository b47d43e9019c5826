#include "ZnNodeState.h"

#include "CEBLog.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceLoaderInfo.h"

namespace {

// Images, shaders and sounds named in the saved text are the existing ones;
// nodes and geometry are made anew.
constexpr uint32_t ShareMask = 0x1A;
// With object ids, so that what comes back has its old ids.
constexpr uint32_t WithIds = 0x1;

ZnNode *FindNode(uint16_t id) {
  return id == ZnState::m_NoObject ? nullptr : dynamic_cast<ZnNode *>(CEBFactoryObject::GetObjectA(id));
}

uint16_t IdOf(ZnNode *node) { return node ? node->GetId() : ZnState::m_NoObject; }

ZnResource *SaveSubtree(ZnNode *node) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  return loader ? loader->SaveNode(node, true, 0, WithIds) : nullptr;
}

} // namespace

ZnNodeState::ZnNodeState(unsigned short nodeId) : m_NodeId(nodeId) {}

ZnNodeState::ZnNodeState(ZnNode *node) : m_NodeId(IdOf(node)) {
  if (!node)
    return;
  m_ParentId = IdOf(node->GetParent());
  m_pResource.reset(SaveSubtree(node));
  if (!m_pResource)
    CEBLog::Error(CEBString("[ZnNodeState] Could not save node [") + node->GetName() + "]");
}

ZnNodeState::~ZnNodeState() = default;

void ZnNodeState::OnUndo() { Replace(); }

void ZnNodeState::OnRedo() { Replace(); }

void ZnNodeState::Replace() {
  std::unique_ptr<ZnResource> saved;
  uint16_t notedParent = m_NoObject;
  if (ZnNode *node = FindNode(m_NodeId)) {
    saved.reset(SaveSubtree(node));
    if (!saved) {
      // Taking the node away without a copy would lose it for good.
      CEBLog::Error(CEBString("[ZnNodeState] Could not save node [") + node->GetName() + "], not replaced");
      return;
    }
    notedParent = IdOf(node->GetParent());
    if (node->GetParent())
      node->SetParentH(nullptr);
    else
      node->Release();
  }

  if (m_pResource) {
    ZnResourceLoaderInfo info;
    ZnResourceLoader *loader = ZnContext::GetResourceLoader();
    if (loader && loader->LoadNode(m_pResource.get(), &info, ShareMask, WithIds) &&
        info.GetRootArray()->GetSize() > 0) {
      ZnNode *root = info.GetRootArray()->GetFirst();
      if (ZnNode *parent = FindNode(m_ParentId)) {
        root->SetParentT(parent);
        root->Release();
      }
    } else {
      CEBLog::Error("[ZnNodeState] Could not restore a node from its copy");
      info.ReleaseCreated();
    }
  }

  m_ParentId = notedParent;
  m_pResource = std::move(saved);
}
