/*
 * Stores and handles values of many types through per-type function tables (new, copy, compare,
 * delete, read, write), plus per-type sizes and names, all indexed by type id. Ids at or above
 * m_FirstObjectType are object classes; they skip the tables and are always blocks of object
 * pointers. The generic entry points (NewData, CopyData, CompareData, DeleteData, Read, Write)
 * pick one of these two routes, and the Set...Table calls fill the tables from outside. The
 * per-type functions come in three kinds: plain zero-filled byte blocks, blocks of constructed
 * objects with a count header, and reference lists whose names the shared resolver turns into
 * pointers. The path converters and the resolver are static, so every value read or written uses
 * the same ones.
 */
#include "CEBData.h"

#include "CEBArray.h"
#include "CEBFactoryObject.h"
#include "CEBNameSpace.h"
#include "CEBNameable.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBPtrArray.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBResolver.h"
#include "internal/EBCharClass.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string_view>

// Every table starts zero-filled, so until a Set...Table call installs a row, lookups find null
// and the dispatchers return null, false or zero.
CEBData::NewFunction CEBData::m_DataNewFn[m_TableSize] = {};
CEBData::CopyFunction CEBData::m_DataCopyFn[m_TableSize] = {};
CEBData::CompareFunction CEBData::m_DataCompareFn[m_TableSize] = {};
CEBData::DeleteFunction CEBData::m_DataDeleteFn[m_TableSize] = {};
CEBData::ReadFunction CEBData::m_DataReadFn[m_TableSize] = {};
CEBData::WriteFunction CEBData::m_DataWriteFn[m_TableSize] = {};
uint32_t CEBData::m_DataSize[m_TableSize] = {};
const char *CEBData::m_DataString[m_TableSize] = {};

// On reading, a path goes through the read-relative converter and then the read-absolute one; on
// writing, it goes through the write-relative one. SetDefaultConverter restores these same three
// settings.
CEBPathConverter *CEBData::m_pReadRelConverter = nullptr;
CEBPathConverter *CEBData::m_pReadAbsConverter = &ebGetFragmentPath();
CEBPathConverter *CEBData::m_pWriteRelConverter = &ebGetFragmentPath();
CEBResolver *CEBData::m_pResolver = nullptr;

