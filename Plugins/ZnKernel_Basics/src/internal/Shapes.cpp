/*
 * Compares a channel's declared input and output type and count with the shape its class accepts,
 * where 0 in the shape accepts anything. It can also require the output to repeat the input's
 * count, or its count and type. A mismatch is logged with both declarations and refused.
 */
#include "internal/Shapes.h"

#include "CEBData.h"
#include "CEBLog.h"

namespace znx {

namespace {

bool Fits(uint32_t wanted, uint32_t actual) { return wanted == 0 || wanted == actual; }

CEBString Declaration(uint32_t type, uint32_t dim) {
  return CEBString("{ \"") + CEBData::ConvertTypeToString(type) + "\", " + dim + " }";
}

} // namespace

bool CheckShape(ZnInterpolator &ip, const Shape &shape, Repeat repeat) {
  const uint32_t inType = ip.GetInputType(), inDim = ip.GetInputDim();
  const uint32_t outType = ip.GetOutputType(), outDim = ip.GetOutputDim();
  bool fits = Fits(shape.inputType, inType) && Fits(shape.inputDim, inDim) && Fits(shape.outputType, outType) &&
              Fits(shape.outputDim, outDim);
  // Count requires equal input and output counts; TypeAndCount also requires equal types.
  if (repeat != Repeat::Nothing)
    fits = fits && inDim == outDim;
  if (repeat == Repeat::TypeAndCount)
    fits = fits && inType == outType;
  if (!fits)
    CEBLog::Warning(CEBString("[") + ip.GetClassNameA() + "] cannot evaluate channel [" + ip.GetName() +
                    "] declared Input " + Declaration(inType, inDim) + " Output " + Declaration(outType, outDim) +
                    ", refused");
  return fits;
}

} // namespace znx
