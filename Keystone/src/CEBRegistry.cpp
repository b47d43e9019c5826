/*
 * Keeps a process-wide list of named preference keys, each holding one value per layer, and reads
 * and writes one layer of them to preference files. FindItem looks keys up by case-insensitive
 * name, and setters and Connect create keys on demand. The first value stored fixes a key's type
 * and dimension, and later values of another type are refused with a warning. The macro-generated
 * typed getters and setters pack their arguments into arrays and go through SetC, SetDefaultC and
 * getFirst. Read stores each file item into the given layer through SetC, and Write saves the
 * items holding that layer through a stream committed only after every item is written.
 */
#include "CEBRegistry.h"

#include "CEBData.h"
#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "internal/EBRegistryStore.h"
#include "CEBSaveFileStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace {

// The largest dimension a preference file may give a key.
constexpr uint32_t MaxFileDim = 4096;

// Builds the warning text for a type and dimension: the type's name, " of ", then the count.
CEBString describe(uint32_t type, uint32_t dim) {
  return CEBData::ConvertTypeToString(type) + " of " + CEBString(dim);
}

// Plain numbers of the same size read each other's bytes (a U32 key read
// with Gets32); strings and path names read each other.
bool readableAs(uint32_t keyType, uint32_t wanted) {
  // Sizes are compared with GetDataSize for one component, so number types of equal size, integer
  // or floating, read each other's raw bits.
  if (keyType == wanted)
    return true;
  auto isNumber = [](uint32_t type) {
    switch (type) {
    case CEBData::TypeBOOL:
    case CEBData::TypeCHAR:
    case CEBData::TypeF32:
    case CEBData::TypeF64:
    case CEBData::TypeF80:
    case CEBData::TypeS8:
    case CEBData::TypeS16:
    case CEBData::TypeS32:
    case CEBData::TypeS64:
    case CEBData::TypeU8:
    case CEBData::TypeU16:
    case CEBData::TypeU32:
    case CEBData::TypeU64:
      return true;
    default:
      return false;
    }
  };
  auto isText = [](uint32_t type) { return type == CEBData::TypeSTRING || type == CEBData::TypePATHNAME; };
  if (isText(keyType) && isText(wanted))
    return true;
  return isNumber(keyType) && isNumber(wanted) && CEBData::GetDataSize(keyType, 1) == CEBData::GetDataSize(wanted, 1);
}

// Returns T{} for a missing, uncreated or unreadable key. Otherwise it copies only the first
// component of the current value, so a three-component key read this way gives its first number.
template <class T>
T getFirst(CEBRegistryItem *item, uint32_t type) {
  if (!item || !item->IsCreated() || !readableAs(item->GetType(), type))
    return T{};
  if constexpr (std::is_same_v<T, CEBString>) {
    return *static_cast<const CEBString *>(item->GetData());
  } else if constexpr (std::is_same_v<T, bool>) {
    // A bool is taken from a single byte, so any non-zero byte reads as true.
    unsigned char byte = 0;
    std::memcpy(&byte, item->GetData(), 1);
    return byte != 0;
  } else {
    T value{};
    std::memcpy(&value, item->GetData(), sizeof(T));
    return value;
  }
}

// Why a preference item of a file cannot be stored; empty text when it can.
// Only types with a text form that reads back are stored: object pointers and
// pointer arrays name objects of a scene.
CEBString unstorable(CEBRegistryItem *existing, uint32_t type, uint32_t dim) {
  // MaxFileDim bounds the size that a file may make NewData allocate.
  if (dim == 0 || dim > MaxFileDim)
    return CEBString("its dimension ") + CEBString(dim) + " is not between 1 and " + CEBString(MaxFileDim);
  if (type >= CEBData::m_FirstObjectType || type == CEBData::TypePTRARRAY || !CEBData::IsReadable(type) ||
      !CEBData::IsWritable(type))
    return CEBString("type ") + CEBData::ConvertTypeToString(type) + " has no text form";
  // A key already created with another type or dimension is refused here so that OnRead can skip
  // the item's Data node and go on parsing.
  if (existing && existing->IsCreated() && (existing->GetType() != type || existing->GetDim() != dim))
    return CEBString("the key is ") + describe(existing->GetType(), existing->GetDim()) + ", not " +
           describe(type, dim);
  return CEBString();
}

