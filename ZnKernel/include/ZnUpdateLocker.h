#pragma once

#include "CEBShareable.h"
#include "ZnKernelExport.h"

#include <cstdint>

// The scoped guard of an edit: opens an update lock of the kernel context's
// update manager for its lifetime. Flag 0x1 leaves the lock open after the
// scope; 0x2 opens none and closes one already open. An interactive drag
// opens with 0x1 on the press and closes with 0x2 on the release, so that the
// whole drag is announced once.
class ZNKERNEL_API ZnUpdateLocker : public CEBShareable {
public:
  static constexpr uint32_t m_KeepOpen = 0x1;
  static constexpr uint32_t m_CloseOnly = 0x2;

  explicit ZnUpdateLocker(uint32_t flags = 0);
  ~ZnUpdateLocker() override;
  ZnUpdateLocker(const ZnUpdateLocker &) = delete;
  ZnUpdateLocker &operator=(const ZnUpdateLocker &) = delete;

  uint32_t GetFlags() const { return m_Flags; }

private:
  uint32_t m_Flags;
};
