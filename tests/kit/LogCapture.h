#pragma once

// Collects every log message while it lives (header-only: only tests that
// link Keystone include it).
#include <Keystone.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zntest {

struct LogMessage {
  std::string text;
  uint32_t level;
  uintptr_t data;
};

class LogCapture {
public:
  LogCapture() : m_pSignal(std::make_unique<Signal>(this)) { CEBLog::OnLogConnectSignal(m_pSignal.get()); }
  // OnLog is class-wide: disconnecting leaves the callback object to us.
  ~LogCapture() { CEBLog::OnLogDisconnectSignalById(m_pSignal->GetId()); }
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  const std::vector<LogMessage> &messages() const { return m_Messages; }
  void clear() { m_Messages.clear(); }
  // How many messages of that level hold text (every level when 0).
  int count(uint32_t level = 0, std::string_view text = {}) const {
    int n = 0;
    for (const auto &m : m_Messages)
      if ((level == 0 || m.level == level) && m.text.find(text) != std::string::npos)
        ++n;
    return n;
  }
  bool contains(std::string_view text, uint32_t level = 0) const { return count(level, text) > 0; }
  // Whether a message of that level is exactly text.
  bool hasMessage(std::string_view text, uint32_t level) const {
    for (const auto &m : m_Messages)
      if (m.level == level && m.text == text)
        return true;
    return false;
  }
  // Every message on its own line, for failure output.
  std::string all() const {
    std::string s;
    for (const auto &m : m_Messages)
      s += std::to_string(m.level) + ": " + m.text + "\n";
    return s;
  }

private:
  class Signal : public CEBLogSignal {
  public:
    explicit Signal(LogCapture *owner) : CEBLogSignal(reinterpret_cast<uintptr_t>(owner)), m_pOwner(owner) {}
    void Emit(CEBString text, uint32_t level, uintptr_t data) override {
      m_pOwner->m_Messages.push_back({std::string(text.GetView()), level, data});
    }

  private:
    LogCapture *m_pOwner;
  };

  std::unique_ptr<Signal> m_pSignal;
  std::vector<LogMessage> m_Messages;
};

} // namespace zntest
