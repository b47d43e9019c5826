#pragma once

#include "pxwWindowTypes.h"

#include <optional>

namespace pxw::window {

struct Message {
  HWND window;
  unsigned int message;
  WPARAM wParam;
  LPARAM lParam;
};

// The thread's message queue.
void postMessage(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam);
void postQuitMessage();
// A waiting WM_KEYDOWN goes before older messages.
std::optional<Message> takeMessage();
bool hasMessage();
void clearMessagesFor(HWND window);

// Moves what the X server sent into the queue as messages; menu events go to
// the menu view.
void pumpEvents();

LRESULT windowProc(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam);
LRESULT defWindowProc(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam);

} // namespace pxw::window
