/*
 * Implements the track view: a frame ruler on top, a name column m_NameWidth wide, and rows for
 * each selected object and its dynamic channels, used to select channels and times, drag key clips
 * and run Copy, Delete and Paste. m_Rows owns every row in tree order; m_Shown lists the ones not
 * under a collapsed row, and all geometry, hit tests and the row selection span index m_Shown, so
 * ShownChanged must follow every change to m_Rows. Scroll offsets come from two scroll bars found
 * by name in the parent. Painting goes to an off-screen image first.
 */
#include "ZnxTrackView.h"

#include "internal/TrackShared.h"
#include "ZnxTrackRow.h"
#include "internal/QtText.h"

#include "CEBSignal.h"
#include "CEBString.h"
#include "CUIDragObject.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeInstance.h"
#include "ZnResolver.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"
#include "ZnUpdateMgr.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QtDebug>
#include <qdrawutil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

// The one live view; the constructor warns when another already exists, and the destructor clears
// this only if it still points at that view.
ZnxTrackView *gTrackView = nullptr;

namespace {

using znx::track::frameLength;
using znx::track::framesPerMs;
using znx::track::kAlphaId;
using znx::track::kColorId;
using znx::track::kDynamicInterpolator;
using znx::track::kFrameWidth;
using znx::track::kKeyArea;

// Channels with this logical id get a shader row.
constexpr uint32_t kShaderId = 1798;

const QColor kRuler(192, 192, 192);

// Pixels of far-off times stay within what an int holds.
int trackPixel(double v) {
  // NaN gives 0, and the clamp to ±16777216 keeps the int conversion defined; a value of 1e12
  // becomes 16777216.
  if (std::isnan(v))
    return 0;
  return int(std::clamp(std::trunc(v), -16777216.0, 16777216.0));
}

std::string_view sourceName() {
  // Only the file name, without its directory, goes into the warning.
  const std::string_view path(__FILE__);
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isDynamic(ZnInterpolator *channel) { return channel && channel->IsDerivedFrom(kDynamicInterpolator); }

std::unique_ptr<ZnxTrackRow> makeChannelRow(ZnUnknown *object, ZnInterpolator *channel, int depth) {
  // Colour and alpha channels get colour rows, kShaderId channels shader rows, and all others
  // plain channel rows.
  switch (channel->GetLogicalId()) {
  case kColorId:
  case kAlphaId:
    return std::make_unique<ZnxTrackColorRow>(object, channel, depth);
  case kShaderId:
    return std::make_unique<ZnxTrackShaderRow>(object, channel, depth);
  default:
    return std::make_unique<ZnxTrackChannelRow>(object, channel, depth);
  }
}

} // namespace

ZnxTrackView::ZnxTrackView(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  if (gTrackView) {
    const std::string file(sourceName());
    // Only a warning is printed; construction goes on and this view replaces the global one.
    qWarning("ASSERT: \"%s\" in %s (%d)", "gTrackView == 0", file.c_str(), 824);
  }
  gTrackView = this;
  QPalette white(znx::track::kViewBackground);
  setPalette(white);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  // Opaque painting is fine because paintEvent covers the whole widget with its image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Without a selection or time manager no signal is connected and the view stays empty.
  if (!selection || !ZnContext::GetTimeMgr())
    return;
  m_Begin = selection->GetBeginTime();
  m_End = selection->GetEndTime();

  const auto data = reinterpret_cast<uintptr_t>(this);
  selection->OnUnknownSelectConnectSignal(
      new CEBSignalM<ZnxTrackView, ZnUnknown *>(this, &ZnxTrackView::OnUnknownSelect, data));
  selection->OnUnknownUnSelectConnectSignal(
      new CEBSignalM<ZnxTrackView, ZnUnknown *>(this, &ZnxTrackView::OnUnknownUnSelect, data));
  selection->OnInterpolatorSelectConnectSignal(
      new CEBSignalM<ZnxTrackView, ZnInterpolator *>(this, &ZnxTrackView::OnInterpolatorSelect, data));
  selection->OnInterpolatorUnSelectConnectSignal(
      new CEBSignalM<ZnxTrackView, ZnInterpolator *>(this, &ZnxTrackView::OnInterpolatorUnSelect, data));
  selection->OnTimeSelectionChangedConnectSignal(
      new CEBSignalM<ZnxTrackView, float, float>(this, &ZnxTrackView::OnTimeSelectionChanged, data));
  ZnContext::GetUpdateMgr()->OnChangedConnectSignal(
      new CEBSignalM<ZnxTrackView, uint32_t>(this, &ZnxTrackView::OnChanged, data));
  ZnContext::GetEventMgr()->OnTriggerConnectSignal(
      new CEBSignalM<ZnxTrackView, CEBString, uintptr_t>(this, &ZnxTrackView::OnTrigger, data));
  ZnContext::GetTimeMgr()->OnRangeChangedConnectSignal(
      new CEBSignalM<ZnxTrackView, float, float>(this, &ZnxTrackView::OnRangeChanged, data));
  // Labels read their names as they paint; a rename only has to repaint them.
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->OnNameChangedConnectSignal(
        new CEBSignalM<ZnxTrackView, void *, CEBString>(this, &ZnxTrackView::OnNameChanged, data));

  // Objects selected before the view was made show at once.
  const CEBPtrArray<ZnUnknown> selected(*selection->GetMultipleUnknowns());
  for (ZnUnknown *object : selected)
    OnUnknownSelect(object, data);
}

// A view that goes before the program must hear no more of the kernel.
ZnxTrackView::~ZnxTrackView() {
  const auto data = reinterpret_cast<uintptr_t>(this);
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr()) {
    selection->OnUnknownSelectDisconnectSignalByData(data);
    selection->OnUnknownUnSelectDisconnectSignalByData(data);
    selection->OnInterpolatorSelectDisconnectSignalByData(data);
    selection->OnInterpolatorUnSelectDisconnectSignalByData(data);
    selection->OnTimeSelectionChangedDisconnectSignalByData(data);
  }
  if (ZnUpdateMgr *update = ZnContext::GetUpdateMgr())
    update->OnChangedDisconnectSignalByData(data);
  if (ZnEventMgr *events = ZnContext::GetEventMgr())
    events->OnTriggerDisconnectSignalByData(data);
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->OnRangeChangedDisconnectSignalByData(data);
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->OnNameChangedDisconnectSignalByData(data);
  if (gTrackView == this)
    gTrackView = nullptr;
  // m_Shown holds raw pointers into the rows m_Rows owns, so it is emptied first.
  m_Shown.clear();
  m_Rows.clear();
}

