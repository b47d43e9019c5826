#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The JPEG encoding of an RGBA picture (top row first): its RGB plane, its
// alpha plane and the JPEG bytes. A picture that cannot be encoded holds no
// JPEG bytes.
class SWFJpegImage {
public:
  SWFJpegImage(int width, int height, std::span<const uint8_t> rgba, int quality);
  SWFJpegImage(const SWFJpegImage &) = delete;
  SWFJpegImage &operator=(const SWFJpegImage &) = delete;

  bool IsValid() const { return m_JpegLength > 0; }
  const uint8_t *GetJpeg() const { return m_pJpeg.get(); }
  size_t GetJpegLength() const { return m_JpegLength; }
  const std::vector<uint8_t> &GetRgb() const { return m_Rgb; }
  const std::vector<uint8_t> &GetAlpha() const { return m_Alpha; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }

private:
  struct Free {
    void operator()(uint8_t *p) const;
  };
  int m_Width;
  int m_Height;
  std::vector<uint8_t> m_Rgb;
  std::vector<uint8_t> m_Alpha;
  std::unique_ptr<uint8_t, Free> m_pJpeg;
  size_t m_JpegLength = 0;
};
