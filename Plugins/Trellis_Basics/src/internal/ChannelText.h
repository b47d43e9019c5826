#pragma once

#include <QString>

#include <cstdint>

// The text of one component of a typed value, and its parsing back, for the
// record sheet's value lines.
namespace znx::channeltext {

// Whether values of the type are shown one line per component.
bool HasComponents(uint32_t type);

// The text of component index of value (a block of the type).
QString Text(uint32_t type, const void *value, uint32_t index);

// Parses text into component index of value; false, with the component left
// as it was, when the text does not parse for the type.
bool Parse(uint32_t type, const QString &text, void *value, uint32_t index);

} // namespace znx::channeltext
