/*
 * Registers the kernel's value types with CEBData. Each type id gets one row of create, copy,
 * compare, delete, read and write functions plus a byte size and a name. Built-in types use
 * CEBData's own functions, four of them with no read or write, and this file supplies the blend
 * mode and font types. Blend mode values are plain zeroed arrays. Font values hide their element
 * count in a header in front of the array, because deleting them must release the toolkit font
 * each element may hold. Reading and writing use a Data node with one child node per element.
 */
#include "ZnData.h"

#include "CEBData.h"
#include "CEBNodeParser.h"
#include "ZnContext.h"
#include "ZnResolver.h"
#include "pxwDrawState.h"
#include "pxwFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Fonts are copied and allocated as whole raw records of this many bytes.
constexpr std::size_t g_FontSize = sizeof(PXWFONT);
// Font values carry their count in a header before the first element, kept
// at the alignment of any element.
constexpr std::size_t g_FontHeader = alignof(std::max_align_t);

// A name field holds at most 31 characters and its terminator; longer text
// is cut.
void CopyName(char (&field)[32], const CEBString &text) {
  // For example, "Arial" copies 5 bytes and zeroes bytes 5 to 31, while a 40-character name keeps
  // only its first 31. The whole tail is zeroed so that no part of an earlier, longer name stays
  // behind.
  const std::string_view view = text.GetView();
  const std::size_t n = std::min<std::size_t>(view.size(), sizeof field - 1);
  std::memcpy(field, view.data(), n);
  std::memset(field + n, 0, sizeof field - n);
}

// strnlen stops at the field size, so a field with no terminator yields all 32 characters rather
// than running past it.
CEBString NameOf(const char (&field)[32]) { return CEBString(std::string_view(field, strnlen(field, sizeof field))); }

// The record no longer holds a toolkit font: its use goes back to the
// current context's cache.
void ReleaseFont(PXWFONT *font) {
  if (font->listBase != 0)
    pxwDeleteFont(font);
  // Cleared even when it is already zero, so a second release of the same record does nothing.
  font->listBase = 0;
}

// Both the Data header and entering the node must succeed; the caller leaves the node after its
// elements.
bool EnterData(CEBNodeParser &parser) {
  CEBString header;
  return parser.ReadNodeHeader(header, "Data") && parser.EnterNode();
}

} // namespace

ZnData::ZnData() { Install(); }

ZnData::~ZnData() = default;

// The tables start zeroed, so any type id not set below has null functions and size zero. The rows
// for CHAR, F80, S64 and U64 leave read and write null, and the array, string and path name types
// are given size zero.
void ZnData::Install() {
  using D = CEBData;
  constexpr uint32_t N = D::m_TableSize;
  D::NewFunction create[N] = {};
  D::CopyFunction copy[N] = {};
  D::CompareFunction compare[N] = {};
  D::DeleteFunction destroy[N] = {};
  D::ReadFunction read[N] = {};
  D::WriteFunction write[N] = {};
  uint32_t size[N] = {};
  const char *name[N] = {""};

  // Fills one type id's entry in all eight tables at once.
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
  set(TypeBLENDMODE, "BLENDMODE", sizeof(PXWBLENDMODE), NewBlendModeData, CopyBlendModeData, CompareBlendModeData, DeleteBlendModeData, ReadBlendModeData, WriteBlendModeData);
  set(TypeFONT, "FONT", sizeof(PXWFONT), NewFontData, CopyFontData, CompareFontData, DeleteFontData, ReadFontData, WriteFontData);
  // clang-format on

  // Object references read from node text are bound through the kernel's
  // resolver, which exists by now.
  D::SetResolver(ZnContext::GetResolver());
  D::SetNewTable(create);
  D::SetCopyTable(copy);
  D::SetCompareTable(compare);
  D::SetDeleteTable(destroy);
  D::SetReadTable(read);
  D::SetWriteTable(write);
  D::SetSizeTable(size);
  D::SetStringTable(name);
}

// --- BLENDMODE ------------------------------------------------------------------

void *ZnData::NewBlendModeData(uint32_t count) {
  // A count of zero or above CEBData::m_MaxDim gives null; calloc zero-fills the values.
  if (count == 0 || count > CEBData::m_MaxDim)
    return nullptr;
  return std::calloc(count, sizeof(PXWBLENDMODE));
}

void ZnData::DeleteBlendModeData(void *value) { std::free(value); }

