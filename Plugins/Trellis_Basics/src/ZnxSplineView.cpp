/*
 * A keyframe graph for one channel of the selected node. The node's channels derived from the
 * kBasicInterpolator class fill the "Property" combo, the chosen channel's components fill
 * "Channel", and its keys are drawn as curves of value over time. Time maps to x right of a
 * value-label margin, and value maps to y with larger values higher up; zoom bars found as
 * siblings by name drive both windows. A mouse press picks one of four SplineMode objects: key
 * drag, tangent handle drag, time selection, or move/copy of the selected range. Every edit first
 * records a ZnKeyframeRangeState history entry, then changes keys under a ZnUpdateLocker.
 */
#include "ZnxSplineView.h"

#include "internal/TrackShared.h"
#include "CEBData.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnKeyframeInstance.h"
#include "ZnKeyframeRangeState.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "ZnUpdateMgr.h"
#include "internal/ElidedLabel.h"
#include "internal/ZnxZoomBar.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kBasicInterpolator = 1808;
using znx::track::kAlphaId;
using znx::track::kColorId;
using znx::track::kInterpolationId;
constexpr uint32_t kIncoming = 1793;
constexpr uint32_t kOutgoing = 1794;
constexpr uint32_t kSplit = 1795;
constexpr uintptr_t kConstant = 1;
constexpr uintptr_t kLinear = 2;
constexpr uintptr_t kSpline = 3;

// The value labels' left edge, and the blank pixels between them and the graph.
constexpr int kLabelX = 2;
constexpr int kLabelGap = 4;

const QColor kGrid(191, 191, 191);
const QColor kLabels(95, 95, 95);
const QColor kTimeLine(255, 0, 0);
const QColor kHandles(0, 136, 136);
// Component c is drawn in colour c % 4: dim for the other components, bright for the current one.
const std::array<QColor, 4> kDim{QColor(136, 0, 0), QColor(0, 136, 0), QColor(0, 0, 136), QColor(136, 136, 0)};
const std::array<QColor, 4> kBright{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};

// Pixels of far-off values stay within what an int holds.
int splinePixel(double v) {
  if (std::isnan(v))
    return 0;
  return int(std::clamp(v, -16777216.0, 16777216.0));
}

// Both are read from the time manager on every call, so a change of rate applies at once.
double frameLengthMs() { return double(ZnContext::GetTimeMgr()->GetFrameToMilliSecond()); }
double framesPerMsExact() { return double(ZnContext::GetTimeMgr()->GetMilliSecondToFrame()); }

// Only F32, F64 and U8 elements are read; every other type reads as 0.
double readElement(const void *data, uint32_t type, uint32_t i) {
  switch (type) {
  case CEBData::TypeF32:
    return double(static_cast<const float *>(data)[i]);
  case CEBData::TypeF64:
    return static_cast<const double *>(data)[i];
  case CEBData::TypeU8:
    return double(static_cast<const uint8_t *>(data)[i]);
  default:
    return 0.0;
  }
}

void writeElement(void *data, uint32_t type, uint32_t i, double v) {
  switch (type) {
  case CEBData::TypeF32:
    static_cast<float *>(data)[i] = float(v);
    break;
  case CEBData::TypeF64:
    static_cast<double *>(data)[i] = v;
    break;
  case CEBData::TypeU8:
    // Held to the byte's range: the colour range shown reaches past it.
    static_cast<uint8_t *>(data)[i] = std::isnan(v) ? 0 : uint8_t(std::clamp(std::trunc(v), 0.0, 255.0));
    break;
  default:
    break;
  }
}

// Colour keys name their components r, g, b, a; alpha keys name a; all other channels use x, y, z.
// Beyond those come plain indices, so component 3 of a position is "3".
QString componentName(uint32_t logicalId, int i) {
  static const char *const kColor[] = {"r", "g", "b", "a"};
  static const char *const kOther[] = {"x", "y", "z"};
  if (logicalId == kColorId && i < 4)
    return QLatin1String(kColor[i]);
  if (logicalId == kAlphaId && i < 1)
    return QStringLiteral("a");
  if (logicalId != kColorId && logicalId != kAlphaId && i < 3)
    return QLatin1String(kOther[i]);
  return QString::number(i);
}

// The interpolation kind is stored as an integer in the key's pointer-sized parameter slot.
uintptr_t interpolationOf(ZnKeyframe *key) { return reinterpret_cast<uintptr_t>(key->GetParameter(kInterpolationId)); }

// Walks the keys in list order and skips items that hold no key.
template <class F> void forEachKey(ZnInterpolator *parameter, F f) {
  for (ZnKeyframeItem *item = parameter->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
    if (ZnKeyframe *key = item->GetO())
      f(item, key);
}

// True unless the registry holds a one-byte "FrameOperations" that is nonzero. The result is
// passed to MoveRange and CopyRange.
bool useFrameOperations() {
  return !CEBRegistry::Exists("FrameOperations") ||
         CEBData::GetDataSize(CEBRegistry::GetType("FrameOperations"), 1) != 1 ||
         CEBRegistry::Getu8("FrameOperations") == 0;
}

// Called before each edit, so the state is built while the keys still hold their old values.
void record(ZnInterpolator *parameter, float begin, float end, const char *label) {
  ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(parameter, begin, end), label);
}

void record(ZnInterpolator *parameter, float time, const char *label) {
  ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(parameter, time), label);
}

} // namespace

