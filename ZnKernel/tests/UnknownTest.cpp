/*
 * Tests for the kernel's base objects. They read a test object from node text with a named record
 * of channels, write it back unchanged, refuse malformed text, and clear values that point at
 * kernel objects once those objects go. ReadObject creates an object through the repository from
 * text. ObjectChannel creates a channel whose values are object pointers; a value given by name
 * stays pending with the resolver until an object of that name exists. The later tests check which
 * channels are scanned when an object goes. They also check that the live arrays keep creation
 * order when objects are released in any order, including from inside an OnRemove listener.
 */
#include "KernelFixture.h"
#include "kit/NodeText.h"

#include <string>
#include <vector>

namespace {

using zntest::Held;
using zntest::NodeTextReader;
using zntest::NodeTextWriter;

// If creation fails or produces another class, the dynamic_cast gives null, so an empty Held
// reports the bad text as false.
Held<zntest::TestObject> ReadObject(const std::string &text) {
  NodeTextReader reader(text);
  auto *object =
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(zntest::TestObjectId, &reader.parser, 0));
  return Held<zntest::TestObject>(dynamic_cast<zntest::TestObject *>(object));
}

// One record holding channel X with F64 input and output and two keys: value 0 at frame 0 and
// value 10 at frame 100.
const char *g_Channel = "Record {\r\n"
                        "  ZnTestDynamicF64Interpolator {\r\n"
                        "    Name { \"X\" }\r\n    LogicalId { 1 }\r\n"
                        "    Input { \"F64\", 1 }\r\n    Output { \"F64\", 1 }\r\n"
                        "    KeyframeList {\r\n"
                        "      ZnTestKeyframe {\r\n        Input { \"F64\", 1 }\r\n        Frame { 0 }\r\n"
                        "        Data { 0 }\r\n      }\r\n"
                        "      ZnTestKeyframe {\r\n        Input { \"F64\", 1 }\r\n        Frame { 100 }\r\n"
                        "        Data { 10 }\r\n      }\r\n"
                        "    }\r\n  }\r\n}\r\n";

TEST_F(KernelTest, ObjectsWithoutNameOrRecordKeepTheirDefaults) {
  auto object = ReadObject("");
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->GetName().IsEmpty());
  EXPECT_EQ(object->GetRecord().GetSize(), 0);
  object->OnUpdate(10, 0); // nothing to evaluate
}

TEST_F(KernelTest, ObjectTextRoundTripAndUpdate) {
  auto object = ReadObject(std::string("Name { \"Ball\" }\r\n") + g_Channel);
  ASSERT_TRUE(object);
  EXPECT_EQ(std::string(object->GetName().GetView()), "Ball");
  ASSERT_EQ(object->GetRecord().GetSize(), 1);
  // Time 50 lies halfway between the keys at 0 and 100, so the interpolated value is halfway
  // between 0 and 10: 5.
  object->OnUpdate(50, 0);
  EXPECT_EQ(*static_cast<double *>(object->GetRecord().GetOutputData(1)), 5.0);

  // The text is written, read back and written again; anything read but not written, or written
  // differently, makes the two texts differ.
  NodeTextWriter writer;
  ASSERT_TRUE(object->OnWrite(writer.parser, 0));
  auto back = ReadObject(writer.text());
  ASSERT_TRUE(back);
  NodeTextWriter again;
  ASSERT_TRUE(back->OnWrite(again.parser, 0));
  EXPECT_EQ(again.text(), writer.text());
}

TEST_F(KernelTest, BadObjectTextIsRefused) {
  // The first text is refused because 12x is not a quoted name; the second is the channel text cut
  // after 60 characters, which leaves its blocks unclosed.
  EXPECT_FALSE(ReadObject("Name { 12x }\r\n"));
  EXPECT_FALSE(ReadObject(std::string("Name { \"a\" }\r\n") + std::string(g_Channel).substr(0, 60)));
  // The failed reads leave no live ZnUnknown behind.
  EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), 0);
}

// A channel whose values are kernel objects of the test class, two in each
// key and in the default value, one in the output.
Held<ZnInterpolator> ObjectChannel(const char *name) {
  // The first default value is named in Data, and the second is given as *. With an empty name
  // nothing is looked up; a name with no matching object leaves a pending reference.
  const std::string text = std::string("Name { \"Target\" }\r\nLogicalId { 9 }\r\n"
                                       "Input { \"ZnTestObject\", 2 }\r\nOutput { \"ZnTestObject\", 1 }\r\n"
                                       "Data { \"") +
                           name + "\", * }\r\nKeyframeList {\r\n}\r\n";
  NodeTextReader reader(text);
  auto *object =
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(zntest::TestDynamicF64Id, &reader.parser, 0));
  return Held<ZnInterpolator>(dynamic_cast<ZnInterpolator *>(object));
}

