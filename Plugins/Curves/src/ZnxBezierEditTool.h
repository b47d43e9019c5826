#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

#include "SSketchBezier.h"
#include "ZnTool.h"

class ZnxSketch;

// A tool for looking into a sketch: it shows the control polygons, prints
// the curve, segment and parameter under a left click on the standard
// output and keys the unchanged shape at the current time on release. It
// moves no point and is offered nowhere; it is made by its class id.
class ZnxBezierEditTool final : public QObject, public ZnTool {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x500D;

  ZnxBezierEditTool();
  ~ZnxBezierEditTool() override;
  ZnxBezierEditTool(const ZnxBezierEditTool &) = delete;
  ZnxBezierEditTool &operator=(const ZnxBezierEditTool &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  void OnDraw(uint32_t flags) override;
  bool OnKey(uint32_t, uint32_t) override { return false; }
  bool OnMouse(uint32_t flags, double x, double y) override;

  void Pick(double x, double y);
  int32_t GetCurve() const { return m_Curve; }
  int32_t GetSegment() const { return m_Segment; }
  double GetParam() const { return m_Param; }

public slots:
  void OnMenuItem(int) {}

private:
  struct SketchRelease {
    void operator()(ZnxSketch *sketch) const;
  };

  ZnxSketch *m_pSketch = nullptr;
  double m_Param = -1.0;
  int32_t m_Curve = -1;
  int32_t m_Segment = -1;
  SSketchBezier *m_pBezier = nullptr;
  SSketchBezier *m_pNeighbour = nullptr;
  // The sketch of the last press, held until its release keys it.
  std::unique_ptr<ZnxSketch, SketchRelease> m_pHeld;
};
