// The drawing-order channel: key orders, depth sorting, nodes that come and
// go, the clean-up at the end of a load, pasted keys and hostile texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CEBData.h"
#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"

namespace {

using z3test::Names;
using zntest::Held;
using zntest::TestNode;
using NodeArray = z3test::NodeArray;
using z3test::KeyArray;
constexpr uint32_t kSortId = 2051;

// A channel read from text whose keys hold the given orders ("A B" names
// nodes A and B, "*" a null entry) at the given times.
std::string OrderText(const std::vector<std::pair<std::string, std::string>> &keys) {
  std::string text = "Name { \"Sorting\" } LogicalId { 2050 } Input { \"PTRARRAY\", 1 } "
                     "Output { \"PTRARRAY\", 1 } KeyframeList {";
  for (const auto &[frame, order] : keys) {
    std::vector<std::string> names;
    std::string word;
    for (char c : order + " ")
      if (c == ' ') {
        if (!word.empty())
          names.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    text += " ZnKeyframe { Input { \"PTRARRAY\", 1 } Frame { " + frame + " } Data { Array { " +
            std::to_string(names.size());
    for (const std::string &name : names)
      text += ", " + (name == "*" ? std::string("*") : "\"" + name + "\"");
    text += " } } }";
  }
  return text + " }";
}

ZnInterpolator *ReadOrder(const std::vector<std::pair<std::string, std::string>> &keys) {
  return z3test::ReadInstance<ZnInterpolator>(kSortId, OrderText(keys));
}

NodeArray *KeyAt(ZnInterpolator &channel, float time) {
  return KeyArray(channel.Get(time));
}

std::string OrderAt(ZnInterpolator &channel, float time) {
  NodeArray order;
  channel.EvaluateOutput(time, &order);
  return Names(&order);
}

class SortInterpolator : public ::testing::Test {
protected:
  TestNode *Node(const char *name, double z = 0) {
    TestNode *node = zntest::newKitObject<TestNode>(zntest::TestNodeId, name);
    (*node->GetLocalMatrix())[14] = z;
    nodes.emplace_back(node);
    return node;
  }
  void Drop(TestNode *node) {
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Held<TestNode> &held) { return held.get() == node; });
    ASSERT_NE(it, nodes.end());
    nodes.erase(it);
  }
  // Declared first: the channels go after the nodes they hold.
  std::vector<Held<ZnInterpolator>> channels;
  std::vector<Held<TestNode>> nodes;
};

TEST_F(SortInterpolator, WithoutKeysTheOrderIsEveryLiveNodeThenSortedByDepth) {
  Node("A", 0);
  Node("B", -2);
  Node("C", 0);
  Held<ZnInterpolator> channel(ReadOrder({}));
  ASSERT_NE(channel, nullptr);
  NodeArray plain;
  channel->EvaluateOutput(0, &plain);
  ASSERT_EQ(plain.GetSize(), ZnNode::GetArray()->GetSize());
  for (int32_t i = 0; i < plain.GetSize(); ++i)
    EXPECT_EQ(plain.GetAt(i), static_cast<CEBNameable<CEBFactoryObject> *>(ZnNode::GetArray()->GetAt(i)));
  channel->EvaluateOutput(0, channel->MakeOutputData());
  const std::string sorted = Names(channel->GetOutputData());
  EXPECT_EQ(sorted.substr(0, 1), "B");
  EXPECT_LT(sorted.find('A'), sorted.find('C'));
}

TEST_F(SortInterpolator, TheKeyThatHoldsGivesTheOrderAndDepthComesFirst) {
  Node("A", 0);
  Node("B", 0);
  Node("C", 0);
  Held<ZnInterpolator> channel(ReadOrder({{"100", "A B C"}, {"200", "C B A"}}));
  ASSERT_NE(channel, nullptr);
  struct Case {
    float time;
    const char *order;
  };
  for (const Case &c : {Case{0, "A B C"}, Case{100, "A B C"}, Case{199, "A B C"}, Case{200, "C B A"},
                        Case{5000, "C B A"}})
    EXPECT_EQ(OrderAt(*channel, c.time), c.order) << c.time;

  // Equal depths keep the key order; a nearer node is drawn later whatever
  // the key says, but only in the own output.
  (*nodes[2]->GetLocalMatrix())[14] = 1.0;
  (*nodes[1]->GetLocalMatrix())[14] = -1.0;
  channel->EvaluateOutput(100, channel->MakeOutputData());
  EXPECT_EQ(Names(channel->GetOutputData()), "B A C");
  EXPECT_EQ(OrderAt(*channel, 100), "A B C");
}

