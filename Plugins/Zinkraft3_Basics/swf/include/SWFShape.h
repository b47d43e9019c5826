#pragma once

#include <cstdint>
#include <vector>

#include "SWFShapeRecord.h"
#include "SWFStream.h"
#include "SWFStyles.h"

// A glyph outline: the index widths, then the records. A font's glyphs use
// widths 1 and 0.
class SWFShape {
public:
  explicit SWFShape(int fillBits = 1, int lineBits = 0);

  void AddRecord(const SWFShapeRecord &record);
  // Ends byte-aligned.
  void Write(SWFStream &stream);
  size_t GetByteLength();

private:
  int m_FillBits;
  int m_LineBits;
  SWFStream m_Records;
};

// A shape with its styles: fill and line styles first, then FinishStyles
// fixes the index widths from their counts, then the records.
class SWFShapeWithStyle {
public:
  // 1-based indices; 0 once the styles are finished (refused).
  uint32_t AddFillStyle(const SWFFillStyle &style);
  uint32_t AddLineStyle(const SWFLineStyle &style);
  void FinishStyles();
  // Finishes the styles first when that was not done.
  void AddRecord(const SWFShapeRecord &record);

  void Write(SWFStream &stream);

private:
  std::vector<SWFFillStyle> m_Fills;
  std::vector<SWFLineStyle> m_Lines;
  bool m_Finished = false;
  int m_FillBits = 0;
  int m_LineBits = 0;
  SWFStream m_Records;
};
