#pragma once

#include "CEBPtrArray.h"
#include "ZnKernelExport.h"
#include "ZnMatrix.h"
#include "ZnTransformationData.h"
#include "ZnUnknown.h"
#include "pxwDrawState.h"

#include <cstdint>

// An element of the scene tree: a kernel object with a place among its
// siblings under one parent and the drawing state (blend mode, colour,
// model-view matrix) that its transformation produced in the last walk that
// kept it. A walk applies every node's transformation in sibling order; the
// state of a node applies to its whole subtree and is undone before its next
// sibling. A parent holds one reference on each child.
class ZNKERNEL_API ZnNode : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 103;

  // Transformation flags of the walk.
  static constexpr uint32_t m_BlendModeFlag = 0x01;
  static constexpr uint32_t m_ColorFlag = 0x02;
  static constexpr uint32_t m_MatrixFlag = 0x04;
  static constexpr uint32_t m_KeepFlag = 0x20;
  static constexpr uint32_t m_NoDescentFlag = 0x40;

  // Detached, opaque white, matrix all zeros, blending off. The state
  // pointers default to the node's own fields.
  ZnNode();
  ZnNode(PXWBLENDMODE *blendMode, float *color, ZnMatrix *matrix);
  // A copy would share the links of the tree; copies are made by Clone.
  ZnNode(const ZnNode &) = delete;
  ZnNode &operator=(const ZnNode &) = delete;
  // Detaches every child first.
  ~ZnNode() override;

  // Slot 9: draws the node (nothing here).
  virtual void OnDraw(uint32_t flags);
  // Slot 10: applies the node's own transformation to the current OpenGL
  // state, on the bits of flags it knows (nothing here).
  virtual void OnTransform(uint32_t flags);

  ZnNode *GetParent() const { return m_pParent; }
  ZnNode *GetPrevious() const { return m_pPrevious; }
  ZnNode *GetNext() const { return m_pNext; }
  ZnNode *GetFirstChild() const { return m_pFirstChild; }
  ZnNode *GetLastChild() const { return m_pLastChild; }
  ZnTransformationData *GetTransformationData() { return &m_TransformationData; }
  PXWBLENDMODE *GetLocalBlendMode() const { return m_TransformationData.GetBlendMode(); }
  float *GetLocalColor() const { return m_TransformationData.GetColor(); }
  ZnMatrix *GetLocalMatrix() const { return m_TransformationData.GetMatrix(); }

  // Attach as the first child (H), the last (T), just before a child (P; null:
  // the last) or just after one (N; null: the first); a null parent detaches.
  // The parent holds one reference; OnSetParent(node, former parent) is
  // announced. Refused with a warning, changing nothing, when the parent is
  // the node or one of its descendants, or when the sibling is not another
  // child of the parent.
  void SetParentH(ZnNode *parent);
  void SetParentT(ZnNode *parent);
  void SetParentP(ZnNode *parent, ZnNode *sibling);
  void SetParentN(ZnNode *parent, ZnNode *sibling);
  // Detaches every child (each may go with its parent's reference).
  void ClearChildren();

  // Appends every descendant, depth first: a child, its descendants, then
  // its next sibling.
  void GetChildren(CEBPtrArray<ZnNode> *out);
  // The nearest ancestor of a class derived from classId, or null.
  ZnNode *GetAncester(uint32_t classId);
  bool IsAncestorOf(ZnNode *node);
  // Whether some descendant is of a class derived from classId.
  bool IsAncestorOf(uint32_t classId);
  bool IsDescendantOf(ZnNode *node);
  // Whether some ancestor is of a class derived from classId.
  bool IsDescendantOf(uint32_t classId);

  // A copy with copies of its subtree; a child that cannot be copied is left
  // out. Null when the node itself cannot be copied. The caller owns the
  // copy's one reference; its children are held by their parents only.
  ZnNode *CloneDeep();

  // The node's own transformation, its results kept, then its subtree's.
  void Transform(uint32_t flags);
  // The ancestors' transformations, the root's first.
  void TransformParent(uint32_t flags);
  // The subtree's transformations, each node's results kept; the state is
  // saved around every child of a node with several.
  void TransformChildren(uint32_t flags);
  // The node's matrix in scene space.
  void AccumulateAbsoluteMatrix(ZnMatrix *out);
  // The node's matrix in the space of reference.
  void AccumulateRelativeMatrix(ZnMatrix *out, ZnNode *reference);
  // Leave the output as it is.
  void AccumulateAbsoluteBlendMode(PXWBLENDMODE *out);
  void AccumulateAbsoluteBlendMode(PXWBLENDMODE *out, ZnNode *reference);
  void AccumulateAbsoluteColor(float *out);
  void AccumulateAbsoluteColor(float *out, ZnNode *reference);
  void AccumulateRelativeBlendMode(PXWBLENDMODE *out, ZnNode *reference);
  void AccumulateRelativeColor(float *out, ZnNode *reference);

  uint32_t GetClassId() override;
  // The first live node of that name, ignoring case.
  static ZnNode *GetNode(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnNode)

private:
  enum class EPlace { Head, Tail, Before, After };

  bool CanAttach(ZnNode *parent, ZnNode *sibling);
  void SetParent(ZnNode *parent, ZnNode *sibling, EPlace place);
  // Unlinks from the parent's children; true when there was a parent.
  bool ClearParent();
  // Reads the results of a transformation that flags ask to keep.
  void Keep(uint32_t flags);
  // The ancestors' then this node's OnTransform(flags).
  void TransformChain(uint32_t flags);

  ZnTransformationData m_TransformationData;
  PXWBLENDMODE m_BlendMode{};
  float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  ZnMatrix m_Matrix;
  ZnNode *m_pParent = nullptr;
  ZnNode *m_pPrevious = nullptr;
  ZnNode *m_pNext = nullptr;
  ZnNode *m_pFirstChild = nullptr;
  ZnNode *m_pLastChild = nullptr;
};
