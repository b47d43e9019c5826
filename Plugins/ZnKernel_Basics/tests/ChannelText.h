#pragma once

// Node texts of channels and keys for the tests.

#include <cstdint>
#include <string>

namespace basics {

// A channel's own text (what its class reads inside its header).
inline std::string ChannelText(const std::string &input, const std::string &output, const std::string &data,
                               const std::string &keys = "", const std::string &name = "c", uint32_t id = 1) {
  std::string text = "Name { \"" + name + "\" } LogicalId { " + std::to_string(id) + " } Input { " + input +
                     " } Output { " + output + " } ";
  if (!data.empty())
    text += "Data { " + data + " } ";
  return text + "KeyframeList { " + keys + " }";
}

// A key of the class at the frame; extra: "Type { 2 } Tangent 1 { 0 } ...".
inline std::string Key(const std::string &keyClass, const std::string &input, float frame, const std::string &data,
                       const std::string &extra = "") {
  return keyClass + " { Input { " + input + " } Frame { " + std::to_string(frame) + " } Data { " + data + " } " +
         extra + " } ";
}

// A key of the basic double class with Type and flat tangents of count 1.
inline std::string F64Key(float frame, double value, uint32_t type) {
  return Key("ZnxBasicF64Keyframe", "\"F64\", 1", frame, std::to_string(value),
             "Type { " + std::to_string(type) + " } Tangent 1 { 0 } Tangent 2 { 0 }");
}

} // namespace basics
