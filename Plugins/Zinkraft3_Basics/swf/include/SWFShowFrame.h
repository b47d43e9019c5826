#pragma once

#include "SWFTag.h"

// Shows the frame built so far: the one tag that counts as a frame.
class SWFShowFrame final : public SWFTag {
public:
  bool Write(SWFStream &stream) override;
  bool IsFrame() const override { return true; }
};