// Copies count elements field by field and returns the destination; both arrays must hold at least
// count elements.
void *ZnData::CopyBlendModeData(uint32_t count, void *source, void *destination) {
  const auto *from = static_cast<const PXWBLENDMODE *>(source);
  auto *to = static_cast<PXWBLENDMODE *>(destination);
  for (uint32_t i = 0; i < count; ++i) {
    to[i].enabled = from[i].enabled;
    to[i].srcFactor = from[i].srcFactor;
    to[i].dstFactor = from[i].dstFactor;
    to[i].equation = from[i].equation;
  }
  return destination;
}

bool ZnData::CompareBlendModeData(uint32_t count, void *a, void *b) {
  // Equality here is byte equality over the whole array.
  return std::memcmp(a, b, std::size_t(count) * sizeof(PXWBLENDMODE)) == 0;
}

// Expects a Data node with one Blendmode child per element, each holding enabled, source factor,
// destination factor and equation in that order. A failure returns false at once, and the elements
// read so far stay stored.
bool ZnData::ReadBlendModeData(CEBNodeParser &parser, uint32_t count, void *value) {
  auto *modes = static_cast<PXWBLENDMODE *>(value);
  if (!modes || !EnterData(parser))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    CEBString header;
    bool enabled = false;
    uint32_t source = 0, destination = 0, equation = 0;
    if (!parser.ReadNodeHeader(header, "Blendmode") || !parser.EnterNode() || !parser.ReadBOOL(enabled) ||
        !parser.ReadU32(source) || !parser.ReadU32(destination) || !parser.ReadU32(equation) ||
        !parser.LeaveNode())
      return false;
    modes[i].enabled = enabled ? 1 : 0;
    modes[i].srcFactor = source;
    modes[i].dstFactor = destination;
    modes[i].equation = equation;
  }
  return parser.LeaveNode();
}

bool ZnData::WriteBlendModeData(CEBNodeParser &parser, uint32_t count, void *value) {
  const auto *modes = static_cast<const PXWBLENDMODE *>(value);
  if (!modes || !parser.WriteNodeHeader("Data") || !parser.EnterNode(true))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    const PXWBLENDMODE &m = modes[i];
    // Only an enabled field equal to 1 is written as true; a value of 2, for instance, would be
    // written as false.
    if (!parser.WriteNodeHeader("Blendmode") || !parser.EnterNode(false) || !parser.WriteBOOL(m.enabled == 1, false) ||
        !parser.WriteU32(m.srcFactor, false) || !parser.WriteU32(m.dstFactor, false) ||
        !parser.WriteU32(m.equation, true) || !parser.LeaveNode(false))
      return false;
  }
  return parser.LeaveNode(true);
}

// --- FONT ---------------------------------------------------------------------

void *ZnData::NewFontData(uint32_t count) {
  // The bounds are the same as for blend modes: zero or more than m_MaxDim elements give null.
  if (count == 0 || count > CEBData::m_MaxDim)
    return nullptr;
  // Zero-filled: a new font holds no toolkit font and compares equal to
  // every other new font.
  auto *block = static_cast<unsigned char *>(std::calloc(1, g_FontHeader + std::size_t(count) * g_FontSize));
  if (!block)
    return nullptr;
  // The count goes into the header through memcpy. With a header alignment of 16, a count of 3
  // takes 16 bytes plus three font records, and the caller gets the block 16 bytes in. Only
  // DeleteFontData may free that pointer, since it has to step back over the header.
  std::memcpy(block, &count, sizeof count);
  return block + g_FontHeader;
}

void ZnData::DeleteFontData(void *value) {
  if (!value)
    return;
  // Steps back over the header to read the count that NewFontData wrote, releases every element's
  // toolkit font, then frees the whole block.
  unsigned char *block = static_cast<unsigned char *>(value) - g_FontHeader;
  uint32_t count = 0;
  std::memcpy(&count, block, sizeof count);
  auto *fonts = static_cast<PXWFONT *>(value);
  for (uint32_t i = 0; i < count; ++i)
    ReleaseFont(&fonts[i]);
  std::free(block);
}

// Elements that the toolkit already compares equal are skipped and keep their toolkit fonts. Any
// other destination element releases its font, takes the source's bytes and then has pxwCreateFont
// called on it.
void *ZnData::CopyFontData(uint32_t count, void *source, void *destination) {
  const auto *from = static_cast<const PXWFONT *>(source);
  auto *to = static_cast<PXWFONT *>(destination);
  for (uint32_t i = 0; i < count; ++i) {
    if (pxwCompareFont(&to[i], &from[i]))
      continue;
    ReleaseFont(&to[i]);
    std::memcpy(&to[i], &from[i], g_FontSize);
    pxwCreateFont(&to[i]);
  }
  return destination;
}

