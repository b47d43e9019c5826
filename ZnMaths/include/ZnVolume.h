#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"

// The common base of bounding volumes. It carries no geometry yet.
class ZNMATHS_API ZnVolume : public CEBShareable {
public:
  ZnVolume() = default;
  ZnVolume(const ZnVolume &other) = default;
  ZnVolume &operator=(const ZnVolume &other) = default;
  ~ZnVolume() override;
};
