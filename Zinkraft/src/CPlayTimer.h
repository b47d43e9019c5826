#pragma once

#include <QEvent>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CEBSignal;

// Plays the scene in real time. The play manager only holds the transport's
// state; this clock follows it: while playing, a timer thread posts one event
// at a time, and each event moves the time manager by the time that has
// really passed, snapped to whole frames, looping or pausing at the end of
// the play range. It also steps the time for the frame commands.
//
// The constructor connects to the kernel and sets both ranges to
// [0, AnimationLength]; Shutdown (or the destructor) stops the timer and
// leaves every signal it listens to.
class CPlayTimer : public QObject {
  Q_OBJECT

public:
  static constexpr QEvent::Type m_EventType = static_cast<QEvent::Type>(1004);
  // Steady milliseconds; only differences matter.
  using TimeSource = std::function<double()>;

  CPlayTimer();
  ~CPlayTimer() override;
  CPlayTimer(const CPlayTimer &) = delete;
  CPlayTimer &operator=(const CPlayTimer &) = delete;

  // Moves the current time by ms, to a whole frame or a bound of the play
  // range; true while playback may go on (false at the end without loop, or
  // when the range is empty).
  bool Step(double ms);
  // The time manager's frame length in milliseconds (40 without a kernel).
  static double FrameDuration();

  // Stops the timer and leaves the kernel's signals; the clock does nothing
  // more on its own afterwards.
  void Shutdown();

  // Replaces the steady clock that measures elapsed time.
  void SetTimeSource(TimeSource source);
  bool IsRunning() const { return m_Thread.joinable(); }
  bool IsPending() const { return m_Pending.load(); }
  // The timer thread's period in milliseconds: a quarter frame, at least 1.
  double GetPeriod() const;

protected:
  void customEvent(QEvent *event) override;

private:
  void Connect();
  void Disconnect();
  void StartTimer();
  void KillTimer();
  void OnStop();
  void SetPeriod(double frameDuration);
  // Step's work; looped receives the span that looping took off.
  bool Advance(double ms, double &looped);
  void Run();

  TimeSource m_Now;
  // The time source's value from which the elapsed time of the next event
  // is measured.
  double m_Reference = 0.0;
  bool m_Connected = false;
  // The kernel's scene event is class-wide: disconnecting leaves its
  // listener to us.
  std::unique_ptr<CEBSignal> m_pSceneChanged;

  std::thread m_Thread;
  mutable std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_Stop = false;
  std::chrono::nanoseconds m_Period{std::chrono::milliseconds(10)};
  // Set by the thread before it posts, cleared when the event is handled:
  // at most one event waits at a time.
  std::atomic<bool> m_Pending{false};
};
