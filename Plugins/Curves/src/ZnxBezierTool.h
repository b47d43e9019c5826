#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

#include "CEBSignal.h"
#include "SSketchBezier.h"
#include "ZnTool.h"
#include "pxwFont.h"

class ZnNode;
class ZnxSketch;
class ZnxSketchState;

namespace znx::beziertool {
struct Joint;
}

// "Animate sketch": shows the anchors and handles of the selected sketch,
// drags them under the continuity, tension and bias constraints, and runs
// the point and curve commands of its right-button menu. Every change is
// keyed at the current time, so reshaping at other times animates the
// sketch.
class ZnxBezierTool final : public QObject, public ZnTool {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x5002;

  // The menu's items, by the ids they carry.
  enum MenuItem : int {
    NormalizeContinuityItem = 1,
    NormalizeTensionItem,
    NormalizeBiasItem,
    ConstrainContinuityItem,
    ConstrainTensionItem,
    ConstrainBiasItem,
    AddPointItem,
    DeletePointItem,
    DeleteCurveItem,
    BreakItem,
    WeldItem,
    FilledItem,
  };

  // A curve end under the pointer: point 0 is the curve's start, 3 its end.
  struct WeldEnd {
    int32_t curve = -1;
    int32_t segment = -1;
    int32_t point = -1;
    bool IsEmpty() const { return curve < 0; }
  };

  ZnxBezierTool();
  ~ZnxBezierTool() override;
  ZnxBezierTool(const ZnxBezierTool &) = delete;
  ZnxBezierTool &operator=(const ZnxBezierTool &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  void OnDraw(uint32_t flags) override;
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  // Finds the point, handle, outline and curve ends of the selected sketch
  // under the window point (y up).
  void Pick(double x, double y);
  // Whether the menu item can run on the last pick.
  bool IsEnabled(int id) const;

  // The pick's results.
  ZnxSketch *GetSketch() const { return m_pSketch; }
  bool HasBezier() const { return m_pBezier != nullptr; }
  bool HasNeighbour() const { return m_pNeighbour != nullptr; }
  int32_t GetPointIndex() const { return m_PointIndex; }
  double GetParam() const { return m_Param; }
  int32_t GetCurve() const { return m_Curve; }
  int32_t GetSegment() const { return m_Segment; }
  int32_t GetNeighbourSegment() const { return m_NeighbourSegment; }
  WeldEnd GetWeldEnd(int which) const { return m_Weld[which]; }
  const PXWFONT &GetFont() const { return m_Font; }

public slots:
  void OnMenuItem(int id);

private:
  struct SketchRelease {
    void operator()(ZnxSketch *sketch) const;
  };
  // What the pick relied on, to tell whether another step (an undo) has
  // changed the sketch under it since.
  struct PickShape {
    int32_t beziers = -1, curves = -1, entries = -1;
    const ZnNode *root = nullptr;
    double *picked[4] = {};
    double *neighbour[4] = {};
    bool operator==(const PickShape &) const = default;
  };

  bool Constraint(const bool *value) const { return value && *value; }
  void Toggle(const char *key, const bool *value);
  void RunMenu();
  void FindNeighbour(bool startSide);
  PickShape CurrentShape() const;
  // True when the pick still fits its sketch; the segment pointers are
  // found again.
  bool PickHolds();
  znx::beziertool::Joint PickedJoint() const;
  void Drag(double x, double y);
  void EndDrag();
  // Records the keyframes of the current time (or the state taken before
  // the change) and keys the live shape.
  void KeyShape(std::unique_ptr<ZnxSketchState> before = {});
  // For a sketch whose channel holds no key, the undo state to take before
  // a change: its shape lives only in the points.
  std::unique_ptr<ZnxSketchState> StateOfKeylessSketch() const;
  // Runs one of the topology commands under one undo step.
  void ChangeTopology(int id);
  void OnContextChanged(uintptr_t);
  void ForgetPick();

  const bool *m_pConstrainContinuity = nullptr;
  const bool *m_pConstrainTension = nullptr;
  const bool *m_pConstrainBias = nullptr;
  ZnxSketch *m_pSketch = nullptr;
  SSketchBezier *m_pBezier = nullptr;
  SSketchBezier *m_pNeighbour = nullptr;
  uint32_t m_PointIndex = 0;
  PXWFONT m_Font{};
  double *m_pFar = nullptr;
  double *m_pHandle = nullptr;
  double *m_pAnchor = nullptr;
  double *m_pNeighbourHandle = nullptr;
  double *m_pNeighbourFar = nullptr;
  double m_Param = -1.0;
  int32_t m_Curve = -1;
  int32_t m_Segment = -1;
  int32_t m_NeighbourSegment = -1;
  WeldEnd m_Weld[2];

  PickShape m_PickShape;
  // The sketch of a left-button drag, held until its release.
  std::unique_ptr<ZnxSketch, SketchRelease> m_pDragged;
  std::unique_ptr<ZnxSketchState> m_pPressState;
  std::unique_ptr<CEBBaseSignal<>> m_pContextSignal;
};