namespace {

// The kernel's node class: the kind of object that pointer arrays refer to.
constexpr uint32_t NodeClassId = 103;

// Valid dimensions run from 1 to m_MaxDim inclusive; zero or anything larger makes every New
// function return null.
bool validDim(uint32_t dim) { return dim > 0 && dim <= CEBData::m_MaxDim; }

// --- Blocks of plain components ----------------------------------------------------
// Types of the same component size share these.

template <std::size_t Size>
void *newPlain(uint32_t dim) {
  // calloc zero-fills, so every component of a new plain value starts as zero bytes.
  return validDim(dim) ? std::calloc(dim, Size) : nullptr;
}

template <std::size_t Size>
void *copyPlain(uint32_t dim, void *source, void *destination) {
  if (!source || !destination)
    return nullptr;
  // memmove allows source and destination to overlap; both must hold dim components of Size bytes,
  // and the block sizes are not checked.
  std::memmove(destination, source, std::size_t(dim) * Size);
  return destination;
}

template <std::size_t Size>
bool comparePlain(uint32_t dim, void *a, void *b) {
  // The same block, or two nulls, compare equal; a single null is unequal.
  if (a == b)
    return true;
  // This compares bytes, not values: for floats, +0.0 and -0.0 differ, and a NaN equals a NaN with
  // the identical bit pattern.
  return a && b && std::memcmp(a, b, std::size_t(dim) * Size) == 0;
}

// free accepts null, so deleting a null plain value does nothing.
void deletePlain(void *value) { std::free(value); }

// --- Blocks of objects (strings, arrays) --------------------------------------------
// The block keeps its component count in front of the components, so that
// delete, which is given no dimension, destroys exactly what new made.

constexpr std::size_t BlockHeaderSize = alignof(std::max_align_t);

template <class T>
void *newObjects(uint32_t dim) {
  // The header is as wide as max_align_t, so the objects placed after it stay aligned for any T
  // that passes this check.
  static_assert(alignof(T) <= BlockHeaderSize);
  if (!validDim(dim))
    return nullptr;
  // nothrow makes a failed allocation return null instead of throwing. Example: a 16-byte header
  // and dim 3 of a 32-byte T gives a 112-byte raw block.
  void *raw = ::operator new(BlockHeaderSize + std::size_t(dim) * sizeof(T), std::nothrow);
  if (!raw)
    return nullptr;
  *static_cast<std::size_t *>(raw) = dim;
  // Callers only ever see this pointer past the header; objectCount and deleteObjects step back
  // from it, so any block handed to them must come from newObjects.
  T *objects = reinterpret_cast<T *>(static_cast<char *>(raw) + BlockHeaderSize);
  for (uint32_t i = 0; i < dim; ++i)
    ::new (static_cast<void *>(objects + i)) T();
  return objects;
}

template <class T>
std::size_t objectCount(void *value) {
  // Returns the dim that newObjects stored, not any dimension a caller might pass.
  return *reinterpret_cast<std::size_t *>(static_cast<char *>(value) - BlockHeaderSize);
}

template <class T>
void deleteObjects(void *value) {
  if (!value)
    return;
  T *objects = static_cast<T *>(value);
  // Destroys exactly the stored count, then frees from the raw block's start, the address that
  // operator new returned.
  const std::size_t count = objectCount<T>(value);
  for (std::size_t i = 0; i < count; ++i)
    objects[i].~T();
  ::operator delete(static_cast<char *>(value) - BlockHeaderSize);
}

template <class T>
void *copyObjects(uint32_t dim, void *source, void *destination) {
  if (!source || !destination)
    return nullptr;
  // Copies by assignment, so the destination must already hold dim constructed objects, as a block
  // from newObjects does.
  const T *from = static_cast<const T *>(source);
  T *to = static_cast<T *>(destination);
  for (uint32_t i = 0; i < dim; ++i)
    to[i] = from[i];
  return destination;
}

// Compares the character views, so equal text is equal regardless of where each string is stored.
bool sameText(const CEBString &a, const CEBString &b) { return a.GetView() == b.GetView(); }

template <class T>
bool sameArray(const CEBArray<T> &a, const CEBArray<T> &b) {
  // Equal sizes and equal elements in order. Unlike comparePlain, this uses ==, so for floats 0.0
  // equals -0.0 and a NaN never equals anything.
  return a.GetSize() == b.GetSize() && std::equal(a.begin(), a.end(), b.begin());
}

template <class T>
bool samePointers(const CEBPtrArray<T> &a, const CEBPtrArray<T> &b) {
  // Compares the stored pointers themselves, not the objects they point to.
  return a.GetSize() == b.GetSize() && std::equal(a.begin(), a.end(), b.begin());
}

// Compares the pointed-to doubles, so two arrays of separately allocated but equal values are
// equal. Every element must be non-null.
bool sameDoubles(const CEBPtrArray<double> &a, const CEBPtrArray<double> &b) {
  if (a.GetSize() != b.GetSize())
    return false;
  for (int32_t i = 0; i < a.GetSize(); ++i)
    if (*a.GetAt(i) != *b.GetAt(i))
      return false;
  return true;
}

template <class T, class Same>
bool compareObjects(uint32_t dim, void *a, void *b, Same same) {
  // Applies the same null rules as comparePlain, then compares the components one by one with the
  // given predicate.
  if (a == b)
    return true;
  if (!a || !b)
    return false;
  const T *x = static_cast<const T *>(a);
  const T *y = static_cast<const T *>(b);
  for (uint32_t i = 0; i < dim; ++i)
    if (!same(x[i], y[i]))
      return false;
  return true;
}

// --- Node text ---------------------------------------------------------------------

bool enterData(CEBNodeParser &parser) {
  // Requires the next node header to be "Data" and steps inside it. Every reader that calls this
  // must end with its own LeaveNode.
  CEBString header;
  return parser.ReadNodeHeader(header, "Data") && parser.EnterNode();
}

template <class T>
using ReadRun = bool (CEBNodeParser::*)(T *, uint32_t);
template <class T>
using WriteRun = bool (CEBNodeParser::*)(const CEBString &, const T *, uint32_t);

// Scalars and strings: one line "Data { a, b, c }".
template <class T, ReadRun<T> Read>
bool readLine(CEBNodeParser &parser, uint32_t dim, void *value) {
  // Stops at the first failing step, possibly after some components have already been overwritten.
  return value && enterData(parser) && (parser.*Read)(static_cast<T *>(value), dim) && parser.LeaveNode();
}

template <class T, WriteRun<T> Write>
bool writeLine(CEBNodeParser &parser, uint32_t dim, void *value) {
  // The parser's run writer emits the whole "Data" node, header and braces included, in one call.
  return value && (parser.*Write)("Data", static_cast<const T *>(value), dim);
}

// An element count read from text can never exceed what the rest of the text
// could hold, so no more room than that is taken up front.
int32_t roomFor(const CEBNodeParser &parser, int32_t count) {
  // left is the number of unread bytes. Example: a claimed count of 1,000,000 with 9 bytes left
  // reserves min(1000000, 9/2+1) = 5 slots, so a bogus count cannot force a huge reservation. The
  // array can still grow if more elements do follow.
  const uint32_t left = parser.GetSize() > parser.GetPosition() ? parser.GetSize() - parser.GetPosition() : 0;
  return static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(count), left / 2 + 1));
}

// One line "Array { count, e1, e2 ... }"; the count is the last value when
// there are no elements.
bool enterArray(CEBNodeParser &parser, int32_t &count) {
  CEBString header;
  // A negative count fails the read.
  return parser.ReadNodeHeader(header, "Array") && parser.EnterNode() && parser.ReadS32(count) && count >= 0;
}

bool writeArrayHead(CEBNodeParser &parser, int32_t count) {
  // The second argument of WriteS32 marks the last value of the line, so the count closes an empty
  // array's line. The flag given to EnterNode matches the one given to the LeaveNode that closes
  // it: true for the outer Data node and false for each Array.
  return parser.WriteNodeHeader("Array") && parser.EnterNode(false) && parser.WriteS32(count, count == 0);
}

