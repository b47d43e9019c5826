#pragma once

#include "CEBRegistryItem.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "KeystoneExport.h"

#include <cstdint>

class CEBNodeParser;

// The program-wide preference store: named, typed keys (names compare
// ignoring letter case), each holding one value per layer, 0 to 5. The
// current value of a key is that of the lowest-numbered layer that holds one:
// 0 the scene's own settings, 3 the user's file, 4 the computer's file, 5 the
// registered default. A key gets its type and dimension from its first value
// and keeps them: a value of another type or dimension is refused with a
// warning. Keys live as long as the library.
//
// The typed family, for each suffix t of b (bool), c (char), s8, u8, s16,
// u16, s32, u32, s64, u64, f32, f64, f80 (held as a double) and str
// (CEBString):
//   Get<t>(name)                           the first component of the current value
//   Set<t>(name, layer, a), Set2<t> ... Set4<t>(name, layer, a, b, c, d)
//   SetDefault<t>(name, a) ... SetDefault4<t>(name, a, b, c, d)   (only while layer 5 is empty)
// A getter of a key of another type gives 0, false or empty text, except that
// plain numbers of the same size read each other's bytes.
class KEYSTONE_API CEBRegistry {
public:
  CEBRegistry() = delete;

#define EB_REGISTRY_TYPED(t, T)                                                                                     \
  static T Get##t(const CEBString &name);                                                                           \
  static void Set##t(const CEBString &name, uint32_t layer, T a);                                                   \
  static void Set2##t(const CEBString &name, uint32_t layer, T a, T b);                                             \
  static void Set3##t(const CEBString &name, uint32_t layer, T a, T b, T c);                                        \
  static void Set4##t(const CEBString &name, uint32_t layer, T a, T b, T c, T d);                                   \
  static void SetDefault##t(const CEBString &name, T a);                                                            \
  static void SetDefault2##t(const CEBString &name, T a, T b);                                                      \
  static void SetDefault3##t(const CEBString &name, T a, T b, T c);                                                 \
  static void SetDefault4##t(const CEBString &name, T a, T b, T c, T d);

  EB_REGISTRY_TYPED(b, bool)
  EB_REGISTRY_TYPED(c, char)
  EB_REGISTRY_TYPED(s8, int8_t)
  EB_REGISTRY_TYPED(u8, uint8_t)
  EB_REGISTRY_TYPED(s16, int16_t)
  EB_REGISTRY_TYPED(u16, uint16_t)
  EB_REGISTRY_TYPED(s32, int32_t)
  EB_REGISTRY_TYPED(u32, uint32_t)
  EB_REGISTRY_TYPED(s64, int64_t)
  EB_REGISTRY_TYPED(u64, uint64_t)
  EB_REGISTRY_TYPED(f32, float)
  EB_REGISTRY_TYPED(f64, double)
  EB_REGISTRY_TYPED(f80, double)
  EB_REGISTRY_TYPED(str, CEBString)
#undef EB_REGISTRY_TYPED

  // Finds the key, creating it when missing; an untyped key takes type and
  // dim; then stores a copy of value in the layer.
  static void SetC(const CEBString &name, uint32_t type, uint32_t dim, uint32_t layer, void *value);
  // The same for layer 5, only while it is empty.
  static void SetDefaultC(const CEBString &name, uint32_t type, uint32_t dim, void *value);
  // The current value block itself, following every change; null for a
  // missing or untyped key. Never creates a key.
  static void *Get(const CEBString &name);
  // A new copy of the current value (free it with CEBData::DeleteData); null
  // for a missing or untyped key.
  static void *GetC(const CEBString &name);
  // Copies the current value into the caller's value; null when nothing was
  // copied.
  static void *Copy(const CEBString &name, void *destination);
  static void Clear(const CEBString &name, uint32_t layer);
  static bool Exists(const CEBString &name);
  // The key's type and dimension; 0 for a missing or untyped key.
  static uint32_t GetType(const CEBString &name);
  static uint32_t GetDim(const CEBString &name);

  // Appends a listener (a CEBRegistrySignal), creating an untyped key when
  // missing; the store owns the signal from then on.
  static void Connect(const CEBString &name, CEBSignal *signal);
  // Deletes the first listener of the key with that data word.
  static void DisconnectByData(const CEBString &name, uintptr_t data);
  // Keeps the caller's variable (a value of the key's type and dimension)
  // equal to the current value; ended by DisconnectByData(name, address).
  static void Synchronize(const CEBString &name, void *variable);

  // Preference files: a sequence of "Item" nodes (Name, Type, Data) holding
  // the keys that have a value in the layer. The computer's "computer.znp" in
  // the computer path is layer 4; the user's "<user>.znp" in the user path
  // is layer 3. Reading adds to the layer; writing replaces the file whole
  // (through a temporary file, so a failed write leaves the old one). An item
  // holding whole numbers of the key's size but the other signedness (S32 for
  // a U32 key) is read into the key's type when every value fits; an item of
  // any other type than the key's is skipped with a warning.
  static bool ReadComputer();
  static bool WriteComputer();
  static bool ReadUser();
  static bool WriteUser();
  static CEBString GetComputerFileName();
  static CEBString GetUserFileName();
  static bool Read(const CEBString &path, uint32_t layer);
  static bool Write(const CEBString &path, uint32_t layer);
  // The items of an open parser (a scene's "Registry" node holds layer 0).
  static bool OnRead(CEBNodeParser &parser, uint32_t layer);
  static bool OnWrite(CEBNodeParser &parser, uint32_t layer);

private:
  static CEBRegistryItem *FindItem(const CEBString &name, bool create);
};