// --- Geometry --------------------------------------------------------------------

int ZnxTrackView::FirstFrame() const { return HValue(); }

int ZnxTrackView::TimeAtX(int x) const {
  // Integer division drops the part-frame: with a name width of 100, a frame width of 10, x = 135
  // and a first frame of 4, this gives frame 7, times the frame length.
  const double frame = double(HValue()) + double((x - m_NameWidth) / kFrameWidth);
  return trackPixel(frame * double(frameLength()));
}

// Not snapped to frames: the time's distance from the first shown frame, in frames, times the
// frame width, plus the name column's width.
int ZnxTrackView::XOfTime(float time) const {
  return trackPixel(m_NameWidth + double(kFrameWidth) * (double(time) - double(HValue()) * double(frameLength())) *
                                   double(framesPerMs()));
}

int ZnxTrackView::RowAtY(int y) const {
  // The ruler and the space below the last row both give −1; rows begin at the ruler's height
  // minus the vertical scroll.
  if (y < int(m_RulerHeight))
    return -1;
  float bottom = m_RulerHeight - float(VValue());
  for (size_t i = 0; i < m_Shown.size(); ++i) {
    bottom += m_Shown[i]->m_Height;
    if (bottom > float(y))
      return int(i);
  }
  return -1;
}

QRect ZnxTrackView::RowRect(int index) const {
  // Adds the heights of all earlier rows on each call; index must be a valid index of m_Shown.
  float top = m_RulerHeight - float(VValue());
  for (int i = 0; i < index; ++i)
    top += m_Shown[size_t(i)]->m_Height;
  return {0, int(top), width(), int(m_Shown[size_t(index)]->m_Height)};
}

int ZnxTrackView::VisibleHeight() const {
  float total = 0;
  for (const ZnxTrackRow *row : m_Shown)
    total += row->m_Height;
  return int(total);
}

// --- Scroll bars -----------------------------------------------------------------

