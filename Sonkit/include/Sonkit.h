#pragma once

// Sonkit: sound buffers and the channels that play them.
#include "CSoAudio.h"
#include "CSoChannel.h"
#include "CSoContext.h"
#include "SonkitStart.h"
#include "WAVEFORMATEX.h"
