#pragma once

#include "KeystoneExport.h"

#include <cstddef>
#include <new>

// Root of every library object. Its allocation operators live in Keystone, so
// an object made in one library (a plug-in, the kernel) can be destroyed in
// another through the same heap.
class KEYSTONE_API CEBShareable {
public:
  constexpr CEBShareable() noexcept = default;
  constexpr CEBShareable(const CEBShareable &) noexcept = default;
  // Not constexpr: the virtual destructor keeps the class from being a literal
  // type, and clang rejects a constexpr defaulted assignment on such a class.
  CEBShareable &operator=(const CEBShareable &) noexcept = default;
  virtual ~CEBShareable();

  static void *operator new(std::size_t size);
  static void operator delete(void *p) noexcept;
  static void *operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void *p, std::align_val_t align) noexcept;

  // The class operators above hide the global placement form; keep it usable.
  static void *operator new(std::size_t, void *place) noexcept { return place; }
  static void operator delete(void *, void *) noexcept {}
};
