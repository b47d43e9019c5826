/*
 * Tests the signal machinery. Callbacks derived from CEBBaseSignal are kept in a
 * CEBPtrArray<CEBSignal>, added with ebConnectSignal, and removed with ebDisconnectSignalById or
 * ebDisconnectSignalByData. ebEmitSignal then calls them in array order. Recorder logs each
 * callback's data word into a shared vector and can run a hook during Emit, which lets a test
 * change the array in the middle of an emit. The expectations cover call order, null entries,
 * connecting and disconnecting during an emit, and whether a disconnect deletes the callback.
 */
#include <Keystone.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// An event with one argument, kept in a signal array the way classes keep
// theirs.
using IntSignal = CEBBaseSignal<int>;

// Logging GetData() lets a test compare the vector against the expected call order. The hook
// receives the recorder itself, so it can disconnect by its own id.
class Recorder : public IntSignal {
public:
  Recorder(std::vector<uintptr_t> *calls, uintptr_t data, std::function<void(Recorder *)> onEmit = {})
      : IntSignal(data), m_pCalls(calls), m_OnEmit(std::move(onEmit)) {}
  void Emit(int) override {
    m_pCalls->push_back(GetData());
    if (m_OnEmit)
      m_OnEmit(this);
  }

private:
  std::vector<uintptr_t> *m_pCalls;
  std::function<void(Recorder *)> m_OnEmit;
};

TEST(SignalTest, IdsAreConsecutiveAndCopiesKeepThem) {
  // The test expects ids handed out in construction order, one apart, and a copy that keeps both
  // the id and the data word of its source.
  const CEBSignalF0 a([](uintptr_t) {}, 1);
  const CEBSignalF0 b([](uintptr_t) {}, 2);
  EXPECT_EQ(b.GetId(), a.GetId() + 1);
  const CEBSignalF0 copy(a);
  EXPECT_EQ(copy.GetId(), a.GetId());
  EXPECT_EQ(copy.GetData(), 1u);
}

TEST(SignalTest, EmitCallsInOrderOfConnection) {
  CEBPtrArray<CEBSignal> event;
  ebEmitSignal<int>(event, 1); // nobody listening
  std::vector<uintptr_t> calls;
  Recorder first(&calls, 1), second(&calls, 2), third(&calls, 3);
  for (Recorder *r : {&first, &second, &third})
    ebConnectSignal(event, r);
  ebEmitSignal<int>(event, 5);
  EXPECT_EQ(calls, (std::vector<uintptr_t>{1, 2, 3}));
}

TEST(SignalTest, NullCallbacksAreNeverCalled) {
  CEBPtrArray<CEBSignal> event;
  // Connecting null is expected to return 0 and to leave the array empty.
  EXPECT_EQ(ebConnectSignal(event, nullptr), 0u);
  EXPECT_TRUE(event.IsEmpty());
  // The arrays are public: a null appended directly is passed over.
  std::vector<uintptr_t> calls;
  Recorder after(&calls, 4);
  event.AddLast(nullptr);
  ebConnectSignal(event, &after);
  ebEmitSignal<int>(event, 0);
  EXPECT_EQ(calls, std::vector<uintptr_t>{4});
}

TEST(SignalTest, ConnectingDuringAnEmitJoinsThatEmit) {
  CEBPtrArray<CEBSignal> event;
  std::vector<uintptr_t> calls;
  Recorder late(&calls, 2);
  Recorder first(&calls, 1, [&](Recorder *) {
    // The FindFirst guard keeps late from being connected twice. Within this emit, late joins the
    // end of the array and the same emit still reaches it, so the log is 1 then 2.
    if (event.FindFirst(&late, 0) < 0)
      ebConnectSignal(event, &late);
  });
  ebConnectSignal(event, &first);
  ebEmitSignal<int>(event, 0);
  EXPECT_EQ(calls, (std::vector<uintptr_t>{1, 2}));
}