namespace znx {

// One mouse gesture of the spline view.
class SplineMode {
public:
  explicit SplineMode(ZnxSplineView &view) : m_View(view) {}
  virtual ~SplineMode() = default;
  virtual void press(QMouseEvent *event) = 0;
  virtual void move(QMouseEvent *event) = 0;
  virtual void release(QMouseEvent *event) = 0;

protected:
  // The press rule's time: whole milliseconds, half a frame on.
  double pressTime(int x) const { return std::trunc(m_View.timeOfX(x) + frameLengthMs() / 2); }
  // The frame index of a millisecond time, truncated toward zero.
  static double frameOf(double t) { return std::trunc(t * framesPerMsExact()); }
  ZnxSplineView &m_View;
};

class MoveCopyMode : public SplineMode {
public:
  using SplineMode::SplineMode;
  void press(QMouseEvent *) override { m_Moved = false; }
  void move(QMouseEvent *event) override {
    const double t0 = pressTime(m_View.m_Press.x());
    const double t1 = pressTime(event->position().toPoint().x());
    // The offset snaps to whole frames, then to whole milliseconds. At 40 ms frames, a 95 ms drag
    // gives trunc(2.375) = 2 frames, which is 80 ms.
    double offset = std::trunc(std::trunc((t1 - t0) * framesPerMsExact()) * frameLengthMs());
    // Until the first nonzero offset the gesture still counts as a click.
    if (offset == 0 && !m_Moved)
      return;
    m_Moved = true;
    const float from = ZnContext::GetSelectionMgr()->GetBeginTime();
    // The selection cannot move before time 0: the offset stops where the selection's start meets
    // 0.
    if (from + offset < 0)
      offset = std::trunc(-from);
    // Until release, m_DragOffset only shifts the drawn selection; the keys are untouched.
    m_View.m_DragOffset = float(offset);
    m_View.update();
  }
  void release(QMouseEvent *event) override {
    ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
    // A press with no movement selects the one frame under the press point.
    if (!m_Moved) {
      const double f = frameOf(pressTime(m_View.m_Press.x()));
      selection->Select(float(f * frameLengthMs()), float((f + 1) * frameLengthMs()));
      return;
    }
    const float offset = m_View.m_DragOffset;
    m_View.m_DragOffset = 0;
    const float from = selection->GetBeginTime();
    const float to = selection->GetEndTime();
    ZnInterpolator *parameter = m_View.m_pParameter;
    {
      ZnUpdateLocker lock(0);
      // Ctrl copies and leaves the source keys in place. A move records the union of source and
      // destination, so undoing it restores both.
      if (event->modifiers() & Qt::ControlModifier) {
        record(parameter, from + offset, to + offset, "Copy keyframes");
        parameter->CopyRange(from, to, from + offset, useFrameOperations());
      } else {
        record(parameter, std::min(from, from + offset), std::max(to, to + offset), "Move keyframes");
        parameter->MoveRange(from, to, from + offset, useFrameOperations());
      }
    }
    // The selection follows the keys to their new place.
    selection->Select(from + offset, to + offset);
    m_View.update();
  }

private:
  bool m_Moved = false;
};

class TimeSelectMode : public SplineMode {
public:
  using SplineMode::SplineMode;
  void press(QMouseEvent *event) override {
    const double t = pressTime(m_View.m_Press.x());
    ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
    // A press inside the current time selection becomes a move/copy gesture: the mode switches and
    // hands this press on.
    if (selection->GetBeginTime() <= t && t < selection->GetEndTime()) {
      m_View.m_pMode = m_View.m_Modes[1].get();
      m_View.m_pMode->press(event);
      return;
    }
    const double f = frameOf(t);
    // Otherwise the frame under the press is selected and becomes the current time.
    selection->Select(float(f * frameLengthMs()), float((f + 1) * frameLengthMs()));
    ZnContext::GetTimeMgr()->SetAbs(float(f * frameLengthMs()));
  }
  void move(QMouseEvent *event) override {
    const double p = frameOf(pressTime(m_View.m_Press.x()));
    const double q = frameOf(pressTime(event->position().toPoint().x()));
    const double fl = frameLengthMs();
    // The selection spans both frames, inclusive, whichever way the drag goes, and a leftward drag
    // stops at 0. Pressing on frame 5 and dragging to frame 2 at 40 ms frames selects 80 to 240
    // ms.
    if (p <= q)
      ZnContext::GetSelectionMgr()->Select(float(p * fl), float((q + 1) * fl));
    else
      ZnContext::GetSelectionMgr()->Select(float(std::max(0.0, q * fl)), float((p + 1) * fl));
  }
  void release(QMouseEvent *) override {}
};

class KeyDragMode : public SplineMode {
public:
  using SplineMode::SplineMode;
  void press(QMouseEvent *) override {
    // The history entry is recorded once, at press, so the whole drag undoes as one step.
    m_pKey = m_View.keyAt(m_View.m_Press);
    if (m_pKey)
      record(m_View.m_pParameter, m_pKey->GetFrame(), "Modify keyframe");
  }
  void move(QMouseEvent *event) override {
    // Keys without data, or without the shown component, ignore the drag.
    if (!m_pKey || !m_pKey->GetData() || uint32_t(m_View.m_Component) >= m_pKey->GetCount())
      return;
    {
      ZnUpdateLocker lock(0);
      writeElement(m_pKey->GetData(), m_pKey->GetType(), uint32_t(m_View.m_Component),
                   m_View.valueOfY(event->position().y()));
      // Channels that keep something worked out from their keys renew it.
      m_View.m_pParameter->OnChanged(m_View.m_pParameter->GetItem(m_pKey->GetFrame()));
      m_View.evaluateOutput();
    }
    // The view repaints at once instead of queueing the repaint, so the curve keeps up with the
    // mouse.
    m_View.repaintNow();
  }
  void release(QMouseEvent *) override {
    if (!m_pKey)
      return;
    m_pKey = nullptr;
    double min = 0;
    double max = 0;
    // The range is widened to fit the moved key but never shrinks below the old one; the visible
    // length stays, clamped by applyValueRange.
    m_View.fitValueRange(&min, &max);
    const double top = m_View.valueOfY(0);
    min = std::min(min, m_View.m_ValueMin);
    max = std::max(max, m_View.m_ValueMax);
    // The value at the top edge stays where it is.
    const double start = max + min - top;
    m_View.applyValueRange(min, max, start, m_View.m_VisibleValueLength);
  }

private:
  ZnKeyframe *m_pKey = nullptr;
};

class HandleDragMode : public SplineMode {
public:
  using SplineMode::SplineMode;
  void press(QMouseEvent *) override {
    m_Handle = m_View.handleAt(m_View.m_Press);
    if (m_Handle.key)
      record(m_View.m_pParameter, m_Handle.key->GetFrame(), "Modify keyframe");
  }
  void move(QMouseEvent *event) override {
    ZnKeyframe *key = m_Handle.key;
    ZnInterpolator *parameter = m_View.m_pParameter;
    if (!key)
      return;
    // Each tangent parameter is an array of doubles, one per component.
    auto *in = static_cast<double *>(key->GetParameter(kIncoming));
    auto *out = static_cast<double *>(key->GetParameter(kOutgoing));
    const auto c = uint32_t(m_View.m_Component);
    if (!in || !out || c >= key->GetCount())
      return;
    const double t = m_View.timeOfX(event->position().x());
    const double v = m_View.valueOfY(event->position().y());
    const double k = key->GetFrame();
    const double val = m_View.keyValue(key, int(c));
    ZnKeyframe *previous = parameter->GetPrevious(key->GetFrame(), false);
    ZnKeyframe *next = parameter->GetNext(key->GetFrame(), false);
    // A zero kSplit parameter means the two tangents are linked, so dragging one also changes the
    // other.
    const bool linked = reinterpret_cast<uintptr_t>(key->GetParameter(kSplit)) == 0;
    std::vector<double> newIn(in, in + key->GetCount());
    std::vector<double> newOut(out, out + key->GetCount());
    if (m_Handle.side == ZnxSplineView::Side::In) {
      // An incoming handle needs a previous key and must stay left of its own key; otherwise the
      // move is ignored.
      if (!previous || !(t < k))
        return;
      const double p = previous->GetFrame();
      // Reverses the handle placement in handlePoint. With a key at 100 ms of value 5, the
      // previous key at 0 and the mouse at t=90, v=4, the tangent is (5-4)*100/10 = 10.
      newIn[c] = (val - v) * (k - p) / (k - t);
      // When linked, the other tangent changes by the same amount, rescaled from this segment's
      // length to the neighbour segment's.
      if (linked && next)
        newOut[c] += (newIn[c] - in[c]) * (next->GetFrame() - k) / (k - p);
    } else {
      if (!next || !(t > k))
        return;
      const double n = next->GetFrame();
      newOut[c] = (v - val) * (n - k) / (t - k);
      if (linked && previous)
        newIn[c] += (newOut[c] - out[c]) * (k - previous->GetFrame()) / (n - k);
    }
    {
      ZnUpdateLocker lock(0);
      // The tangents are copies until this point, so in and out keep their old values until both
      // arrays are written back whole.
      key->SetParameter(kIncoming, newIn.data());
      key->SetParameter(kOutgoing, newOut.data());
      parameter->OnChanged(parameter->GetItem(key->GetFrame()));
      m_View.evaluateOutput();
    }
    m_View.repaintNow();
  }
  void release(QMouseEvent *) override { m_Handle = {}; }

private:
  ZnxSplineView::Handle m_Handle;
};

} // namespace znx

