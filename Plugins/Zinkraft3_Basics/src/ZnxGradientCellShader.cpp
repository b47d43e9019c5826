/*
 * A shader that reads a count channel and triples of separator channels from its record and draws
 * them as stacked colour bands in the unit square. Rebuild evaluates every channel once, takes a
 * reference to the count channel and listens to its evaluation, so each new count collects the
 * separator outputs again. Draw only reads those cached output pointers, so ReleaseChannels must
 * run before the record's channels go.
 */
#include "ZnxGradientCellShader.h"

#include "internal/SharedIds.h"
#include "internal/UnitSquare.h"

#include <GL/gl.h>

#include "CEBData.h"
#include "CEBLog.h"
#include "ZnInterpolator.h"
#include "ZnRecord.h"
#include "internal/DefaultTexts.h"
#include "pxwDrawState.h"

namespace {

#define ZNX_COLOR_SEPARATOR(index, id)                                                                             \
  "ZnxColorInterpolator {\tName { \"Separator Color " index "\" }\tLogicalId { " id " }\tInput { \"U8\", 4 }"     \
  "\tOutput { \"F32\", 4 }\tData { 255, 255, 255, 255 }\tKeyframeList { } }"

// One band, white to white, over the whole square.
const char kGradientShaderRecord[] =
    "Record {" ZNX_PIVOT_CHANNEL
    "ZnxStaticInterpolatorSignaler {\tName { \"Count\" }\tLogicalId { 2051 }\tInput { \"U32\", 1 }"
    "\tOutput { \"U32\", 1 }\tData { 3 }\tKeyframeList {ZnKeyframe {\t\t\tInput { \"U32\", 1 }"
    "\t\t\tFrame { 0.0 }\t\t\tData { 3 } } } }" ZNX_COLOR_SEPARATOR("0", "2176")
    "ZnxLinearInterpolator {\tName { \"Separator Position 1\" }\tLogicalId { 2177 }\tInput { \"F32\", 1 }"
    "\tOutput { \"F32\", 1 }\tData { 1.0 }\tKeyframeList {} }" ZNX_COLOR_SEPARATOR("1", "2178") "}";

#undef ZNX_COLOR_SEPARATOR

// Each component is multiplied by the current GL colour, so the caller's tint and alpha scale the
// band.
void Tinted(const float *colour, const float *tint) {
  pxwColor4f(colour[0] * tint[0], colour[1] * tint[1], colour[2] * tint[2], colour[3] * tint[3]);
}

} // namespace

const char *ZnxGradientCellShader::DefaultRecordText() { return kGradientShaderRecord; }

ZnxGradientCellShader::~ZnxGradientCellShader() { StopListening(); }

void ZnxGradientCellShader::StopListening() {
  if (!m_pCountChannel)
    return;
  // The listener was connected with this object's address as its data, which is how it is found
  // again here.
  m_pCountChannel->OnEvaluateOutputDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  m_pCountChannel->Release();
  m_pCountChannel = nullptr;
  m_pCount = nullptr;
}

void ZnxGradientCellShader::ReleaseChannels() {
  StopListening();
  m_Separators.clear();
  GetRecord().ReleaseAll();
}

bool ZnxGradientCellShader::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnShader::OnRead(parser, flags))
    return false;
  Rebuild();
  return true;
}

void ZnxGradientCellShader::Rebuild() {
  StopListening();
  m_Separators.clear();
  ZnInterpolator *count = GetRecord().Find(m_CountId);
  // Evaluating at time 0 fills each channel's output buffer, so the pointers taken below hold
  // values before the first update.
  for (ZnInterpolator *channel : GetRecord())
    if (void *output = channel ? channel->MakeOutputData() : nullptr)
      channel->EvaluateOutput(0.0f, output);
  if (count && count->GetOutputType() == CEBData::TypeU32 && count->GetOutputDim() == 1 &&
      count->MakeOutputData()) {
    count->AddRef();
    m_pCountChannel = count;
    m_pCount = static_cast<uint32_t *>(count->GetOutputData());
  } else if (count) {
    CEBLog::Warning("[" + GetClassNameA() + " " + GetName() + "] channel " + static_cast<unsigned long>(m_CountId) +
                    " [" + count->GetName() + "] has the wrong value type or count, unused");
  }
  CollectSeparators();
  // The listener is connected only after the separators are collected, and only when the count
  // channel was accepted above.
  if (m_pCountChannel)
    m_pCountChannel->OnEvaluateOutputConnectSignal(new CEBSignalM<ZnxGradientCellShader, float, void *, void *>(
        this, &ZnxGradientCellShader::OnCountChanged, reinterpret_cast<uintptr_t>(this)));
}