template <class T, bool (CEBNodeParser::*ReadOne)(T &)>
bool readArrays(CEBNodeParser &parser, uint32_t dim, void *value) {
  if (!value || !enterData(parser))
    return false;
  auto *arrays = static_cast<CEBArray<T> *>(value);
  for (uint32_t i = 0; i < dim; ++i) {
    int32_t count = 0;
    if (!enterArray(parser, count))
      return false;
    CEBArray<T> &array = arrays[i];
    // The earlier elements are discarded, so each array ends up holding only what the text lists.
    array.RemoveAll(false);
    array.AddExtra(roomFor(parser, count));
    for (int32_t j = 0; j < count; ++j) {
      // Each element is value-initialized and then read. If reading fails, the array keeps the
      // elements read before the failure.
      T element{};
      if (!(parser.*ReadOne)(element))
        return false;
      array.AddLast(&element);
    }
    if (!parser.LeaveNode())
      return false;
  }
  // Closes the outer "Data" node once all dim arrays have been read.
  return parser.LeaveNode();
}

template <class T, bool (CEBNodeParser::*WriteMany)(const T *, uint32_t, bool)>
bool writeArrays(CEBNodeParser &parser, uint32_t dim, void *value) {
  if (!value || !parser.WriteNodeHeader("Data") || !parser.EnterNode(true))
    return false;
  const auto *arrays = static_cast<const CEBArray<T> *>(value);
  for (uint32_t i = 0; i < dim; ++i) {
    const int32_t count = arrays[i].GetSize();
    // Writes the head with the count, then every element with the last one flagged, then closes
    // the Array node.
    if (!writeArrayHead(parser, count) ||
        !(parser.*WriteMany)(arrays[i].GetObjects(), static_cast<uint32_t>(count), true) ||
        !parser.LeaveNode(false))
      return false;
  }
  return parser.LeaveNode(true);
}

// One element of a reference list: a quoted name, or anything else (the
// empty value "*") for none. False when no value is there at all.
bool readReference(CEBNodeParser &parser, CEBString &name, bool &isName) {
  // A quoted string is a name. Any other token is still consumed with ReadString, and it counts as
  // present only if the parser position moved.
  isName = parser.GetType() == CEBNodeParser::TypeString;
  if (isName)
    return parser.ReadString(name);
  const uint32_t before = parser.GetPosition();
  CEBString skipped;
  parser.ReadString(skipped); // passes over the value
  // If nothing was consumed, there is no element, and the caller fails the whole read.
  return parser.GetPosition() != before;
}

template <class T>
bool writeReference(CEBNodeParser &parser, T *object, bool last) {
  // A null object is written as the empty value and any other as its name, which readReference
  // later hands to the resolver.
  return object ? parser.WriteString(object->GetName(), last) : parser.WriteEmpty(last);
}

using ObjectPointer = CEBFactoryObject *;
using NameablePointers = CEBPtrArray<CEBNameable<CEBFactoryObject>>;

} // namespace

// --- Values of any type ---------------------------------------------------------------

void *CEBData::NewData(uint32_t type, uint32_t dim) {
  // Checked here too, for the kernel's own types.
  if (!validDim(dim))
    return nullptr;
  // Every object class gets a block of dim pointer slots, whatever the class is.
  if (type >= m_FirstObjectType)
    return NewObjectPtrData(dim);
  if (!m_DataNewFn[type])
    return nullptr;
  // A value buffer holds at least a pointer: a channel whose output is an
  // address (the jitter sets) declares a narrower type in its text, and
  // whoever makes its buffer gets room for the whole address. The extra
  // elements are of the type, so its delete function frees them.
  const uint32_t element = GetDataSize(type, 1);
  // Example with 8-byte pointers: a 1-byte type asked for dim 2 gets (8+1-1)/1 = 8 components, a
  // 4-byte type with dim 1 gets 2, and an 8-byte type is unchanged. The uint64_t product keeps the
  // test free of overflow, and a type whose size is zero is left alone.
  if (element > 0 && uint64_t{element} * dim < sizeof(void *))
    dim = static_cast<uint32_t>((sizeof(void *) + element - 1) / element);
  return m_DataNewFn[type](dim);
}

void *CEBData::CopyData(uint32_t type, uint32_t dim, void *source, void *destination) {
  // Object pointers are copied as addresses; the objects themselves are shared, not duplicated.
  if (type >= m_FirstObjectType)
    return CopyObjectPtrData(dim, source, destination);
  // A missing copy function or a null block returns null before any type function runs.
  if (!m_DataCopyFn[type] || !source || !destination)
    return nullptr;
  return m_DataCopyFn[type](dim, source, destination);
}

bool CEBData::CompareData(uint32_t type, uint32_t dim, void *a, void *b) {
  if (type >= m_FirstObjectType)
    return CompareObjectPtrData(dim, a, b);
  // Without an installed compare function the answer is false, even when a and b are the same
  // block.
  if (!m_DataCompareFn[type])
    return false;
  // For installed types, two nulls are equal and a single null is unequal; the type's function
  // only ever sees two non-null blocks.
  if (!a || !b)
    return a == b;
  return m_DataCompareFn[type](dim, a, b);
}

void CEBData::DeleteData(uint32_t type, void *value) {
  if (!value)
    return;
  // Null is a no-op. A table type without a delete function is not freed at all.
  if (type >= m_FirstObjectType)
    DeleteObjectPtrData(value);
  else if (m_DataDeleteFn[type])
    m_DataDeleteFn[type](value);
}