TEST(SignalTest, SelfDisconnectSkipsTheNextInThatEmit) {
  CEBPtrArray<CEBSignal> event;
  std::vector<uintptr_t> calls;
  // Removing itself shifts next into the slot just emitted, and the emit moves on to the following
  // slot, so next is skipped. The first emit logs 1, 3; the second, with leaving gone, logs 2, 3.
  Recorder leaving(&calls, 1, [&](Recorder *self) { ebDisconnectSignalById(event, self->GetId(), false); });
  Recorder next(&calls, 2), last(&calls, 3);
  for (Recorder *r : {&leaving, &next, &last})
    ebConnectSignal(event, r);
  ebEmitSignal<int>(event, 0);
  EXPECT_EQ(calls, (std::vector<uintptr_t>{1, 3}));
  calls.clear();
  ebEmitSignal<int>(event, 0);
  EXPECT_EQ(calls, (std::vector<uintptr_t>{2, 3}));
}

TEST(SignalTest, DisconnectTakesOutOnlyTheFirstMatch) {
  CEBPtrArray<CEBSignal> event;
  std::vector<uintptr_t> calls;
  // Both recorders carry data 7, so a disconnect by data must pick only the first match, a.
  Recorder a(&calls, 7), b(&calls, 7);
  ebConnectSignal(event, &a);
  const uint32_t idB = ebConnectSignal(event, &b);
  EXPECT_EQ(idB, b.GetId());
  // With false the removed callback is not deleted, which matters for these stack objects.
  EXPECT_TRUE(ebDisconnectSignalByData(event, 7, false));
  ASSERT_EQ(event.GetSize(), 1);
  EXPECT_EQ(event.GetAt(0), &b);
  EXPECT_FALSE(ebDisconnectSignalByData(event, 8, false));
  // An id far past b's matches nothing and returns false.
  EXPECT_FALSE(ebDisconnectSignalById(event, idB + 1000, false));
  EXPECT_TRUE(ebDisconnectSignalById(event, idB, false));
  EXPECT_TRUE(event.IsEmpty());
}

TEST(SignalTest, ObjectEventsDestroyWhatTheyDisconnect) {
  bool destroyed = false;
  struct Watched : CEBBaseSignal0 {
    explicit Watched(bool *flag) : CEBBaseSignal0(3), m_pFlag(flag) {}
    ~Watched() override { *m_pFlag = true; }
    void Emit() override {}
    bool *m_pFlag;
  };
  CEBPtrArray<CEBSignal> event;
  // A class-wide event leaves the callback alive: it can be connected again.
  auto kept = std::make_unique<Watched>(&destroyed);
  ebConnectSignal(event, kept.get());
  ebDisconnectSignalByData(event, 3, false);
  EXPECT_FALSE(destroyed);
  // release() hands the object to the array because the disconnect with true below deletes it, and
  // the now empty unique_ptr will not delete it again.
  ebConnectSignal(event, kept.release());
  ebDisconnectSignalByData(event, 3, true);
  EXPECT_TRUE(destroyed);
}

struct Target {
  void On(int value, uintptr_t data) { sum += value * static_cast<int>(data); }
  int sum = 0;
};

int g_FunctionSum = 0;

TEST(SignalTest, FunctionAndMemberCallbacksGetTheDataWord) {
  g_FunctionSum = 0;
  CEBPtrArray<CEBSignal> event;
  Target target;
  CEBSignalM<Target, int> member(&target, &Target::On, 10);
  CEBSignalF<int> function([](int value, uintptr_t data) { g_FunctionSum += value + static_cast<int>(data); }, 100);
  int noArgs = 0;
  // The data word carries the address of noArgs, so the callback increments it through that
  // pointer.
  CEBSignalF0 plain([](uintptr_t data) { ++*reinterpret_cast<int *>(data); }, reinterpret_cast<uintptr_t>(&noArgs));
  ebConnectSignal(event, &member);
  ebConnectSignal(event, &function);
  // Emitting 2 makes member add 2 * 10 to target.sum, giving 20, and function add 2 + 100 to
  // g_FunctionSum, giving 102.
  ebEmitSignal<int>(event, 2);
  EXPECT_EQ(target.sum, 20);
  EXPECT_EQ(g_FunctionSum, 102);
  // plain takes no arguments, so it goes into an array of its own that is emitted with an empty
  // argument list.
  CEBPtrArray<CEBSignal> bare;
  ebConnectSignal(bare, &plain);
  ebEmitSignal<>(bare);
  EXPECT_EQ(noArgs, 1);
}

} // namespace
