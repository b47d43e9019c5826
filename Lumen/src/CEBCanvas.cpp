/*
 * Binds a canvas to its destination surface and holds the inclusive clip rectangle, which a new
 * destination resets.
 */
#include "CEBCanvas.h"

#include "CEBSurface.h"

CEBCanvas::CEBCanvas() = default;

CEBCanvas::~CEBCanvas() = default;

bool CEBCanvas::SetDestination(CEBSurface *surface) {
  m_Destination = surface;
  m_Left = 0;
  m_Top = 0;
  // A 640-pixel-wide surface gives right 639; with no surface the clip is the single pixel (0, 0).
  m_Right = surface ? surface->GetWidth() - 1 : 0;
  m_Bottom = surface ? surface->GetHeight() - 1 : 0;
  return true;
}

void CEBCanvas::SetClippingRect(const CEBRect &rect) {
  m_Left = rect.GetX1();
  m_Top = rect.GetY1();
  m_Right = rect.GetX2();
  m_Bottom = rect.GetY2();
}