bool ZnData::CompareFontData(uint32_t count, void *a, void *b) {
  const auto *x = static_cast<const PXWFONT *>(a);
  const auto *y = static_cast<const PXWFONT *>(b);
  // Stops at the first element that pxwCompareFont reports unequal; a count of zero compares
  // equal.
  for (uint32_t i = 0; i < count; ++i)
    if (!pxwCompareFont(&x[i], &y[i]))
      return false;
  return true;
}

bool ZnData::ReadFontData(CEBNodeParser &parser, uint32_t count, void *value) {
  auto *fonts = static_cast<PXWFONT *>(value);
  if (!fonts || !EnterData(parser))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    PXWFONT &font = fonts[i];
    // The old toolkit font is released before parsing, so an element whose read fails holds none.
    ReleaseFont(&font);
    LOGFONTA &f = font.logFont;
    CEBString header, face, style;
    uint32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    // The fields come in this order: height, width, escapement, orientation and weight as U32,
    // then eight U8 flags, then the face name and the style name. WriteFontData writes the same
    // order.
    if (!parser.ReadNodeHeader(header, "Font") || !parser.EnterNode() || !parser.ReadU32(height) ||
        !parser.ReadU32(width) || !parser.ReadU32(escapement) || !parser.ReadU32(orientation) ||
        !parser.ReadU32(weight) || !parser.ReadU8(f.lfItalic) || !parser.ReadU8(f.lfUnderline) ||
        !parser.ReadU8(f.lfStrikeOut) || !parser.ReadU8(f.lfCharSet) || !parser.ReadU8(f.lfOutPrecision) ||
        !parser.ReadU8(f.lfClipPrecision) || !parser.ReadU8(f.lfQuality) || !parser.ReadU8(f.lfPitchAndFamily) ||
        !parser.ReadString(face) || !parser.ReadString(style) || !parser.LeaveNode())
      return false;
    // Signed fields travel as their unsigned 32-bit values.
    f.lfHeight = static_cast<int32_t>(height);
    f.lfWidth = static_cast<int32_t>(width);
    f.lfEscapement = static_cast<int32_t>(escapement);
    f.lfOrientation = static_cast<int32_t>(orientation);
    f.lfWeight = static_cast<int32_t>(weight);
    // CopyName cuts names longer than 31 characters.
    CopyName(f.lfFaceName, face);
    CopyName(font.styleName, style);
    // The toolkit font is made only once every field of the element is in place.
    pxwCreateFont(&font);
  }
  return parser.LeaveNode();
}

bool ZnData::WriteFontData(CEBNodeParser &parser, uint32_t count, void *value) {
  const auto *fonts = static_cast<const PXWFONT *>(value);
  if (!fonts || !parser.WriteNodeHeader("Data") || !parser.EnterNode(true))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    const LOGFONTA &f = fonts[i].logFont;
    // A height of -12 is written as 4294967284 and read back as -12.
    if (!parser.WriteNodeHeader("Font") || !parser.EnterNode(false) ||
        !parser.WriteU32(static_cast<uint32_t>(f.lfHeight), false) ||
        !parser.WriteU32(static_cast<uint32_t>(f.lfWidth), false) ||
        !parser.WriteU32(static_cast<uint32_t>(f.lfEscapement), false) ||
        !parser.WriteU32(static_cast<uint32_t>(f.lfOrientation), false) ||
        !parser.WriteU32(static_cast<uint32_t>(f.lfWeight), false) || !parser.WriteU8(f.lfItalic, false) ||
        !parser.WriteU8(f.lfUnderline, false) || !parser.WriteU8(f.lfStrikeOut, false) ||
        !parser.WriteU8(f.lfCharSet, false) || !parser.WriteU8(f.lfOutPrecision, false) ||
        !parser.WriteU8(f.lfClipPrecision, false) || !parser.WriteU8(f.lfQuality, false) ||
        !parser.WriteU8(f.lfPitchAndFamily, false) || !parser.WriteString(NameOf(f.lfFaceName), false) ||
        !parser.WriteString(NameOf(fonts[i].styleName), true) || !parser.LeaveNode(false))
      return false;
  }
  return parser.LeaveNode(true);
}