uint32_t CEBData::GetDataSize(uint32_t type, uint32_t dim) {
  if (type >= m_FirstObjectType)
    return dim * static_cast<uint32_t>(sizeof(ObjectPointer));
  // This is zero for any type whose size table entry is unset.
  return dim * m_DataSize[type];
}

bool CEBData::IsInstalled(uint32_t type) {
  // Object classes count as installed. Table types need all four of new, copy, compare and delete;
  // read and write are checked separately.
  if (type >= m_FirstObjectType)
    return true;
  return m_DataNewFn[type] && m_DataCopyFn[type] && m_DataCompareFn[type] && m_DataDeleteFn[type];
}

bool CEBData::IsReadable(uint32_t type) {
  return type >= m_FirstObjectType || (IsInstalled(type) && m_DataReadFn[type]);
}

bool CEBData::IsWritable(uint32_t type) {
  return type >= m_FirstObjectType || (IsInstalled(type) && m_DataWriteFn[type]);
}

CEBString CEBData::ConvertTypeToString(uint32_t type) {
  // Table types give their table name, or an empty string when they have none.
  if (type < m_FirstObjectType)
    return CEBString(m_DataString[type] ? m_DataString[type] : "");
  if (CEBRepositoryEntry *entry = CEBRepository::GetEntry(type))
    return entry->GetClassNameA();
  // An object class missing from the repository is named by a CEBString made from its number,
  // which ConvertStringToType parses back as a whole number.
  return CEBString(type);
}

uint32_t CEBData::ConvertStringToType(const CEBString &name) {
  // Three tries in order: a table name ignoring case, then a whole number, then a repository class
  // name. Zero means no match, and Read treats zero as failure.
  const std::string_view text = name.GetView();
  for (uint32_t i = 0; i < m_TableSize; ++i)
    if (m_DataString[i] && ebcharclass::equalsNoCase(text, m_DataString[i]))
      return i;

  // A whole number: hexadecimal after 0x, octal after a leading zero.
  std::string_view digits = text;
  uint32_t base = 10;
  // Examples: "0x1F" is base 16 and gives 31; "017" is base 8 and gives 15; "0" alone stays
  // decimal and gives 0. "0x" alone is only two characters, so it is taken as octal "x", and the x
  // fails as a digit.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.size() > 1 && digits[0] == '0') {
    base = 8;
    digits.remove_prefix(1);
  }
  uint64_t number = 0;
  bool whole = !digits.empty();
  for (const char c : digits) {
    // The digit starts out equal to base, so any character that is not a hexadecimal digit fails
    // the test below.
    uint32_t digit = base;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    number = number * base + digit;
    // The test runs after the multiply. number is at most UINT32_MAX before it, so number*16+15
    // still fits in 64 bits and the overflow is caught. Examples: "4294967296" and "09" (9 is not
    // octal) both fall through to the repository lookup.
    if (digit >= base || number > UINT32_MAX) {
      whole = false;
      break;
    }
  }
  if (whole)
    return static_cast<uint32_t>(number);

  // Only text that matched no table name and no whole number gets here; a class name that is not
  // in the repository gives 0.
  CEBRepositoryEntry *entry = CEBRepository::GetEntry(name);
  return entry ? entry->GetClassId() : 0;
}

bool CEBData::Read(CEBNodeParser &parser, uint32_t type, uint32_t dim, void *value) {
  // When the next node is not "Data", nothing is read, the value stays as it was, and the call
  // still succeeds.
  if (!parser.IsNodeHeader("Data"))
    return true;
  // A null value is rejected inside ReadObjectPtrData, after it has entered the Data node.
  if (type >= m_FirstObjectType)
    return ReadObjectPtrData(parser, type, dim, static_cast<ObjectPointer *>(value));
  return value && m_DataReadFn[type] && m_DataReadFn[type](parser, dim, value);
}

bool CEBData::Write(CEBNodeParser &parser, uint32_t type, uint32_t dim, void *value) {
  if (type >= m_FirstObjectType)
    return WriteObjectPtrData(parser, dim, static_cast<ObjectPointer *>(value));
  return value && m_DataWriteFn[type] && m_DataWriteFn[type](parser, dim, value);
}

// Reads a node named name holding a type name and a count, as Write produces. The outputs are set
// only on success, and a null output pointer is skipped.
bool CEBData::Read(CEBNodeParser &parser, const CEBString &name, uint32_t *type, uint32_t *dim) {
  CEBString header;
  CEBString typeName;
  uint32_t count = 0;
  if (!parser.ReadNodeHeader(header, name) || !parser.EnterNode() || !parser.ReadString(typeName) ||
      !parser.ReadU32(count) || !parser.LeaveNode())
    return false;
  const uint32_t id = ConvertStringToType(typeName);
  // An unknown type name or a zero count fails; no upper bound on the count is checked here.
  if (id == 0 || count == 0)
    return false;
  if (type)
    *type = id;
  if (dim)
    *dim = count;
  return true;
}