ZnxSplineView::ZnxSplineView(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette white = palette();
  white.setColor(QPalette::Window, znx::track::kViewBackground);
  white.setColor(QPalette::Base, znx::track::kViewBackground);
  setPalette(white);
  setAutoFillBackground(true);
  // The array index is the mode: 0 time select, 1 move/copy, 2 key drag, 3 handle drag.
  // mousePressEvent and TimeSelectMode pick modes by these indexes.
  m_Modes[0] = std::make_unique<znx::TimeSelectMode>(*this);
  m_Modes[1] = std::make_unique<znx::MoveCopyMode>(*this);
  m_Modes[2] = std::make_unique<znx::KeyDragMode>(*this);
  m_Modes[3] = std::make_unique<znx::HandleDragMode>(*this);

  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  // Without a time manager, no listener is connected and the time window keeps its initial values.
  if (!time)
    return;
  m_TimeMin = time->GetRangeMin();
  m_TimeMax = time->GetRangeMax();
  // At least one frame is always visible.
  m_VisibleTimeLength = std::max(m_TimeMax - m_TimeMin, frameLengthMs());

  // The view's address tags each connection, so the destructor can remove them by data.
  const auto data = reinterpret_cast<uintptr_t>(this);
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->OnNodeSelectConnectSignal(new CEBSignalM<ZnxSplineView, ZnNode *>(this, &ZnxSplineView::onNodeSelect, data));
  selection->OnNodeUnSelectConnectSignal(
      new CEBSignalM<ZnxSplineView, ZnNode *>(this, &ZnxSplineView::onNodeUnSelect, data));
  selection->OnTimeSelectionChangedConnectSignal(
      new CEBSignalM<ZnxSplineView, float, float>(this, &ZnxSplineView::onTimeSelection, data));
  time->OnRangeChangedConnectSignal(new CEBSignalM<ZnxSplineView, float, float>(this, &ZnxSplineView::onTimeRange, data));
  time->OnChangedConnectSignal(new CEBSignalM<ZnxSplineView>(this, &ZnxSplineView::onTimeChanged, data));
  ZnContext::GetUpdateMgr()->OnChangedConnectSignal(
      new CEBSignalM<ZnxSplineView, uint32_t>(this, &ZnxSplineView::onUpdate, data));
  ZnContext::GetEventMgr()->OnTriggerConnectSignal(
      new CEBSignalM<ZnxSplineView, CEBString, uintptr_t>(this, &ZnxSplineView::onTrigger, data));
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->OnNameChangedConnectSignal(
        new CEBSignalM<ZnxSplineView, void *, CEBString>(this, &ZnxSplineView::onNameChanged, data));
}

// A view that goes before the kernel must not be called again.
ZnxSplineView::~ZnxSplineView() {
  const auto data = reinterpret_cast<uintptr_t>(this);
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr()) {
    selection->OnNodeSelectDisconnectSignalByData(data);
    selection->OnNodeUnSelectDisconnectSignalByData(data);
    selection->OnTimeSelectionChangedDisconnectSignalByData(data);
  }
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr()) {
    time->OnRangeChangedDisconnectSignalByData(data);
    time->OnChangedDisconnectSignalByData(data);
  }
  if (ZnUpdateMgr *update = ZnContext::GetUpdateMgr())
    update->OnChangedDisconnectSignalByData(data);
  ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(data);
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->OnNameChangedDisconnectSignalByData(data);
  // The evaluation buffer is released through the channel that made it.
  if (m_pParameter && m_pEvalBuffer)
    m_pParameter->DeleteInputData(m_pEvalBuffer);
}

// --- Mappings -------------------------------------------------------------------

