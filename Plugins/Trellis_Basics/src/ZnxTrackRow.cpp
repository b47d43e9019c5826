/*
 * Implements the track view's rows: an object row whose channels are the dynamic interpolators of
 * the object's record, a row for one such channel, and colour and shader rows that draw a
 * channel's values. Paint draws the name, then PaintSpan for the background, then PaintKey for
 * each visible key; subclasses override only those two steps. Time-to-pixel mapping goes through
 * the row's view pointer. Most edits pass every channel and its affected range to record, change
 * the keys, call refreshOutput on the channel, and end with one history commit.
 */
#include "ZnxTrackRow.h"

#include "internal/ChannelInput.h"
#include "internal/TrackShared.h"
#include "ZnxTrackView.h"
#include "internal/QtText.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBRegistry.h"
#include "CEBString.h"
#include "CUIContext.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnKeyframeRangeState.h"
#include "ZnShader.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using znx::track::frameLength;
using znx::track::kAlphaId;
using znx::track::kColorId;
using znx::track::kDynamicInterpolator;
using znx::track::kFrameWidth;
using znx::track::kInterpolationId;
using znx::track::kKeyArea;
using znx::track::record;
using znx::track::refreshOutput;
// Blank pixels between a name and the key area's line.
constexpr int kNameGap = 2;
// The shader rows' icons: kept square, centred.
constexpr uint32_t kShaderIconFlags = 6;

// Registry keys of the byte preferences that the colour and shader rows read.
const char kColorVisualization[] = "ColorChannelVisualization";
const char kShaderVisualization[] = "ShaderChannelVisualization";
const char kShaderIconSize[] = "ShaderChannelIconSize";

// The fill of the animated span, the fill of the key glyphs, and the colour of the frame ticks and
// base line.
const QColor kSpan(172, 172, 255);
const QColor kGlyph(172, 172, 172);
const QColor kLines(128, 128, 128);

// A byte key's live value; a key of another size (a damaged preference file)
// is not read, and the row paints as the default says.
const void *byteKey(const char *name, uint8_t fallback) {
  // A null return here is kept by the row for its whole life, because the pointer is fetched only
  // in the constructors; readByte then always yields the fallback.
  CEBRegistry::SetDefaultu8(CEBString(name), fallback);
  if (CEBData::GetDataSize(CEBRegistry::GetType(CEBString(name)), 1) != 1) {
    CEBLog::Warning(CEBString("Preference [") + name + "] is not a byte, using its default");
    return nullptr;
  }
  return CEBRegistry::Get(CEBString(name));
}

uint8_t readByte(const void *value, uint8_t fallback) {
  // A null pointer from byteKey yields the fallback.
  return value ? *static_cast<const uint8_t *>(value) : fallback;
}

// Each edit ends with one history entry under this label.
void commit(const char *label) { ZnContext::GetHistory()->Commit(CEBString(label)); }

// Sets the brush to the colour a value holds: one byte is a grey, three or
// four bytes are red, green and blue; anything else keeps the brush.
void brushOfValue(QPainter &p, uint32_t type, uint32_t dim, const void *data) {
  // Object types are not colour bytes, so they leave the brush as it is.
  if (!data || type >= CEBData::m_FirstObjectType)
    return;
  const auto *bytes = static_cast<const uint8_t *>(data);
  // With four bytes only the first three are used, so the fourth byte has no effect on the brush.
  switch (CEBData::GetDataSize(type, dim)) {
  case 1:
    p.setBrush(QColor(bytes[0], bytes[0], bytes[0]));
    break;
  case 3:
  case 4:
    p.setBrush(QColor(bytes[0], bytes[1], bytes[2]));
    break;
  default:
    break;
  }
}

ZnShader *shaderOf(ZnKeyframe *key) {
  // For object types the key's data is read as an array of object pointers; only the first is
  // looked at, and it counts only if it is a shader.
  if (!key || key->GetType() < CEBData::m_FirstObjectType || key->GetCount() < 1 || !key->GetData())
    return nullptr;
  return dynamic_cast<ZnShader *>(*static_cast<CEBFactoryObject **>(key->GetData()));
}

} // namespace

// --- Object rows -----------------------------------------------------------------

ZnxTrackObjectRow::ZnxTrackObjectRow(ZnUnknown *object, int depth, bool expanded)
    : ZnxTrackRow(depth, expanded), m_pObject(object) {}

