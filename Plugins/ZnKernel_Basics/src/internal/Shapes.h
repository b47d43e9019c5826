#pragma once

// Checks that a channel read from text has a value shape its class can
// evaluate; a refused channel is logged and not created.

#include <cstdint>

#include "ZnInterpolator.h"

namespace znx {

// 0 in a field means any type or any count.
struct Shape {
  uint32_t inputType;
  uint32_t inputDim;
  uint32_t outputType;
  uint32_t outputDim;
};

// What the output must repeat of the input besides the shape's fields.
enum class Repeat { Nothing, Count, TypeAndCount };

// Logs a warning naming the class and the channel when refused.
bool CheckShape(ZnInterpolator &ip, const Shape &shape, Repeat repeat = Repeat::Nothing);

} // namespace znx
