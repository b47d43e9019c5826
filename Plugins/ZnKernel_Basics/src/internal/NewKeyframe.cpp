/*
 * Builds keys from a short declaration text handed to the repository's parser, and forms those
 * texts from an interpolator's input type and input count.
 */
#include "internal/NewKeyframe.h"

#include "CEBData.h"
#include "CEBFactoryObject.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"

namespace znx {

ZnKeyframe *NewKeyframeFromText(uint32_t keyClassId, const std::string &text) {
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(keyClassId, &parser, 0));
  if (!object)
    return nullptr;
  if (auto *key = dynamic_cast<ZnKeyframe *>(object))
    return key;
  // Anything that is not a keyframe is released here, since the caller gets nothing through which
  // to release it.
  object->Release();
  return nullptr;
}

std::string InputByName(const ZnInterpolator &ip) {
  const CEBString name = CEBData::ConvertTypeToString(ip.GetInputType());
  // A type named "F64" with three inputs gives Input { "F64", 3 }; InputByCode gives the same form
  // with the type's decimal code.
  return "Input { \"" + std::string(name.GetView()) + "\", " + std::to_string(ip.GetInputDim()) + " }";
}

std::string InputByCode(const ZnInterpolator &ip) {
  return "Input { \"" + std::to_string(ip.GetInputType()) + "\", " + std::to_string(ip.GetInputDim()) + " }";
}

} // namespace znx
