#pragma once

#include "CEBPtrArray.h"
#include "CEBShareable.h"

#include <cstdint>

// A callback object that a listener appends to the signal array of an event.
// It carries the listener's data word and a program-wide unique id, by which
// the listener takes it out again.
class KEYSTONE_API CEBSignal : public CEBShareable {
public:
  // A new id: one more than the last one given (the first is 1).
  explicit CEBSignal(uintptr_t data);
  // Copies carry the id of their source.
  CEBSignal(const CEBSignal &other) = default;
  CEBSignal &operator=(const CEBSignal &other) = default;
  ~CEBSignal() override;

  uintptr_t GetData() const { return m_Data; }
  uint32_t GetId() const { return m_Id; }

private:
  static uint32_t m_LastId;

  uintptr_t m_Data;
  uint32_t m_Id;
};

extern template class KEYSTONE_API CEBPtrArray<CEBSignal>;

// The callback base of an event with the argument list Args.
template <class... Args>
class KEYSTONE_API CEBBaseSignal : public CEBSignal {
public:
  explicit CEBBaseSignal(uintptr_t data) : CEBSignal(data) {}
  virtual void Emit(Args... args) = 0;
};

// A plain function, called with the event's arguments and the data word.
template <class... Args>
class KEYSTONE_API CEBSignalF : public CEBBaseSignal<Args...> {
public:
  using Function = void (*)(Args..., uintptr_t);
  CEBSignalF(Function function, uintptr_t data) : CEBBaseSignal<Args...>(data), m_Function(function) {}
  void Emit(Args... args) override { m_Function(args..., this->GetData()); }

private:
  Function m_Function;
};

// A member function of an object, called with the event's arguments and the
// data word.
template <class Object, class... Args>
class KEYSTONE_API CEBSignalM : public CEBBaseSignal<Args...> {
public:
  using Member = void (Object::*)(Args..., uintptr_t);
  CEBSignalM(Object *object, Member member, uintptr_t data)
      : CEBBaseSignal<Args...>(data), m_pObject(object), m_Member(member) {}
  void Emit(Args... args) override { (m_pObject->*m_Member)(args..., this->GetData()); }

private:
  Object *m_pObject;
  Member m_Member;
};

// The form for events without arguments.
class KEYSTONE_API CEBBaseSignal0 : public CEBBaseSignal<> {
public:
  explicit CEBBaseSignal0(uintptr_t data) : CEBBaseSignal<>(data) {}
  ~CEBBaseSignal0() override;
};

class KEYSTONE_API CEBSignalF0 : public CEBBaseSignal0 {
public:
  using Function = void (*)(uintptr_t);
  CEBSignalF0(Function function, uintptr_t data) : CEBBaseSignal0(data), m_Function(function) {}
  ~CEBSignalF0() override;
  void Emit() override;

private:
  Function m_Function;
};

// The four operations that every event offers, on its signal array. An
// event's own members (OnLogEmitSignal and so on) forward to these.
//
// Calls every connected callback in the order of connection. The count is
// read again before each call: a callback connected during the emit is called
// in it; when one disconnects itself the next moves into its place and is
// skipped. Each callback receives its own copy of every argument. A null
// entry (the arrays are public) is passed over.
template <class... Args, class... Values>
void ebEmitSignal(const CEBPtrArray<CEBSignal> &array, const Values &...values) {
  for (int32_t i = 0; i < array.GetSize(); ++i)
    if (CEBSignal *signal = array.GetAt(i))
      static_cast<CEBBaseSignal<Args...> *>(signal)->Emit(values...);
}

// Appends the callback and returns its id; a null callback is not appended
// and gets 0, an id no callback has.
KEYSTONE_API uint32_t ebConnectSignal(CEBPtrArray<CEBSignal> &array, CEBSignal *signal);
// Take out the first callback with this data word or id (nothing when none).
// destroy: an object's own event destroys the callback; a class-wide event
// leaves it to the listener.
KEYSTONE_API bool ebDisconnectSignalByData(CEBPtrArray<CEBSignal> &array, uintptr_t data, bool destroy);
KEYSTONE_API bool ebDisconnectSignalById(CEBPtrArray<CEBSignal> &array, uint32_t id, bool destroy);
