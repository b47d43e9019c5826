/*
 * Allocates room for count elements of size bytes each and fills it from source when one is given.
 * A zero element size or a failed allocation is logged, and the caller receives null.
 */
#include "internal/Blocks.h"

#include "CEBLog.h"

#include <cstring>
#include <new>

std::unique_ptr<unsigned char[]> ZnBlock::Allocate(const char *owner, uint32_t count, uint32_t size,
                                                   const unsigned char *source) {
  if (size == 0) {
    CEBLog::Error(CEBString("[") + owner + "] an element has no size: are the typed values installed?");
    return nullptr;
  }
  // Never a block of 0 bytes: a created buffer always has data.
  const std::size_t bytes = std::size_t(count) * size;
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[bytes ? bytes : 1]);
  if (!block)
    CEBLog::Error(CEBString("[") + owner + "] cannot allocate " + uint64_t(bytes) + " bytes");
  else if (source)
    std::memcpy(block.get(), source, bytes);
  return block;
}
