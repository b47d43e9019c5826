#include "ZnNodeState.h"

#include "CEBLog.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "internal/ZnStateObjects.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceLoaderInfo.h"

namespace {

ZnResource *SaveSubtree(ZnNode *node) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  return loader ? loader->SaveNode(node, true, 0, znStateWithIds) : nullptr;
}

} // namespace

ZnNodeState::ZnNodeState(unsigned short nodeId) : m_NodeId(nodeId) {}

ZnNodeState::ZnNodeState(ZnNode *node) : m_NodeId(znStateId(node)) {
  if (!node)
    return;
  m_ParentId = znStateId(node->GetParent());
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
  if (ZnNode *node = znStateNode(m_NodeId)) {
    saved.reset(SaveSubtree(node));
    if (!saved) {
      // Taking the node away without a copy would lose it for good.
      CEBLog::Error(CEBString("[ZnNodeState] Could not save node [") + node->GetName() + "], not replaced");
      return;
    }
    notedParent = znStateId(node->GetParent());
    if (node->GetParent())
      node->SetParentH(nullptr);
    else
      node->Release();
  }

  if (m_pResource) {
    ZnResourceLoaderInfo info;
    ZnResourceLoader *loader = ZnContext::GetResourceLoader();
    if (loader && loader->LoadNode(m_pResource.get(), &info, znStateShareMask, znStateWithIds) &&
        info.GetRootArray()->GetSize() > 0) {
      ZnNode *root = info.GetRootArray()->GetFirst();
      if (ZnNode *parent = znStateNode(m_ParentId)) {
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
