/*
 * Builds a bold outline font once per label and draws text with it centred at the bottom of the
 * current viewport, in window pixels over the scene. Draw converts the text to the font's codes
 * and logs the characters it leaves out. It measures the codes' cell advances to centre them, then
 * calls one display list per code.
 */
#include "internal/CameraLabel.h"

#include <GL/gl.h>

#include <cstring>

#include "CEBLog.h"
#include "CEBString.h"
#include "pxwDrawState.h"

namespace znx {

CameraLabel::CameraLabel() {
  // Every field not set below stays zero.
  std::memset(&m_Font, 0, sizeof m_Font);
  LOGFONTA &description = m_Font.logFont;
  description.lfHeight = 36;
  description.lfWidth = 15;
  description.lfWeight = 700;
  description.lfOutPrecision = 3;
  description.lfClipPrecision = 2;
  description.lfQuality = 1;
  description.lfPitchAndFamily = 34;
  std::strcpy(description.lfFaceName, "Arial");
  std::strcpy(m_Font.styleName, "Bold");
  pxwCreateFont(&m_Font);
}

CameraLabel::~CameraLabel() { pxwDeleteFont(&m_Font); }

void CameraLabel::Draw(std::string_view text) {
  if (m_Font.listBase == 0 || text.empty())
    return;
  if (const std::string missing = m_Codes.Set(text); !missing.empty())
    CEBLog::Warning("[" + CEBString(text) + "] " + CEBString(missing.c_str()) + ": left out of the camera's label");
  const std::string &codes = m_Codes.Codes();
  glPushAttrib(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Units of window pixels with the origin at the bottom left, so the translate below puts the
  // text at the horizontal centre, 6 pixels up.
  glOrtho(0, viewport[2], 0, viewport[3], -1, 1e-10);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(viewport[2] * 0.5f, 6.0f, 0.0f);
  glScaled(16, 16, 1);
  float width = 0.0f;
  // Advances are summed before scaling: four codes of 0.5 each give 2 units, and the half-width
  // shift of 1 unit becomes 16 pixels after the scale of 16.
  for (const char c : codes)
    width += m_Font.glyphMetrics[static_cast<unsigned char>(c)].gmfCellIncX;
  glTranslatef(-width * 0.5f, 0.0f, 0.0f);
  pxwPushColor();
  pxwColor4d(1.0, 0.0, 0.0, 0.8);
  glListBase(m_Font.listBase);
  // Each byte code selects the display list at listBase plus that code.
  glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
  pxwPopColor();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

} // namespace znx
