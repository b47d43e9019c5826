/*
 * Records a gradient cell shader's channels as node text so that undo and redo can exchange them
 * with the live ones. The constructor keeps the shader's id and its serialized record. Swap finds
 * the object again by that id, serializes the current channels, releases them, reads the stored
 * text back into the record, rebuilds the shader and emits the reload signal. It then keeps the
 * text it just took, so each call reverses the one before.
 */
#include "ZnxGradientState.h"

#include "CEBLog.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "ZnRecord.h"
#include "ZnxGradientCellShader.h"

namespace {

std::string ChannelText(ZnRecord &record) {
  CEBMemoryStream stream;
  {
    // The parser hands its text to the stream when it closes.
    CEBNodeParser parser(&stream, false, true);
    record.Write(parser, 0);
  }
  // The copy takes exactly GetSize bytes, so the text does not depend on a terminating null.
  return std::string(reinterpret_cast<const char *>(stream.GetBuffer()), static_cast<std::size_t>(stream.GetSize()));
}

} // namespace

ZnxGradientState::ZnxGradientState(ZnxGradientCellShader *shader) {
  // A null shader leaves the id at m_NoObject, which makes every later Swap return at once.
  if (!shader)
    return;
  m_ShaderId = shader->GetId();
  m_Channels = ChannelText(shader->GetRecord());
}

void ZnxGradientState::Swap() {
  if (m_ShaderId == m_NoObject)
    return;
  CEBFactoryObject *object = CEBFactoryObject::GetObjectA(m_ShaderId);
  auto *shader = object && object->IsDerivedFrom(ZnxGradientCellShader::m_ClassId)
                     ? dynamic_cast<ZnxGradientCellShader *>(object)
                     : nullptr;
  if (!shader) {
    CEBLog::Warning(CEBString("[ZnxGradientState] object ") + static_cast<unsigned long>(m_ShaderId) +
                    (object ? " [" + object->GetName() + "] is no gradient cell shader" : CEBString(" is gone")) +
                    ": nothing undone");
    return;
  }
  // Serialized before ReleaseChannels, so the next swap can restore what this one replaces.
  std::string live = ChannelText(shader->GetRecord());
  shader->ReleaseChannels();
  {
    CEBMemoryStream stream(m_Channels.data(), static_cast<int32_t>(m_Channels.size()));
    CEBNodeParser parser(&stream, true, true);
    if (!shader->GetRecord().Read(parser, 0))
      CEBLog::Error("[" + shader->GetName() + "] the gradient's former channels cannot be read");
  }
  shader->Rebuild();
  ZnShader::OnReloadEmitSignal(shader);
  m_Channels = std::move(live);
}
