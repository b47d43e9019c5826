/*
 * A scene node that draws a shader through its placement, with a pivot channel of three doubles.
 * Reading binds the placement and the shader channel's output slot, then either checks an existing
 * pivot or adds one to a cell that lacks it. Updates are passed on to the shader, and transforms
 * apply the placement and then, under a flag, translate by the pivot. Drawing shows the shader
 * and, under another flag, the pivot as a blue point.
 */
#include "ZnxAnimationCell.h"

#include <GL/gl.h>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "ZnInterpolator.h"
#include "ZnRecord.h"
#include "ZnShader.h"
#include "internal/DefaultTexts.h"
#include "pxwDrawState.h"

namespace {

const char kCellRecord[] =
    "Record {" ZNX_PLACEMENT_CHANNELS ZNX_VISIBLE_CHANNEL
    "ZnxConstantInterpolator {\tName { \"Shader\" }\tLogicalId { 1798 }\tInput { \"ZnShader\", 1 }"
    "\tOutput { \"ZnShader\", 1 }\tData { * }\tKeyframeList {} }" ZNX_PIVOT_CHANNEL "}";

// The pivot that an old cell gains, zeros until a key says otherwise.
const char kPivotRecord[] = "Record {" ZNX_PIVOT_CHANNEL "}";

// Only a three-component double output counts as a pivot. Anything else is ignored both by Pivot
// and by AddPivot's copy from the shader.
bool IsPivot(ZnInterpolator *channel) {
  return channel && channel->GetOutputType() == CEBData::TypeF64 && channel->GetOutputDim() == 3;
}

} // namespace

const char *ZnxAnimationCell::DefaultRecordText() { return kCellRecord; }

bool ZnxAnimationCell::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  m_Placement.Find(*this);
  m_pShaderSlot = znx::ChannelOutput(*this, m_ShaderId, 0, 1, ZnShader::m_ClassId);
  // An existing pivot is kept as it is; only a cell without one gains a new channel.
  if (GetRecord().Find(m_PivotId))
    znx::ChannelOutput(*this, m_PivotId, CEBData::TypeF64, 3); // warns when it is of another shape
  else
    AddPivot();
  return true;
}

// Reads the pivot channel from its own record text, seeds it from the shader's pivot when that is
// valid, and appends it to the cell's record. If the channel cannot be made, this is logged and
// the cell stays without a pivot.
void ZnxAnimationCell::AddPivot() {
  ZnRecord made;
  CEBStringStream stream(kPivotRecord, false);
  CEBNodeParser text(&stream, true, true);
  ZnInterpolator *pivot = made.Read(text, 0) ? made.Find(m_PivotId) : nullptr;
  if (!pivot) {
    CEBLog::Error("[" + GetName() + "] the pivot point cannot be made");
    return;
  }
  // The shader channel is evaluated at time 0 first, so GetShader sees the shader at that time.
  if (ZnInterpolator *shaderChannel = GetRecord().Find(m_ShaderId); shaderChannel && m_pShaderSlot)
    shaderChannel->EvaluateOutput(0.0f, m_pShaderSlot);
  if (ZnShader *shader = GetShader()) {
    ZnInterpolator *shaderPivot = shader->GetRecord().Find(m_PivotId);
    // Only a pivot of three doubles is one to take.
    if (IsPivot(shaderPivot)) {
      double value[3] = {0, 0, 0};
      shaderPivot->EvaluateOutput(0.0f, value);
      // The shader's pivot becomes a key at time 0 in the new channel.
      pivot->AddC(value, 0.0f);
    }
  }
  // Evaluated once, so the output data holds the value before any update. The added reference
  // belongs to the cell's record, since the local record the channel was read into ends with this
  // method.
  pivot->EvaluateOutput(0.0f, pivot->MakeOutputData());
  pivot->AddRef();
  GetRecord().AddLast(pivot);
}

// The slot holds a pointer to a factory object, and it counts as a shader only when it is one.
ZnShader *ZnxAnimationCell::GetShader() const {
  auto *object = m_pShaderSlot ? *static_cast<CEBFactoryObject **>(m_pShaderSlot) : nullptr;
  return object ? dynamic_cast<ZnShader *>(object) : nullptr;
}

const double *ZnxAnimationCell::Pivot() {
  ZnInterpolator *channel = GetRecord().Find(m_PivotId);
  return IsPivot(channel) ? static_cast<const double *>(channel->MakeOutputData()) : nullptr;
}

void ZnxAnimationCell::OnUpdate(float time, uint32_t flags) {
  ZnNode::OnUpdate(time, flags);
  if (ZnShader *shader = GetShader())
    shader->OnUpdate(time, flags);
}

void ZnxAnimationCell::OnTransform(uint32_t flags) {
  m_Placement.Apply(flags);
  // The pivot translation is applied only when flag bit 0x4 is set; otherwise only the placement
  // is applied.
  if (!(flags & 0x4))
    return;
  if (const double *pivot = Pivot())
    glTranslated(pivot[0], pivot[1], pivot[2]);
}

void ZnxAnimationCell::OnDraw(uint32_t flags) {
  ZnShader *shader = GetShader();
  if (!shader || !m_Placement.IsVisible())
    return;
  // Draws a 5-pixel blue point at the negated pivot, or at the origin when there is no pivot, and
  // restores the color and point size afterwards.
  if (flags & 0x8) {
    const double *pivot = Pivot();
    const double zero[3] = {0, 0, 0};
    if (!pivot)
      pivot = zero;
    glPushAttrib(GL_POINT_BIT);
    pxwPushColor();
    glColor3f(0, 0, 1);
    glPointSize(5);
    glBegin(GL_POINTS);
    glVertex3d(-pivot[0], -pivot[1], -pivot[2]);
    glEnd();
    pxwPopColor();
    glPopAttrib();
  }
  shader->Draw(nullptr, flags);
}
