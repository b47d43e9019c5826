#pragma once

#include <cstdint>
#include <vector>

#include "SSketchBezier.h"
#include "ZnTool.h"
#include "internal/SketchToolSupport.h"

class ZnxSketch;

// A free-hand stroke fitted to cubic segments while it is drawn: every
// sample refits the stroke's last segment; the subclass decides when a
// segment is cut and a new one starts at its end. A release on the
// stroke's start closes it, Ctrl fills it, and the stroke is keyed at the
// current time and recorded as "Draw sketch".
class ZnxStrokeSketchTool : public ZnTool {
public:
  ZnxStrokeSketchTool();
  bool OnMouse(uint32_t flags, double x, double y) override;

  // The samples of the stroke in progress, in the sketch's coordinates.
  const std::vector<double> &GetSamplesX() const { return m_SamplesX; }
  const std::vector<double> &GetSamplesY() const { return m_SamplesY; }

protected:
  // The run of samples one fit works on: count samples from start, of which
  // the sample at a gets parameter 0 and the one at b parameter 1.
  struct Window {
    uint32_t count, start, a, b;
  };

  // The press has set up the stroke; nothing by default.
  virtual void OnPress() {}
  // Runs after each sample is added, from the fourth on.
  virtual void Fit() = 0;
  // Whether joints are turned smooth (the free-hand tool's Continuity gate).
  virtual bool SmoothsJoints() const = 0;

  // The segment's samples, with k before it unless it is the stroke's first.
  static Window WindowOf(const SSketchBezier &segment, uint32_t k);
  // The stroke's last segment, opening the stroke's first segment and curve
  // when the stroke has none yet; it then ends at the newest sample. Null
  // when the sketch has no room for the stroke.
  SSketchBezier *CurrentSegment();
  // Least squares on the window, written into the segment's points.
  void FitPlain(SSketchBezier &segment, const Window &window);
  // Mean squared deviation of the segment from the window's samples.
  double Error(const SSketchBezier &segment, const Window &window) const;
  // Turns next's first handle opposite previous's second handle when the two
  // share their joint.
  void SmoothJoint(const SSketchBezier &previous, SSketchBezier &next) const;
  // Smooths the joint of segment s with the one before it, if any.
  void SmoothWithPrevious(int32_t s);
  // Cuts the stroke's last segment: its end moves back by back samples and
  // it is refitted on its window extended by k after it; a new segment
  // starts at its end and runs to the newest sample, fitted on a window with
  // k samples before it. False when the sketch has no room for a segment.
  bool Cut(uint32_t back, uint32_t k);
  ZnxSketch &Sketch() const { return *m_Edit.Sketch(); }
  int32_t LastSegment() const;

  znx::sketchtool::SketchEdit m_Edit;
  std::vector<double> m_SamplesX;
  std::vector<double> m_SamplesY;
  std::vector<double> m_Parameters;
  bool m_NewStroke = false;
  int32_t m_LastBezierBefore = -1;
  const bool *m_pCloseContinuous = nullptr;

private:
  bool AddSample(const double at[2]);
  bool OnStart(double wx, double wy);
  void Close();
  void End();
};
