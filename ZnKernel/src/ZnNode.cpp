#include "ZnNode.h"

#include "CEBLog.h"
#include "CEBRepository.h"
#include "ZnContext.h"
#include "internal/ZnStateSaver.h"

#include <GL/gl.h>

#include <utility>
#include <vector>

namespace {

// The node as warnings name it: its name, or its class when it has none.
CEBString Describe(ZnNode *node) {
  if (!node)
    return CEBString("null");
  CEBString name = node->GetName();
  return name.GetLength() > 0 ? name : node->GetClassNameA();
}

ZnNode *CloneOne(ZnNode *node) {
  CEBFactoryObject *copy = node->Clone();
  ZnNode *copyNode = dynamic_cast<ZnNode *>(copy);
  if (copy && !copyNode)
    copy->Release();
  return copyNode;
}

} // namespace

ZnNode::ZnNode() : ZnNode(nullptr, nullptr, nullptr) {}

ZnNode::ZnNode(PXWBLENDMODE *blendMode, float *color, ZnMatrix *matrix)
    : m_TransformationData(blendMode ? blendMode : &m_BlendMode, color ? color : m_Color,
                           matrix ? matrix : &m_Matrix) {}

ZnNode::~ZnNode() {
  ClearChildren();
  // Only a parent's reference keeps an attached node: one still attached was
  // released once too often. Its parent must not keep pointing at it.
  ClearParent();
}

void ZnNode::OnDraw(uint32_t) {}

void ZnNode::OnTransform(uint32_t) {}

// --- The tree -----------------------------------------------------------------

bool ZnNode::CanAttach(ZnNode *parent, ZnNode *sibling) {
  if (!parent)
    return true;
  // A node under itself would make every walk of the tree loop for ever.
  if (parent == this || IsAncestorOf(parent)) {
    CEBLog::Warning("Cannot make node [" + Describe(this) + "] a child of [" + Describe(parent) +
                    "]: it is the node itself or lies below it");
    return false;
  }
  if (sibling && (sibling == this || sibling->m_pParent != parent)) {
    CEBLog::Warning("Cannot place node [" + Describe(this) + "] next to [" + Describe(sibling) +
                    "]: that is not another child of [" + Describe(parent) + "]");
    return false;
  }
  return true;
}

bool ZnNode::ClearParent() {
  const bool hadParent = m_pParent != nullptr;
  if (hadParent) {
    if (m_pPrevious)
      m_pPrevious->m_pNext = m_pNext;
    else
      m_pParent->m_pFirstChild = m_pNext;
    if (m_pNext)
      m_pNext->m_pPrevious = m_pPrevious;
    else
      m_pParent->m_pLastChild = m_pPrevious;
  }
  m_pParent = nullptr;
  m_pPrevious = nullptr;
  m_pNext = nullptr;
  return hadParent;
}

void ZnNode::SetParent(ZnNode *parent, ZnNode *sibling, EPlace place) {
  if (!CanAttach(parent, sibling))
    return;
  ZnNode *oldParent = m_pParent;
  const bool hadParent = ClearParent();
  if (parent) {
    AddRef();
    m_pParent = parent;
    // The neighbours are taken after the node left its place, which may have
    // been beside the sibling.
    switch (place) {
    case EPlace::Head:
      m_pNext = parent->m_pFirstChild;
      break;
    case EPlace::Tail:
      m_pPrevious = parent->m_pLastChild;
      break;
    case EPlace::Before:
      m_pPrevious = sibling->m_pPrevious;
      m_pNext = sibling;
      break;
    case EPlace::After:
      m_pPrevious = sibling;
      m_pNext = sibling->m_pNext;
      break;
    }
    if (m_pPrevious)
      m_pPrevious->m_pNext = this;
    else
      parent->m_pFirstChild = this;
    if (m_pNext)
      m_pNext->m_pPrevious = this;
    else
      parent->m_pLastChild = this;
  }
  ZnContext::OnSetParentEmitSignal(this, oldParent);
  if (hadParent)
    Release();
}

