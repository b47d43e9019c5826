#pragma once

#include "CEBShareable.h"

#include <cstdint>
#include <cstring>

// Typed access to a derived class's own memory by byte position: the class
// lays its fields out and reads and writes them as bool, char, 8-, 16- and
// 32-bit integers, floats and doubles, singly, as runs of 2, 3 or 4
// components, or as counted runs. Positions count from the start of the
// CEBStaticData part of the object and need not be aligned; components are
// in the processor's byte order. Nothing is checked: the caller owns the
// layout.
//
// For every kind K of bool, char, s8, u8, s16, u16, s32, u32, f32, f64:
//   GetDataK(position[, index])          the component (at position + index x size)
//   GetDataKv(position[, index])         a pointer to it
//   SetDataK(position, value)            SetData2K / 3K / 4K with 2, 3 or 4 values
//   SetDataKv(position, source)          SetData2Kv / 3Kv / 4Kv from a source pointer
//   SetDataKv(position, source, count)   count components from a source pointer
class KEYSTONE_API CEBStaticData : public virtual CEBShareable {
public:
  CEBStaticData() = default;
  // Copies nothing: the fields belong to the derived class.
  CEBStaticData(const CEBStaticData &) : CEBShareable() {}
  CEBStaticData &operator=(const CEBStaticData &) { return *this; }
  ~CEBStaticData() override;

  void *GetData(uint32_t position) { return Base() + position; }
  void SetData(uint32_t position, const void *source, uint32_t length) {
    std::memcpy(Base() + position, source, length);
  }

#define EB_STATIC_DATA_KIND(K, T)                                                                                   \
  T GetData##K(uint32_t position) { return Load<T>(position); }                                                     \
  T GetData##K(uint32_t position, uint32_t index) { return Load<T>(position + index * sizeof(T)); }                 \
  T *GetData##K##v(uint32_t position) { return reinterpret_cast<T *>(Base() + position); }                          \
  T *GetData##K##v(uint32_t position, uint32_t index) {                                                             \
    return reinterpret_cast<T *>(Base() + position + index * sizeof(T));                                            \
  }                                                                                                                 \
  void SetData##K(uint32_t position, T value) { Store<T>(position, value); }                                        \
  void SetData2##K(uint32_t position, T a, T b) {                                                                   \
    Store<T>(position, a);                                                                                          \
    Store<T>(position + sizeof(T), b);                                                                              \
  }                                                                                                                 \
  void SetData3##K(uint32_t position, T a, T b, T c) {                                                              \
    SetData2##K(position, a, b);                                                                                    \
    Store<T>(position + 2 * sizeof(T), c);                                                                          \
  }                                                                                                                 \
  void SetData4##K(uint32_t position, T a, T b, T c, T d) {                                                         \
    SetData3##K(position, a, b, c);                                                                                 \
    Store<T>(position + 3 * sizeof(T), d);                                                                          \
  }                                                                                                                 \
  void SetData##K##v(uint32_t position, const void *source) { SetData(position, source, sizeof(T)); }               \
  void SetData2##K##v(uint32_t position, const void *source) { SetData(position, source, 2 * sizeof(T)); }          \
  void SetData3##K##v(uint32_t position, const void *source) { SetData(position, source, 3 * sizeof(T)); }          \
  void SetData4##K##v(uint32_t position, const void *source) { SetData(position, source, 4 * sizeof(T)); }          \
  void SetData##K##v(uint32_t position, const void *source, uint32_t count) {                                       \
    SetData(position, source, count * static_cast<uint32_t>(sizeof(T)));                                            \
  }

  EB_STATIC_DATA_KIND(bool, bool)
  EB_STATIC_DATA_KIND(char, char)
  EB_STATIC_DATA_KIND(s8, int8_t)
  EB_STATIC_DATA_KIND(u8, uint8_t)
  EB_STATIC_DATA_KIND(s16, int16_t)
  EB_STATIC_DATA_KIND(u16, uint16_t)
  EB_STATIC_DATA_KIND(s32, int32_t)
  EB_STATIC_DATA_KIND(u32, uint32_t)
  EB_STATIC_DATA_KIND(f32, float)
  EB_STATIC_DATA_KIND(f64, double)
#undef EB_STATIC_DATA_KIND

private:
  unsigned char *Base() { return reinterpret_cast<unsigned char *>(this); }
  template <class T>
  T Load(uint32_t position) {
    T value;
    std::memcpy(&value, Base() + position, sizeof(T));
    return value;
  }
  template <class T>
  void Store(uint32_t position, T value) {
    std::memcpy(Base() + position, &value, sizeof(T));
  }
};
