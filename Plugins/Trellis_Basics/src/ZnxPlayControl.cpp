/*
 * Binds a strip of form widgets to the kernel's play and time managers. The constructor loads an
 * embedded form and looks up its five controls by name. If a control or a manager is missing, it
 * clears m_pPlay, which makes refresh and the destructor do nothing. Otherwise it registers kernel
 * callbacks tagged with this pointer, and the destructor removes them by that tag. User actions
 * reach the managers in whole milliseconds. Kernel notifications return through the on* handlers,
 * converted for display and written under QSignalBlocker so mirrored values do not echo back.
 * refresh rebuilds every value, and runs again when the FPS or the time unit changes.
 */
#include "ZnxPlayControl.h"

#include "CEBData.h"
#include "CEBRegistry.h"
#include "CEBSignal.h"
#include "CUIContext.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnPlayMgr.h"
#include "ZnTimeMgr.h"
#include "ZnxPlaySlider.h"
#include "ZnxSpinBoxEx.h"
#include "internal/PlayControlForm.h"
#include "internal/PlayIcons.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>
#include <cstring>

namespace {

// A non-zero byte under this key selects seconds; see showsSeconds.
constexpr const char *kTimeVisualization = "TimeVisualization";

// Milliseconds to the unit shown, through CUIContext.
double toDisplay(float ms) { return double(CUIContext::Convert(ms)); }

// What the user typed or dragged, in whole milliseconds.
float toWholeMs(double v) { return float(std::trunc(double(CUIContext::UnConvert(float(v))) + 0.5)); }

// As CUIContext reads it: a key that is no byte shows frames.
bool showsSeconds() {
  // Only a one-byte value that is non-zero means seconds; a value of any other size reads as
  // frames.
  return CEBData::GetDataSize(CEBRegistry::GetType(kTimeVisualization), 1) == 1 &&
         CEBRegistry::Getu8(kTimeVisualization) != 0;
}

} // namespace