float ZnxTrackObjectRow::FirstShownTime() const {
  // The view's first shown frame times the frame length gives its time; with no view this is time
  // 0.
  return float(m_pView ? m_pView->FirstFrame() : 0) * frameLength();
}

// Without a view every time maps to the left edge of the key area.
int ZnxTrackObjectRow::XOfTime(float time) const { return m_pView ? m_pView->XOfTime(time) : kKeyArea; }

void ZnxTrackObjectRow::ComputeHeight(const QFont &font) {
  const QFontMetrics metrics(font);
  // One line of text plus a 2-pixel gap.
  m_Height = float(metrics.ascent() + metrics.descent() + 2);
}

int ZnxTrackObjectRow::GetChannelCount() {
  int count = 0;
  // Only dynamic interpolators count, in record order; GetChannel walks the same record with the
  // same filter, so indices 0 to count−1 match.
  for (ZnInterpolator *channel : m_pObject->GetRecord())
    if (channel && channel->IsDerivedFrom(kDynamicInterpolator))
      ++count;
  return count;
}

ZnInterpolator *ZnxTrackObjectRow::GetChannel(int index) {
  if (index < 0)
    return nullptr;
  for (ZnInterpolator *channel : m_pObject->GetRecord())
    if (channel && channel->IsDerivedFrom(kDynamicInterpolator) && index-- == 0)
      return channel;
  return nullptr;
}

void ZnxTrackObjectRow::Paint(QPainter &p, const QRect &rect) {
  PaintSpan(p, rect);
  const int bottom = rect.bottom();
  p.setPen(Qt::black);
  // A channel row shows its channel's name, an object row the object's own name.
  const CEBString name = IsChannelRow() ? GetChannel(0)->GetName() : m_pObject->GetName();
  // A long name ends in an ellipsis before the key area.
  const int room = kKeyArea - kNameGap - rect.left();
  // When the indent pushes the row's left edge to the key area or beyond, no name is drawn at all.
  if (room > 0)
    p.drawText(rect.left(), bottom - 2, p.fontMetrics().elidedText(znx::toQString(name), Qt::ElideRight, room));
  p.setPen(kLines);
  p.drawLine(kKeyArea, bottom, rect.right(), bottom);
  // One short tick per frame, starting one frame width right of the key area.
  for (int x = kKeyArea + kFrameWidth; x < rect.right(); x += kFrameWidth)
    p.drawLine(x, bottom - 2, x, bottom);
  if (IsChannelRow())
    p.setBrush(kGlyph);
  const float first = FirstShownTime();
  const int count = GetChannelCount();
  for (int i = 0; i < count; ++i) {
    ZnInterpolator *channel = GetChannel(i);
    // Keys before the first shown frame are never walked; glyphs past the
    // right edge would draw nothing.
    for (ZnKeyframeItem *item = channel->GetNextItem(first, true); item; item = item->GetNextItem()) {
      ZnKeyframe *key = item->GetO();
      if (XOfTime(key->GetFrame()) > rect.right())
        break;
      PaintKey(p, rect, key);
    }
  }
}

void ZnxTrackObjectRow::PaintSpan(QPainter &p, const QRect &rect) {
  // Channels without keys are skipped, so they cannot drag the span's end back to 0.
  bool any = false;
  float last = 0;
  const int count = GetChannelCount();
  for (int i = 0; i < count; ++i) {
    ZnInterpolator *channel = GetChannel(i);
    if (channel->GetKeyframeList()->IsEmpty())
      continue;
    last = any ? std::max(last, channel->GetLastFrame()) : channel->GetLastFrame();
    any = true;
  }
  const int left = std::max(rect.left(), kKeyArea);
  // The span ends one frame width past the last key's x, so the last glyph lies inside it.
  const int right = any ? XOfTime(last) + kFrameWidth : left;
  // Nothing is filled when no channel has keys, when the last key lies before the first shown
  // time, or when the span would have no width.
  if (any && last >= FirstShownTime() && right > left) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSpan);
    p.drawRect(left, rect.top(), right - left, rect.height());
  }
  // Left set for the PaintKey calls that follow.
  p.setBrush(kGlyph);
}

void ZnxTrackObjectRow::PaintKey(QPainter &p, const QRect &rect, ZnKeyframe *key) {
  p.drawEllipse(XOfTime(key->GetFrame()), rect.bottom() - kFrameWidth, kFrameWidth, kFrameWidth);
}