QScrollBar *ZnxTrackView::HBar() {
  // The bars are sought once, on first use after the view has a parent; a bar not found stays
  // null, and HValue or VValue then give 0.
  if (!m_BarsSought && parentWidget()) {
    m_BarsSought = true;
    m_pHBar = parentWidget()->findChild<QScrollBar *>(QStringLiteral("scrollBar1"));
    m_pVBar = parentWidget()->findChild<QScrollBar *>(QStringLiteral("scrollBar3"));
  }
  return m_pHBar;
}

QScrollBar *ZnxTrackView::VBar() {
  // Goes through HBar so that both bars are sought together.
  HBar();
  return m_pVBar;
}

int ZnxTrackView::HValue() const { return m_pHBar ? m_pHBar->value() : 0; }
int ZnxTrackView::VValue() const { return m_pVBar ? m_pVBar->value() : 0; }

void ZnxTrackView::UpdateVRange() {
  if (QScrollBar *bar = VBar())
    bar->setRange(0, std::max(0, VisibleHeight() - (height() - int(m_RulerHeight))));
}

// A short range in a wide view gives no negative maximum: the first frame
// shown is never before frame 0.
void ZnxTrackView::UpdateHRange(float min, float max) {
  QScrollBar *bar = HBar();
  if (!bar)
    return;
  const float f = framesPerMs();
  // n is the frames in the range minus the frames that fit; a range of 120 frames with room for
  // 100 gives a maximum of 22.
  const double n = std::trunc(double(max) * f) - std::trunc(double(min) * f) - double((width() - m_NameWidth) / kFrameWidth);
  bar->setRange(0, n < 0 ? 0 : trackPixel(n + 2));
}

// Horizontal scrolling repaints only right of the name column's line.
void ZnxTrackView::hScrollOffsetChanged(int) { update(m_NameWidth + 1, 0, width() - m_NameWidth - 1, height()); }
void ZnxTrackView::vScrollOffsetChanged(int) { update(); }

void ZnxTrackView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    UpdateHRange(time->GetRangeMin(), time->GetRangeMax());
  UpdateVRange();
  if (QScrollBar *bar = VBar()) {
    const QFontMetrics metrics(font());
    // One text line per step, one view height per page.
    bar->setSingleStep(metrics.ascent() + metrics.descent());
    bar->setPageStep(height());
  }
}

// --- Rows ------------------------------------------------------------------------

int ZnxTrackView::RowOf(ZnUnknown *object) const {
  for (size_t i = 0; i < m_Shown.size(); ++i)
    if (!m_Shown[i]->IsChannelRow() && m_Shown[i]->GetObject() == object)
      return int(i);
  return -1;
}

int ZnxTrackView::RowOf(ZnInterpolator *interpolator) const {
  for (size_t i = 0; i < m_Shown.size(); ++i)
    if (m_Shown[i]->IsChannelRow() && m_Shown[i]->GetChannel(0) == interpolator)
      return int(i);
  return -1;
}

// The shown list is the master list without the rows under collapsed ones;
// the row selection span is then rebuilt from the shown rows' flags, so it
// never points past the list.
void ZnxTrackView::ShownChanged() {
  m_Shown.clear();
  // Holds the depth of the last collapsed row with children; deeper rows are hidden until a row at
  // that depth or shallower appears. A collapsed object at depth 0 hides its depth-1 channels up
  // to the next object.
  int hiddenBelow = -1;
  for (const auto &row : m_Rows) {
    if (hiddenBelow >= 0 && row->m_Depth > hiddenBelow) {
      row->m_Shown = false;
      continue;
    }
    hiddenBelow = row->m_HasChildren && !row->m_Expanded ? row->m_Depth : -1;
    row->m_Shown = true;
    m_Shown.push_back(row.get());
  }
  // The span is rebuilt from the rows' own flags, since row indices changed.
  m_FirstSelected = m_LastSelected = -1;
  for (size_t i = 0; i < m_Shown.size(); ++i)
    if (m_Shown[i]->m_Selected) {
      if (m_FirstSelected < 0)
        m_FirstSelected = int(i);
      m_LastSelected = int(i);
    }
  UpdateVRange();
  update();
}