void ZnNode::SetParentH(ZnNode *parent) { SetParent(parent, nullptr, EPlace::Head); }

void ZnNode::SetParentT(ZnNode *parent) { SetParent(parent, nullptr, EPlace::Tail); }

void ZnNode::SetParentP(ZnNode *parent, ZnNode *sibling) {
  SetParent(parent, sibling, sibling ? EPlace::Before : EPlace::Tail);
}

void ZnNode::SetParentN(ZnNode *parent, ZnNode *sibling) {
  SetParent(parent, sibling, sibling ? EPlace::After : EPlace::Head);
}

void ZnNode::ClearChildren() {
  // Last child first: a later child and what it holds were mostly made
  // later, and a live list shifts only what lies after an object that goes,
  // so that a large tree goes in linear time rather than quadratic.
  ZnNode *last = m_pFirstChild;
  while (last && last->m_pNext)
    last = last->m_pNext;
  while (last) {
    ZnNode *previous = last->m_pPrevious;
    last->SetParentH(nullptr);
    last = previous;
  }
}

void ZnNode::GetChildren(CEBPtrArray<ZnNode> *out) {
  if (!out)
    return;
  ZnNode *node = m_pFirstChild;
  while (node) {
    out->AddLast(node);
    if (node->m_pFirstChild) {
      node = node->m_pFirstChild;
      continue;
    }
    while (node != this && !node->m_pNext)
      node = node->m_pParent;
    if (node == this)
      break;
    node = node->m_pNext;
  }
}

ZnNode *ZnNode::GetAncester(uint32_t classId) {
  for (ZnNode *node = m_pParent; node; node = node->m_pParent)
    if (CEBRepository::IsDerivedFrom(node->GetClassId(), classId))
      return node;
  return nullptr;
}

bool ZnNode::IsAncestorOf(ZnNode *node) {
  // A node without children is nobody's ancestor: a chain grown at its end
  // then needs no walk up its whole depth for each new link.
  if (!node || !m_pFirstChild)
    return false;
  for (ZnNode *ancestor = node->m_pParent; ancestor; ancestor = ancestor->m_pParent)
    if (ancestor == this)
      return true;
  return false;
}

bool ZnNode::IsAncestorOf(uint32_t classId) {
  CEBPtrArray<ZnNode> descendants;
  GetChildren(&descendants);
  for (ZnNode *node : descendants)
    if (CEBRepository::IsDerivedFrom(node->GetClassId(), classId))
      return true;
  return false;
}

bool ZnNode::IsDescendantOf(ZnNode *node) { return node && node->IsAncestorOf(this); }

bool ZnNode::IsDescendantOf(uint32_t classId) { return GetAncester(classId) != nullptr; }

ZnNode *ZnNode::CloneDeep() {
  ZnNode *copy = CloneOne(this);
  if (!copy)
    return nullptr;
  // Level by level rather than by recursion: a tree may be thousands deep.
  std::vector<std::pair<ZnNode *, ZnNode *>> work{{this, copy}};
  while (!work.empty()) {
    const auto [source, target] = work.back();
    work.pop_back();
    for (ZnNode *child = source->m_pFirstChild; child; child = child->m_pNext) {
      ZnNode *childCopy = CloneOne(child);
      if (!childCopy) {
        CEBLog::Warning("Could not copy node [" + Describe(child) + "], left out of the copy");
        continue;
      }
      childCopy->SetParentT(target);
      // The new parent holds it now.
      childCopy->Release();
      work.emplace_back(child, childCopy);
    }
  }
  return copy;
}

// --- Transformations -------------------------------------------------------------

void ZnNode::Keep(uint32_t flags) {
  if (flags & 0x21)
    pxwGetBlendMode(m_TransformationData.GetBlendMode());
  if (flags & 0x22)
    glGetFloatv(GL_CURRENT_COLOR, m_TransformationData.GetColor());
  if (flags & 0x24)
    glGetDoublev(GL_MODELVIEW_MATRIX, *m_TransformationData.GetMatrix());
}

