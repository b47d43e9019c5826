#pragma once

// Small stand-ins for the canvases, converters and loaders that plug-ins
// supply, registered in the class repository by the tests that need them.

#include <cstdint>
#include <string>
#include <vector>

#include "CEBCanvasEntry.h"
#include "CEBFactory.h"
#include "CEBLog.h"
#include "CEBPrimitiveCanvas.h"
#include "CEBStaticSurfaceLoader.h"
#include "CEBStaticSurfaceLoaderEntry.h"
#include "CEBSurface.h"
#include "CEBSurfaceConverter.h"
#include "CEBSurfaceConverterEntry.h"
#include "CEBTransformationCanvas.h"

namespace standin {

// Class ids of the stand-ins, far from every id of the system.
constexpr uint32_t kPrimitiveCanvasId = 90001;
constexpr uint32_t kTransformationCanvasId = 90002;
constexpr uint32_t kConverterId = 90003;
constexpr uint32_t kXyzLoaderId = 90004;
constexpr uint32_t kPlainEntryId = 90005;

// Registers the stand-ins once for the whole test program.
void registerStandIns();

// One call of a canvas slot: its name and arguments.
struct Call {
  std::string name;
  std::vector<int32_t> args;
  bool operator==(const Call &other) const { return name == other.name && args == other.args; }
};

class PrimitiveCanvas : public CEBPrimitiveCanvas {
public:
  uint32_t GetClassId() override { return kPrimitiveCanvasId; }
  bool SetSource(void *source) override;
  void DrawPoint(int32_t x, int32_t y, int32_t size) override { calls.push_back({"Point", {x, y, size}}); }
  void DrawEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry) override {
    calls.push_back({"Ellipse", {x, y, rx, ry}});
  }
  void DrawHSpan(int32_t x1, int32_t y, int32_t x2) override { calls.push_back({"HSpan", {x1, y, x2}}); }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    calls.push_back({"Line", {x1, y1, x2, y2}});
  }
  void DrawPixel(int32_t x, int32_t y) override { calls.push_back({"Pixel", {x, y}}); }
  void DrawRectangle(int32_t x, int32_t y, int32_t w, int32_t h) override {
    calls.push_back({"Rectangle", {x, y, w, h}});
  }
  void DrawVSpan(int32_t x, int32_t y1, int32_t y2) override { calls.push_back({"VSpan", {x, y1, y2}}); }

  std::vector<Call> calls;
  void *source = nullptr;
};

class TransformationCanvas : public CEBTransformationCanvas {
public:
  uint32_t GetClassId() override { return kTransformationCanvasId; }
  bool SetSource(void *s) override {
    source = s;
    return true;
  }
  void DrawTranslated(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) override {
    calls.push_back({"Translated", {sx, sy, w, h, dx, dy}});
  }
  void DrawScaled(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw,
                  int32_t dh) override {
    calls.push_back({"Scaled", {sx, sy, sw, sh, dx, dy, dw, dh}});
  }

  std::vector<Call> calls;
  void *source = nullptr;
};

// Draws on four-byte formats only; counts how often its format test runs.
class CanvasEntry : public CEBCanvasEntry {
public:
  CanvasEntry(uint32_t id, uint32_t blendMode, uint32_t operation, uint32_t source)
      : CEBCanvasEntry(id, "StandInCanvas", "stand-in canvas", "", blendMode, operation, source) {}
  bool SupportsFormat(CEBFormat *format) override {
    ++formatTests;
    return format && format->Is8888();
  }
  int formatTests = 0;
};

// 8/8/8/8 to 8/8/8 (dropping the fourth byte) and 8/8/8/8 to 8/8/8/8
// (copying); enough to see how the library drives converters.
class Converter : public CEBSurfaceConverter {
public:
  bool ConvertPixels(CEBSurface *source, CEBSurface *destination, CEBFormat *format) override;
};

class ConverterEntry : public CEBSurfaceConverterEntry {
public:
  ConverterEntry() : CEBSurfaceConverterEntry(kConverterId, "StandInConverter", "stand-in converter", "") {}
  bool SupportsConversion(CEBFormat *from, CEBFormat *to) override {
    return from->Is8888() && (to->Is888() || to->Is8888());
  }
};

// Test images ".xyz": a text file "width height value [extra]". The pixels
// are RGBA bytes of value plus the number of a "#" part; "extra" makes the
// loader append a second 1 by 1 surface. Saving writes the first surface's
// size and first byte; a path holding "readonly" fails, telling why.
class XyzLoader : public CEBStaticSurfaceLoader {
public:
  uint32_t GetClassId() override { return kXyzLoaderId; }
  bool CanLoad(CEBString path) override { return true; }
  bool LoadSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t argument) override;
  bool SaveSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces) override;
  bool CanSave(CEBPtrArray<CEBSurface> *surfaces) override { return true; }

  static int loads;
  static int saves;
};

class XyzLoaderEntry : public CEBStaticSurfaceLoaderEntry {
public:
  XyzLoaderEntry()
      : CEBStaticSurfaceLoaderEntry(kXyzLoaderId, "XyzLoader", "Xyz images", "", CanRead | CanWrite,
                                    "Xyz images (*.xyz)|*.xyz|") {}
  bool SupportsFormat(CEBFormat *format) override { return format && format->Is8888(); }
  bool SupportsFile(CEBString path) override;
};

} // namespace standin