void ZnxTrackView::Expand(int index) {
  // index is a position in m_Shown and must be valid.
  m_Shown[size_t(index)]->m_Expanded = true;
  ShownChanged();
}

void ZnxTrackView::Collapse(int index) {
  m_Shown[size_t(index)]->m_Expanded = false;
  ShownChanged();
}

void ZnxTrackView::SelectRow(int index, bool extend) {
  if (index < 0 || index >= int(m_Shown.size()))
    return;
  if (!extend) {
    // Without extend, every selected row inside the old span except index is unselected and
    // repainted; the span then starts again at index.
    for (int i = std::max(m_FirstSelected, 0); m_FirstSelected >= 0 && i <= m_LastSelected; ++i)
      if (i != index && m_Shown[size_t(i)]->m_Selected) {
        m_Shown[size_t(i)]->m_Selected = false;
        update(RowRect(i));
      }
    m_FirstSelected = m_LastSelected = -1;
  }
  // The span only widens to take in index; rows inside it may still be unselected.
  if (m_FirstSelected < 0 || index < m_FirstSelected)
    m_FirstSelected = index;
  if (index > m_LastSelected)
    m_LastSelected = index;
  m_Shown[size_t(index)]->m_Selected = true;
  update(RowRect(index));
}

void ZnxTrackView::UnSelectRow(int index) {
  // Rows outside the span are ignored, and the span never shrinks here; SelectedRow reads the
  // flags themselves.
  if (index < 0 || index < m_FirstSelected || index > m_LastSelected)
    return;
  m_Shown[size_t(index)]->m_Selected = false;
  update(RowRect(index));
}

// n counts selected rows from 0 in shown order.
int ZnxTrackView::SelectedRow(int n) const {
  if (m_FirstSelected < 0)
    return -1;
  for (size_t i = 0; i < m_Shown.size(); ++i)
    if (m_Shown[i]->m_Selected && n-- == 0)
      return int(i);
  return -1;
}

// --- Listeners -------------------------------------------------------------------

void ZnxTrackView::OnUnknownSelect(ZnUnknown *object, uintptr_t) {
  if (!object)
    return;
  // An object that already has a row is left as it is.
  for (const auto &row : m_Rows)
    if (!row->IsChannelRow() && row->GetObject() == object)
      return;
  ZnRecord &record = object->GetRecord();
  // Objects without a dynamic channel get no rows.
  if (std::none_of(record.begin(), record.end(), isDynamic))
    return;
  auto objectRow = std::make_unique<ZnxTrackObjectRow>(object, 0, true);
  objectRow->m_pView = this;
  objectRow->ComputeHeight(font());
  ZnxTrackRow *parent = objectRow.get();
  m_Rows.push_back(std::move(objectRow));
  for (ZnInterpolator *channel : record) {
    if (!isDynamic(channel))
      continue;
    std::unique_ptr<ZnxTrackRow> row = makeChannelRow(object, channel, parent->m_Depth + 1);
    row->m_pView = this;
    row->ComputeHeight(font());
    parent->m_HasChildren = true;
    m_Rows.push_back(std::move(row));
  }
  ShownChanged();
  // A channel already selected shows as a selected row.
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Done after ShownChanged, so RowOf can find the new rows in m_Shown.
  for (ZnInterpolator *channel : record)
    if (isDynamic(channel) && selection->IsSelected(channel))
      SelectRow(RowOf(channel), true);
}

void ZnxTrackView::OnUnknownUnSelect(ZnUnknown *object, uintptr_t) {
  if (object == m_pCurrent)
    m_pCurrent = nullptr;
  // An object's rows run from its object row up to the next row at the same depth or shallower.
  const auto first = std::find_if(m_Rows.begin(), m_Rows.end(), [object](const auto &row) {
    return !row->IsChannelRow() && row->GetObject() == object;
  });
  if (first == m_Rows.end())
    return;
  const int depth = (*first)->m_Depth;
  const auto last = std::find_if(first + 1, m_Rows.end(), [depth](const auto &row) { return row->m_Depth <= depth; });
  // m_Shown is emptied before the erase, so it never holds pointers to destroyed rows;
  // ShownChanged rebuilds it.
  m_Shown.clear();
  m_Rows.erase(first, last);
  ShownChanged();
}

void ZnxTrackView::OnInterpolatorSelect(ZnInterpolator *interpolator, uintptr_t) {
  SelectRow(RowOf(interpolator), true);
}

