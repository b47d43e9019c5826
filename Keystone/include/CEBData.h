#pragma once

#include "CEBString.h"
#include "KeystoneExport.h"

#include <cstdint>

class CEBFactoryObject;
class CEBNodeParser;
class CEBPathConverter;
class CEBResolver;
template <class T> class CEBNameable;
template <class T> class CEBPtrArray;

// Typed values: untyped blocks of `dim` components of a type known only at
// run time (a keyframe's value, a preference key), described by a type id and
// a dimension. Ids 1 to 31 index a table of value types, each with a name, an
// element size and six operations; ids of 32 and above are object-pointer
// types, the id being the class id of the objects pointed to (the value holds
// CEBFactoryObject pointers, owned by nobody).
//
// Keystone supplies the operations of its standard types (ids 1 to 19) as the
// static functions below, but the table is empty until the animation kernel
// installs it with the Set...Table calls; until then no typed value can be
// made, copied, read or written (those calls give null or false).
//
// In node text every value is one node "Data" holding the components, one
// line for scalars and strings, a block of "Array" lines for array types.
class KEYSTONE_API CEBData {
public:
  CEBData() = delete;

  using NewFunction = void *(*)(uint32_t dim);
  // Copies dim components into the existing destination; returns it.
  using CopyFunction = void *(*)(uint32_t dim, void *source, void *destination);
  // True when equal.
  using CompareFunction = bool (*)(uint32_t dim, void *a, void *b);
  // Frees a value; null is allowed.
  using DeleteFunction = void (*)(void *value);
  using ReadFunction = bool (*)(CEBNodeParser &parser, uint32_t dim, void *value);
  using WriteFunction = bool (*)(CEBNodeParser &parser, uint32_t dim, void *value);

  // Slots of the type table; ids from here on are class ids.
  static constexpr uint32_t m_TableSize = 32;
  static constexpr uint32_t m_FirstObjectType = 32;
  // The most components a value may have; larger requests give null.
  static constexpr uint32_t m_MaxDim = 1u << 20;

  // Ids of Keystone's own types.
  enum : uint32_t {
    TypeNone = 0,
    TypeBOOL = 1,
    TypeCHAR = 2,
    TypeF32 = 3,
    TypeF32ARRAY = 4,
    TypeF64 = 5,
    TypeF80 = 6,
    TypePATHNAME = 7,
    TypePTRARRAY = 8,
    TypeS8 = 9,
    TypeS16 = 10,
    TypeS32 = 11,
    TypeS64 = 12,
    TypeSTRING = 13,
    TypeU8 = 14,
    TypeU16 = 15,
    TypeU32 = 16,
    TypeU64 = 17,
    TypeF64ARRAY = 18,
    TypeF64PTRARRAY = 19,
  };

  // --- Values of any type ------------------------------------------------
  // Null for an empty slot or a dim of 0 or above m_MaxDim.
  static void *NewData(uint32_t type, uint32_t dim);
  static void *CopyData(uint32_t type, uint32_t dim, void *source, void *destination);
  static bool CompareData(uint32_t type, uint32_t dim, void *a, void *b);
  static void DeleteData(uint32_t type, void *value);
  // dim times the element size (0 for types whose components are objects).
  static uint32_t GetDataSize(uint32_t type, uint32_t dim);
  // Whether the table can make, read and write values of this type.
  static bool IsInstalled(uint32_t type);
  static bool IsReadable(uint32_t type);
  static bool IsWritable(uint32_t type);

  // Below 32 the table's name; above, the registered class name, or the id in
  // decimal when no class has it.
  static CEBString ConvertTypeToString(uint32_t type);
  // A table name (any letter case), a whole number (0x hexadecimal, leading 0
  // octal, else decimal), or a registered class name; 0 when none of these.
  static uint32_t ConvertStringToType(const CEBString &name);

  // When the next node is not "Data", true and the value stays as it was.
  static bool Read(CEBNodeParser &parser, uint32_t type, uint32_t dim, void *value);
  static bool Write(CEBNodeParser &parser, uint32_t type, uint32_t dim, void *value);
  // A type declaration: the node "name { "TYPE", dim }". Reading stores
  // through both pointers only when type and dim both come out non-zero.
  static bool Read(CEBNodeParser &parser, const CEBString &name, uint32_t *type, uint32_t *dim);
  static bool Write(CEBNodeParser &parser, const CEBString &name, uint32_t type, uint32_t dim);
  static bool ReadInput(CEBNodeParser &parser, uint32_t *type, uint32_t *dim);
  static bool ReadOutput(CEBNodeParser &parser, uint32_t *type, uint32_t *dim);
  static bool WriteInput(CEBNodeParser &parser, uint32_t type, uint32_t dim);
  static bool WriteOutput(CEBNodeParser &parser, uint32_t type, uint32_t dim);