// Time runs over the graph, right of the value labels' margin.
int ZnxSplineView::graphWidth() const { return std::max(1, width() - graphLeft()); }
// Example: with start 0, length 1000 ms, a 500 px graph and a margin of 40, x=290 maps to 500 ms.
double ZnxSplineView::timeOfX(double x) const {
  return m_VisibleTimeStart + (x - graphLeft()) * m_VisibleTimeLength / graphWidth();
}
double ZnxSplineView::timeSpanOfDx(double dx) const { return dx * m_VisibleTimeLength / graphWidth(); }
int ZnxSplineView::xOfTime(double t) const {
  return graphLeft() + splinePixel(graphWidth() / m_VisibleTimeLength * (t - m_VisibleTimeStart));
}
int ZnxSplineView::widthOfSpan(double dt) const { return splinePixel(graphWidth() / m_VisibleTimeLength * dt); }

// y=0 shows m_ValueMax + m_ValueMin - m_VisibleValueStart. The bar's start is mirrored across the
// range, so start=min puts max at the top edge.
double ZnxSplineView::valueOfY(double y) const {
  return m_ValueMax + m_ValueMin - m_VisibleValueStart - y * m_VisibleValueLength / height();
}
int ZnxSplineView::yOfValue(double v) const {
  return splinePixel((m_ValueMax + m_ValueMin - m_VisibleValueStart - v) * height() / m_VisibleValueLength);
}

// --- Value labels ---------------------------------------------------------------

// One label every font height + 2 pixels down the view, each the value of the
// row half a font height above it.
std::vector<QString> ZnxSplineView::valueLabels() const {
  std::vector<QString> labels;
  const int fh = fontMetrics().height();
  for (int y = 0; y < height(); y += fh + 2)
    labels.push_back(QString::fromLatin1(static_cast<const char *>(CEBString(double(valueOfY(y - fh / 2))))));
  return labels;
}

// The labels change only with the value window, the height and the font;
// the margin is measured again only then, not at every mapping.
int ZnxSplineView::graphLeft() const {
  // There is no margin without a parameter, because paintEvent draws labels only when one is set.
  if (!m_pParameter)
    return 0;
  const double top = m_ValueMax + m_ValueMin - m_VisibleValueStart;
  if (m_Margin.left < 0 || m_Margin.height != height() || m_Margin.font != font() || m_Margin.top != top ||
      m_Margin.length != m_VisibleValueLength) {
    // A negative left marks the cache as never measured; here it is refilled and the labels are
    // measured again.
    m_Margin = {height(), font(), top, m_VisibleValueLength, 0};
    int widest = 0;
    for (const QString &label : valueLabels())
      widest = std::max(widest, fontMetrics().horizontalAdvance(label));
    m_Margin.left = kLabelX + widest + kLabelGap;
  }
  return m_Margin.left;
}

// --- State ----------------------------------------------------------------------

QWidget *ZnxSplineView::sibling(const char *name) const {
  return parentWidget() ? parentWidget()->findChild<QWidget *>(QLatin1String(name)) : nullptr;
}

void ZnxSplineView::showNode(ZnNode *node) {
  auto *property = qobject_cast<QComboBox *>(sibling("Property"));
  if (property)
    property->clear();
  m_pNode = node;
  m_Offered.clear();
  // No name stays above empty lists: a node that went leaves none.
  showName();
  if (!node) {
    setParameter(nullptr);
    update();
    return;
  }
  // Clearing the parameter first releases the old evaluation buffer and the Channel combo before
  // the new list is built.
  setParameter(nullptr);
  ZnRecord &rec = node->GetRecord();
  for (int32_t i = 0; i < rec.GetSize(); ++i) {
    ZnInterpolator *p = rec.GetAt(i);
    // m_Offered and the Property combo rows are filled in the same order, so a combo index picks
    // the matching channel in SetParameter.
    if (p && CEBRepository::IsDerivedFrom(p->GetClassId(), kBasicInterpolator)) {
      m_Offered.push_back(p);
      if (property)
        property->addItem(QString::fromUtf8(static_cast<const char *>(p->GetName())));
    }
  }
  // The first offered channel is shown by default.
  if (!m_Offered.empty())
    setParameter(m_Offered.front());
  update();
}

void ZnxSplineView::SetParameter(int index) {
  // An index out of range keeps the current channel.
  if (index >= 0 && size_t(index) < m_Offered.size())
    setParameter(m_Offered[size_t(index)]);
  update();
}

void ZnxSplineView::setParameter(ZnInterpolator *parameter) {
  // The buffer belongs to the channel that made it, so it is released through the old channel
  // before the switch.
  if (m_pParameter && m_pEvalBuffer)
    m_pParameter->DeleteInputData(m_pEvalBuffer);
  m_pEvalBuffer = nullptr;
  auto *channel = qobject_cast<QComboBox *>(sibling("Channel"));
  if (channel)
    channel->clear();
  m_pParameter = parameter;
  // Any gesture in progress is dropped, and its mode receives no more events.
  m_pMode = nullptr;
  if (!parameter)
    return;
  m_pEvalBuffer = parameter->NewInputData();
  // One value per input component, refilled by evaluate.
  m_Values.assign(parameter->GetInputDim(), 0.0);
  if (channel)
    for (uint32_t i = 0; i < parameter->GetInputDim(); ++i)
      channel->addItem(componentName(parameter->GetLogicalId(), int(i)));
  // Selecting component 0 also fits and applies the value range.
  SetComponent(0);
}

double ZnxSplineView::keyValue(ZnKeyframe *key, int component) const {
  if (!key->GetData() || component < 0 || uint32_t(component) >= key->GetCount())
    return 0.0;
  return readElement(key->GetData(), key->GetType(), uint32_t(component));
}

bool ZnxSplineView::evaluate(double time) {
  if (!m_pParameter || !m_pEvalBuffer)
    return false;
  // Evaluates the channel into the buffer at the given time, then copies each component into
  // m_Values as a double.
  m_pParameter->EvaluateInput(float(time), m_pEvalBuffer);
  for (uint32_t i = 0; i < m_Values.size(); ++i)
    m_Values[i] = readElement(m_pEvalBuffer, m_pParameter->GetInputType(), i);
  return true;
}

