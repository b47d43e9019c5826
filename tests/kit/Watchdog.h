#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace zntest {

// Ends the test program when the scope has not been left in time: a call
// that blocks (a read of a pipe, say) would otherwise hold the whole test run.
class Watchdog {
public:
  explicit Watchdog(const char *what)
      : m_Thread([this, what] {
          std::unique_lock lock(m_Mutex);
          if (!m_Left.wait_for(lock, std::chrono::minutes(2), [this] { return m_Done; })) {
            std::fprintf(stderr, "%s: still blocked after two minutes\n", what);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(m_Mutex);
      m_Done = true;
    }
    m_Left.notify_all();
    m_Thread.join();
  }
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

private:
  std::mutex m_Mutex;
  std::condition_variable m_Left;
  bool m_Done = false;
  std::thread m_Thread;
};

} // namespace zntest