bool CEBData::Write(CEBNodeParser &parser, const CEBString &name, uint32_t type, uint32_t dim) {
  // The type is written through ConvertTypeToString, and the dimension is flagged as the line's
  // last value.
  return parser.WriteNodeHeader(name) && parser.EnterNode(false) &&
         parser.WriteString(ConvertTypeToString(type), false) && parser.WriteU32(dim, true) &&
         parser.LeaveNode(false);
}

bool CEBData::ReadInput(CEBNodeParser &parser, uint32_t *type, uint32_t *dim) {
  return Read(parser, "Input", type, dim);
}

bool CEBData::ReadOutput(CEBNodeParser &parser, uint32_t *type, uint32_t *dim) {
  return Read(parser, "Output", type, dim);
}

bool CEBData::WriteInput(CEBNodeParser &parser, uint32_t type, uint32_t dim) {
  return Write(parser, "Input", type, dim);
}

bool CEBData::WriteOutput(CEBNodeParser &parser, uint32_t type, uint32_t dim) {
  return Write(parser, "Output", type, dim);
}

// Searches in order for an exact, case-sensitive name match and skips null slots; with duplicate
// names, the first one wins.
CEBNameable<CEBFactoryObject> *CEBData::Find(NameablePointers *array, const CEBString &name) {
  if (!array)
    return nullptr;
  for (CEBNameable<CEBFactoryObject> *object : *array)
    if (object && sameText(object->GetName(), name))
      return object;
  return nullptr;
}

// --- The table ----------------------------------------------------------------

void CEBData::SetNewTable(const NewFunction *table) { std::copy_n(table, m_TableSize, m_DataNewFn); }
// Each setter copies exactly m_TableSize entries, replacing the whole table, so every table passed
// in must have at least that many.
void CEBData::SetCopyTable(const CopyFunction *table) { std::copy_n(table, m_TableSize, m_DataCopyFn); }
void CEBData::SetCompareTable(const CompareFunction *table) { std::copy_n(table, m_TableSize, m_DataCompareFn); }
void CEBData::SetDeleteTable(const DeleteFunction *table) { std::copy_n(table, m_TableSize, m_DataDeleteFn); }
void CEBData::SetReadTable(const ReadFunction *table) { std::copy_n(table, m_TableSize, m_DataReadFn); }
void CEBData::SetWriteTable(const WriteFunction *table) { std::copy_n(table, m_TableSize, m_DataWriteFn); }
void CEBData::SetSizeTable(const uint32_t *table) { std::copy_n(table, m_TableSize, m_DataSize); }
void CEBData::SetStringTable(const char *const *table) { std::copy_n(table, m_TableSize, m_DataString); }

// The resolver is not owned. Without one, any value with a named reference fails to read.
void CEBData::SetResolver(CEBResolver *resolver) { m_pResolver = resolver; }

void CEBData::SetConverter(CEBPathConverter *readRelative, CEBPathConverter *readAbsolute,
                           CEBPathConverter *writeRelative) {
  // The converters are not owned. A null converter skips its step of the conversion.
  m_pReadRelConverter = readRelative;
  m_pReadAbsConverter = readAbsolute;
  m_pWriteRelConverter = writeRelative;
}

// Resets to the starting configuration: no read-relative converter, and the fragment path for both
// of the others.
void CEBData::SetDefaultConverter() { SetConverter(nullptr, &ebGetFragmentPath(), &ebGetFragmentPath()); }

// --- Scalars --------------------------------------------------------------------

#define EB_PLAIN_TYPE(Name, Size)                                                                                   \
  void *CEBData::New##Name##Data(uint32_t dim) { return newPlain<Size>(dim); }                                      \
  void *CEBData::Copy##Name##Data(uint32_t dim, void *source, void *destination) {                                  \
    return copyPlain<Size>(dim, source, destination);                                                               \
  }                                                                                                                 \
  bool CEBData::Compare##Name##Data(uint32_t dim, void *a, void *b) { return comparePlain<Size>(dim, a, b); }       \
  void CEBData::Delete##Name##Data(void *value) { deletePlain(value); }

// Each line pairs a data type with the parser members Read<Family> and Write<Family> for whole
// runs of values.
#define EB_LINE_TEXT(Name, T, Family)                                                                               \
  bool CEBData::Read##Name##Data(CEBNodeParser &parser, uint32_t dim, void *value) {                                \
    return readLine<T, &CEBNodeParser::Read##Family>(parser, dim, value);                                          \
  }                                                                                                                 \
  bool CEBData::Write##Name##Data(CEBNodeParser &parser, uint32_t dim, void *value) {                               \
    return writeLine<T, &CEBNodeParser::Write##Family>(parser, dim, value);                                        \
  }

// F80 components take 8 bytes here, the same as F64.
EB_PLAIN_TYPE(BOOL, 1)
EB_PLAIN_TYPE(CHAR, 1)
EB_PLAIN_TYPE(S8, 1)
EB_PLAIN_TYPE(U8, 1)
EB_PLAIN_TYPE(S16, 2)
EB_PLAIN_TYPE(U16, 2)
EB_PLAIN_TYPE(S32, 4)
EB_PLAIN_TYPE(U32, 4)
EB_PLAIN_TYPE(F32, 4)
EB_PLAIN_TYPE(S64, 8)
EB_PLAIN_TYPE(U64, 8)
EB_PLAIN_TYPE(F64, 8)
EB_PLAIN_TYPE(F80, 8)

