#pragma once

#include <cstdint>

#include "SSketchBezier.h"
#include "ZnTool.h"
#include "internal/SketchToolSupport.h"

class ZnxSketch;

// Tools that draw a curve of a fixed shape with one left drag: the press
// makes the shape's points at the press point, each move reshapes them,
// the release keys the shape at the current time and records "Draw
// sketch".
class ZnxShapeSketchTool : public ZnTool {
public:
  bool OnMouse(uint32_t flags, double x, double y) override;

protected:
  // Appends the shape's points, segments and curve, all at the press point.
  virtual void Create() = 0;
  // (x, y) on the sketch's plane, (wx, wy) in the window.
  virtual void Reshape(uint32_t flags, double x, double y, double wx, double wy) = 0;
  // Before the shape is filled and keyed; (wx, wy) in the window.
  virtual void OnRelease(double, double) {}
  // A release without a shape in progress.
  virtual void OnIdleRelease() {}
  virtual bool Fillable() const { return true; }
  // Segments the press adds.
  virtual int32_t SegmentCount() const { return 1; }

  // count new points at the press point, appended in order.
  void NewPoints(double **out, int count);
  void AddSegment(double *p0, double *p1, double *p2, double *p3);
  // A curve over the segments added since the press.
  void AddCurve(uint8_t flags);
  SSketchCurve &Curve();
  // Segment i of the shape, looked up at each use: the tool keeps no point
  // address from one event to the next.
  SSketchBezier &Segment(int32_t i);
  static void Set(double *point, double x, double y) {
    point[0] = x;
    point[1] = y;
  }

  znx::sketchtool::SketchEdit m_Edit;
  double m_PressX = 0.0;
  double m_PressY = 0.0;
  int32_t m_FirstSegment = 0;
};

class ZnxLineSketchTool final : public ZnxShapeSketchTool {
public:
  static constexpr uint32_t m_ClassId = 0x5007;
  uint32_t GetClassId() override { return m_ClassId; }

private:
  void Create() override;
  void Reshape(uint32_t flags, double x, double y, double wx, double wy) override;
  bool Fillable() const override { return false; }
};

// The rectangle and the ellipse: four segments round a box, corners (or
// axis points) shared.
class ZnxBoxSketchTool : public ZnxShapeSketchTool {
protected:
  void Create() override;
  void Reshape(uint32_t flags, double x, double y, double wx, double wy) override;
  int32_t SegmentCount() const override { return 4; }
  // The four segments' points for the box from (x0, y0) to (x1, y1).
  virtual void Place(double x0, double y0, double x1, double y1) = 0;
};

class ZnxRectangleSketchTool final : public ZnxBoxSketchTool {
public:
  static constexpr uint32_t m_ClassId = 0x5008;
  uint32_t GetClassId() override { return m_ClassId; }

private:
  void Place(double x0, double y0, double x1, double y1) override;
};

class ZnxEllipseSketchTool final : public ZnxBoxSketchTool {
public:
  static constexpr uint32_t m_ClassId = 0x5009;
  uint32_t GetClassId() override { return m_ClassId; }

private:
  void Place(double x0, double y0, double x1, double y1) override;
};

// Straight edges from the press; V fixes a vertex at the next move, and a
// release on the start point welds the polygon shut.
class ZnxPolygonSketchTool final : public ZnxShapeSketchTool {
public:
  static constexpr uint32_t m_ClassId = 0x500A;
  uint32_t GetClassId() override { return m_ClassId; }
  bool OnKey(uint32_t flags, uint32_t key) override;

private:
  void Create() override;
  void Reshape(uint32_t flags, double x, double y, double wx, double wy) override;
  void OnRelease(double wx, double wy) override;
  void OnIdleRelease() override;
  bool OnStart(double wx, double wy);

  bool m_AddVertex = false;
};