void ZnxGradientCellShader::CollectSeparators() {
  m_Separators.clear();
  if (!m_pCount)
    return;
  // A count above 64 is forced to 0 both in the output and in the key at time 0, so the key agrees
  // with the emptied gradient.
  if (*m_pCount > m_MaxCount) {
    CEBLog::Warning("[" + GetName() + "] \"Count\" " + static_cast<unsigned long>(*m_pCount) + " is above " +
                    static_cast<unsigned long>(m_MaxCount) + ": the gradient is emptied");
    uint32_t zero = 0;
    *m_pCount = 0;
    if (ZnKeyframeItem *item = m_pCountChannel->GetItem(0.0f)) {
      item->GetO()->SetDataC(&zero);
      m_pCountChannel->OnChanged(item);
    } else {
      m_pCountChannel->AddC(&zero, 0.0f);
    }
  }
  m_Separators.reserve(*m_pCount);
  for (uint32_t j = 0; j < *m_pCount; ++j) {
    ZnInterpolator *channel = GetRecord().Find(m_FirstSeparatorId + j);
    // Colours are four floats, positions one.
    const uint32_t dim = j % 3 == 1 ? 1 : 4;
    const bool fits = channel && channel->GetOutputType() == CEBData::TypeF32 && channel->GetOutputDim() == dim;
    if (channel && !fits)
      CEBLog::Warning("[" + GetClassNameA() + " " + GetName() + "] channel " +
                      static_cast<unsigned long>(m_FirstSeparatorId + j) + " [" + channel->GetName() +
                      "] has the wrong value type or count, unused");
    m_Separators.push_back(fits ? static_cast<const float *>(channel->MakeOutputData()) : nullptr);
  }
}

void ZnxGradientCellShader::OnCountChanged(float, void *, void *, uintptr_t) { CollectSeparators(); }

void ZnxGradientCellShader::Draw(ZnGeometry *, uint32_t flags) {
  if (flags & 0x5) {
    float tint[4] = {1, 1, 1, 1};
    glGetFloatv(GL_CURRENT_COLOR, tint);
    glBegin(GL_QUADS);
    // Bands stack down from the top edge at 0.5, and each position is measured from the top of the
    // square: positions 0.25 then 1 give bands from 0.5 to 0.25 and from 0.25 to -0.5.
    double top = 0.5;
    // Only whole triples of present channels make bands.
    for (std::size_t k = 0; k + 2 < m_Separators.size(); k += 3) {
      const float *topColour = m_Separators[k];
      const float *position = m_Separators[k + 1];
      const float *bottomColour = m_Separators[k + 2];
      // A skipped triple leaves top unchanged, so the next band starts where the last drawn one
      // ended.
      if (!topColour || !position || !bottomColour)
        continue;
      Tinted(topColour, tint);
      glVertex2d(-0.5, top);
      glVertex2d(0.5, top);
      const double bottom = 0.5 - *position;
      Tinted(bottomColour, tint);
      glVertex2d(0.5, bottom);
      glVertex2d(-0.5, bottom);
      top = bottom;
    }
    glEnd();
  }
  if (flags & 0x8) {
    znx::UnitSquare(GL_LINE_LOOP);
    glBegin(GL_LINES);
    glVertex2d(-0.1, 0);
    glVertex2d(0.1, 0);
    glVertex2d(0, 0.1);
    glVertex2d(0, -0.1);
    glEnd();
  }
  if (flags & 0x2)
    znx::UnitSquare(GL_QUADS);
}
