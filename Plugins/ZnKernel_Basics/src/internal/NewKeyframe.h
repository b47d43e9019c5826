#pragma once

// What the channels' NewKeyframe share: a key of a class read from a short
// text that gives its value type, count and frame.

#include <cstdint>
#include <string>

class ZnInterpolator;
class ZnKeyframe;

namespace znx {

// A new key of that class read from the text, one reference for the caller;
// null when the repository makes none or makes something else.
ZnKeyframe *NewKeyframeFromText(uint32_t keyClassId, const std::string &text);

// The declaration texts of new keys: with the type's name ("F64") or its
// code in decimal ("5"), the channel's input count, the frame or none.
std::string InputByName(const ZnInterpolator &ip);
std::string InputByCode(const ZnInterpolator &ip);

} // namespace znx