// A whole number of the key's size with the other signedness: how files
// hold a key from before its type was settled.
bool otherSignedness(uint32_t keyType, uint32_t fileType) {
  // The order matters: the key's type comes first and the file's second, and only equal-size
  // integer pairs of opposite signedness match.
  const auto is = [&](uint32_t a, uint32_t b) { return keyType == a && fileType == b; };
  return is(CEBData::TypeU8, CEBData::TypeS8) || is(CEBData::TypeS8, CEBData::TypeU8) ||
         is(CEBData::TypeU16, CEBData::TypeS16) || is(CEBData::TypeS16, CEBData::TypeU16) ||
         is(CEBData::TypeU32, CEBData::TypeS32) || is(CEBData::TypeS32, CEBData::TypeU32) ||
         is(CEBData::TypeU64, CEBData::TypeS64) || is(CEBData::TypeS64, CEBData::TypeU64);
}

template <class T>
bool signBitsClear(const void *values, uint32_t dim) {
  const auto *v = static_cast<const T *>(values);
  // For unsigned types the shift leaves just the top bit, so a uint8_t of 100 passes and 200
  // fails.
  return std::all_of(v, v + dim, [](T x) { return (x >> (sizeof(T) * 8 - 1)) == 0; });
}

// Whether every component reads the same in either signedness, so that the
// bytes stand for the same numbers in the key's type.
bool sameInEitherSignedness(uint32_t type, uint32_t dim, const void *values) {
  // The width of the one-component size picks the unsigned type to test; any other size reports
  // false, and the item is skipped.
  switch (CEBData::GetDataSize(type, 1)) {
  case 1: return signBitsClear<uint8_t>(values, dim);
  case 2: return signBitsClear<uint16_t>(values, dim);
  case 4: return signBitsClear<uint32_t>(values, dim);
  case 8: return signBitsClear<uint64_t>(values, dim);
  default: return false;
  }
}

} // namespace

// --- The store ------------------------------------------------------------------

CEBPtrArray<CEBRegistryItem> &ebRegistryItems() {
  // Never destroyed: see the header.
  static CEBPtrArray<CEBRegistryItem> *const items = new CEBPtrArray<CEBRegistryItem>(64);
  return *items;
}

void ebRegistryDeleteAll() { ebRegistryItems().DeleteAll(); }

// Scans the list in order, so lookups take time in proportion to the number of keys; "Width" and
// "width" name the same key. A key created here has no type until its first value.
CEBRegistryItem *CEBRegistry::FindItem(const CEBString &name, bool create) {
  CEBPtrArray<CEBRegistryItem> &items = ebRegistryItems();
  for (CEBRegistryItem *item : items)
    if (item->GetName().IsEqualNoCase(name))
      return item;
  if (!create)
    return nullptr;
  // The unique_ptr frees the item if AddLast throws; once added, the list owns it and
  // ebRegistryDeleteAll deletes it.
  auto item = std::make_unique<CEBRegistryItem>(name);
  items.AddLast(item.get());
  return item.release();
}

// A key keeps the type and dimension of its first value: storing another
// would copy it as if it had the key's.
void CEBRegistry::SetC(const CEBString &name, uint32_t type, uint32_t dim, uint32_t layer, void *value) {
  // A null value or a layer past the last is ignored without a warning.
  if (!value || layer >= CEBRegistryItem::m_LayerCount)
    return;
  CEBRegistryItem *item = FindItem(name, true);
  // Create refuses type 0, dimension 0 and types that CEBData has not installed.
  if (!item->IsCreated() && !item->Create(type, dim)) {
    CEBLog::Warning("Preference [" + name + "] cannot hold " + describe(type, dim) + ": not stored");
    return;
  }
  if (item->GetType() != type || item->GetDim() != dim) {
    CEBLog::Warning("Preference [" + name + "] is " + describe(item->GetType(), item->GetDim()) + ", not " +
                    describe(type, dim) + ": not stored");
    return;
  }
  // Copies the value into the layer and recomputes the current value, which may notify the key's
  // listeners.
  item->SetDataC(layer, value);
}

