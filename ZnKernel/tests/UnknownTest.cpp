#include "KernelFixture.h"
#include "kit/NodeText.h"

#include <string>

namespace {

using zntest::Held;
using zntest::NodeTextReader;
using zntest::NodeTextWriter;

Held<zntest::TestObject> ReadObject(const std::string &text) {
  NodeTextReader reader(text);
  auto *object =
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(zntest::TestObjectId, &reader.parser, 0));
  return Held<zntest::TestObject>(dynamic_cast<zntest::TestObject *>(object));
}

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
  object->OnUpdate(50, 0);
  EXPECT_EQ(*static_cast<double *>(object->GetRecord().GetOutputData(1)), 5.0);

  NodeTextWriter writer;
  ASSERT_TRUE(object->OnWrite(writer.parser, 0));
  auto back = ReadObject(writer.text());
  ASSERT_TRUE(back);
  NodeTextWriter again;
  ASSERT_TRUE(back->OnWrite(again.parser, 0));
  EXPECT_EQ(again.text(), writer.text());
}

TEST_F(KernelTest, BadObjectTextIsRefused) {
  EXPECT_FALSE(ReadObject("Name { 12x }\r\n"));
  EXPECT_FALSE(ReadObject(std::string("Name { \"a\" }\r\n") + std::string(g_Channel).substr(0, 60)));
  EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), 0);
}

// A channel whose values are kernel objects of the test class, two in each
// key and in the default value, one in the output.
Held<ZnInterpolator> ObjectChannel(const char *name) {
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
  EXPECT_EQ(references.GetSize(), 2) << "the key's two pointers";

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
  EXPECT_EQ(resolver->GetPendingCount(), 1);
  channel.reset();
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
  ZnUnknown::GetAllReferences(&references, zntest::TestObjectId);
  ASSERT_EQ(references.GetSize(), 2);
  EXPECT_EQ(references[0], nullptr);
  EXPECT_EQ(references[1], static_cast<CEBFactoryObject *>(target.get()));
}

} // namespace
