/*
 * Keeps posted messages in one process-wide queue. takeMessage hands out the oldest WM_KEYDOWN
 * ahead of everything else, and otherwise the oldest message of any kind. clearMessagesFor drops
 * every pending message of one window.
 */
#include "window/internal/MessageQueue.h"

#include <algorithm>
#include <deque>

namespace pxw::window {

namespace {

std::deque<Message> g_queue;

} // namespace

void postMessage(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam) {
  g_queue.push_back({window, message, wParam, lParam});
}

void postQuitMessage() { postMessage(0, WM_QUIT, 0, 0); }

std::optional<Message> takeMessage() {
  if (g_queue.empty())
    return std::nullopt;
  auto it = std::find_if(g_queue.begin(), g_queue.end(),
                         [](const Message &m) { return m.message == WM_KEYDOWN; });
  if (it == g_queue.end())
    it = g_queue.begin();
  const Message message = *it;
  g_queue.erase(it);
  return message;
}

bool hasMessage() { return !g_queue.empty(); }

void clearMessagesFor(HWND window) {
  std::erase_if(g_queue, [window](const Message &m) { return m.window == window; });
}

} // namespace pxw::window