void ZnxTrackView::OnInterpolatorUnSelect(ZnInterpolator *interpolator, uintptr_t) {
  UnSelectRow(RowOf(interpolator));
}

void ZnxTrackView::OnTimeSelectionChanged(float begin, float end, uintptr_t) {
  m_Begin = begin;
  m_End = end;
  update();
}

void ZnxTrackView::OnChanged(uint32_t, uintptr_t) { update(); }

void ZnxTrackView::OnTrigger(CEBString name, uintptr_t, uintptr_t) {
  // The named commands act only while this view has keyboard focus.
  if (!hasFocus())
    return;
  const QString command = znx::toQString(name);
  if (command.compare(QLatin1String("Copy"), Qt::CaseInsensitive) == 0)
    CopyKeys();
  else if (command.compare(QLatin1String("Delete"), Qt::CaseInsensitive) == 0)
    DeleteKeys();
  else if (command.compare(QLatin1String("Paste"), Qt::CaseInsensitive) == 0)
    PasteKeys();
}

void ZnxTrackView::OnRangeChanged(float min, float max, uintptr_t) { UpdateHRange(min, max); }

void ZnxTrackView::OnNameChanged(void *, CEBString, uintptr_t) {
  // Only the name column below the ruler is repainted.
  update(0, int(m_RulerHeight), m_NameWidth, height() - int(m_RulerHeight));
}

// --- Selecting -------------------------------------------------------------------

void ZnxTrackView::SelectChannels(int index) {
  if (index < 0 || index >= int(m_Shown.size()))
    return;
  // Picking one row ends the all-rows highlight, which needs a full repaint since it covered every
  // object row.
  if (m_AllRows) {
    m_AllRows = false;
    update();
  }
  ZnxTrackRow *row = m_Shown[size_t(index)];
  // An object row becomes the current, highlighted object; a channel row clears the current object
  // and repaints its old row.
  if (!row->IsChannelRow()) {
    m_pCurrent = row->GetObject();
    update(RowRect(index));
  } else {
    const int current = m_pCurrent ? RowOf(m_pCurrent) : -1;
    if (current >= 0)
      update(RowRect(current));
    m_pCurrent = nullptr;
  }
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // The interpolator selection is replaced, between Block and UnBlock, by the row's channels: all
  // dynamic channels for an object row, the one channel for a channel row.
  selection->Block();
  selection->UnSelectInterpolators();
  const int count = row->GetChannelCount();
  for (int i = 0; i < count; ++i)
    selection->Select(row->GetChannel(i));
  selection->UnBlock();
}

void ZnxTrackView::SelectAllChannels() {
  m_pCurrent = nullptr;
  m_AllRows = true;
  update();
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->Block();
  selection->UnSelectInterpolators();
  // Every dynamic channel of every selected object is selected.
  const CEBPtrArray<ZnUnknown> objects(*selection->GetMultipleUnknowns());
  for (ZnUnknown *object : objects)
    for (ZnInterpolator *channel : object->GetRecord())
      if (isDynamic(channel))
        selection->Select(channel);
  selection->UnBlock();
}

// A negative time selects the time manager's whole range.
void ZnxTrackView::SelectFrame(int time, bool moveTime) {
  if (time < 0) {
    ZnTimeMgr *manager = ZnContext::GetTimeMgr();
    // The whole range, with both ends truncated to whole milliseconds.
    ZnContext::GetSelectionMgr()->Select(std::trunc(manager->GetRangeMin()), std::trunc(manager->GetRangeMax()));
    return;
  }
  // A one-frame selection starting at time; with moveTime the current time moves there too.
  ZnContext::GetSelectionMgr()->Select(float(time), float(time) + frameLength());
  if (moveTime)
    ZnContext::GetTimeMgr()->SetAbs(float(time));
}

void ZnxTrackView::SelectRange(int begin, int end, bool moveTime) {
  ZnContext::GetSelectionMgr()->Select(float(begin), float(end));
  if (moveTime)
    ZnContext::GetTimeMgr()->SetAbs(float(begin));
}

