/*
 * Checks that a name state gives an object its former name back on undo and its later name on
 * redo, and that it does nothing once the object is gone or was never given.
 */
#include "KernelFixture.h"

#include <ZnNameState.h>

#include <string>

namespace {

using zntest::Held;

std::string NameOf(CEBFactoryObject *object) { return object->GetName().GetText(); }

TEST_F(KernelTest, NameStateSwapsTheNameBackAndForth) {
  Held<zntest::TestObject> object(zntest::newTestObject("Alpha"));
  ASSERT_TRUE(object);
  ZnNameState state(object.get());
  object->SetName("Beta");
  state.OnUndo();
  EXPECT_EQ(NameOf(object.get()), "Alpha");
  state.OnRedo();
  EXPECT_EQ(NameOf(object.get()), "Beta");
}

TEST_F(KernelTest, NameStateOfAGoneObjectDoesNothing) {
  zntest::TestObject *object = zntest::newTestObject("Gone");
  ASSERT_NE(object, nullptr);
  ZnNameState state(object);
  // Releasing the only reference removes the object, so the undo and redo that follow must not
  // touch it.
  object->Release();
  state.OnUndo();
  state.OnRedo();
  ZnNameState none(nullptr);
  none.OnUndo();
}

} // namespace