void ZnxSplineView::fitValueRange(double *min, double *max) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  bool any = false;
  forEachKey(m_pParameter, [&](ZnKeyframeItem *, ZnKeyframe *key) {
    any = true;
    const double v = keyValue(key, m_Component);
    if (std::isfinite(v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  });
  // With no keys at all, the channel's value at time 0 sets the range.
  if (!any && evaluate(0) && size_t(m_Component) < m_Values.size() && std::isfinite(m_Values[size_t(m_Component)]))
    lo = hi = m_Values[size_t(m_Component)];
  // If no finite value was found, lo and hi are still ±infinity and fail lo <= hi, so the range is
  // built around 0.
  if (!(lo <= hi))
    lo = hi = 0;
  // Example: keys 10 and 20 give 9 to 21. A single key of 5 gives 4 to 6, and a flat colour
  // channel gives -25.5 to 280.5.
  const double pad = (hi - lo) * 0.1;
  lo -= pad;
  hi += pad;
  if (hi - lo < 1.0) {
    const uint32_t id = m_pParameter->GetLogicalId();
    if (id == kColorId || id == kAlphaId) {
      lo = -25.5;
      hi = 280.5;
    } else {
      lo -= 1.0;
      hi += 1.0;
    }
  }
  // Values too far apart for a double's difference are held to what is.
  if (!std::isfinite(hi - lo)) {
    lo = std::max(lo, -1e300);
    hi = std::min(hi, 1e300);
  }
  *min = lo;
  *max = hi;
}

void ZnxSplineView::applyValueRange(double min, double max, double start, double visible) {
  m_ValueMin = min;
  m_ValueMax = max;
  const double range = max - min;
  // The visible length stays between a tenth of the range and the whole range.
  m_VisibleValueLength = std::clamp(visible, range * 0.1, range);
  m_VisibleValueStart = start;
  if (auto *bar = qobject_cast<ZnxZoomBar *>(sibling("ZnxVZoomBar1"))) {
    // The bar's signals are blocked while it is set, so setting it emits nothing back.
    const QSignalBlocker blocker(bar);
    bar->SetMin(float(min));
    bar->SetMax(float(max));
    bar->SetVisible(float(m_VisibleValueLength));
    bar->SetValue(float(start));
    bar->update();
  }
  update();
}

void ZnxSplineView::SetComponent(int index) {
  if (!m_pParameter || index < 0 || uint32_t(index) >= m_pParameter->GetInputDim())
    return;
  m_Component = index;
  double min = 0;
  double max = 0;
  fitValueRange(&min, &max);
  // The whole range is visible, starting at min, which puts max at the top.
  applyValueRange(min, max, min, max - min);
}

void ZnxSplineView::setTimeRange(float min, float max) {
  m_TimeMin = min;
  m_TimeMax = max;
  // Calling it with the full span re-clamps the visible length to the new range.
  HVisibleChanged(max - min);
  if (auto *bar = qobject_cast<ZnxZoomBar *>(sibling("ZnxHZoomBar2"))) {
    const QSignalBlocker blocker(bar);
    bar->SetMin(min);
    bar->SetMax(max);
    bar->SetVisible(float(m_VisibleTimeLength));
    bar->update();
  }
}

void ZnxSplineView::HValueChanged(float value) {
  if (!std::isfinite(value))
    return;
  m_VisibleTimeStart = value;
  update();
}

// Within a tenth of the range and the whole range, and at least one frame.
void ZnxSplineView::HVisibleChanged(float value) {
  if (std::isnan(value))
    return;
  const double range = m_TimeMax - m_TimeMin;
  // Example: range 0 to 1000 ms at 40 ms frames turns 50 into 100 and 5000 into 1000, and a zero
  // range still shows 40. The upper bound max(range, range*0.1) keeps clamp's bounds in order if
  // the range is negative.
  m_VisibleTimeLength = std::max(std::clamp(double(value), range * 0.1, std::max(range, range * 0.1)), frameLengthMs());
  update();
}

void ZnxSplineView::VValueChanged(float value) {
  if (!std::isfinite(value))
    return;
  m_VisibleValueStart = value;
  update();
}

void ZnxSplineView::VVisibleChanged(float value) {
  const double range = m_ValueMax - m_ValueMin;
  // A non-finite or non-positive length is ignored, but the view still repaints.
  if (std::isfinite(value) && value > 0)
    m_VisibleValueLength = std::clamp(double(value), range * 0.1, range);
  update();
}

// --- Listeners ------------------------------------------------------------------

void ZnxSplineView::onNodeSelect(ZnNode *node, uintptr_t) { showNode(node); }
void ZnxSplineView::onNodeUnSelect(ZnNode *, uintptr_t) { showNode(nullptr); }
void ZnxSplineView::onTimeSelection(float, float, uintptr_t) { update(); }
void ZnxSplineView::onTimeRange(float min, float max, uintptr_t) { setTimeRange(min, max); }
void ZnxSplineView::onTimeChanged(uintptr_t) { update(); }
void ZnxSplineView::onUpdate(uint32_t, uintptr_t) { update(); }

void ZnxSplineView::onTrigger(CEBString name, uintptr_t, uintptr_t) {
  // Copy and Delete triggers act only in the view that has keyboard focus.
  if (!hasFocus())
    return;
  const char *n = name;
  if (std::strcmp(n, "Copy") == 0)
    copy();
  else if (std::strcmp(n, "Delete") == 0)
    remove();
}

// --- Painting -------------------------------------------------------------------

void ZnxSplineView::repaintNow() { repaint(); }

void ZnxSplineView::paintEvent(QPaintEvent *) {
  // The view draws into an RGB32 image, reused while the size stays the same, then copies it to
  // the screen in one go.
  if (m_Picture.size() != size())
    m_Picture = QImage(size(), QImage::Format_RGB32);
  m_Picture.fill(znx::track::kViewBackground);
  if (m_pParameter && width() > 0 && height() > 0 && ZnContext::GetTimeMgr()) {
    QPainter p(&m_Picture);
    // The labels' margin is measured on the screen: the picture draws them at
    // the screen's size in pixels.
    QFont labelFont = font();
    labelFont.setPixelSize(QFontInfo(font()).pixelSize());
    p.setFont(labelFont);
    const int w = width();
    const int h = height();
    const double fl = frameLengthMs();
    // Value labels, in their margin left of the graph.
    const int left = graphLeft();
    p.setPen(kLabels);
    const int fh = fontMetrics().height();
    int y = 0;
    for (const QString &label : valueLabels()) {
      p.drawText(kLabelX, y + 1 + fontMetrics().ascent(), label);
      y += fh + 2;
    }
    // Nothing of the graph reaches into the margin.
    p.setClipRect(left, 0, w - left, h);
    // Grid.
    p.setPen(kGrid);
    double step = fl;
    // Grid lines are one frame apart, or a whole number of frames at least 10 pixels apart. At 40
    // ms frames and 10 ms per pixel, 100 ms / 40 rounds up to 3 frames, so 120 ms.
    if (widthOfSpan(fl) < 10)
      step = std::trunc(timeSpanOfDx(10) / fl + 0.99999) * fl;
    if (step > 0) {
      // fmod puts the lines on multiples of step in absolute time. With start 50 and step 40, the
      // first offset is -10 and is skipped, and the first line falls at offset 30, which is time
      // 80.
      for (double t = std::fmod(-m_VisibleTimeStart, step); t < m_VisibleTimeLength; t += step)
        if (t >= 0) {
          const int x = left + splinePixel(graphWidth() / m_VisibleTimeLength * t);
          p.drawLine(x, 0, x, h);
        }
    }
    // A horizontal line marks value 0.
    p.drawLine(left, yOfValue(0), w, yOfValue(0));
    // Current time.
    p.setPen(kTimeLine);
    const int xt = xOfTime(ZnContext::GetTimeMgr()->GetAbs());
    p.drawLine(xt, 0, xt, h);
    paintCurves(p);
    // A key at the graph's left edge shows whole: its marker reaches into the
    // blank gap before the labels.
    p.setClipRect(left - 2, 0, w - left + 2, h);
    paintKeys(p);
    p.setClipRect(left, 0, w - left, h);
    // Time selection.
    ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
    const float from = selection->GetBeginTime();
    const float to = selection->GetEndTime();
    if (from != to) {
      // The selection is inverted rather than filled, so curves stay visible under it. It is
      // shifted half a frame left and by the drag offset.
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.fillRect(xOfTime(from + m_DragOffset - fl / 2), 0, widthOfSpan(to - from), h, Qt::black);
    }
  }
  QPainter screen(this);
  screen.drawImage(0, 0, m_Picture);
}

void ZnxSplineView::paintCurves(QPainter &p) {
  const int w = width();
  const auto dim = int(m_Values.size());
  ZnKeyframeList *keys = m_pParameter->GetKeyframeList();
  // Sampling steps are at least 1 ms.
  const double fl = std::max(frameLengthMs(), 1.0);
  const double visibleEnd = m_VisibleTimeStart + m_VisibleTimeLength;
  // Other components first, the current one on top.
  std::vector<int> order;
  for (int c = 0; c < dim; ++c)
    if (c != m_Component)
      order.push_back(c);
  if (m_Component < dim)
    order.push_back(m_Component);
  // A component's lines go to the painter together.
  std::vector<QLine> lines;
  const auto line = [&lines](int x0, double v0, int x1, double v1, auto yOf) {
    if (std::isfinite(v0) && std::isfinite(v1))
      lines.emplace_back(x0, yOf(v0), x1, yOf(v1));
  };
  const auto yOf = [this](double v) { return yOfValue(v); };

  // With no keys, each component is a flat line at its value at time 0.
  if (keys->IsEmpty()) {
    evaluate(0);
    for (int c : order) {
      p.setPen(c == m_Component ? kBright[size_t(c % 4)] : kDim[size_t(c % 4)]);
      line(graphLeft(), m_Values[size_t(c)], w, m_Values[size_t(c)], yOf);
      p.drawLines(lines.data(), int(lines.size()));
      lines.clear();
    }
    return;
  }
  // The spline pieces of the visible segments, sampled once for every
  // component: per segment its first point, then one point per piece.
  struct Spline {
    size_t firstPiece = 0;
    size_t firstPoint = 0;
    size_t pieces = 0;
  };
  const size_t dimension = m_Values.size();
  std::vector<Spline> splines; // one per key, in list order
  std::vector<std::pair<int, int>> pieceX;
  std::vector<double> points; // dimension values each
  const auto visible = [&](ZnKeyframe *key, ZnKeyframe *next) {
    return !(next->GetFrame() < m_VisibleTimeStart - fl || key->GetFrame() > visibleEnd + fl);
  };
  // Every key gets a Spline entry, even keys with no spline pieces, so entries stay index-aligned
  // with the key walk in the drawing loop.
  for (ZnKeyframeItem *item = keys->GetHeadItem(); item; item = item->GetNextItem()) {
    splines.emplace_back();
    ZnKeyframeItem *nextItem = item->GetNextItem();
    ZnKeyframe *key = item->GetO();
    if (!nextItem || interpolationOf(key) != kSpline || !visible(key, nextItem->GetO()))
      continue;
    const double end = nextItem->GetO()->GetFrame();
    splines.back().firstPiece = pieceX.size();
    splines.back().firstPoint = dimension ? points.size() / dimension : 0;
    evaluate(key->GetFrame());
    points.insert(points.end(), m_Values.begin(), m_Values.end());
    // Example: a key at 0, the next at 100 and 40 ms frames sample at 0, 40, 80 and 120, giving
    // pieces 0–40, 40–80 and 80–120.
    for (double t = std::trunc(double(key->GetFrame())); t < end;
         t = std::max(std::trunc(t + fl), t + 1)) { // at least a millisecond a step, whatever the rate
      evaluate(t + fl);
      points.insert(points.end(), m_Values.begin(), m_Values.end());
      pieceX.emplace_back(xOfTime(t), xOfTime(t + fl));
    }
    splines.back().pieces = pieceX.size() - splines.back().firstPiece;
  }

  for (int c : order) {
    p.setPen(c == m_Component ? kBright[size_t(c % 4)] : kDim[size_t(c % 4)]);
    ZnKeyframeItem *first = keys->GetHeadItem();
    ZnKeyframe *head = first->GetO();
    // Before the first key, the curve holds that key's value flat from the graph's left edge,
    // unless the first key sits at 0.
    if (head->GetFrame() != 0)
      line(graphLeft(), keyValue(head, c), xOfTime(head->GetFrame()), keyValue(head, c), yOf);
    size_t index = 0;
    for (ZnKeyframeItem *item = first; item; item = item->GetNextItem(), ++index) {
      ZnKeyframe *key = item->GetO();
      ZnKeyframeItem *nextItem = item->GetNextItem();
      const double v = keyValue(key, c);
      const int x = xOfTime(key->GetFrame());
      // After the last key, the curve holds its value flat to the right edge.
      if (!nextItem) {
        line(x, v, w, v, yOf);
        break;
      }
      ZnKeyframe *next = nextItem->GetO();
      // Segments wholly outside the window draw nothing visible.
      if (!visible(key, next))
        continue;
      const int xn = xOfTime(next->GetFrame());
      switch (interpolationOf(key)) {
      case kConstant:
        // Constant and linear segments stop one pixel short of the next key.
        line(x, v, xn - 1, v, yOf);
        break;
      case kLinear:
        line(x, v, xn - 1, keyValue(next, c), yOf);
        break;
      case kSpline: {
        // Piece k runs from sample point k to point k+1 of its key's samples, and each point holds
        // dimension values.
        const Spline &spline = splines[index];
        for (size_t k = 0; k < spline.pieces; ++k) {
          const auto [x0, x1] = pieceX[spline.firstPiece + k];
          line(x0, points[(spline.firstPoint + k) * dimension + size_t(c)], x1,
               points[(spline.firstPoint + k + 1) * dimension + size_t(c)], yOf);
        }
        break;
      }
      default:
        break;
      }
    }
    p.drawLines(lines.data(), int(lines.size()));
    lines.clear();
  }
}

bool ZnxSplineView::handlePoint(ZnKeyframe *key, Side side, double *time, double *value) const {
  ZnKeyframe *other = side == Side::In ? m_pParameter->GetPrevious(key->GetFrame(), false)
                                       : m_pParameter->GetNext(key->GetFrame(), false);
  const auto *tangents = static_cast<const double *>(key->GetParameter(side == Side::In ? kIncoming : kOutgoing));
  if (!other)
    return false;
  // A missing tangent, or one without the shown component, counts as 0.
  const double tangent =
      tangents && uint32_t(m_Component) < key->GetCount() ? tangents[m_Component] : 0.0;
  // The handle sits a tenth of the way toward the neighbouring key, and a tenth of the tangent
  // above or below. A key at 100 of value 5, with the next key at 200 and tangent 10, puts its
  // outgoing handle at 110, 6.
  const double val = keyValue(key, m_Component);
  *time = key->GetFrame() + (other->GetFrame() - key->GetFrame()) * 0.1;
  *value = side == Side::In ? val - tangent * 0.1 : val + tangent * 0.1;
  return std::isfinite(*value);
}

void ZnxSplineView::paintKeys(QPainter &p) {
  const auto dim = int(m_Values.size());
  forEachKey(m_pParameter, [&](ZnKeyframeItem *, ZnKeyframe *key) {
    const int x = xOfTime(key->GetFrame());
    // Every component gets a small black square. The current component also gets a larger black
    // square with white inside.
    p.setPen(Qt::black);
    for (int c = 0; c < dim; ++c) {
      const double v = keyValue(key, c);
      if (std::isfinite(v))
        p.drawRect(x - 1, yOfValue(v) - 1, 2, 2);
    }
    const double v = keyValue(key, m_Component);
    if (std::isfinite(v)) {
      const int y = yOfValue(v);
      p.drawRect(x - 2, y - 2, 4, 4);
      p.setPen(Qt::white);
      p.drawRect(x - 1, y - 1, 2, 2);
    }
    // Only spline keys show tangent handles.
    if (interpolationOf(key) != kSpline)
      return;
    p.setPen(kHandles);
    for (Side side : {Side::In, Side::Out}) {
      double t = 0;
      double hv = 0;
      if (handlePoint(key, side, &t, &hv) && std::isfinite(v)) {
        const int hx = xOfTime(t);
        const int hy = yOfValue(hv);
        p.drawRect(hx - 1, hy - 1, 2, 2);
        p.drawLine(hx, hy, x, yOfValue(v));
      }
    }
  });
}

// --- Editing --------------------------------------------------------------------

ZnKeyframe *ZnxSplineView::keyAt(QPoint at) const {
  if (!m_pParameter)
    return nullptr;
  ZnKeyframe *found = nullptr;
  forEachKey(m_pParameter, [&](ZnKeyframeItem *, ZnKeyframe *key) {
    if (found)
      return;
    const int x = xOfTime(key->GetFrame());
    const double v = keyValue(key, m_Component);
    if (!std::isfinite(v))
      return;
    const int y = yOfValue(v);
    // The hit box reaches two pixels each way: x in (at-2, at+2] and y in [at-2, at+2]. The first
    // key in list order wins.
    if (x > at.x() - 2 && x <= at.x() + 2 && y >= at.y() - 2 && y <= at.y() + 2)
      found = key;
  });
  return found;
}

ZnxSplineView::Handle ZnxSplineView::handleAt(QPoint at) const {
  Handle found;
  if (!m_pParameter)
    return found;
  forEachKey(m_pParameter, [&](ZnKeyframeItem *, ZnKeyframe *key) {
    if (found.key)
      return;
    for (Side side : {Side::In, Side::Out}) {
      double t = 0;
      double v = 0;
      // A handle is hit within two pixels each way, and the first key in list order wins.
      if (handlePoint(key, side, &t, &v) && std::abs(xOfTime(t) - at.x()) < 3 && std::abs(yOfValue(v) - at.y()) < 3) {
        found = {key, side};
        return;
      }
    }
  });
  return found;
}

void ZnxSplineView::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !m_pParameter)
    return;
  m_Press = event->position().toPoint();
  // A press prefers keys over handles, and handles over empty space.
  if (keyAt(m_Press))
    m_pMode = m_Modes[2].get();
  else if (handleAt(m_Press).key)
    m_pMode = m_Modes[3].get();
  else
    m_pMode = m_Modes[0].get();
  m_pMode->press(event);
}