void ZnxTrackView::SelectBand(int x0, int x1) {
  const int t0 = TimeAtX(x0);
  const int t1 = TimeAtX(x1);
  // The band runs from the earlier frame, clamped at 0, to the end of the later frame; pressing on
  // frame 5 and moving left to frame 2 selects from frame 2 to the end of frame 5.
  SelectRange(std::max(0, std::min(t0, t1)), trackPixel(double(std::max(t0, t1)) + double(frameLength())), false);
}

// --- Mouse -----------------------------------------------------------------------

void ZnxTrackView::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
    return;
  const QPoint at = event->position().toPoint();
  const int t = TimeAtX(at.x());
  if (event->modifiers() & Qt::ShiftModifier) {
    // Shift extends from the anchor of the last plain press; before any plain press it does
    // nothing, and it never moves the anchor.
    if (m_Anchored) {
      const int from = std::max(0, std::min(m_Anchor, t));
      SelectRange(from, trackPixel(double(std::max(m_Anchor, t)) + double(frameLength())), false);
      m_MoveCandidate = m_DragStarted = m_RubberBand = false;
    }
    return;
  }
  m_Anchored = true;
  m_Anchor = t;
  m_MoveCandidate = m_DragStarted = m_RubberBand = false;
  // A press inside a non-empty time selection may start a drag of its keys.
  const bool inSelection = m_Begin != m_End && m_Begin <= float(t) && float(t) < m_End;
  const int index = RowAtY(at.y());
  if (index < 0) {
    // Below the last row nothing happens; only the ruler goes on.
    if (at.y() >= int(m_RulerHeight))
      return;
    if (inSelection) {
      m_MoveCandidate = true;
      m_Press = at;
      // The grab offset is the press time minus the selection's start; drops subtract it so the
      // clip keeps its place relative to the cursor.
      m_GrabOffset = t - int(m_Begin);
      return;
    }
    // A ruler press outside the selection selects every channel of all selected objects.
    SelectAllChannels();
  } else {
    ZnxTrackRow *row = m_Shown[size_t(index)];
    const QRect box = RowRect(index);
    // The expander's hit area is 15 pixels plus 10 per depth level, from the row's left edge.
    if (row->m_HasChildren && QRect(box.left(), box.top(), 15 + 10 * row->m_Depth, box.height()).contains(at)) {
      if (row->m_Expanded)
        Collapse(index);
      else
        Expand(index);
      return;
    }
    // A drag may start only from a row that has one of its channels selected.
    bool selected = false;
    ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
    for (int i = 0; i < row->GetChannelCount() && !selected; ++i)
      selected = selection->IsSelected(row->GetChannel(i));
    if (selected && inSelection) {
      m_MoveCandidate = true;
      m_Press = at;
      m_GrabOffset = t - int(m_Begin);
      return;
    }
    SelectChannels(index);
  }
  // A non-negative time selects one frame, moves the current time and starts a band; a negative
  // one selects the whole range without moving the time.
  if (t >= 0) {
    SelectFrame(t, true);
    m_RubberBand = true;
    m_Press = at;
  } else {
    SelectFrame(-1, false);
  }
}

void ZnxTrackView::mouseMoveEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  const QPoint moved = at - m_Press;
  // Moving 2 pixels in either direction turns a pending drag into a real one.
  if (m_MoveCandidate && (std::abs(moved.x()) >= 2 || std::abs(moved.y()) >= 2)) {
    m_MoveCandidate = false;
    m_DragStarted = true;
    StartDrag();
    return;
  }
  if (m_RubberBand)
    SelectBand(m_Press.x(), at.x());
}

void ZnxTrackView::mouseReleaseEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  // A right release cancels any band or pending drag and opens the menu at the cursor.
  if (event->button() == Qt::RightButton) {
    m_RubberBand = m_MoveCandidate = false;
    PopupMenu(at);
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  if (m_RubberBand) {
    m_RubberBand = false;
    SelectBand(m_Press.x(), at.x());
  } else if (m_MoveCandidate && !m_DragStarted) {
    m_MoveCandidate = false;
    SelectChannels(RowAtY(at.y()));
    SelectFrame(TimeAtX(m_Press.x()), true);
  }
  m_DragStarted = false;
}

void ZnxTrackView::mouseDoubleClickEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  const int index = RowAtY(at.y());
  // Only a double click on a row at a non-negative time opens the row's configuration.
  if (index >= 0 && TimeAtX(at.x()) >= 0)
    m_Shown[size_t(index)]->Configure();
}

