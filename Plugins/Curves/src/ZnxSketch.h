#pragma once

#include <cstdint>
#include <memory>

#include "CEBArray.h"
#include "CEBPtrArray.h"
#include "SSketchBezier.h"
#include "ZnNode.h"

class ZnxSketchGeometry;

// A vector drawing: curves of cubic segments whose points live in the output
// of the control-point channel (logical id 0x5000), so that keying that
// channel animates the shape while the topology stays the same at every
// time. Drawn with outlines of the edge width and colour, filled curves by
// the odd winding rule.
class ZnxSketch final : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 0x5000;
  // Logical ids of the channels.
  static constexpr uint32_t m_PositionId = 0x700;
  static constexpr uint32_t m_RotationId = 0x701;
  static constexpr uint32_t m_ScaleId = 0x702;
  static constexpr uint32_t m_VisibleId = 0x716;
  static constexpr uint32_t m_ControlPointsId = 0x5000;
  static constexpr uint32_t m_EdgeColorId = 0x5001;
  static constexpr uint32_t m_EdgeWidthId = 0x5002;
  // Curves hold 16-bit segment indices.
  static constexpr int32_t m_MaxBeziers = 65536;
  // Four points per segment at most, two entries each.
  static constexpr int32_t m_MaxEntries = m_MaxBeziers * 8;

  ZnxSketch();
  ZnxSketch(const ZnxSketch &) = delete;
  ZnxSketch &operator=(const ZnxSketch &) = delete;
  // Frees the point blocks; the channel keeps its (emptied) array.
  ~ZnxSketch() override;

  // The default record of a new sketch, and the whole text that a new
  // sketch reads (the record and an empty topology).
  static const char *DefaultRecordText();
  static const char *DefaultText();

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override;
  void OnDraw(uint32_t flags) override;
  void OnTransform(uint32_t flags) override;

  ZnxSketchGeometry *GetGeometry() const { return m_pGeometry.get(); }
  CEBPtrArray<double> *GetControlPoints() const { return m_pControlPoints; }
  // Half the outline's width, and its colour; null without the channel.
  const float *GetEdgeWidth() const { return m_pEdgeWidth; }
  const float *GetEdgeColor() const { return m_pEdgeColor; }
  float GetFitScale() const { return m_FitScale; }

  CEBArray<SSketchBezier> m_Beziers{64};
  CEBArray<SSketchCurve> m_Curves{64};

private:
  struct GeometryRelease {
    void operator()(ZnxSketchGeometry *geometry) const;
  };

  void BindChannels();
  bool ReadPoints(CEBNodeParser &parser);
  bool ReadBeziers(CEBNodeParser &parser);
  // A curve over existing segments, or false with an error.
  bool AddCurve(uint16_t first, uint16_t last, uint8_t flags);
  bool ReadContours(CEBNodeParser &parser);
  bool ReadCurves(CEBNodeParser &parser, int32_t count);
  // Files from before curves: the remaining segments grouped into open
  // curves, and the width rescaled and keyed at 0.
  void ConvertLegacy();
  bool Fail(const CEBString &why);

  CEBPtrArray<double> *m_pControlPoints = nullptr;
  float m_FitScale = 0.02f;
  const double *m_pPosition = nullptr;
  const double *m_pRotation = nullptr;
  const double *m_pScale = nullptr;
  const uint8_t *m_pVisible = nullptr;
  std::unique_ptr<ZnxSketchGeometry, GeometryRelease> m_pGeometry;
  float *m_pEdgeWidth = nullptr;
  const float *m_pEdgeColor = nullptr;
};