void ZnxSplineView::mouseMoveEvent(QMouseEvent *event) {
  if ((event->buttons() & Qt::LeftButton) && m_pMode && m_pParameter)
    m_pMode->move(event);
  // The status line updates on every move, whether or not a gesture runs.
  updateStatus(event->position().toPoint());
}

void ZnxSplineView::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && m_pMode && m_pParameter) {
    znx::SplineMode *mode = m_pMode;
    // The mode is cleared before release runs, so moves after it do nothing until the next press.
    m_pMode = nullptr;
    mode->release(event);
  } else if (event->button() == Qt::RightButton) {
    popupMenu(event->position().toPoint());
  }
}

void ZnxSplineView::showName() {
  znx::ElidedLabel::SetText(qobject_cast<QLabel *>(sibling("NameLabel")),
                            m_pNode ? QString::fromUtf8(static_cast<const char *>(m_pNode->GetName())) : QString());
}

void ZnxSplineView::onNameChanged(void *object, CEBString, uintptr_t) {
  if (m_pNode && static_cast<CEBNameable<CEBFactoryObject> *>(m_pNode) == object)
    showName();
}

void ZnxSplineView::updateStatus(QPoint at) {
  auto *label = qobject_cast<QLabel *>(sibling("StatusLabel"));
  if (!label || !ZnContext::GetTimeMgr())
    return;
  // The frame under the mouse is clamped before it becomes a long, and a non-finite frame shows 0.
  const double frame = std::trunc(timeOfX(at.x()) * framesPerMsExact());
  const long whole = std::isfinite(frame) ? long(std::clamp(frame, -1e15, 1e15)) : 0;
  const CEBString text = CEBString("Frame: ") + CEBString(whole) + " Value: " + CEBString(double(valueOfY(at.y())));
  znx::ElidedLabel::SetText(label, QString::fromLatin1(static_cast<const char *>(text)));
}

