#pragma once

#include "ZnKernelExport.h"

#include <cstdint>

class CEBNodeParser;
struct PXWBLENDMODE;
struct PXWFONT;

// Installs the value types into the foundation's tables when it is built:
// the foundation's standard types and the kernel's BLENDMODE (an OpenGL blend
// state) and FONT (a toolkit outline font). The tables stay installed when it
// is destroyed.
class ZNKERNEL_API ZnData {
public:
  enum : uint32_t { TypeBLENDMODE = 20, TypeFONT = 21 };

  ZnData();
  ZnData(const ZnData &) = delete;
  ZnData &operator=(const ZnData &) = delete;
  ~ZnData();

  static void *NewBlendModeData(uint32_t count);
  static void DeleteBlendModeData(void *value);
  static void *CopyBlendModeData(uint32_t count, void *source, void *destination);
  static bool CompareBlendModeData(uint32_t count, void *a, void *b);
  static bool ReadBlendModeData(CEBNodeParser &parser, uint32_t count, void *value);
  static bool WriteBlendModeData(CEBNodeParser &parser, uint32_t count, void *value);

  // Font values remember their count, so that deleting one gives back the
  // toolkit font of every element.
  static void *NewFontData(uint32_t count);
  static void DeleteFontData(void *value);
  static void *CopyFontData(uint32_t count, void *source, void *destination);
  static bool CompareFontData(uint32_t count, void *a, void *b);
  static bool ReadFontData(CEBNodeParser &parser, uint32_t count, void *value);
  static bool WriteFontData(CEBNodeParser &parser, uint32_t count, void *value);

  // Installs the tables (also done by the constructor).
  static void Install();
};