TEST_F(SortInterpolator, InterleavedDepthsSortStablyAndAnUnorderedDepthStopsTheNodesThatMeetIt) {
  // Five depths in turn, as an animated scene has them: every depth keeps
  // the nodes' own order within it.
  std::vector<std::pair<double, std::string>> expected;
  for (int i = 0; i < 60; ++i) {
    const std::string name = "N" + std::to_string(i);
    const double z = (i * 3) % 5 - 2.0;
    Node(name.c_str(), z);
    expected.emplace_back(z, name);
  }
  std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  std::string names;
  for (const auto &[z, name] : expected)
    names += (names.empty() ? "" : " ") + name;
  Held<ZnInterpolator> channel(ReadOrder({}));
  ASSERT_NE(channel, nullptr);
  channel->EvaluateOutput(0, channel->MakeOutputData());
  EXPECT_EQ(Names(channel->GetOutputData()), names);

  // A NaN depth compares with nothing: a node is not moved past it.
  nodes.clear();
  Node("A", 1);
  Node("B", std::nan(""));
  Node("C", 0);
  Node("D", -1);
  Node("E", 2);
  Held<ZnInterpolator> few(ReadOrder({}));
  ASSERT_NE(few, nullptr);
  few->EvaluateOutput(0, few->MakeOutputData());
  EXPECT_EQ(Names(few->GetOutputData()), "A B D C E");
}

TEST_F(SortInterpolator, NodesThatComeAreAppendedToEveryKeyAndNodesThatGoLeaveEveryArray) {
  TestNode *a = Node("A");
  Node("B");
  Held<ZnInterpolator> channel(ReadOrder({{"0", "A B"}, {"100", "B A"}}));
  ASSERT_NE(channel, nullptr);
  channel->SetDefaultInputDataC(KeyAt(*channel, 0));
  channel->EvaluateOutput(0, channel->MakeOutputData());
  channel->EvaluateOutput(0, channel->MakeOutputData()); // the previous output holds A too
  Node("C");
  EXPECT_EQ(Names(KeyAt(*channel, 0)), "A B C");
  EXPECT_EQ(Names(KeyAt(*channel, 100)), "B A C");

  Drop(a);
  EXPECT_EQ(Names(KeyAt(*channel, 0)), "B C");
  EXPECT_EQ(Names(KeyAt(*channel, 100)), "B C");
  EXPECT_EQ(Names(channel->GetDefaultInputData()), "B");
  EXPECT_EQ(Names(channel->GetOutputData()), "B");
}

TEST_F(SortInterpolator, TheEndOfALoadDropsDuplicatesAndUnresolvedEntries) {
  Node("A");
  Node("B");
  Node("D");
  Held<ZnInterpolator> channel(ReadOrder({{"0", "A B A * D"}, {"40", "Missing D D"}}));
  ASSERT_NE(channel, nullptr);
  ZnContext::GetResolver()->Clear();
  EXPECT_EQ(Names(KeyAt(*channel, 0)), "A B D");
  EXPECT_EQ(Names(KeyAt(*channel, 40)), "D");
}

TEST_F(SortInterpolator, NodesArrivingWhileALoadStillResolvesAreQueuedUntilItsEnd) {
  // The keys name nodes that the load has yet to make: their slots wait for
  // the resolver, so the arrays may not move until the load ends.
  Held<ZnInterpolator> channel(ReadOrder({{"0", "Late1 Late2"}, {"100", "Late2 Late1"}}));
  ASSERT_NE(channel, nullptr);
  ASSERT_GT(ZnContext::GetResolver()->GetPendingCount(), 0);
  std::vector<TestNode *> made;
  for (int i = 0; i < 150; ++i)
    made.push_back(Node(("Extra" + std::to_string(i)).c_str()));
  Node("Late1");
  Node("Late2");
  Drop(made[3]);
  ZnContext::GetResolver()->ResolveAll();
  ZnContext::GetResolver()->Clear();

  const std::string first = Names(KeyAt(*channel, 0));
  EXPECT_EQ(first.substr(0, 18), "Late1 Late2 Extra0");
  EXPECT_EQ(Names(KeyAt(*channel, 100)).substr(0, 18), "Late2 Late1 Extra0");
  EXPECT_EQ(first.find("Extra3 "), std::string::npos);
  EXPECT_EQ(KeyAt(*channel, 0)->GetSize(), 2 + 149);

  // Afterwards the arrays follow the nodes directly again.
  Node("After");
  EXPECT_EQ(Names(KeyAt(*channel, 0)).substr(Names(KeyAt(*channel, 0)).size() - 5), "After");
}