ZnxPlayControl::ZnxPlayControl(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The form's text is compiled in and read from a read-only buffer.
  QByteArray text(znx::kPlayControlForm);
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  CUIFormLoader loader;
  QWidget *form = loader.Load(&buffer, this, this);
  // A failed load leaves m_pPlay null, so refresh and the destructor do nothing.
  if (!form)
    return;
  layout->addWidget(form);
  m_pPlay = CUIFormAccess::FindChild<QPushButton>(this, QStringLiteral("Play"));
  m_pStop = CUIFormAccess::FindChild<QPushButton>(this, QStringLiteral("Stop"));
  m_pLoop = CUIFormAccess::FindChild<QPushButton>(this, QStringLiteral("Loop"));
  m_pTime = CUIFormAccess::FindChild<ZnxSpinBoxEx>(this, QStringLiteral("Time"));
  m_pSlider = CUIFormAccess::FindChild<ZnxPlaySlider>(this, QStringLiteral("TimeSlider"));
  ZnPlayMgr *play = ZnContext::GetPlayMgr();
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  // A form without its controls, or no kernel, leaves a strip that does nothing.
  if (!m_pPlay || !m_pStop || !m_pLoop || !m_pTime || !m_pSlider || !play || !time) {
    m_pPlay = nullptr;
    return;
  }
  m_pPlay->setIcon(znx::PlayIcon());
  m_pStop->setIcon(znx::StopIcon());
  m_pLoop->setIcon(znx::LoopIcon());
  // The tooltip names the mode a click would switch to, so it reads "Once" while looping.
  m_pLoop->setToolTip(play->IsLooping() ? QStringLiteral("Once") : QStringLiteral("Loop"));
  m_pLoop->setChecked(play->IsLooping());

  // The same tag goes to every kernel callback, so the destructor can remove all of them by it.
  const auto data = reinterpret_cast<uintptr_t>(this);
  // The default 0 means frames.
  CEBRegistry::SetDefaultu8(kTimeVisualization, 0);
  CEBRegistry::Connect(kTimeVisualization, new CEBSignalM<ZnxPlayControl, void *, void *>(
                                               this, &ZnxPlayControl::onVisualizationChanged, data));
  play->OnPauseConnectSignal(new CEBSignalM<ZnxPlayControl>(this, &ZnxPlayControl::onPauseOrStop, data));
  play->OnPlayConnectSignal(new CEBSignalM<ZnxPlayControl>(this, &ZnxPlayControl::onPlay, data));
  play->OnRangeChangedConnectSignal(
      new CEBSignalM<ZnxPlayControl, float, float>(this, &ZnxPlayControl::onPlayRangeChanged, data));
  play->OnSetLoopConnectSignal(new CEBSignalM<ZnxPlayControl, bool>(this, &ZnxPlayControl::onSetLoop, data));
  play->OnStopConnectSignal(new CEBSignalM<ZnxPlayControl>(this, &ZnxPlayControl::onPauseOrStop, data));
  time->OnChangedConnectSignal(new CEBSignalM<ZnxPlayControl>(this, &ZnxPlayControl::onTimeChanged, data));
  time->OnRangeChangedConnectSignal(
      new CEBSignalM<ZnxPlayControl, float, float>(this, &ZnxPlayControl::onTimeRangeChanged, data));
  time->OnFPSChangedConnectSignal(new CEBSignalM<ZnxPlayControl, float>(this, &ZnxPlayControl::onFPSChanged, data));

  // Runs before the Qt signals are connected, so setting the initial values sends nothing back to
  // the kernel.
  refresh();

  connect(m_pPlay, &QPushButton::clicked, this, &ZnxPlayControl::playButtonClicked);
  connect(m_pStop, &QPushButton::clicked, this, &ZnxPlayControl::stopButtonClicked);
  connect(m_pLoop, &QPushButton::clicked, this, &ZnxPlayControl::loopButtonClicked);
  connect(m_pSlider, &ZnxPlaySlider::valueChanged, this, &ZnxPlayControl::timeChanged);
  connect(m_pSlider, &ZnxPlaySlider::fromChanged, this, &ZnxPlayControl::fromChanged);
  connect(m_pSlider, &ZnxPlaySlider::toChanged, this, &ZnxPlayControl::toChanged);
  // The spin box and the slider both move the time through timeChanged.
  connect(m_pTime, qOverload<double>(&ZnxSpinBoxEx::valueChanged), this, &ZnxPlayControl::timeChanged);
  setFocusProxy(form);
}

ZnxPlayControl::~ZnxPlayControl() {
  // Nothing was registered when construction stopped early.
  if (!m_pPlay)
    return;
  const auto data = reinterpret_cast<uintptr_t>(this);
  CEBRegistry::DisconnectByData(kTimeVisualization, data);
  // A manager that is already gone is skipped.
  if (ZnPlayMgr *play = ZnContext::GetPlayMgr()) {
    play->OnPauseDisconnectSignalByData(data);
    play->OnPlayDisconnectSignalByData(data);
    play->OnRangeChangedDisconnectSignalByData(data);
    play->OnSetLoopDisconnectSignalByData(data);
    play->OnStopDisconnectSignalByData(data);
  }
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr()) {
    time->OnChangedDisconnectSignalByData(data);
    time->OnRangeChangedDisconnectSignalByData(data);
    time->OnFPSChangedDisconnectSignalByData(data);
  }
}

void ZnxPlayControl::playButtonClicked() {
  if (ZnPlayMgr *play = ZnContext::GetPlayMgr())
    play->IsPlaying() ? play->Pause() : play->Play();
}

void ZnxPlayControl::stopButtonClicked() {
  ZnPlayMgr *play = ZnContext::GetPlayMgr();
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  if (!play || !time)
    return;
  play->Stop();
  // Stop rewinds to the start of the play range, not to the start of the time range.
  time->SetAbs(play->GetRangeMin());
}

void ZnxPlayControl::loopButtonClicked() {
  if (ZnPlayMgr *play = ZnContext::GetPlayMgr(); play && m_pLoop)
    play->SetLoop(m_pLoop->isChecked());
}

void ZnxPlayControl::timeChanged(double v) {
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->SetAbs(toWholeMs(v));
}

void ZnxPlayControl::fromChanged(double v) {
  // Only the dragged end changes; the other end is read back from the manager.
  if (ZnPlayMgr *play = ZnContext::GetPlayMgr())
    play->SetRange(toWholeMs(v), play->GetRangeMax());
}

