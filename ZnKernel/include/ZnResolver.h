#pragma once

#include "CEBResolver.h"
#include "ZnKernelExport.h"

#include <cstddef>
#include <cstdint>

// The kernel's resolver of references stored by name: it finds live kernel
// objects by name and class id.
class ZNKERNEL_API ZnResolver : public CEBResolver {
public:
  ZnResolver();
  // When it is the typed values' resolver, they are left without one.
  ~ZnResolver() override;

  // The first live kernel object derived from classId with that name,
  // ignoring case; null when none.
  void *Find(CEBString name, uint32_t classId) override;

  // Drops every pending reference whose target lies in [block, block +
  // bytes): that memory is about to be freed.
  void Forget(const void *block, std::size_t bytes);
  // The same on the context's resolver, when there is one.
  static void ForgetIn(const void *block, std::size_t bytes);
};