EB_LINE_TEXT(BOOL, bool, BOOL)
EB_LINE_TEXT(S8, int8_t, S8)
EB_LINE_TEXT(U8, uint8_t, U8)
EB_LINE_TEXT(S16, int16_t, S16)
EB_LINE_TEXT(U16, uint16_t, U16)
EB_LINE_TEXT(S32, int32_t, S32)
EB_LINE_TEXT(U32, uint32_t, U32)
EB_LINE_TEXT(F32, float, F32)
EB_LINE_TEXT(F64, double, F64)

#undef EB_PLAIN_TYPE
#undef EB_LINE_TEXT

// --- Strings and path names --------------------------------------------------------

void *CEBData::NewStringData(uint32_t dim) { return newObjects<CEBString>(dim); }
// Assigns string by string, so the destination must come from NewStringData or hold dim
// constructed strings.
void *CEBData::CopyStringData(uint32_t dim, void *source, void *destination) {
  return copyObjects<CEBString>(dim, source, destination);
}
bool CEBData::CompareStringData(uint32_t dim, void *a, void *b) {
  return compareObjects<CEBString>(dim, a, b, sameText);
}
void CEBData::DeleteStringData(void *value) { deleteObjects<CEBString>(value); }

// Writes all dim strings on one Data line and reads them back the same way.
bool CEBData::ReadStringData(CEBNodeParser &parser, uint32_t dim, void *value) {
  return readLine<CEBString, &CEBNodeParser::ReadString>(parser, dim, value);
}

bool CEBData::WriteStringData(CEBNodeParser &parser, uint32_t dim, void *value) {
  return writeLine<CEBString, &CEBNodeParser::WriteString>(parser, dim, value);
}

// Path names share the string storage, copying and comparison; only their text conversion differs.
void *CEBData::NewPathNameData(uint32_t dim) { return NewStringData(dim); }
void *CEBData::CopyPathNameData(uint32_t dim, void *source, void *destination) {
  return CopyStringData(dim, source, destination);
}
bool CEBData::ComparePathNameData(uint32_t dim, void *a, void *b) { return CompareStringData(dim, a, b); }
void CEBData::DeletePathNameData(void *value) { DeleteStringData(value); }

// Only the first path is kept in text; paths are stored relative to the folder
// of the file being written and made absolute again on reading.
bool CEBData::ReadPathNameData(CEBNodeParser &parser, uint32_t dim, void *value) {
  if (!value || !enterData(parser))
    return false;
  // With dim 0 the Data node is entered and left with nothing read; components after the first are
  // never touched.
  if (dim > 0) {
    CEBString &path = *static_cast<CEBString *>(value);
    if (!parser.ReadString(path))
      return false;
    // Example with the default converters: there is no read-relative step, so a stored relative
    // path is made absolute against the fragment path.
    if (m_pReadRelConverter)
      m_pReadRelConverter->AbsToRel(&path);
    if (m_pReadAbsConverter)
      m_pReadAbsConverter->RelToAbs(&path);
  }
  return parser.LeaveNode();
}

bool CEBData::WritePathNameData(CEBNodeParser &parser, uint32_t dim, void *value) {
  if (!value || !parser.WriteNodeHeader("Data") || !parser.EnterNode(false))
    return false;
  if (dim > 0) {
    // Converts a copy, so writing never changes the caller's path. With dim 0 an empty Data node
    // is written.
    CEBString path = *static_cast<const CEBString *>(value);
    if (m_pWriteRelConverter)
      m_pWriteRelConverter->AbsToRel(&path);
    if (!parser.WriteString(path, true))
      return false;
  }
  return parser.LeaveNode(false);
}

// --- Arrays of numbers --------------------------------------------------------------

void *CEBData::NewF32ArrayData(uint32_t dim) { return newObjects<CEBArray<float>>(dim); }
// Copies each array by CEBArray assignment into arrays already built by NewF32ArrayData.
void *CEBData::CopyF32ArrayData(uint32_t dim, void *source, void *destination) {
  return copyObjects<CEBArray<float>>(dim, source, destination);
}
bool CEBData::CompareF32ArrayData(uint32_t dim, void *a, void *b) {
  return compareObjects<CEBArray<float>>(dim, a, b, sameArray<float>);
}
void CEBData::DeleteF32ArrayData(void *value) { deleteObjects<CEBArray<float>>(value); }

bool CEBData::ReadF32ArrayData(CEBNodeParser &parser, uint32_t dim, void *value) {
  return readArrays<float, &CEBNodeParser::ReadF32>(parser, dim, value);
}

bool CEBData::WriteF32ArrayData(CEBNodeParser &parser, uint32_t dim, void *value) {
  return writeArrays<float, &CEBNodeParser::WriteF32>(parser, dim, value);
}

void *CEBData::NewF64ArrayData(uint32_t dim) { return newObjects<CEBArray<double>>(dim); }
void *CEBData::CopyF64ArrayData(uint32_t dim, void *source, void *destination) {
  return copyObjects<CEBArray<double>>(dim, source, destination);
}
bool CEBData::CompareF64ArrayData(uint32_t dim, void *a, void *b) {
  return compareObjects<CEBArray<double>>(dim, a, b, sameArray<double>);
}
void CEBData::DeleteF64ArrayData(void *value) { deleteObjects<CEBArray<double>>(value); }

