/*
 * A configure sheet for the gradient shader: it loads the shader's separator channels into a
 * gradient editor, passes colours between the editor and a colour picker, and writes the edits
 * back. ShowValues takes a reference to each whole triple of stop channels into m_Working, in
 * order, and the editor's add and remove signals insert or drop working triples at the matching
 * place. KeyValues records one history state, removes the old stop channels from the record, keys
 * each working channel from the editor's values, numbers them from the first stop id and rebuilds
 * the shader.
 */
#include "ZnxGradientSheet.h"

#include "internal/SheetText.h"
#include "internal/SharedIds.h"

#include <QColor>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CUIChannelKey.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnxGradientCellShader.h"
#include "ZnxGradientState.h"

namespace {

constexpr uint32_t kColorClass = 1891;
constexpr uint32_t kPositionClass = 1832;
// Of a separator's nine values in the editor: the position, then the colour
// after it.
constexpr int kPositionValue = 4;
constexpr int kAfterValue = 5;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The node text of one channel of a new separator, as the shader's own
// channels are written.
std::string ColorText(uint32_t k, bool after, float time) {
  // k is the index of the triple's first stop, so the after colour takes id first + k + 2 and the
  // position first + k + 1; KeyValues numbers them again anyway.
  return "Name { \"Separator Color " + std::to_string(k) + (after ? "b" : "") + "\" } LogicalId { " +
         std::to_string(znx::ids::kGradientFirstStopId + k + (after ? 2 : 0)) +
         " } Input { \"U8\", 4 } Output { \"F32\", 4 } Data { 255, 255, 255, 255 } KeyframeList {"
         "ZnxColorKeyframe {\t\t  Input { \"U8\", 4 }\t\t  Frame { " +
         Number(time) + " }\t\t  Data { 255, 255, 255, 255 } } }";
}

std::string PositionText(uint32_t k, float time, float position) {
  return "Name { \"Separator Position " + std::to_string(k) + "\" } LogicalId { " + std::to_string(znx::ids::kGradientFirstStopId + 1 + k) +
         " } Input { \"F32\", 1 } Output { \"F32\", 1 } Data { " + Number(position) +
         " } KeyframeList {ZnKeyframe {\t\t  Input { \"F32\", 1 }\t\t  Frame { " + Number(time) +
         " }\t\t  Data { " + Number(position) + " } } }";
}

ZnInterpolator *NewChannel(uint32_t classId, const std::string &text) {
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  // The channel is built by reading node text through the class factory; an object that comes back
  // but is not an interpolator is released and null returned.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, &parser, 0));
  auto *channel = dynamic_cast<ZnInterpolator *>(object);
  if (!channel && object)
    object->Release();
  return channel;
}

bool IsColor(const ZnInterpolator *channel) {
  return channel->GetInputType() == CEBData::TypeU8 && channel->GetInputDim() == 4 &&
         channel->GetOutputType() == CEBData::TypeF32 && channel->GetOutputDim() == 4;
}

bool IsPosition(const ZnInterpolator *channel) {
  return channel->GetInputType() == CEBData::TypeF32 && channel->GetInputDim() == 1 &&
         channel->GetOutputType() == CEBData::TypeF32 && channel->GetOutputDim() == 1;
}

// A value of the editor as a unit fraction (NaN as 0).
using znx::sheet::Unit;

} // namespace

ZnxGradientSheet::ZnxGradientSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Shader, "UI/GradientSheet.ui", "Gradient shader") {}

ZnxGradientSheet::~ZnxGradientSheet() {
  for (ZnInterpolator *channel : m_Working)
    channel->Release();
}

