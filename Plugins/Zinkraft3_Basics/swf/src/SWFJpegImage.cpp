/*
 * Splits an RGBA picture into RGB and alpha planes and JPEG-encodes the RGB plane; the encoder's
 * buffer is then owned here and released with std::free.
 */
#include "SWFJpegImage.h"

#include <cstdlib>

#include "internal/JpegEncoder.h"

void SWFJpegImage::Free::operator()(uint8_t *p) const { std::free(p); }

SWFJpegImage::SWFJpegImage(int width, int height, std::span<const uint8_t> rgba, int quality)
    : m_Width(width), m_Height(height) {
  try {
    if (width <= 0 || height <= 0)
      return;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Dividing the size instead of multiplying pixels by 4 cannot overflow; short input leaves the
    // picture without JPEG.
    if (rgba.size() / 4 < pixels)
      return;
    m_Rgb.resize(pixels * 3);
    m_Alpha.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) {
      m_Rgb[3 * i] = rgba[4 * i];
      m_Rgb[3 * i + 1] = rgba[4 * i + 1];
      m_Rgb[3 * i + 2] = rgba[4 * i + 2];
      m_Alpha[i] = rgba[4 * i + 3];
    }
    swfjpeg::Buffer jpeg;
    size_t length = 0;
    if (swfjpeg::EncodeToMemory(m_Rgb.data(), width, height, quality, jpeg, length)) {
      m_pJpeg.reset(jpeg.release());
      m_JpegLength = length;
    }
  } catch (const std::exception &) {
    // Any exception leaves no JPEG, so IsValid reports false.
    m_pJpeg.reset();
    m_JpegLength = 0;
  }
}
