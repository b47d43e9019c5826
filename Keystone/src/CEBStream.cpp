/*
 * Copies between streams in 256-byte chunks, for the bytes from the source's position to its end.
 */
#include "CEBStream.h"

#include <algorithm>

CEBStream::~CEBStream() = default;

int32_t CEBStream::Read(CEBStream *target) {
  if (!target || target == this)
    return 0;
  // A count of zero or less is returned without copying.
  const int32_t n = GetSize() - GetPosition();
  return n <= 0 ? n : Copy(this, target, n);
}

int32_t CEBStream::Write(CEBStream *source) {
  if (!source || source == this)
    return 0;
  const int32_t n = source->GetSize() - source->GetPosition();
  return n <= 0 ? n : Copy(source, this, n);
}

// Returns the bytes written, stopping at the first empty read or short write. A count of 600 goes
// as 256, 256 and 88.
int32_t CEBStream::Copy(CEBStream *from, CEBStream *to, int32_t count) {
  unsigned char chunk[256];
  int32_t done = 0;
  while (done < count) {
    const int32_t want = std::min<int32_t>(sizeof chunk, count - done);
    // Only what was read is handed on: a short read never passes stale bytes.
    const int32_t got = from->Read(chunk, want);
    if (got <= 0)
      break;
    const int32_t put = to->Write(chunk, got);
    done += std::max(put, 0);
    if (put < got)
      break;
  }
  return done;
}