bool CEBData::ReadF64ArrayData(CEBNodeParser &parser, uint32_t dim, void *value) {
  return readArrays<double, &CEBNodeParser::ReadF64>(parser, dim, value);
}

bool CEBData::WriteF64ArrayData(CEBNodeParser &parser, uint32_t dim, void *value) {
  return writeArrays<double, &CEBNodeParser::WriteF64>(parser, dim, value);
}

// --- Arrays of separately allocated doubles -------------------------------------------

void *CEBData::NewF64PtrArrayData(uint32_t dim) { return newObjects<CEBPtrArray<double>>(dim); }

// Keeps the target's own doubles, adding or deleting some until the count matches, then copies the
// values, so no double is ever shared with the source. Example: a target of 5 and a source of 3
// deletes 2 doubles and copies 3 values.
void *CEBData::CopyF64PtrArrayData(uint32_t dim, void *source, void *destination) {
  if (!source || !destination)
    return nullptr;
  const auto *from = static_cast<const CEBPtrArray<double> *>(source);
  auto *to = static_cast<CEBPtrArray<double> *>(destination);
  for (uint32_t i = 0; i < dim; ++i) {
    CEBPtrArray<double> &target = to[i];
    const int32_t count = from[i].GetSize();
    // Room for all at once: grown a step at a time, a large array was copied
    // over and over.
    target.AddExtra(count);
    while (target.GetSize() < count)
      target.AddLast(new double(0.0));
    while (target.GetSize() > count)
      target.DeleteLast();
    for (int32_t j = 0; j < count; ++j)
      *target.GetAt(j) = *from[i].GetAt(j);
  }
  return destination;
}

bool CEBData::CompareF64PtrArrayData(uint32_t dim, void *a, void *b) {
  return compareObjects<CEBPtrArray<double>>(dim, a, b, sameDoubles);
}

// The doubles are allocated separately, so DeleteAll frees them before the arrays themselves are
// destroyed.
void CEBData::DeleteF64PtrArrayData(void *value) {
  if (!value)
    return;
  auto *arrays = static_cast<CEBPtrArray<double> *>(value);
  const std::size_t count = objectCount<CEBPtrArray<double>>(value);
  for (std::size_t i = 0; i < count; ++i)
    arrays[i].DeleteAll();
  deleteObjects<CEBPtrArray<double>>(value);
}

bool CEBData::ReadF64PtrArrayData(CEBNodeParser &parser, uint32_t dim, void *value) {
  if (!value || !enterData(parser))
    return false;
  auto *arrays = static_cast<CEBPtrArray<double> *>(value);
  for (uint32_t i = 0; i < dim; ++i) {
    int32_t count = 0;
    if (!enterArray(parser, count))
      return false;
    // Unlike readArrays, nothing is removed first: elements read here are appended to whatever the
    // array already holds.
    arrays[i].AddExtra(arrays[i].GetSize() + roomFor(parser, count));
    for (int32_t j = 0; j < count; ++j) {
      double element = 0.0;
      if (!parser.ReadF64(element))
        return false;
      // Each value gets its own allocation. On failure, the values already added stay in the
      // array.
      arrays[i].AddLast(new double(element));
    }
    if (!parser.LeaveNode())
      return false;
  }
  return parser.LeaveNode();
}

bool CEBData::WriteF64PtrArrayData(CEBNodeParser &parser, uint32_t dim, void *value) {
  if (!value || !parser.WriteNodeHeader("Data") || !parser.EnterNode(true))
    return false;
  const auto *arrays = static_cast<const CEBPtrArray<double> *>(value);
  for (uint32_t i = 0; i < dim; ++i) {
    const int32_t count = arrays[i].GetSize();
    if (!writeArrayHead(parser, count))
      return false;
    // The last element is flagged as the end of the line; with count 0, the count in the head
    // already ends it.
    for (int32_t j = 0; j < count; ++j)
      if (!parser.WriteF64(*arrays[i].GetAt(j), j + 1 == count))
        return false;
    if (!parser.LeaveNode(false))
      return false;
  }
  return parser.LeaveNode(true);
}

// --- Arrays of named objects ------------------------------------------------------------

void *CEBData::NewPtrArrayData(uint32_t dim) { return newObjects<NameablePointers>(dim); }
// Copies the pointers, so both values then refer to the same objects.
void *CEBData::CopyPtrArrayData(uint32_t dim, void *source, void *destination) {
  return copyObjects<NameablePointers>(dim, source, destination);
}
bool CEBData::ComparePtrArrayData(uint32_t dim, void *a, void *b) {
  return compareObjects<NameablePointers>(dim, a, b, samePointers<CEBNameable<CEBFactoryObject>>);
}
void CEBData::DeletePtrArrayData(void *value) {
  // References still pending into the arrays' slots must not outlive them.
  if (value && m_pResolver && m_pResolver->GetPendingCount() > 0) {
    auto *arrays = static_cast<NameablePointers *>(value);
    // Forgets every pending reference whose slot lies in an array's storage. Example: capacity 10
    // with 8-byte pointers covers 80 bytes from the storage start.
    for (std::size_t i = 0, count = objectCount<NameablePointers>(value); i < count; ++i)
      m_pResolver->Forget(arrays[i].GetObjects(), std::size_t(arrays[i].GetCapacity()) * sizeof(void *));
  }
  deleteObjects<NameablePointers>(value);
}