void ZnxTrackObjectRow::CreateKeys(int time) {
  const float t = float(time);
  const int count = GetChannelCount();
  // Every channel is passed to record before any of them is changed.
  for (int i = 0; i < count; ++i)
    record(GetChannel(i), t, t + frameLength());
  for (int i = 0; i < count; ++i) {
    ZnInterpolator *channel = GetChannel(i);
    // Where a key already sits at t, it is given data if it has none and refilled with the
    // channel's evaluated input at t; otherwise AddE(t, t) is called.
    if (ZnKeyframeItem *item = channel->GetItem(t)) {
      ZnKeyframe *key = item->GetO();
      // When NewInputData yields nothing, evaluation is skipped but OnChanged still runs.
      if (!key->GetData())
        key->SetData(channel->NewInputData());
      if (key->GetData())
        channel->EvaluateInput(t, key->GetData());
      channel->OnChanged(item);
    } else {
      channel->AddE(t, t);
    }
    refreshOutput(channel);
  }
  // Label is virtual: object rows pick the plural text, channel rows the singular.
  commit(Label("Create keyframes", "Create keyframe"));
}

void ZnxTrackObjectRow::DeleteKeys(int time) {
  const float t = float(time);
  const int count = GetChannelCount();
  for (int i = 0; i < count; ++i) {
    ZnInterpolator *channel = GetChannel(i);
    record(channel, t, t + frameLength());
    channel->ClearRange(t, t + 1);
    refreshOutput(channel);
  }
  commit("Delete keyframes");
}

void ZnxTrackObjectRow::SetInterpolation(int from, int to, uintptr_t type) {
  const int count = GetChannelCount();
  for (int i = 0; i < count; ++i) {
    ZnInterpolator *channel = GetChannel(i);
    record(channel, float(from), float(to));
    // Walks from the first key at from and stops at the first key at or past to, so to itself is
    // excluded.
    for (ZnKeyframeItem *item = channel->GetNextItem(float(from), true); item; item = item->GetNextItem()) {
      ZnKeyframe *key = item->GetO();
      if (!(key->GetFrame() < float(to)))
        break;
      // The type is stored as an integer cast to a pointer; ZnxTrackChannelRow::PaintKey casts it
      // back to choose the glyph.
      key->SetParameter(kInterpolationId, reinterpret_cast<void *>(type));
    }
    refreshOutput(channel);
  }
  commit("Set interpolation");
}

void ZnxTrackObjectRow::InsertFrames(int from, int to) {
  const int count = GetChannelCount();
  for (int i = 0; i < count; ++i) {
    ZnInterpolator *channel = GetChannel(i);
    // Everything from from to the last key is passed to record, because the whole tail moves.
    record(channel, float(from), ZnInterpolator::m_ToLast);
    // The tail starting at from is moved to start at to; DeleteFrames passes the same two times
    // swapped.
    channel->MoveRange(float(from), ZnInterpolator::m_ToLast, float(to), true);
    refreshOutput(channel);
  }
  commit("Insert frames");
}

void ZnxTrackObjectRow::DeleteFrames(int from, int to) {
  const int count = GetChannelCount();
  for (int i = 0; i < count; ++i) {
    ZnInterpolator *channel = GetChannel(i);
    record(channel, float(from), ZnInterpolator::m_ToLast);
    channel->MoveRange(float(to), ZnInterpolator::m_ToLast, float(from), true);
    refreshOutput(channel);
  }
  commit("Delete frames");
}

void ZnxTrackObjectRow::ScaleFrames(int from, int to, int newFrom, int newTo) {
  // Scaling goes through CUIContext for the object's whole record and commits there, without
  // record or the file's commit helper.
  CUIContext::ScaleRange(&m_pObject->GetRecord(), float(from), float(to), float(newFrom), float(newTo));
  CUIContext::Commit(CEBString("Scale frame range"));
}

void ZnxTrackObjectRow::Configure() {
  // Configuration is left to whoever handles the ConfigureUnknowns event, which carries the object
  // pointer.
  ZnContext::GetEventMgr()->Trigger(CEBString("ConfigureUnknowns"), reinterpret_cast<uintptr_t>(m_pObject));
}

// --- Channel rows ----------------------------------------------------------------

ZnxTrackChannelRow::ZnxTrackChannelRow(ZnUnknown *object, ZnInterpolator *interpolator, int depth)
    : ZnxTrackObjectRow(object, depth, false), m_pInterpolator(interpolator) {}