// Only the first default given for a key is kept; later defaults leave the default layer as it is.
void CEBRegistry::SetDefaultC(const CEBString &name, uint32_t type, uint32_t dim, void *value) {
  CEBRegistryItem *item = FindItem(name, false);
  if (item && item->HasData(CEBRegistryItem::m_DefaultLayer))
    return;
  SetC(name, type, dim, CEBRegistryItem::m_DefaultLayer, value);
}

// Returns the item's own data pointer, with no copy made, or null for a missing or uncreated key.
void *CEBRegistry::Get(const CEBString &name) {
  CEBRegistryItem *item = FindItem(name, false);
  return item && item->IsCreated() ? item->GetData() : nullptr;
}

// Returns a buffer newly allocated by NewData, or null; the registry keeps no pointer to it.
void *CEBRegistry::GetC(const CEBString &name) {
  CEBRegistryItem *item = FindItem(name, false);
  return item ? item->GetDataC() : nullptr;
}

void *CEBRegistry::Copy(const CEBString &name, void *destination) {
  CEBRegistryItem *item = FindItem(name, false);
  return item ? item->CopyData(destination) : nullptr;
}

// Removing a layer lets the next filled layer give the current value; with none left, the current
// value stays.
void CEBRegistry::Clear(const CEBString &name, uint32_t layer) {
  if (CEBRegistryItem *item = FindItem(name, false))
    item->ClearData(layer);
}

// Also true for a key that Connect created before any value was set.
bool CEBRegistry::Exists(const CEBString &name) { return FindItem(name, false) != nullptr; }

uint32_t CEBRegistry::GetType(const CEBString &name) {
  CEBRegistryItem *item = FindItem(name, false);
  return item ? item->GetType() : 0;
}

uint32_t CEBRegistry::GetDim(const CEBString &name) {
  CEBRegistryItem *item = FindItem(name, false);
  return item ? item->GetDim() : 0;
}

// Creates the key when needed, so listeners can be attached before any value exists.
void CEBRegistry::Connect(const CEBString &name, CEBSignal *signal) {
  if (signal)
    FindItem(name, true)->OnChangedConnectSignal(signal);
}

void CEBRegistry::DisconnectByData(const CEBString &name, uintptr_t data) {
  if (CEBRegistryItem *item = FindItem(name, false))
    item->OnChangedDisconnectSignalByData(data);
}

// Only a key that already exists is synchronised; an unknown name is ignored.
void CEBRegistry::Synchronize(const CEBString &name, void *variable) {
  if (CEBRegistryItem *item = FindItem(name, false))
    item->SynchronizeData(variable);
}

// --- The typed family -------------------------------------------------------------

#define EB_REGISTRY_TYPED(t, T, type)                                                                               \
  T CEBRegistry::Get##t(const CEBString &name) { return getFirst<T>(FindItem(name, false), type); }                 \
  void CEBRegistry::Set##t(const CEBString &name, uint32_t layer, T a) { SetC(name, type, 1, layer, &a); }          \
  void CEBRegistry::Set2##t(const CEBString &name, uint32_t layer, T a, T b) {                                      \
    T values[] = {a, b};                                                                                            \
    SetC(name, type, 2, layer, values);                                                                             \
  }                                                                                                                 \
  void CEBRegistry::Set3##t(const CEBString &name, uint32_t layer, T a, T b, T c) {                                 \
    T values[] = {a, b, c};                                                                                         \
    SetC(name, type, 3, layer, values);                                                                             \
  }                                                                                                                 \
  void CEBRegistry::Set4##t(const CEBString &name, uint32_t layer, T a, T b, T c, T d) {                            \
    T values[] = {a, b, c, d};                                                                                      \
    SetC(name, type, 4, layer, values);                                                                             \
  }                                                                                                                 \
  void CEBRegistry::SetDefault##t(const CEBString &name, T a) { SetDefaultC(name, type, 1, &a); }                   \
  void CEBRegistry::SetDefault2##t(const CEBString &name, T a, T b) {                                               \
    T values[] = {a, b};                                                                                            \
    SetDefaultC(name, type, 2, values);                                                                             \
  }                                                                                                                 \
  void CEBRegistry::SetDefault3##t(const CEBString &name, T a, T b, T c) {                                          \
    T values[] = {a, b, c};                                                                                         \
    SetDefaultC(name, type, 3, values);                                                                             \
  }                                                                                                                 \
  void CEBRegistry::SetDefault4##t(const CEBString &name, T a, T b, T c, T d) {                                     \
    T values[] = {a, b, c, d};                                                                                      \
    SetDefaultC(name, type, 4, values);                                                                             \
  }