// Each named element becomes a pending reference that the resolver fills now
// or once the object has been read.
bool CEBData::ReadPtrArrayData(CEBNodeParser &parser, uint32_t dim, void *value) {
  if (!value || !enterData(parser))
    return false;
  auto *arrays = static_cast<NameablePointers *>(value);
  for (uint32_t i = 0; i < dim; ++i) {
    int32_t count = 0;
    if (!enterArray(parser, count))
      return false;
    // The names are read first: the slots they fill must not move afterwards.
    CEBArray<CEBString> names;
    CEBArray<bool> named;
    // Both lists reserve space bounded by the remaining text, as in readArrays.
    names.AddExtra(roomFor(parser, count));
    named.AddExtra(roomFor(parser, count));
    for (int32_t j = 0; j < count; ++j) {
      CEBString name;
      bool isName = false;
      if (!readReference(parser, name, isName))
        return false;
      names.AddLast(&name);
      named.AddLast(&isName);
    }
    if (!parser.LeaveNode())
      return false;
    NameablePointers &array = arrays[i];
    // Slots are sized and nulled before any resolution. The resolver may store into
    // &GetObjects()[j] later, so the array must not be resized until those references are filled.
    array.SetSize(count);
    for (int32_t j = 0; j < count; ++j) {
      array.SetAt(j, nullptr);
      if (!*named[j])
        continue;
      // A named element with no resolver fails the read; the slots before it may already be nulled
      // or resolved.
      if (!m_pResolver)
        return false;
      // Asks for the kernel node class, whereas ReadObjectPtrData passes the value's own type.
      CEBResolverItem item(*names[j], reinterpret_cast<void **>(&array.GetObjects()[j]), NodeClassId);
      m_pResolver->Resolve(&item);
    }
  }
  return parser.LeaveNode();
}

bool CEBData::WritePtrArrayData(CEBNodeParser &parser, uint32_t dim, void *value) {
  if (!value || !parser.WriteNodeHeader("Data") || !parser.EnterNode(true))
    return false;
  // Null elements are written as the empty value, and the others by name.
  auto *arrays = static_cast<NameablePointers *>(value);
  for (uint32_t i = 0; i < dim; ++i) {
    const int32_t count = arrays[i].GetSize();
    if (!writeArrayHead(parser, count))
      return false;
    for (int32_t j = 0; j < count; ++j)
      if (!writeReference(parser, arrays[i].GetAt(j), j + 1 == count))
        return false;
    if (!parser.LeaveNode(false))
      return false;
  }
  return parser.LeaveNode(true);
}

// --- Object pointers -------------------------------------------------------------------

void *CEBData::NewObjectPtrData(uint32_t dim) { return newPlain<sizeof(ObjectPointer)>(dim); }
// Object pointer blocks are plain, so copying and comparing work on the addresses alone.
void *CEBData::CopyObjectPtrData(uint32_t dim, void *source, void *destination) {
  return copyPlain<sizeof(ObjectPointer)>(dim, source, destination);
}
bool CEBData::CompareObjectPtrData(uint32_t dim, void *a, void *b) {
  return comparePlain<sizeof(ObjectPointer)>(dim, a, b);
}
void CEBData::DeleteObjectPtrData(void *value) {
  // A value freed while its names wait for ResolveAll (a failed read, a key
  // replaced at the same time) takes its pending references with it. The
  // block's usable size covers every slot it was made with.
  if (value && m_pResolver && m_pResolver->GetPendingCount() > 0)
    m_pResolver->Forget(value, malloc_usable_size(value));
  // The usable size may exceed the requested size, so the range given to Forget always covers all
  // the slots.
  deletePlain(value);
}

// Reads dim references from one Data line into the pointer slots.
bool CEBData::ReadObjectPtrData(CEBNodeParser &parser, uint32_t type, uint32_t dim, CEBFactoryObject **value) {
  if (!value || !enterData(parser))
    return false;
  for (uint32_t i = 0; i < dim; ++i) {
    CEBString name;
    bool isName = false;
    if (!readReference(parser, name, isName))
      return false;
    // Each slot is nulled first, so an unnamed element leaves it null. A named element without a
    // resolver fails, and the slots before it have already changed.
    value[i] = nullptr;
    if (!isName)
      continue;
    if (!m_pResolver)
      return false;
    // Passes the value's type so the resolver knows which class of object the name must refer to.
    CEBResolverItem item(name, reinterpret_cast<void **>(&value[i]), type);
    m_pResolver->Resolve(&item);
  }
  return parser.LeaveNode();
}

bool CEBData::WriteObjectPtrData(CEBNodeParser &parser, uint32_t dim, CEBFactoryObject **value) {
  if (!value || !parser.WriteNodeHeader("Data") || !parser.EnterNode(false))
    return false;
  // Only the final reference is flagged as the line's last; with dim 0 an empty Data node is
  // written.
  for (uint32_t i = 0; i < dim; ++i)
    if (!writeReference(parser, value[i], i + 1 == dim))
      return false;
  return parser.LeaveNode(false);
}