void ZnxPlayControl::toChanged(double v) {
  if (ZnPlayMgr *play = ZnContext::GetPlayMgr())
    play->SetRange(play->GetRangeMin(), toWholeMs(v));
}

void ZnxPlayControl::refresh() {
  const ZnPlayMgr *play = ZnContext::GetPlayMgr();
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  if (!m_pPlay || !play || !time)
    return;
  // In seconds the step is one frame: 40 ms per frame gives 0.04. In frames the step is 1. The
  // slider snaps drags to this step.
  const double step = showsSeconds() ? 0.001 * double(time->GetFrameToMilliSecond()) : 1.0;
  const double now = toDisplay(time->GetAbs());
  const double min = toDisplay(time->GetRangeMin());
  const double max = toDisplay(time->GetRangeMax());
  // setAll writes everything without emitting and repaints once.
  m_pSlider->setAll(now, min, max, toDisplay(play->GetRangeMin()), toDisplay(play->GetRangeMax()), step);
  // Step and bounds first, and silently: in the old order the field snapped
  // and clamped the new value by the old unit's step and bounds, and moved
  // the time. The value's write is not blocked: it leads back to
  // timeChanged, which leaves an equal time alone.
  {
    const QSignalBlocker blocker(m_pTime);
    m_pTime->setLineStep(toDisplay(time->GetFrameToMilliSecond()));
    m_pTime->setMinValue(min);
    m_pTime->setMaxValue(max);
  }
  // With equal values, the signal this emits leaves the time where it is.
  m_pTime->setValue(now);
}

void ZnxPlayControl::onPlay(uintptr_t) {
  // The button shows the action a click would take next.
  m_pPlay->setToolTip(QStringLiteral("Pause"));
  m_pPlay->setIcon(znx::PauseIcon());
}

void ZnxPlayControl::onPauseOrStop(uintptr_t) {
  m_pPlay->setToolTip(QStringLiteral("Play"));
  m_pPlay->setIcon(znx::PlayIcon());
}

void ZnxPlayControl::onSetLoop(bool loop, uintptr_t) {
  m_pLoop->setToolTip(loop ? QStringLiteral("Once") : QStringLiteral("Loop"));
  // Changed only on a difference, and blocked, so mirroring the kernel emits nothing from the
  // button.
  if (m_pLoop->isChecked() != loop) {
    const QSignalBlocker blocker(m_pLoop);
    m_pLoop->setChecked(loop);
  }
}

void ZnxPlayControl::onPlayRangeChanged(float begin, float end, uintptr_t) {
  const double from = toDisplay(begin);
  const double to = toDisplay(end);
  // The markers are reset only when either end has actually moved.
  if (from != m_pSlider->from() || to != m_pSlider->to())
    m_pSlider->setFromTo(from, to);
}

void ZnxPlayControl::onTimeChanged(uintptr_t) {
  // Both widgets are set silently, so the mirrored time does not travel back through timeChanged.
  const double now = toDisplay(ZnContext::GetTimeMgr()->GetAbs());
  if (m_pSlider->value() != now) {
    const QSignalBlocker blocker(m_pSlider);
    m_pSlider->setValue(now);
  }
  if (m_pTime->value() != now) {
    const QSignalBlocker blocker(m_pTime);
    m_pTime->setValue(now);
  }
}

void ZnxPlayControl::onTimeRangeChanged(float min, float max, uintptr_t) {
  // The new bounds go in silently; any clamping they cause does not reach the kernel.
  const QSignalBlocker sliderBlocker(m_pSlider);
  const QSignalBlocker timeBlocker(m_pTime);
  m_pSlider->setRange(toDisplay(min), toDisplay(max));
  m_pTime->setMinValue(toDisplay(min));
  m_pTime->setMaxValue(toDisplay(max));
}

// The frame length sets the steps, so everything is recomputed.
void ZnxPlayControl::onFPSChanged(float, uintptr_t) { refresh(); }

// The unit changes every displayed value, step and bound.
void ZnxPlayControl::onVisualizationChanged(void *, void *, uintptr_t) { refresh(); }