void ZnxSplineView::popupMenu(QPoint at) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  const float from = selection->GetBeginTime();
  const float to = selection->GetEndTime();
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("Popup"));
  const auto add = [&menu](QMenu *into, int id, const char *text, bool enabled) {
    QAction *action = into->addAction(QLatin1String(text));
    action->setData(id);
    action->setEnabled(enabled);
  };
  add(&menu, 0, "Select All", true);
  // Insert is offered only when the selection is exactly one frame long.
  add(&menu, 1, "Insert", m_pParameter && to == from + float(frameLengthMs()));
  add(&menu, 2, "Cut", true);
  add(&menu, 3, "Copy", true);
  add(&menu, 4, "Paste", true);
  add(&menu, 5, "Delete", true);
  QMenu *interpolation = menu.addMenu(QStringLiteral("Interpolation"));
  interpolation->setObjectName(QStringLiteral("Interpolation"));
  // The interpolation submenu needs a non-empty time selection.
  interpolation->setEnabled(from != to);
  add(interpolation, 6, "Constant", true);
  add(interpolation, 7, "Linear", true);
  add(interpolation, 8, "Spline", true);
  QAction *chosen = menu.exec(mapToGlobal(at));
  if (!chosen)
    return;
  switch (chosen->data().toInt()) {
  case 0:
    selectAll();
    break;
  case 1:
    insertKey();
    break;
  // Cut is a copy followed by a delete, and the delete records its own history entry.
  case 2:
    copy();
    remove();
    break;
  case 3:
    copy();
    break;
  case 5:
    remove();
    break;
  case 6:
    setInterpolation(kConstant);
    break;
  case 7:
    setInterpolation(kLinear);
    break;
  case 8:
    setInterpolation(kSpline);
    break;
  default:
    break;
  }
}