TEST_F(SortInterpolator, APastedKeyGetsTheMissingNodesInFront) {
  Node("A");
  Node("B");
  Node("D");
  Node("E");
  Held<ZnInterpolator> channel(ReadOrder({{"0", "A B D E"}}));
  Held<ZnInterpolator> clip(ReadOrder({{"0", "D A"}, {"40", "*"}}));
  ASSERT_NE(channel, nullptr);
  ASSERT_NE(clip, nullptr);
  // A key of another value type does not belong in a drawing order.
  ZnKeyframeList list;
  clip->MoveRange(0, -1, &list);
  auto *stray = z3test::ReadInstance<ZnKeyframe>(ZnKeyframe::m_ClassId, "Input { \"F64\", 1 } Frame { 80 } Data { 1 }");
  ASSERT_NE(stray, nullptr);
  list.AddTail(stray);
  zntest::LogCapture log;
  channel->OnPreReplaceKeyFrames(&list);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(Names(KeyArray(list.GetHead())), "B E D A");
  EXPECT_TRUE(log.contains("[Sorting]", EB_LOG_WARNING));
  while (!list.IsEmpty()) {
    list.GetHead()->Release();
    list.RemoveHead();
  }
}

TEST_F(SortInterpolator, AnUnchangedOrderIsAnnouncedOnce) {
  Node("A");
  Held<ZnInterpolator> channel(ReadOrder({{"0", "A"}}));
  ASSERT_NE(channel, nullptr);
  int announced = 0;
  auto *signal = new CEBSignalF<float, void *, void *>(
      [](float, void *, void *, uintptr_t data) { ++*reinterpret_cast<int *>(data); },
      reinterpret_cast<uintptr_t>(&announced));
  channel->OnEvaluateOutputConnectSignal(signal);
  channel->EvaluateOutput(0, channel->MakeOutputData());
  channel->EvaluateOutput(0, channel->MakeOutputData());
  NodeArray other;
  channel->EvaluateOutput(0, &other);
  EXPECT_EQ(announced, 1);
}

TEST_F(SortInterpolator, ANewKeyIsAnEmptyOrderAtFrameZero) {
  Held<ZnInterpolator> channel(ReadOrder({}));
  ASSERT_NE(channel, nullptr);
  Held<ZnKeyframe> key(channel->NewKeyframe());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetFrame(), 0.0f);
  ASSERT_NE(KeyArray(key.get()), nullptr);
  EXPECT_EQ(KeyArray(key.get())->GetSize(), 0);
}

TEST_F(SortInterpolator, HostileTextsAreRefusedOrCleaned) {
  zntest::LogCapture log;
  // Another shape than one node array in and out.
  for (const char *shape : {"Input { \"PTRARRAY\", 2 } Output { \"PTRARRAY\", 2 }",
                            "Input { \"F64\", 1 } Output { \"F64\", 1 }",
                            "Input { \"PTRARRAY\", 1 } Output { \"U32\", 1 }"}) {
    const std::string text = std::string("Name { \"Sorting\" } LogicalId { 2050 } ") + shape + " KeyframeList { }";
    void *made = z3test::ReadInstanceRaw(kSortId, text);
    EXPECT_EQ(made, nullptr) << shape;
    if (made)
      static_cast<CEBFactoryObject *>(made)->Release();
  }
  // A key at a time that is no number is dropped.
  Node("A");
  Held<ZnInterpolator> channel(ReadOrder({{"nan", "A"}, {"inf", "A"}, {"40", "A"}}));
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(zntest::keyTimes(channel.get()), "40");
  EXPECT_GE(log.count(EB_LOG_WARNING, "[Sorting]"), 1) << log.all();
  EXPECT_TRUE(log.hasMessage(
      "[Sorting] a drawing-order key at a time that is not finite, or of another shape, is dropped", EB_LOG_WARNING))
      << log.all();

  // Reading again replaces the previous output (checked for leaks by the
  // sanitizers).
  channel->EvaluateOutput(0, channel->MakeOutputData());
  channel->EvaluateOutput(0, channel->MakeOutputData());
  const std::string again = OrderText({{"0", "A"}});
  CEBStringStream stream(again.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  EXPECT_TRUE(channel->OnRead(parser, 0));
  channel->EvaluateOutput(0, channel->MakeOutputData());
  EXPECT_EQ(Names(channel->GetOutputData()), "A");
}

} // namespace
