/*
 * Builds CEBData's per-type tables for the standard value types and installs them. Eight local
 * arrays, sized by CEBData::m_TableSize and indexed by type id, start zero-filled, so any id left
 * unset keeps null functions and size 0. The set lambda writes one id's row across all eight
 * arrays at once. Each array is then passed to its matching Set...Table call.
 */
#include "StandardTypeTable.h"

#include "CEBData.h"

#include <cstdint>

void installStandardTypeTable() {
  using D = CEBData;
  // Every id given to set must be below N, or the write lands past the local arrays.
  constexpr uint32_t N = D::m_TableSize;
  // CHAR, F80, S64 and U64 pass nullptr for read and write, so those slots stay null just like an
  // unset id.
  D::NewFunction create[N] = {};
  D::CopyFunction copy[N] = {};
  D::CompareFunction compare[N] = {};
  D::DeleteFunction destroy[N] = {};
  D::ReadFunction read[N] = {};
  D::WriteFunction write[N] = {};
  uint32_t size[N] = {};
  // Only index 0 gets the empty string. Every other name stays null until set assigns it.
  const char *name[N] = {""};

  // Stores one type's name, byte size and six functions at the same position id in every array,
  // which keeps the rows aligned by id.
  auto set = [&](uint32_t id, const char *text, uint32_t bytes, D::NewFunction n, D::CopyFunction c,
                 D::CompareFunction k, D::DeleteFunction d, D::ReadFunction r, D::WriteFunction w) {
    name[id] = text;
    size[id] = bytes;
    create[id] = n;
    copy[id] = c;
    compare[id] = k;
    destroy[id] = d;
    read[id] = r;
    write[id] = w;
  };
  // clang-format off
  set(D::TypeBOOL, "BOOL", 1, D::NewBOOLData, D::CopyBOOLData, D::CompareBOOLData, D::DeleteBOOLData, D::ReadBOOLData, D::WriteBOOLData);
  set(D::TypeCHAR, "CHAR", 1, D::NewCHARData, D::CopyCHARData, D::CompareCHARData, D::DeleteCHARData, nullptr, nullptr);
  set(D::TypeF32, "F32", 4, D::NewF32Data, D::CopyF32Data, D::CompareF32Data, D::DeleteF32Data, D::ReadF32Data, D::WriteF32Data);
  set(D::TypeF32ARRAY, "F32ARRAY", 0, D::NewF32ArrayData, D::CopyF32ArrayData, D::CompareF32ArrayData, D::DeleteF32ArrayData, D::ReadF32ArrayData, D::WriteF32ArrayData);
  set(D::TypeF64, "F64", 8, D::NewF64Data, D::CopyF64Data, D::CompareF64Data, D::DeleteF64Data, D::ReadF64Data, D::WriteF64Data);
  set(D::TypeF80, "F80", 8, D::NewF80Data, D::CopyF80Data, D::CompareF80Data, D::DeleteF80Data, nullptr, nullptr);
  set(D::TypePATHNAME, "PATHNAME", 0, D::NewPathNameData, D::CopyPathNameData, D::ComparePathNameData, D::DeletePathNameData, D::ReadPathNameData, D::WritePathNameData);
  set(D::TypePTRARRAY, "PTRARRAY", 0, D::NewPtrArrayData, D::CopyPtrArrayData, D::ComparePtrArrayData, D::DeletePtrArrayData, D::ReadPtrArrayData, D::WritePtrArrayData);
  set(D::TypeS8, "S8", 1, D::NewS8Data, D::CopyS8Data, D::CompareS8Data, D::DeleteS8Data, D::ReadS8Data, D::WriteS8Data);
  set(D::TypeS16, "S16", 2, D::NewS16Data, D::CopyS16Data, D::CompareS16Data, D::DeleteS16Data, D::ReadS16Data, D::WriteS16Data);
  set(D::TypeS32, "S32", 4, D::NewS32Data, D::CopyS32Data, D::CompareS32Data, D::DeleteS32Data, D::ReadS32Data, D::WriteS32Data);
  set(D::TypeS64, "S64", 8, D::NewS64Data, D::CopyS64Data, D::CompareS64Data, D::DeleteS64Data, nullptr, nullptr);
  set(D::TypeSTRING, "STRING", 0, D::NewStringData, D::CopyStringData, D::CompareStringData, D::DeleteStringData, D::ReadStringData, D::WriteStringData);
  set(D::TypeU8, "U8", 1, D::NewU8Data, D::CopyU8Data, D::CompareU8Data, D::DeleteU8Data, D::ReadU8Data, D::WriteU8Data);
  set(D::TypeU16, "U16", 2, D::NewU16Data, D::CopyU16Data, D::CompareU16Data, D::DeleteU16Data, D::ReadU16Data, D::WriteU16Data);
  set(D::TypeU32, "U32", 4, D::NewU32Data, D::CopyU32Data, D::CompareU32Data, D::DeleteU32Data, D::ReadU32Data, D::WriteU32Data);
  set(D::TypeU64, "U64", 8, D::NewU64Data, D::CopyU64Data, D::CompareU64Data, D::DeleteU64Data, nullptr, nullptr);
  set(D::TypeF64ARRAY, "F64ARRAY", 0, D::NewF64ArrayData, D::CopyF64ArrayData, D::CompareF64ArrayData, D::DeleteF64ArrayData, D::ReadF64ArrayData, D::WriteF64ArrayData);
  set(D::TypeF64PTRARRAY, "F64PTRARRAY", 0, D::NewF64PtrArrayData, D::CopyF64PtrArrayData, D::CompareF64PtrArrayData, D::DeleteF64PtrArrayData, D::ReadF64PtrArrayData, D::WriteF64PtrArrayData);
  // clang-format on

  D::SetNewTable(create);
  D::SetCopyTable(copy);
  D::SetCompareTable(compare);
  D::SetDeleteTable(destroy);
  D::SetReadTable(read);
  D::SetWriteTable(write);
  // Sizes are 0 for the variable-length types (arrays, strings, path names) and a fixed byte width
  // for scalars, for example 4 for F32 and S32 and 8 for F80.
  D::SetSizeTable(size);
  // Index 0 keeps the empty name from the declaration.
  D::SetStringTable(name);
}
