#pragma once

#include <cstdint>

#include "CEBFactoryObject.h"
#include "CEBRect.h"
#include "LumenExport.h"

class CEBSurface;

// Canvas request codes, given by every caller that asks for a canvas and
// carried by every canvas entry.
namespace LumenCanvas {
enum BlendMode : uint32_t { Add = 1, LinearCombination = 4, Opaque = 8, PaintBrush = 10, AirBrush = 11 };
enum Operation : uint32_t { Draw = 1, Fill = 2 };
enum Source : uint32_t { Color = 1, Surface = 2 };
} // namespace LumenCanvas

// Draws onto one destination surface (not owned), clipped to an inclusive
// rectangle.
class LUMEN_API CEBCanvas : public CEBFactoryObject {
public:
  CEBCanvas();
  ~CEBCanvas() override;

  // With a surface the clip rectangle becomes the whole surface; with null
  // the destination is cleared and the clip rectangle is (0, 0, 0, 0).
  virtual bool SetDestination(CEBSurface *surface);
  // The source object: a CEBColor<unsigned char> for colour canvases, a
  // source surface, a brush or an argument record for the others.
  virtual bool SetSource(void *source) = 0;

  void SetClippingRect(const CEBRect &rect);
  CEBRect GetClippingRect() const { return CEBRect(m_Left, m_Top, m_Right, m_Bottom); }
  CEBSurface *GetDestination() const { return m_Destination; }

protected:
  CEBSurface *m_Destination = nullptr;
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Right = 0;
  int32_t m_Bottom = 0;
};