bool ZnxGradientSheet::ShowValues() {
  ZnUnknown *shader = GetObject();
  const float now = Now();
  shader->OnUpdate(now, 0);
  uint32_t count = 0;
  if (ZnInterpolator *channel = Channel(znx::ids::kGradientCountId, CEBData::TypeU32, 1))
    channel->EvaluateOutput(now, &count);
  QObject *gradient = Widget("Gradient");
  // Whole separators only: a triple with a channel missing or of another
  // shape ends the list.
  for (uint32_t g = 0; 3 * g + 2 < count; ++g) {
    ZnInterpolator *stops[3] = {};
    for (uint32_t r = 0; r < 3; ++r)
      stops[r] = shader->GetRecord().Find(znx::ids::kGradientFirstStopId + 3 * g + r);
    if (!stops[0] || !stops[1] || !stops[2] || !IsColor(stops[0]) || !IsPosition(stops[1]) || !IsColor(stops[2])) {
      CEBLog::Warning("[" + shader->GetName() + "] separator " + CEBString(g) +
                      " is not whole: the gradient is shown up to it");
      break;
    }
    // Nine editor values per separator: the colour before at 0 to 3, the position at 4, the colour
    // after at 5 to 8.
    float values[9] = {};
    stops[0]->EvaluateOutput(now, values);
    stops[1]->EvaluateOutput(now, values + kPositionValue);
    stops[2]->EvaluateOutput(now, values + kAfterValue);
    for (ZnInterpolator *stop : stops) {
      // Each listed stop gets a reference of the sheet, released in the destructor or when its
      // triple is removed.
      stop->AddRef();
      m_Working.push_back(stop);
    }
    for (int i = 0; gradient && i < 9; ++i) {
      // The editor takes a value by setting "index" and then "value"; separator g fills indexes 9g
      // to 9g+8.
      gradient->setProperty("index", int(9 * g) + i);
      gradient->setProperty("value", double(values[i]));
    }
  }
  OnSelectionChanged(0);
  if (QObject *picker = Widget("Color"))
    connect(picker, SIGNAL(colorChanged()), this, SLOT(OnColorChanged()));
  if (gradient) {
    connect(gradient, SIGNAL(selectionChanged(int)), this, SLOT(OnSelectionChanged(int)));
    connect(gradient, SIGNAL(seperatorAdded(int, float)), this, SLOT(OnSeperatorAdded(int, float)));
    connect(gradient, SIGNAL(seperatorRemoved(int)), this, SLOT(OnSeperatorRemoved(int)));
  }
  return true;
}

void ZnxGradientSheet::OnColorChanged() {
  Set("Gradient", "color", Get("Color", "color"));
  Set("Gradient", "alpha", Get("Color", "alpha"));
  if (auto *gradient = qobject_cast<QWidget *>(Widget("Gradient")))
    gradient->update();
}

void ZnxGradientSheet::OnSelectionChanged(int) {
  Set("Color", "color", Get("Gradient", "color"));
  Set("Color", "alpha", Get("Gradient", "alpha"));
}

void ZnxGradientSheet::OnSeperatorAdded(int index, float position) {
  // Only the position value of a separator names one.
  if (index < kPositionValue || (index - kPositionValue) % 9 != 0)
    return;
  // Separator g's position sits at index 4 + 9g, giving k = (3 + 9g)/3 - 1 = 3g, the place of its
  // first channel: index 13 inserts at 3.
  const size_t k = size_t((index - 1) / 3 - 1);
  // k equal to the size appends the triple after the last one.
  if (k > m_Working.size())
    return;
  const float now = Now();
  // The new position is clamped into 0..1, with NaN or infinity becoming 0.
  const float at = std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.0f;
  ZnInterpolator *made[3] = {NewChannel(kColorClass, ColorText(uint32_t(k), false, now)),
                             NewChannel(kPositionClass, PositionText(uint32_t(k), now, at)),
                             NewChannel(kColorClass, ColorText(uint32_t(k), true, now))};
  // All three channels or none are inserted, so m_Working stays in whole triples.
  if (!made[0] || !made[1] || !made[2]) {
    CEBLog::Error("[" + GetCaption() + "] the channels of a new separator cannot be made");
    for (ZnInterpolator *channel : made)
      if (channel)
        channel->Release();
    return;
  }
  m_Working.insert(m_Working.begin() + std::ptrdiff_t(k), std::begin(made), std::end(made));
}