void ZnNode::Transform(uint32_t flags) {
  OnTransform(flags);
  Keep(flags);
  TransformChildren(flags);
}

void ZnNode::TransformChildren(uint32_t flags) {
  if (flags & 0x40)
    return;
  ZnStateSaver saver;
  const auto save = [&] {
    if (flags & 1)
      saver.PushBlendMode();
    if (flags & 2)
      saver.PushColor();
    if (flags & 4)
      saver.PushMatrix();
  };
  const auto restore = [&] {
    if (flags & 4)
      saver.PopMatrix();
    if (flags & 2)
      saver.PopColor();
    if (flags & 1)
      saver.PopBlendMode();
  };
  // Without recursion: the children of the nodes whose subtree is being
  // walked, each with the child being walked.
  std::vector<ZnNode *> walking;
  ZnNode *node = this;
  for (;;) {
    // A chain of only children is walked without saving anything: nothing
    // follows an only child.
    while (node->m_pFirstChild && node->m_pFirstChild == node->m_pLastChild) {
      node = node->m_pFirstChild;
      node->OnTransform(flags);
      node->Keep(flags);
    }
    if (node->m_pFirstChild) {
      node = node->m_pFirstChild;
    } else {
      // Back up to the next sibling still to walk.
      while (!walking.empty() && !walking.back()->m_pNext) {
        restore();
        walking.pop_back();
      }
      if (walking.empty())
        return;
      restore();
      node = walking.back()->m_pNext;
      walking.pop_back();
    }
    save();
    walking.push_back(node);
    node->OnTransform(flags);
    node->Keep(flags);
  }
}

void ZnNode::TransformParent(uint32_t flags) {
  std::vector<ZnNode *> ancestors;
  for (ZnNode *node = m_pParent; node; node = node->m_pParent)
    ancestors.push_back(node);
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
    (*it)->OnTransform(flags);
}

void ZnNode::TransformChain(uint32_t flags) {
  TransformParent(flags);
  OnTransform(flags);
}

void ZnNode::AccumulateAbsoluteMatrix(ZnMatrix *out) {
  if (!out)
    return;
  ZnStateSaver saver;
  saver.PushMatrix();
  glLoadIdentity();
  TransformChain(0x44);
  glGetDoublev(GL_MODELVIEW_MATRIX, *out);
  saver.PopMatrix();
}

void ZnNode::AccumulateRelativeMatrix(ZnMatrix *out, ZnNode *reference) {
  if (!out)
    return;
  if (!reference) {
    AccumulateAbsoluteMatrix(out);
    return;
  }
  ZnStateSaver saver;
  saver.PushMatrix();
  glLoadIdentity();
  reference->TransformChain(0x44);
  glGetDoublev(GL_MODELVIEW_MATRIX, *out);
  if (!out->Invert())
    CEBLog::Warning("The matrix of node [" + Describe(reference) + "] cannot be inverted; the matrix of [" +
                    Describe(this) + "] relative to it is not exact");
  glLoadMatrixd(*out);
  TransformChain(0x44);
  glGetDoublev(GL_MODELVIEW_MATRIX, *out);
  saver.PopMatrix();
}

void ZnNode::AccumulateAbsoluteBlendMode(PXWBLENDMODE *) {}
void ZnNode::AccumulateAbsoluteBlendMode(PXWBLENDMODE *, ZnNode *) {}
void ZnNode::AccumulateAbsoluteColor(float *) {}
void ZnNode::AccumulateAbsoluteColor(float *, ZnNode *) {}
void ZnNode::AccumulateRelativeBlendMode(PXWBLENDMODE *, ZnNode *) {}
void ZnNode::AccumulateRelativeColor(float *, ZnNode *) {}