TEST_F(KernelTest, ValuesForgetAnObjectThatGoes) {
  Held<zntest::TestObject> target(zntest::newTestObject("Target"));
  Held<zntest::TestObject> other(zntest::newTestObject("Other"));
  auto channel = ObjectChannel("");
  ASSERT_TRUE(channel);
  ZnKeyframe *key = channel->NewKeyframe();
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(channel->Add(key), key);
  auto **keyed = static_cast<CEBFactoryObject **>(key->GetData());
  auto **defaults = static_cast<CEBFactoryObject **>(channel->GetDefaultInputData());
  auto **output = static_cast<CEBFactoryObject **>(channel->GetOutputData());
  keyed[0] = target.get();
  defaults[0] = defaults[1] = target.get();
  output[0] = other.get();

  CEBPtrArray<void> references;
  channel->GetReferences(&references, zntest::TestObjectId);
  // The key's second slot is still null yet is counted, because GetReferences reports each
  // matching slot of the key; the defaults and the output are not included.
  EXPECT_EQ(references.GetSize(), 2) << "the key's two pointers";

  // Releasing target clears every value pointing at it, both defaults and the key's slot, while
  // the output pointing at other is untouched until other goes too.
  target.reset();
  EXPECT_EQ(defaults[0], nullptr);
  EXPECT_EQ(defaults[1], nullptr);
  EXPECT_EQ(keyed[0], nullptr);
  EXPECT_EQ(output[0], other.get()) << "values of other objects stay";
  other.reset();
  EXPECT_EQ(output[0], nullptr);
}

TEST_F(KernelTest, PendingReferencesOfAFreedValueAreDropped) {
  // No object of that name exists yet: the references stay pending.
  auto channel = ObjectChannel("Later");
  ASSERT_TRUE(channel);
  ZnResolver *resolver = ZnContext::GetResolver();
  // "Later" names no object yet, so the channel leaves one pending reference.
  EXPECT_EQ(resolver->GetPendingCount(), 1);
  channel.reset();
  // Releasing the channel withdraws its pending entry, so a later ResolveAll has nothing left to
  // write into the freed value.
  EXPECT_EQ(resolver->GetPendingCount(), 0);
  Held<zntest::TestObject> later(zntest::newTestObject("Later"));
  resolver->ResolveAll(); // must write into no freed value
}

TEST_F(KernelTest, AllReferencesOfTheLiveObjects) {
  Held<zntest::TestObject> target(zntest::newTestObject("Target"));
  auto holder = ReadObject("Name { \"Holder\" }\r\nRecord {\r\n}\r\n");
  ASSERT_TRUE(holder);
  auto channel = ObjectChannel("");
  ZnKeyframe *key = channel->Add(channel->NewKeyframe());
  ASSERT_NE(key, nullptr);
  static_cast<CEBFactoryObject **>(key->GetData())[1] = target.get();
  channel->AddRef();
  holder->GetRecord().AddLast(channel.get());
  CEBPtrArray<void> references;
  // Only the channel in holder's record has slots of the test type; its key's slots come in order,
  // with slot 0 still null and slot 1 holding target.
  ZnUnknown::GetAllReferences(&references, zntest::TestObjectId);
  ASSERT_EQ(references.GetSize(), 2);
  EXPECT_EQ(references[0], nullptr);
  EXPECT_EQ(references[1], static_cast<CEBFactoryObject *>(target.get()));
}