// Each row defines Get plus one-to-four-component Set and SetDefault for one type; Get returns
// only the first component.
EB_REGISTRY_TYPED(b, bool, CEBData::TypeBOOL)
EB_REGISTRY_TYPED(c, char, CEBData::TypeCHAR)
EB_REGISTRY_TYPED(s8, int8_t, CEBData::TypeS8)
EB_REGISTRY_TYPED(u8, uint8_t, CEBData::TypeU8)
EB_REGISTRY_TYPED(s16, int16_t, CEBData::TypeS16)
EB_REGISTRY_TYPED(u16, uint16_t, CEBData::TypeU16)
EB_REGISTRY_TYPED(s32, int32_t, CEBData::TypeS32)
EB_REGISTRY_TYPED(u32, uint32_t, CEBData::TypeU32)
EB_REGISTRY_TYPED(s64, int64_t, CEBData::TypeS64)
EB_REGISTRY_TYPED(u64, uint64_t, CEBData::TypeU64)
EB_REGISTRY_TYPED(f32, float, CEBData::TypeF32)
EB_REGISTRY_TYPED(f64, double, CEBData::TypeF64)
EB_REGISTRY_TYPED(f80, double, CEBData::TypeF80)
EB_REGISTRY_TYPED(str, CEBString, CEBData::TypeSTRING)

#undef EB_REGISTRY_TYPED

// --- Preference files -----------------------------------------------------------------

CEBString CEBRegistry::GetComputerFileName() { return ebGetComputerPath().RelToAbs(CEBString("computer.znp")); }

// The file is named after the user, falling back to "nouser.znp", and placed under the user
// converter's base.
CEBString CEBRegistry::GetUserFileName() {
  return ebGetUserPath().RelToAbs(CEBPathConverter::GetUserNameA() + ".znp");
}

// Lower layer numbers take priority, so values read from the user file in layer 3 override those
// of the computer file in layer 4.
bool CEBRegistry::ReadComputer() { return Read(GetComputerFileName(), 4); }
bool CEBRegistry::WriteComputer() { return Write(GetComputerFileName(), 4); }
bool CEBRegistry::ReadUser() { return Read(GetUserFileName(), 3); }

bool CEBRegistry::WriteUser() {
  // The result of creating the folder is not checked; a failure surfaces when Write cannot open
  // the file.
  CEBPathConverter::MakeUserDirectory();
  return Write(GetUserFileName(), 3);
}

// Items stored before a parsing failure stay in the layer even though the call reports failure.
bool CEBRegistry::Read(const CEBString &path, uint32_t layer) {
  CEBFileStream file;
  CEBNodeParser parser;
  if (!file.Open(path, CEBFileStream::ModeRead) || !parser.Open(&file, true, true)) {
    CEBLog::Info("Could not open preferences [" + path + "]");
    return false;
  }
  if (!OnRead(parser, layer)) {
    CEBLog::Info("Could not read preferences [" + path + "]");
    return false;
  }
  return true;
}

