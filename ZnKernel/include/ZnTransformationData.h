#pragma once

#include "CEBShareable.h"
#include "ZnKernelExport.h"
#include "pxwDrawState.h"

class ZnMatrix;

// Where a node keeps the drawing state its transformation produced: its
// blend mode, its colour (four floats) and its model-view matrix.
class ZNKERNEL_API ZnTransformationData : public CEBShareable {
public:
  ZnTransformationData(PXWBLENDMODE *blendMode, float *color, ZnMatrix *matrix)
      : m_pBlendMode(blendMode), m_pColor(color), m_pMatrix(matrix) {}
  ZnTransformationData(const ZnTransformationData &other) = default;
  ZnTransformationData &operator=(const ZnTransformationData &other) = default;
  ~ZnTransformationData() override;

  PXWBLENDMODE *GetBlendMode() const { return m_pBlendMode; }
  float *GetColor() const { return m_pColor; }
  ZnMatrix *GetMatrix() const { return m_pMatrix; }

private:
  PXWBLENDMODE *m_pBlendMode;
  float *m_pColor;
  ZnMatrix *m_pMatrix;
};