// Which channels forget follows their value type as it changes, and only
// listed channels forget, as before.
TEST_F(KernelTest, ChannelsForgetByTheirCurrentTypeAndOnlyWhileListed) {
  Held<zntest::TestObject> target(zntest::newTestObject("Target"));
  // Listed as a number channel, then read again with an object type.
  Held<zntest::TestDynamicF64> late(zntest::newDynamicF64());
  ASSERT_TRUE(late);
  NodeTextReader objects("Name { \"Late\" }\r\nLogicalId { 9 }\r\nInput { \"ZnTestObject\", 1 }\r\n"
                         "Output { \"ZnTestObject\", 1 }\r\nData { * }\r\nKeyframeList {\r\n}\r\n");
  ASSERT_TRUE(late->OnRead(objects.parser, 0));
  auto **lateValue = static_cast<CEBFactoryObject **>(late->GetDefaultInputData());
  ASSERT_NE(lateValue, nullptr);
  lateValue[0] = target.get();
  // Made outside the repository: never listed.
  auto *loose = new zntest::TestDynamicF64;
  loose->AddRef();
  NodeTextReader again("Name { \"Loose\" }\r\nLogicalId { 9 }\r\nInput { \"ZnTestObject\", 1 }\r\n"
                       "Output { \"ZnTestObject\", 1 }\r\nData { * }\r\nKeyframeList {\r\n}\r\n");
  ASSERT_TRUE(loose->OnRead(again.parser, 0));
  auto **looseValue = static_cast<CEBFactoryObject **>(loose->GetDefaultInputData());
  looseValue[0] = target.get();

  // Releasing target clears the listed channel's value, but the loose one keeps its pointer and is
  // cleared by hand before its own release.
  target.reset();
  EXPECT_EQ(lateValue[0], nullptr);
  EXPECT_NE(looseValue[0], nullptr) << "an unlisted channel is not looked at";
  looseValue[0] = nullptr;
  loose->Release();
}

// Kernel objects released in any order, some by a listener of another's
// OnRemove: every live list keeps the rest in the order they were made.
TEST_F(KernelTest, ReleasesInAnyOrderAndFromListenersKeepTheLiveListsInOrder) {
  // Thirty objects and thirty channels, created in alternation.
  std::vector<zntest::TestObject *> made;
  std::vector<zntest::TestDynamicF64 *> channels;
  for (int i = 0; i < 30; ++i) {
    made.push_back(zntest::newTestObject());
    channels.push_back(zntest::newDynamicF64());
  }
  struct Chain {
    std::vector<zntest::TestObject *> *made;
    std::vector<zntest::TestDynamicF64 *> *channels;
  } chain{&made, &channels};
  // Object 4 leaving releases object 20 and channel 3.
  CEBSignalF<ZnUnknown *> listener(
      [](ZnUnknown *object, uintptr_t data) {
        const auto &c = *reinterpret_cast<Chain *>(data);
        // While object 4 is being removed, object 20 and channel 3 are released from inside the
        // listener, a nested removal during the outer one.
        if (object == (*c.made)[4]) {
          (*c.made)[20]->Release();
          (*c.channels)[3]->Release();
        }
      },
      reinterpret_cast<uintptr_t>(&chain));
  ZnUnknown::OnRemoveConnectSignal(&listener);
  // The releases take the last object, one in the middle, the first, and another in the middle,
  // with the listener firing during the second.
  for (size_t i : {29u, 4u, 0u, 17u})
    made[i]->Release();
  for (size_t i : {0u, 29u, 11u})
    channels[i]->Release();
  ZnUnknown::OnRemoveDisconnectSignalById(listener.GetId());

  // The expected survivors in creation order: 25 objects (29, 4, 0, 17 and 20 gone) and 26
  // channels (0, 29, 11 and 3 gone).
  std::vector<ZnUnknown *> objects;
  for (size_t i = 0; i < made.size(); ++i)
    if (i != 29 && i != 4 && i != 0 && i != 17 && i != 20)
      objects.push_back(made[i]);
  std::vector<ZnInterpolator *> kept;
  for (size_t i = 0; i < channels.size(); ++i)
    if (i != 0 && i != 29 && i != 11 && i != 3)
      kept.push_back(channels[i]);
  const CEBPtrArray<ZnUnknown> &liveObjects = *ZnUnknown::GetArray();
  ASSERT_EQ(liveObjects.GetSize(), static_cast<int32_t>(objects.size()));
  for (int32_t i = 0; i < liveObjects.GetSize(); ++i)
    EXPECT_EQ(liveObjects[i], objects[static_cast<size_t>(i)]);
  const CEBPtrArray<ZnInterpolator> &liveChannels = *ZnInterpolator::GetArray();
  ASSERT_EQ(liveChannels.GetSize(), static_cast<int32_t>(kept.size()));
  for (int32_t i = 0; i < liveChannels.GetSize(); ++i)
    EXPECT_EQ(liveChannels[i], kept[static_cast<size_t>(i)]);
  // Releasing the survivors empties both live arrays, so no test object or channel outlives the
  // test.
  for (ZnUnknown *object : objects)
    object->Release();
  for (ZnInterpolator *channel : kept)
    channel->Release();
  EXPECT_EQ(liveObjects.GetSize(), 0);
  EXPECT_EQ(liveChannels.GetSize(), 0);
}

} // namespace