// Only a key at exactly this time counts, whereas object rows answer true for any time.
bool ZnxTrackChannelRow::HasKeyAt(int time) { return m_pInterpolator->GetItem(float(time)) != nullptr; }

void ZnxTrackChannelRow::ScaleFrames(int from, int to, int newFrom, int newTo) {
  // A channel row scales only its own interpolator.
  CUIContext::ScaleRange(m_pInterpolator, float(from), float(to), float(newFrom), float(newTo));
  CUIContext::Commit(CEBString("Scale frame range"));
}

void ZnxTrackChannelRow::PaintKey(QPainter &p, const QRect &rect, ZnKeyframe *key) {
  const int x = XOfTime(key->GetFrame());
  const int bottom = rect.bottom();
  // Glyph by stored interpolation type: 0 and 1 a square, 2 a triangle, 3 a circle; any other
  // value draws no glyph.
  switch (reinterpret_cast<uintptr_t>(key->GetParameter(kInterpolationId))) {
  case 0:
  case 1:
    p.drawRect(x, bottom - kFrameWidth, kFrameWidth, kFrameWidth);
    break;
  case 2: {
    const std::array<QPoint, 3> corners{QPoint(x, bottom), QPoint(x + 5, bottom - kFrameWidth),
                                        QPoint(x + kFrameWidth, bottom)};
    p.drawPolygon(corners.data(), int(corners.size()));
    break;
  }
  case 3:
    p.drawEllipse(x, bottom - kFrameWidth, kFrameWidth, kFrameWidth);
    break;
  default:
    break;
  }
}

// --- Colour rows -----------------------------------------------------------------

ZnxTrackColorRow::ZnxTrackColorRow(ZnUnknown *object, ZnInterpolator *interpolator, int depth)
    : ZnxTrackChannelRow(object, interpolator, depth), m_pVisualization(byteKey(kColorVisualization, 2)) {}

// 2 when the preference cannot be read.
uint8_t ZnxTrackColorRow::Visualization() const { return readByte(m_pVisualization, 2); }

void ZnxTrackColorRow::PaintSpan(QPainter &p, const QRect &rect) {
  // In mode 2 every visible frame is filled with the channel's evaluated colour; any other mode,
  // or a row with no view, paints the plain span.
  if (Visualization() != 2 || !m_pView) {
    ZnxTrackChannelRow::PaintSpan(p, rect);
    return;
  }
  // One input buffer is reused for every frame of this paint.
  const znx::ChannelInput value = znx::NewChannelInput(m_pInterpolator);
  const int first = m_pView->FirstFrame();
  // One frame more than fits in the width, so a partly visible last frame is filled too.
  const int last = first + m_pView->width() / kFrameWidth + 1;
  const float length = frameLength();
  p.setPen(Qt::NoPen);
  for (int f = first; f <= last; ++f) {
    const float t = float(f) * length;
    // A frame whose evaluation fails keeps the brush of the frame before it.
    if (value && m_pInterpolator->EvaluateInput(t, value.get()))
      brushOfValue(p, m_pInterpolator->GetInputType(), m_pInterpolator->GetInputDim(), value.get());
    p.drawRect(XOfTime(t), rect.top(), kFrameWidth, rect.height());
  }
  // Restores the pen and brush that the key glyphs expect.
  p.setPen(kLines);
  p.setBrush(kGlyph);
}

void ZnxTrackColorRow::PaintKey(QPainter &p, const QRect &rect, ZnKeyframe *key) {
  // Mode 1 puts a full-height strip of the key's own colour under the glyph; the glyph itself is
  // drawn in every mode.
  if (Visualization() == 1) {
    p.setPen(Qt::NoPen);
    brushOfValue(p, key->GetType(), key->GetCount(), key->GetData());
    p.drawRect(XOfTime(key->GetFrame()), rect.top(), kFrameWidth, rect.height());
    p.setPen(kLines);
    p.setBrush(kGlyph);
  }
  ZnxTrackChannelRow::PaintKey(p, rect, key);
}

// --- Shader rows -----------------------------------------------------------------

ZnxTrackShaderRow::ZnxTrackShaderRow(ZnUnknown *object, ZnInterpolator *interpolator, int depth)
    : ZnxTrackChannelRow(object, interpolator, depth), m_pVisualization(byteKey(kShaderVisualization, 1)),
      m_pIconSize(byteKey(kShaderIconSize, 0)) {}

