#pragma once

#include "ZnMathsExport.h"
#include "ZnVolume.h"

// The box-shaped bounding volume. It carries no geometry yet.
class ZNMATHS_API ZnBoundingBox : public ZnVolume {
public:
  ZnBoundingBox() = default;
  ZnBoundingBox(const ZnBoundingBox &other) = default;
  ZnBoundingBox &operator=(const ZnBoundingBox &other) = default;
  ~ZnBoundingBox() override;
};