void ZnxSplineView::selectAll() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->Block();
  selection->Select(0.0f, ZnContext::GetTimeMgr()->GetRangeMax());
  selection->UnBlock();
}

void ZnxSplineView::evaluateOutput() {
  // Only runs when the channel provides an output buffer. It evaluates at the current time so the
  // edit reaches the channel's output.
  if (void *buffer = m_pParameter->MakeOutputData())
    m_pParameter->EvaluateOutput(ZnContext::GetTimeMgr()->GetAbs(), buffer);
}

void ZnxSplineView::insertKey() {
  if (!m_pParameter)
    return;
  const float from = ZnContext::GetSelectionMgr()->GetBeginTime();
  {
    ZnUpdateLocker lock(0);
    record(m_pParameter, from, "Insert keyframe");
    // The key goes at the selection's start, which is a one-frame selection whenever Insert is
    // enabled.
    m_pParameter->AddE(from, from);
  }
  update();
}

void ZnxSplineView::setInterpolation(uintptr_t type) {
  if (!m_pParameter)
    return;
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  const float from = selection->GetBeginTime();
  const float to = selection->GetEndTime();
  {
    ZnUpdateLocker lock(0);
    record(m_pParameter, from, to, "Change keyframe interpolation");
    forEachKey(m_pParameter, [&](ZnKeyframeItem *, ZnKeyframe *key) {
      // The selection's end is excluded, so a one-frame selection changes only the key on that
      // frame.
      if (from <= key->GetFrame() && key->GetFrame() < to)
        key->SetParameter(kInterpolationId, reinterpret_cast<void *>(type));
    });
    evaluateOutput();
  }
  update();
}

void ZnxSplineView::copy() {
  if (!m_pParameter)
    return;
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // The selected time range of this channel is saved as a resource with an empty name and added to
  // the clipboard.
  ZnKeyframeInstance clip(selection->GetBeginTime(), selection->GetEndTime());
  clip.AddInterpolator(m_pParameter);
  clip.AddGroup();
  if (ZnResource *resource = ZnContext::GetResourceLoader()->SaveKeyframe(&clip, 0, 0)) {
    resource->SetName(CEBString(""));
    ZnContext::GetClipboard()->Add(resource);
  }
}

void ZnxSplineView::remove() {
  if (!m_pParameter)
    return;
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  const float from = selection->GetBeginTime();
  const float to = selection->GetEndTime();
  {
    ZnUpdateLocker lock(0);
    record(m_pParameter, from, to, "Delete keyframes");
    // Clears the keys in the selected range, then updates the output inside the same lock.
    m_pParameter->ClearRange(from, to);
    evaluateOutput();
  }
  update();
}