// 1 when the preference cannot be read.
uint8_t ZnxTrackShaderRow::Visualization() const { return readByte(m_pVisualization, 1); }

// Sizes past the largest count as the largest.
int ZnxTrackShaderRow::IconSize() const { return 16 * (std::min<int>(readByte(m_pIconSize, 0), 3) + 1); }

void ZnxTrackShaderRow::ComputeHeight(const QFont &font) {
  ZnxTrackChannelRow::ComputeHeight(font);
  // The row grows to fit the icon; a font taller than the icon keeps the font's height.
  m_Height = std::max(m_Height, float(IconSize()));
}

void ZnxTrackShaderRow::PaintThumbnail(QPainter &p, ZnKeyframe *key, int x, int y, int size) const {
  ZnShader *shader = shaderOf(key);
  // Sizes come from the row height minus one, so a row height of 1 or less draws nothing.
  if (!shader || size <= 0)
    return;
  if (QPixmap *thumbnail = CUIPixmapCache::Create(shader, 0.0f, size, size, kShaderIconFlags))
    p.drawPixmap(x, y, *thumbnail);
}

void ZnxTrackShaderRow::PaintKey(QPainter &p, const QRect &rect, ZnKeyframe *key) {
  // Mode 1 draws one thumbnail, one pixel shorter than the row, at the key's x.
  if (Visualization() == 1)
    PaintThumbnail(p, key, XOfTime(key->GetFrame()), rect.top(), int(m_Height - 1));
  ZnxTrackChannelRow::PaintKey(p, rect, key);
}

void ZnxTrackShaderRow::PaintSpan(QPainter &p, const QRect &rect) {
  // Mode 2 tiles each shader key's thumbnail across the frames until the next key; any other mode,
  // or a row with no view, paints the plain span.
  if (Visualization() != 2 || !m_pView) {
    ZnxTrackChannelRow::PaintSpan(p, rect);
    return;
  }
  const float length = frameLength();
  const int firstFrame = m_pView->FirstFrame();
  const float shownBegin = float(firstFrame) * length;
  const float shownEnd = float(firstFrame + m_pView->width() / kFrameWidth + 1) * length;
  // Starting at the key at or before the first shown time lets a stretch that begins off screen
  // still be drawn; without one, the first later key is used.
  ZnKeyframeItem *item = m_pInterpolator->GetPreviousItem(shownBegin, true);
  if (!item)
    item = m_pInterpolator->GetNextItem(shownBegin, false);
  if (!item)
    return;
  const int size = int(m_Height - 1);
  // The painter's clip is saved and intersected with the row, so tiles that overrun stay inside
  // it, then restored after the loop.
  const bool clipped = p.hasClipping();
  const QRegion clip = p.clipRegion();
  p.setClipRect(rect, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
  for (; item && item->GetO()->GetFrame() < shownEnd; item = item->GetNextItem()) {
    ZnKeyframe *key = item->GetO();
    // The first stretch starts at the key area's edge when its key lies before it.
    const int from = std::max(XOfTime(key->GetFrame()), kKeyArea);
    // Each stretch ends at the next key's x; the last one ends at the end of the shown time.
    const int to = item->GetNextItem() ? XOfTime(item->GetNextItem()->GetO()->GetFrame()) : XOfTime(shownEnd);
    // A key that holds no shader leaves its stretch empty.
    if (!shaderOf(key) || size <= 0)
      continue;
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(from, rect.top(), size, size);
    // Tiles repeat every size pixels; the last tile may pass the next key's x.
    for (int x = from; x < to; x += size)
      PaintThumbnail(p, key, x, rect.top(), size);
  }
  if (clipped)
    p.setClipRegion(clip);
  else
    p.setClipping(false);
  // After the tiles, 4-pixel black bands are drawn along the top and bottom edges, with small
  // white squares on them once per frame.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRect(kKeyArea, rect.top(), rect.width(), 4);
  p.drawRect(kKeyArea, rect.bottom() - 3, rect.width(), 4);
  p.setBrush(Qt::white);
  for (int x = kKeyArea + 5; x + 5 < rect.width(); x += kFrameWidth) {
    p.drawRect(x, rect.top() + 1, 2, 2);
    p.drawRect(x, rect.bottom() - 2, 2, 2);
  }
  p.setBrush(kGlyph);
}
