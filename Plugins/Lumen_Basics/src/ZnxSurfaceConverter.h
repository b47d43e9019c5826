#pragma once

#include <cstddef>
#include <cstdint>

#include "CEBSurfaceConverter.h"

class CEBFormat;

// The converters of the plug-in. The base locks both surfaces, checks that
// the destination can take the pixels and gives it the target format; each
// converter only turns bytes into bytes.
class ZnxSurfaceConverter : public CEBSurfaceConverter {
public:
  ~ZnxSurfaceConverter() override;

  uint32_t GetClassId() override { return m_ClassId; }

  bool ConvertPixels(CEBSurface *source, CEBSurface *destination, CEBFormat *format) override;

protected:
  ZnxSurfaceConverter(uint32_t classId, unsigned char fromType, unsigned char toType);

  // Converts count pixels of format `from` at s into the target format at d
  // (s and d are one block when converting in place). False when nothing
  // was converted.
  virtual bool ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count, const CEBFormat &from,
                            const CEBFormat &to, bool inPlace) = 0;

private:
  uint32_t m_ClassId;
  unsigned char m_FromType;
  unsigned char m_ToType;
};

// Reorders the four bytes of 8/8/8/8 pixels.
class Znx_8_8_8_8SurfaceSwapper final : public ZnxSurfaceConverter {
public:
  explicit Znx_8_8_8_8SurfaceSwapper(uint32_t classId);

protected:
  bool ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count, const CEBFormat &from,
                    const CEBFormat &to, bool inPlace) override;
};

// Drops the byte whose component the 8/8/8 target lacks.
class Znx_8_8_8_8To_8_8_8SurfaceConverter final : public ZnxSurfaceConverter {
public:
  explicit Znx_8_8_8_8To_8_8_8SurfaceConverter(uint32_t classId);

protected:
  bool ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count, const CEBFormat &from,
                    const CEBFormat &to, bool inPlace) override;
};

// Picks the target's one component; no weighting of channels.
class Znx_8_8_8_8To_8SurfaceConverter final : public ZnxSurfaceConverter {
public:
  explicit Znx_8_8_8_8To_8SurfaceConverter(uint32_t classId);

protected:
  bool ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count, const CEBFormat &from,
                    const CEBFormat &to, bool inPlace) override;
};

// Reorders the three bytes of 8/8/8 pixels.
class Znx_8_8_8SurfaceSwapper final : public ZnxSurfaceConverter {
public:
  explicit Znx_8_8_8SurfaceSwapper(uint32_t classId);

protected:
  bool ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count, const CEBFormat &from,
                    const CEBFormat &to, bool inPlace) override;
};

// Places the three bytes where the target has their components and 255 in
// the free byte.
class Znx_8_8_8To_8_8_8_8SurfaceConverter final : public ZnxSurfaceConverter {
public:
  explicit Znx_8_8_8To_8_8_8_8SurfaceConverter(uint32_t classId);

protected:
  bool ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count, const CEBFormat &from,
                    const CEBFormat &to, bool inPlace) override;
};

// Picks the target's one component; no weighting of channels.
class Znx_8_8_8To_8SurfaceConverter final : public ZnxSurfaceConverter {
public:
  explicit Znx_8_8_8To_8SurfaceConverter(uint32_t classId);

protected:
  bool ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count, const CEBFormat &from,
                    const CEBFormat &to, bool inPlace) override;
};

// Turns a mask value v into (255 - v, 255 - v, 255 - v, v), in this byte
// order whatever the target's component order.
class Znx_8To_8_8_8_8MaskConverter final : public ZnxSurfaceConverter {
public:
  explicit Znx_8To_8_8_8_8MaskConverter(uint32_t classId);

protected:
  bool ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count, const CEBFormat &from,
                    const CEBFormat &to, bool inPlace) override;
};
