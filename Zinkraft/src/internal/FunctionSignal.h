#pragma once

#include "CEBSignal.h"

#include <cstdint>
#include <functional>
#include <utility>

// A listener that calls a function with the event's arguments. The data word
// names the listening object, by which it takes the signal out again.
template <class... Args>
class CFunctionSignal final : public CEBBaseSignal<Args...> {
public:
  CFunctionSignal(uintptr_t data, std::function<void(Args...)> function)
      : CEBBaseSignal<Args...>(data), m_Function(std::move(function)) {}
  void Emit(Args... args) override { m_Function(args...); }

private:
  std::function<void(Args...)> m_Function;
};