// --- Drag and drop ---------------------------------------------------------------

void ZnxTrackView::StartDrag() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  auto clip = std::make_unique<ZnKeyframeInstance>(m_Begin, m_End);
  // From the ruler the clip holds every dynamic channel of each selected object, with a group
  // closed after each object; from a row it holds the selected interpolators. A final group is
  // closed in both cases.
  if (RowAtY(m_Press.y()) < 0) {
    const CEBPtrArray<ZnUnknown> objects(*selection->GetMultipleUnknowns());
    for (ZnUnknown *object : objects) {
      for (ZnInterpolator *channel : object->GetRecord())
        if (isDynamic(channel))
          clip->AddInterpolator(channel);
      clip->AddGroup();
    }
  } else {
    for (ZnInterpolator *channel : *selection->GetMultipleInterpolators())
      clip->AddInterpolator(channel);
  }
  clip->AddGroup();
  auto *drag = new QDrag(this);
  // The clip moves into the drag object; exec returns once the drag ends.
  drag->setMimeData(new CUIDragObject(std::move(clip)));
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void ZnxTrackView::dragEnterEvent(QDragEnterEvent *event) { event->accept(); }

void ZnxTrackView::dragMoveEvent(QDragMoveEvent *event) {
  // Reset on each move so dropEvent never pastes under a mask from an earlier position.
  m_PasteMask = 0;
  const QPoint at = event->position().toPoint();
  const int index = RowAtY(at.y());
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Over a row its channels are selected; over the empty area below the rows the channel selection
  // is cleared; over the ruler it is kept.
  if (index >= 0) {
    SelectChannels(index);
  } else if (at.y() >= int(m_RulerHeight)) {
    selection->Block();
    selection->UnSelectInterpolators();
    selection->UnBlock();
  }
  // For a drag from this view the grab offset keeps the clip's start where it was relative to the
  // cursor.
  const int t = TimeAtX(at.x()) - (event->source() == this ? m_GrabOffset : 0);
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  // Positions outside the time manager's range are refused.
  if (float(t) < time->GetRangeMin() || float(t) > time->GetRangeMax()) {
    event->ignore();
    return;
  }
  const QMimeData *source = event->mimeData();
  // The time selection previews the dropped clip's length; other data shows a single frame.
  if (ZnKeyframeInstance *clip = CUIDragObject::Decode2ZnKeyframeInstance(source))
    SelectRange(t, trackPixel(double(t) + std::trunc(double(clip->GetEndTime()) - double(clip->GetBeginTime()))), false);
  else
    SelectFrame(t, false);
  if (index >= 0) {
    ZnxTrackRow *row = m_Shown[size_t(index)];
    // The mask comes from CanPaste on the target: the channel row's channel, the object row's
    // object, or over the ruler all selected objects; 0 refuses the drop.
    m_PasteMask = row->IsChannelRow() ? CUIDragObject::CanPaste(source, row->GetChannel(0), float(t))
                                      : CUIDragObject::CanPaste(source, row->GetObject(), float(t));
  } else if (at.y() < int(m_RulerHeight)) {
    m_PasteMask = CUIDragObject::CanPaste(source, selection->GetMultipleUnknowns(), float(t));
  }
  if (m_PasteMask != 0)
    event->acceptProposedAction();
  else
    event->ignore();
}

void ZnxTrackView::dropEvent(QDropEvent *event) {
  const QPoint at = event->position().toPoint();
  const int index = RowAtY(at.y());
  const int t = TimeAtX(at.x()) - (event->source() == this ? m_GrabOffset : 0);
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  bool pasted = false;
  const QMimeData *source = event->mimeData();
  // The time is checked again; the mask is the one left by the last dragMoveEvent.
  if (m_PasteMask != 0 && !(float(t) < time->GetRangeMin() || float(t) > time->GetRangeMax())) {
    if (index >= 0) {
      ZnxTrackRow *row = m_Shown[size_t(index)];
      pasted = row->IsChannelRow() ? CUIDragObject::Paste(source, row->GetChannel(0), float(t), m_PasteMask)
                                   : CUIDragObject::Paste(source, row->GetObject(), float(t), m_PasteMask);
    } else if (at.y() < int(m_RulerHeight)) {
      pasted = CUIDragObject::Paste(source, ZnContext::GetSelectionMgr()->GetMultipleUnknowns(), float(t),
                                    m_PasteMask);
    }
  }
  if (pasted)
    event->acceptProposedAction();
  else
    event->ignore();
}

