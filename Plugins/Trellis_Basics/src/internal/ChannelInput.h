#pragma once

// A channel's input buffer, given back to the channel when it goes.

#include "ZnInterpolator.h"

#include <memory>

namespace znx {

struct ChannelInputRelease {
  ZnInterpolator *channel;
  void operator()(void *data) const { channel->DeleteInputData(data); }
};
using ChannelInput = std::unique_ptr<void, ChannelInputRelease>;

inline ChannelInput NewChannelInput(ZnInterpolator *channel) {
  return ChannelInput(channel->NewInputData(), ChannelInputRelease{channel});
}

} // namespace znx