// The file is written beside its place and then takes the old one's place,
// so that a failed write leaves the old file whole.
bool CEBRegistry::Write(const CEBString &path, uint32_t layer) {
  CEBSaveFileStream file;
  CEBNodeParser parser;
  if (!file.Open(path) || !parser.Open(&file, false, true)) {
    CEBLog::Info("Could not open preferences [" + path + "]");
    return false;
  }
  // The parser is closed before Commit, and the new file takes the old one's place only when every
  // item was written.
  bool written = OnWrite(parser, layer);
  parser.Close();
  if (!(written && file.Commit())) {
    CEBLog::Info("Could not write preferences [" + path + "]");
    return false;
  }
  return true;
}

// Reads Item nodes while the parser sits on a node: a header, a Name, a Type and then a Data node.
// A refused item is skipped and reading goes on, but a broken structure stops the read with false.
// Example: key U8 and a file item S8 of 1 holding 5 is stored as U8; a stored byte 0xFF has its
// sign bit set and is skipped.
bool CEBRegistry::OnRead(CEBNodeParser &parser, uint32_t layer) {
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    CEBString header;
    CEBString name;
    uint32_t type = 0;
    uint32_t dim = 0;
    if (!parser.ReadNodeHeader(header, "Item") || !parser.EnterNode() || !parser.ReadString("Name", name) ||
        !CEBData::Read(parser, "Type", &type, &dim))
      return false;
    CEBRegistryItem *existing = FindItem(name, false);
    // A number of the other signedness is taken as the key's own when its
    // value fits; any other difference of type still keeps the file's item
    // out.
    const bool resigned = existing && existing->IsCreated() && existing->GetDim() == dim &&
                          otherSignedness(existing->GetType(), type);
    // For a re-signed item the existing key is left out so that its type difference is not
    // reported as a problem.
    const CEBString problem = unstorable(resigned ? nullptr : existing, type, dim);
    if (!problem.IsEmpty()) {
      CEBLog::Warning("Preference [" + name + "] skipped: " + problem);
      // Only a Data node that is present is skipped, and leaving the Item node keeps the parser on
      // the next item.
      if (parser.IsNodeHeader("Data") && !parser.SkipNode(0))
        return false;
      if (!parser.LeaveNode())
        return false;
      continue;
    }
    // The temporary value is freed below on every path that reads it.
    void *value = CEBData::NewData(type, dim);
    if (!value)
      return false;
    const bool read = CEBData::Read(parser, type, dim, value);
    // A re-signed value is stored under the key's own type so that SetC's type check passes.
    if (read && !resigned)
      SetC(name, type, dim, layer, value);
    else if (read && sameInEitherSignedness(type, dim, value))
      SetC(name, existing->GetType(), dim, layer, value);
    else if (read)
      CEBLog::Warning("Preference [" + name + "] skipped: the key is " +
                      describe(existing->GetType(), existing->GetDim()) + ", and the file's " + describe(type, dim) +
                      " does not fit it");
    CEBData::DeleteData(type, value);
    // The buffer is freed before a failed value read stops the loop.
    if (!read || !parser.LeaveNode())
      return false;
  }
  return true;
}

// Writes every created item that holds data in the layer. Items without a text form are warned
// about and skipped without failing the write, but any parser error returns false, and Write then
// never commits.
bool CEBRegistry::OnWrite(CEBNodeParser &parser, uint32_t layer) {
  if (layer >= CEBRegistryItem::m_LayerCount)
    return false;
  for (CEBRegistryItem *item : ebRegistryItems()) {
    if (!item->IsCreated() || !item->HasData(layer))
      continue;
    const CEBString problem = unstorable(nullptr, item->GetType(), item->GetDim());
    if (!problem.IsEmpty()) {
      CEBLog::Warning("Preference [" + item->GetName() + "] not written: " + problem);
      continue;
    }
    if (!parser.WriteNodeHeader("Item") || !parser.EnterNode(true) || !parser.WriteString("Name", item->GetName()) ||
        !CEBData::Write(parser, "Type", item->GetType(), item->GetDim()) ||
        !CEBData::Write(parser, item->GetType(), item->GetDim(), item->GetLayerData(layer)) ||
        !parser.LeaveNode(true))
      return false;
  }
  return true;
}