// --- Painting --------------------------------------------------------------------

void ZnxTrackView::paintEvent(QPaintEvent *event) {
  // The image is reallocated only when the widget's size changes.
  if (m_Picture.size() != size())
    m_Picture = QImage(size(), QImage::Format_RGB32);
  m_Picture.fill(znx::track::kViewBackground);
  // Called so the scroll bars are found before HValue and VValue are read.
  HBar();
  if (ZnContext::GetTimeMgr() && width() > 0 && height() > 0) {
    QPainter p(&m_Picture);
    const int w = width();
    const int ruler = int(m_RulerHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(kRuler);
    p.drawRect(0, 0, w, ruler);
    qDrawShadePanel(&p, 0, 0, w, ruler, palette(), false, 1);

    p.setPen(Qt::black);
    // The first tick's frame number is taken from the time at the name column's edge.
    int frame = int(std::trunc(double(TimeAtX(m_NameWidth)) * double(framesPerMs())));
    const int ticks = (w - m_NameWidth) / kFrameWidth + 1;
    for (int i = 0; i < ticks; ++i, ++frame) {
      const int x = m_NameWidth + kFrameWidth * i;
      p.drawLine(x, ruler - 4, x, ruler - 2);
      // Only every fifth frame gets a number.
      if (frame % 5 == 0)
        p.drawText(x, ruler - 4, QString::number(frame));
    }

    const QRect region = event->rect();
    const QRect area(0, ruler, w, height() - ruler);
    // Rows are clipped below the ruler, so scrolled-off rows cannot draw over it.
    p.setClipRect(area);
    std::vector<QRect> inverted;
    for (size_t i = 0; i < m_Shown.size(); ++i) {
      ZnxTrackRow *row = m_Shown[i];
      const QRect rect = RowRect(int(i));
      // Rows are laid out top to bottom, so once one starts below the dirty region or the widget,
      // all later ones do too.
      if (rect.top() > region.bottom() || rect.top() > height())
        break;
      if (!rect.intersects(region))
        continue;
      if (row->m_HasChildren) {
        // The expander arrow shifts right with depth; it points down when expanded and right when
        // collapsed.
        const QPoint o(rect.left() + kFrameWidth * row->m_Depth, rect.top());
        const std::array<QPoint, 3> arrow =
            row->m_Expanded ? std::array<QPoint, 3>{o + QPoint(2, 4), o + QPoint(10, 4), o + QPoint(6, 8)}
                            : std::array<QPoint, 3>{o + QPoint(4, 2), o + QPoint(4, 10), o + QPoint(8, 6)};
        p.setPen(Qt::black);
        p.setBrush(kRuler);
        p.drawPolygon(arrow.data(), int(arrow.size()));
      }
      row->Paint(p, rect.adjusted(15 + kFrameWidth * row->m_Depth, 0, 0, 0));
      const bool current = !row->IsChannelRow() && m_pCurrent && row->GetObject() == m_pCurrent;
      // Highlighted rows are collected here and inverted once every row has been painted.
      if (row->m_Selected || current || (m_AllRows && !row->IsChannelRow()))
        inverted.push_back(rect);
    }
    p.setPen(Qt::black);
    p.drawLine(m_NameWidth, std::max(ruler, region.top()), m_NameWidth, std::max(ruler, region.bottom()));

    if (m_Begin != m_End) {
      const int x1 = std::max(m_NameWidth + 1, XOfTime(m_Begin));
      const int x2 = XOfTime(m_End);
      // NotDestination inverts the pixels under the time selection, only on highlighted rows and
      // on the ruler; clipping is turned off so the ruler part is drawn too.
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      if (x2 > x1) {
        for (const QRect &rect : inverted)
          p.drawRect(x1, rect.top(), x2 - x1, rect.height());
        p.setClipping(false);
        p.drawRect(x1, 0, x2 - x1, ruler);
      }
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
  }
  QPainter screen(this);
  // The finished image is copied to the screen in one go.
  screen.drawImage(0, 0, m_Picture);
}