  // The first non-null element named exactly name; null when none.
  static CEBNameable<CEBFactoryObject> *Find(CEBPtrArray<CEBNameable<CEBFactoryObject>> *array,
                                             const CEBString &name);

  // --- The table -------------------------------------------------------
  // Each copies all 32 entries of the caller's table (name texts are not
  // copied and must stay valid).
  static void SetNewTable(const NewFunction *table);
  static void SetCopyTable(const CopyFunction *table);
  static void SetCompareTable(const CompareFunction *table);
  static void SetDeleteTable(const DeleteFunction *table);
  static void SetReadTable(const ReadFunction *table);
  static void SetWriteTable(const WriteFunction *table);
  static void SetSizeTable(const uint32_t *table);
  static void SetStringTable(const char *const *table);

  // The resolver that object-pointer and pointer-array reads hand their names
  // to. Without one such reads leave the pointers null and fail.
  static void SetResolver(CEBResolver *resolver);
  static CEBResolver *GetResolver() { return m_pResolver; }
  // Path names read are made relative to readRelative's folder (when set),
  // then absolute against readAbsolute's (when set); written ones relative to
  // writeRelative's (when set). Not owned.
  static void SetConverter(CEBPathConverter *readRelative, CEBPathConverter *readAbsolute,
                           CEBPathConverter *writeRelative);
  // (null, fragment path, fragment path).
  static void SetDefaultConverter();