void ZnxGradientSheet::OnSeperatorRemoved(int index) {
  if (index < kPositionValue || (index - kPositionValue) % 9 != 0)
    return;
  // s is the place of the triple's middle channel, 3g + 1: for index 13, s = 4 and channels 5, 4
  // and 3 go.
  const size_t s = size_t((index - 1) / 3);
  if (s + 1 >= m_Working.size())
    return;
  // Highest first, so each erase leaves the lower places still to be removed where they were.
  for (size_t i : {s + 1, s, s - 1}) {
    m_Working[i]->Release();
    m_Working.erase(m_Working.begin() + std::ptrdiff_t(i));
  }
}

void ZnxGradientSheet::KeyValues() {
  auto *shader = dynamic_cast<ZnxGradientCellShader *>(GetObject());
  if (!shader)
    return;
  if (m_Working.size() > m_MaxStops) {
    // The shader would empty a gradient of more: it is kept as it is.
    CEBLog::Warning("[" + shader->GetName() + "] " + CEBString(uint32_t(m_Working.size())) +
                    " stop channels are more than a gradient holds: nothing applied");
    return;
  }
  ZnInterpolator *countChannel = Channel(znx::ids::kGradientCountId, CEBData::TypeU32, 1);
  if (!countChannel)
    return;
  // One state of the whole shader goes in before any change; the channel keys below add none of
  // their own.
  ZnContext::GetHistory()->Insert(new ZnxGradientState(shader));
  const float now = Now();
  uint32_t oldCount = 0;
  countChannel->EvaluateOutput(now, &oldCount);

  ZnRecord &record = shader->GetRecord();
  // Each old stop id is removed once and its record reference released; channels still in
  // m_Working keep the sheet's reference.
  for (uint32_t i = 0; i < oldCount; ++i)
    for (int32_t at = 0; at < record.GetSize(); ++at)
      if (ZnInterpolator *channel = record.GetAt(at); channel && channel->GetLogicalId() == znx::ids::kGradientFirstStopId + i) {
        record.RemoveAt(at);
        channel->Release();
        break;
      }

  QObject *gradient = Widget("Gradient");
  const auto value = [gradient](int index) {
    if (!gradient)
      return 0.0;
    gradient->setProperty("index", index);
    return Unit(gradient->property("value").toDouble());
  };
  // The states are the shader's own one, made above.
  const auto noState = [](ZnInterpolator *, float) -> ZnState * { return nullptr; };
  for (size_t j = 0; j < m_Working.size(); ++j) {
    ZnInterpolator *channel = m_Working[j];
    // base is the editor index of the channel's first value: for j = 4, the position of triple 1,
    // base = 9 + 4 = 13.
    const int base = int(9 * (j / 3)) + (j % 3 == 0 ? 0 : j % 3 == 1 ? kPositionValue : kAfterValue);
    if (j % 3 == 1 && IsPosition(channel)) {
      float position = float(value(base));
      CUIChannelKey::Write(channel, now, &position, noState);
    } else if (j % 3 != 1 && IsColor(channel)) {
      uint8_t color[4];
      // Editor values are unit fractions, truncated to bytes: 0.5 gives 127.
      for (int c = 0; c < 4; ++c)
        color[c] = uint8_t(value(base + c) * 255.0);
      CUIChannelKey::Write(channel, now, color, noState);
    }
    // Ids follow the order in m_Working, so added or removed triples leave no gap.
    channel->SetLogicalId(znx::ids::kGradientFirstStopId + uint32_t(j));
    // The record takes its own reference; m_Working keeps the sheet's.
    channel->AddRef();
    record.AddLast(channel);
  }
  uint32_t count = uint32_t(m_Working.size());
  // The count is the number of stop channels, keyed at time 0.
  CUIChannelKey::Write(countChannel, 0.0f, &count, noState);
  countChannel->SetOutputDataE(now);
  // Rebuild makes the shader find its new stops and count before the next draw.
  shader->Rebuild();
  shader->OnUpdate(now, 0);
  ZnShader::OnReloadEmitSignal(shader);
}