  // --- Keystone's standard types ---------------------------------------
  static void *NewBOOLData(uint32_t dim);
  static void *CopyBOOLData(uint32_t dim, void *source, void *destination);
  static bool CompareBOOLData(uint32_t dim, void *a, void *b);
  static void DeleteBOOLData(void *value);
  static bool ReadBOOLData(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteBOOLData(CEBNodeParser &parser, uint32_t dim, void *value);

  static void *NewCHARData(uint32_t dim);
  static void *CopyCHARData(uint32_t dim, void *source, void *destination);
  static bool CompareCHARData(uint32_t dim, void *a, void *b);
  static void DeleteCHARData(void *value);

  static void *NewS8Data(uint32_t dim);
  static void *CopyS8Data(uint32_t dim, void *source, void *destination);
  static bool CompareS8Data(uint32_t dim, void *a, void *b);
  static void DeleteS8Data(void *value);
  static bool ReadS8Data(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteS8Data(CEBNodeParser &parser, uint32_t dim, void *value);

  static void *NewU8Data(uint32_t dim);
  static void *CopyU8Data(uint32_t dim, void *source, void *destination);
  static bool CompareU8Data(uint32_t dim, void *a, void *b);
  static void DeleteU8Data(void *value);
  static bool ReadU8Data(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteU8Data(CEBNodeParser &parser, uint32_t dim, void *value);

  static void *NewS16Data(uint32_t dim);
  static void *CopyS16Data(uint32_t dim, void *source, void *destination);
  static bool CompareS16Data(uint32_t dim, void *a, void *b);
  static void DeleteS16Data(void *value);
  static bool ReadS16Data(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteS16Data(CEBNodeParser &parser, uint32_t dim, void *value);

  static void *NewU16Data(uint32_t dim);
  static void *CopyU16Data(uint32_t dim, void *source, void *destination);
  static bool CompareU16Data(uint32_t dim, void *a, void *b);
  static void DeleteU16Data(void *value);
  static bool ReadU16Data(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteU16Data(CEBNodeParser &parser, uint32_t dim, void *value);

  static void *NewS32Data(uint32_t dim);
  static void *CopyS32Data(uint32_t dim, void *source, void *destination);
  static bool CompareS32Data(uint32_t dim, void *a, void *b);
  static void DeleteS32Data(void *value);
  static bool ReadS32Data(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteS32Data(CEBNodeParser &parser, uint32_t dim, void *value);

  static void *NewU32Data(uint32_t dim);
  static void *CopyU32Data(uint32_t dim, void *source, void *destination);
  static bool CompareU32Data(uint32_t dim, void *a, void *b);
  static void DeleteU32Data(void *value);
  static bool ReadU32Data(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteU32Data(CEBNodeParser &parser, uint32_t dim, void *value);

  static void *NewS64Data(uint32_t dim);
  static void *CopyS64Data(uint32_t dim, void *source, void *destination);
  static bool CompareS64Data(uint32_t dim, void *a, void *b);
  static void DeleteS64Data(void *value);

  static void *NewU64Data(uint32_t dim);
  static void *CopyU64Data(uint32_t dim, void *source, void *destination);
  static bool CompareU64Data(uint32_t dim, void *a, void *b);
  static void DeleteU64Data(void *value);

  static void *NewF32Data(uint32_t dim);
  static void *CopyF32Data(uint32_t dim, void *source, void *destination);
  static bool CompareF32Data(uint32_t dim, void *a, void *b);
  static void DeleteF32Data(void *value);
  static bool ReadF32Data(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteF32Data(CEBNodeParser &parser, uint32_t dim, void *value);

  static void *NewF64Data(uint32_t dim);
  static void *CopyF64Data(uint32_t dim, void *source, void *destination);
  static bool CompareF64Data(uint32_t dim, void *a, void *b);
  static void DeleteF64Data(void *value);
  static bool ReadF64Data(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteF64Data(CEBNodeParser &parser, uint32_t dim, void *value);

  // Held with double precision in 8 bytes.
  static void *NewF80Data(uint32_t dim);
  static void *CopyF80Data(uint32_t dim, void *source, void *destination);
  static bool CompareF80Data(uint32_t dim, void *a, void *b);
  static void DeleteF80Data(void *value);

  // CEBString components.
  static void *NewStringData(uint32_t dim);
  static void *CopyStringData(uint32_t dim, void *source, void *destination);
  static bool CompareStringData(uint32_t dim, void *a, void *b);
  static void DeleteStringData(void *value);
  static bool ReadStringData(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteStringData(CEBNodeParser &parser, uint32_t dim, void *value);

  // CEBString components holding file paths; only the first is written.
  static void *NewPathNameData(uint32_t dim);
  static void *CopyPathNameData(uint32_t dim, void *source, void *destination);
  static bool ComparePathNameData(uint32_t dim, void *a, void *b);
  static void DeletePathNameData(void *value);
  static bool ReadPathNameData(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WritePathNameData(CEBNodeParser &parser, uint32_t dim, void *value);

  // CEBPtrArray<CEBNameable<CEBFactoryObject>> components, written by the
  // objects' names and read back through the resolver (class id 103).
  static void *NewPtrArrayData(uint32_t dim);
  static void *CopyPtrArrayData(uint32_t dim, void *source, void *destination);
  static bool ComparePtrArrayData(uint32_t dim, void *a, void *b);
  static void DeletePtrArrayData(void *value);
  static bool ReadPtrArrayData(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WritePtrArrayData(CEBNodeParser &parser, uint32_t dim, void *value);

  // CEBArray<float> components.
  static void *NewF32ArrayData(uint32_t dim);
  static void *CopyF32ArrayData(uint32_t dim, void *source, void *destination);
  static bool CompareF32ArrayData(uint32_t dim, void *a, void *b);
  static void DeleteF32ArrayData(void *value);
  static bool ReadF32ArrayData(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteF32ArrayData(CEBNodeParser &parser, uint32_t dim, void *value);

  // CEBArray<double> components.
  static void *NewF64ArrayData(uint32_t dim);
  static void *CopyF64ArrayData(uint32_t dim, void *source, void *destination);
  static bool CompareF64ArrayData(uint32_t dim, void *a, void *b);
  static void DeleteF64ArrayData(void *value);
  static bool ReadF64ArrayData(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteF64ArrayData(CEBNodeParser &parser, uint32_t dim, void *value);

  // CEBPtrArray<double> components, each double allocated by itself. Reading
  // appends to what the arrays hold.
  static void *NewF64PtrArrayData(uint32_t dim);
  static void *CopyF64PtrArrayData(uint32_t dim, void *source, void *destination);
  static bool CompareF64PtrArrayData(uint32_t dim, void *a, void *b);
  static void DeleteF64PtrArrayData(void *value);
  static bool ReadF64PtrArrayData(CEBNodeParser &parser, uint32_t dim, void *value);
  static bool WriteF64PtrArrayData(CEBNodeParser &parser, uint32_t dim, void *value);

  // Object pointers (types of 32 and above): copies and comparisons are of
  // the pointers; no reference is taken or dropped. Written by name, a null
  // pointer as "*"; read back through the resolver with the type as class id.
  static void *NewObjectPtrData(uint32_t dim);
  static void *CopyObjectPtrData(uint32_t dim, void *source, void *destination);
  static bool CompareObjectPtrData(uint32_t dim, void *a, void *b);
  static void DeleteObjectPtrData(void *value);
  static bool ReadObjectPtrData(CEBNodeParser &parser, uint32_t type, uint32_t dim, CEBFactoryObject **value);
  static bool WriteObjectPtrData(CEBNodeParser &parser, uint32_t dim, CEBFactoryObject **value);

private:
  static NewFunction m_DataNewFn[m_TableSize];
  static CopyFunction m_DataCopyFn[m_TableSize];
  static CompareFunction m_DataCompareFn[m_TableSize];
  static DeleteFunction m_DataDeleteFn[m_TableSize];
  static ReadFunction m_DataReadFn[m_TableSize];
  static WriteFunction m_DataWriteFn[m_TableSize];
  static uint32_t m_DataSize[m_TableSize];
  static const char *m_DataString[m_TableSize];

  static CEBPathConverter *m_pReadRelConverter;
  static CEBPathConverter *m_pReadAbsConverter;
  static CEBPathConverter *m_pWriteRelConverter;
  static CEBResolver *m_pResolver;
};
