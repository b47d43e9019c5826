// The record sheet of a node with channels of many value types: what it
// lists, what its apply writes (keys, states, times), the texts each type
// accepts back, and a node that goes while the sheet is open.
#include "ViewsKit.h"

#include "internal/ChannelText.h"
#include "kit/LogCapture.h"

#include <Trellis.h>

#include "CEBData.h"
#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "CUIChannelKey.h"
#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeRangeState.h"
#include "ZnNode.h"
#include "ZnTimeMgr.h"

#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using viewstest::constantChannel;
using viewstest::staticChannel;

// Builds one channel that uses the linear interpolator, so its value can differ with time. In the
// fixture only Position is made this way, and it is the channel the time tests key at 500 and
// 1000.
std::string linearChannel(const std::string &name, const std::string &type, int count, const std::string &data) {
  return viewstest::channel("ZnxLinearInterpolator", name, type, count, data);
}

// Creates a sheet through the repository from a parsed description whose Node field names the node
// it shows. The dynamic_cast turns any result that is not a property sheet into null, which
// callers assert against. Callers end a sheet by deleting its widget, as TearDown does.
CUIPropertySheet *createSheet(const std::string &node) {
  const std::string text = "Name { \"\" } Node { \"" + node + "\" }";
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(218, &parser, 0));
  return dynamic_cast<CUIPropertySheet *>(object);
}

class RecordSheet : public ::testing::Test {
protected:
  // History and time are reset first so each test starts with no steps and at time 0. The sheet is
  // built last because its Record tree lists the node's channels as they are when the sheet is
  // made.
  void SetUp() override {
    ZnContext::GetHistory()->Clear();
    ZnContext::GetTimeMgr()->SetAbs(0);
    // Target has no channels. Link is later set to it by name, and the empty-sheet test opens a
    // sheet on it.
    m_pTarget = viewstest::newNode("Target", "");
    // Seven channels, one of each kind the sheet must show: a three-component F32 keyed by time, a
    // static F64, and constant U8, S16, STRING, BOOL and node-reference channels. Their order here
    // is the row order in the Record tree, which the index-based helpers rely on.
    m_pNode = viewstest::newNode(
        "Rec", linearChannel("Position", "F32", 3, "0.25, 0.5, 1") + staticChannel("Depth", "F64", 1, "2") +
                   constantChannel("Mode", "U8", 1, "7") + constantChannel("Offset", "S16", 1, "-3") +
                   constantChannel("Label", "STRING", 1, "\"abc\"") + constantChannel("Visible", "BOOL", 1, "\"true\"") +
                   constantChannel("Link", "ZnNode", 1, "*"));
    ASSERT_TRUE(m_pNode && m_pTarget);
    m_pSheet = createSheet("Rec");
    ASSERT_NE(m_pSheet, nullptr);
    // The helpers index this tree with one top-level row per channel and one child per component.
    m_pRecord = m_pSheet->GetWidget()->findChild<QTreeWidget *>("Record");
    ASSERT_NE(m_pRecord, nullptr);
  }
  // The widget goes before the nodes are released. Each pointer is checked because a test may null
  // one, as the node-removal test does with m_pNode.
  void TearDown() override {
    if (m_pSheet)
      delete m_pSheet->GetWidget();
    if (m_pNode)
      m_pNode->Release();
    if (m_pTarget)
      m_pTarget->Release();
    ZnContext::GetHistory()->Clear();
    ZnContext::GetTimeMgr()->SetAbs(0);
  }

  // Looks a channel up by name in the node's record.
  ZnInterpolator *channel(const char *name) { return m_pNode->GetRecord().Find(CEBString(name)); }
  // Row channel, child component. Column 0 holds "[n]" and column 1 holds the editable value text.
  QTreeWidgetItem *line(int channel, int component) { return m_pRecord->topLevelItem(channel)->child(component); }
  // The channel's value at time as the sheet shows it.
  QString value(const char *name, int component, float time) {
    // Evaluates the input at time into a scratch buffer of the channel's own type. It converts the
    // component with the same text routine the sheet uses, so results compare directly with line
    // texts. The buffer is freed before returning.
    ZnInterpolator *c = channel(name);
    void *data = c->NewInputData();
    c->EvaluateInput(time, data);
    const QString text = znx::channeltext::Text(c->GetInputType(), data, static_cast<uint32_t>(component));
    c->DeleteInputData(data);
    return text;
  }
  // Applies as the dialog does (flags 0), then commits.
  int applySteps() {
    // Apply gathers its states in the history's pending item. The count is read before Commit, so
    // it is the number of channels written, or 0 when no pending item was opened. Commit turns
    // them into one step.
    ZnHistory *history = ZnContext::GetHistory();
    m_pSheet->Apply(0, 0);
    const int states = history->GetPending() ? history->GetPending()->GetSize() : 0;
    history->Commit(CEBString("Configure"));
    return states;
  }

  ZnNode *m_pNode = nullptr;
  ZnNode *m_pTarget = nullptr;
  CUIPropertySheet *m_pSheet = nullptr;
  QTreeWidget *m_pRecord = nullptr;
};

TEST_F(RecordSheet, ListsEveryChannelWithItsComponents) {
  EXPECT_EQ(m_pSheet->GetCaption(), CEBString("Rec"));
  // Rows keep declaration order rather than being sorted, which line() and the expected list
  // depend on.
  EXPECT_FALSE(m_pRecord->isSortingEnabled());
  const std::vector<std::pair<QString, QStringList>> expected = {
      {"Position", {"0.25", "0.5", "1"}}, {"Depth", {"2"}},       {"Mode", {"7"}},  {"Offset", {"-3"}},
      {"Label", {"abc"}},                 {"Visible", {"true"}}, {"Link", {""}},
  };
  // One row per channel. Rows are names that cannot be edited and start collapsed. Children are
  // "[index]" with the current value and can be edited. Link shows an empty text because it
  // references no node yet.
  ASSERT_EQ(m_pRecord->topLevelItemCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < m_pRecord->topLevelItemCount(); ++i) {
    QTreeWidgetItem *top = m_pRecord->topLevelItem(i);
    EXPECT_EQ(top->text(0), expected[i].first);
    EXPECT_FALSE(top->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(top->isExpanded());
    ASSERT_EQ(top->childCount(), expected[i].second.size());
    for (int c = 0; c < top->childCount(); ++c) {
      EXPECT_EQ(top->child(c)->text(0), QString("[%1]").arg(c));
      EXPECT_EQ(top->child(c)->text(1), expected[i].second[c]);
      EXPECT_TRUE(top->child(c)->flags() & Qt::ItemIsEditable);
    }
  }
  // Only the value column has an editor.
  QStyleOptionViewItem option;
  // Index of row 0's first child in column 0, its "[0]" label. The delegate returns no editor
  // there even though the item is flagged editable.
  const QModelIndex label = m_pRecord->model()->index(0, 0, m_pRecord->model()->index(0, 0));
  EXPECT_EQ(m_pRecord->itemDelegate()->createEditor(m_pRecord->viewport(), option, label), nullptr);
}

// Sheets share class id 102 with kernel objects: one made joins no kernel
// list and is not reported as misregistered.
TEST_F(RecordSheet, ASheetIsNoKernelObject) {
  // Captures log output while the second sheet is made, so a misregistration message would be
  // counted.
  zntest::LogCapture log;
  // A second sheet on the same node, ended by deleting its widget as the fixture does.
  std::unique_ptr<CUIPropertySheet, void (*)(CUIPropertySheet *)> sheet(createSheet("Rec"),
                                                                        [](CUIPropertySheet *s) { delete s->GetWidget(); });
  ASSERT_TRUE(sheet);
  EXPECT_EQ(log.count(0, "is registered as derived"), 0);
  // Compared by address: the sheet must not be any entry of the kernel's object array.
  for (int32_t i = 0; i < ZnUnknown::GetArray()->GetSize(); ++i)
    EXPECT_NE(static_cast<void *>(ZnUnknown::GetArray()->GetAt(i)), static_cast<void *>(sheet.get()));
}

TEST_F(RecordSheet, ApplyWritesTheChangedChannelsOnly) {
  // Unedited texts, or texts equal to the current values ("0.5", and "2" for Depth), record no
  // state and add no key.
  EXPECT_EQ(applySteps(), 0) << "nothing edited";
  line(0, 1)->setText(1, "0.5"); // the value it has
  line(1, 0)->setText(1, "2");
  EXPECT_EQ(applySteps(), 0);
  EXPECT_EQ(channel("Position")->GetKeyframeList()->GetSize(), 0);

  // An unparsable component leaves the others as they are: nothing changes.
  line(0, 1)->setText(1, "half");
  // Components 0 and 2 still parse, but no state is recorded for Position at all.
  EXPECT_EQ(applySteps(), 0);

  // channel is the row, text is what is typed, and stored is what the channel shows afterwards at
  // time 200.
  struct Edit {
    int channel;
    const char *name, *text, *stored;
  };
  // Mode is U8, so 300 wraps to 300 − 256 = 44. Visible accepts "FALSE" and shows "false". Link
  // takes the name of the Target node. Position is edited at component 1, the others at component
  // 0.
  const Edit edits[] = {
      {0, "Position", "0.75", "0.75"}, {2, "Mode", "300", "44"},       {4, "Label", "xyz", "xyz"},
      {5, "Visible", "FALSE", "false"}, {6, "Link", "Target", "Target"},
  };
  // Keys are written at the current time, so every value below is read at 200.
  ZnContext::GetTimeMgr()->SetAbs(200);
  // S16 ends at 32767, so "40000" is refused and Offset keeps -3 with no key. That is why six
  // edited rows give five states.
  line(3, 0)->setText(1, "40000"); // out of the S16 range: kept
  for (const Edit &edit : edits)
    line(edit.channel, edit.channel == 0 ? 1 : 0)->setText(1, edit.text);
  EXPECT_EQ(applySteps(), 5);
  // Every written channel, whatever its kind, contributes a ZnKeyframeRangeState to the committed
  // step.
  const ZnHistoryItem *step = ZnContext::GetHistory()->GetAt(0);
  for (int i = 0; i < step->GetSize(); ++i)
    EXPECT_NE(dynamic_cast<ZnKeyframeRangeState *>(step->GetAt(i)), nullptr);
  for (const Edit &edit : edits) {
    SCOPED_TRACE(edit.name);
    EXPECT_EQ(value(edit.name, edit.channel == 0 ? 1 : 0, 200), edit.stored);
    EXPECT_TRUE(channel(edit.name)->Exists(200));
  }
  EXPECT_EQ(value("Offset", 0, 200), "-3");
  EXPECT_EQ(channel("Offset")->GetKeyframeList()->GetSize(), 0);

  // Undoing the one step restores every channel. Mode shows 7 again and has no keys, so the key
  // Apply added is removed rather than kept.
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(value("Mode", 0, 200), "7");
  EXPECT_EQ(channel("Mode")->GetKeyframeList()->GetSize(), 0);
}

TEST_F(RecordSheet, KeysAreReplacedAtTheCurrentTimeAndStaticChannelsAtZero) {
  // Position gets its key at 500. Depth is static, so its single key lands at frame 0 whatever the
  // current time.
  ZnContext::GetTimeMgr()->SetAbs(500);
  line(0, 0)->setText(1, "3");
  line(1, 0)->setText(1, "8");
  EXPECT_EQ(applySteps(), 2);
  EXPECT_TRUE(channel("Position")->Exists(500));
  ASSERT_EQ(channel("Depth")->GetKeyframeList()->GetSize(), 1);
  EXPECT_EQ(channel("Depth")->GetKeyframeList()->GetHead()->GetFrame(), 0.0f);

  // A second edit at the same time replaces the key at 500 instead of adding a second one.
  line(0, 0)->setText(1, "4");
  EXPECT_EQ(applySteps(), 1);
  EXPECT_EQ(channel("Position")->GetKeyframeList()->GetSize(), 1) << "the key at 500 is replaced";
  EXPECT_EQ(value("Position", 0, 500), "4");

  // The time moved since the list was built: the shown values are compared
  // with the values there, and every differing channel is written there.
  float later[3] = {9, 9, 9};
  // This key of 9, 9, 9 is added behind the sheet's back. The lines still show 4, 0.5, 1, all
  // different from 9, so Apply writes that whole line at 1000 as one state.
  channel("Position")->AddC(later, 1000);
  ZnContext::GetTimeMgr()->SetAbs(1000);
  EXPECT_EQ(applySteps(), 1);
  EXPECT_EQ(value("Position", 0, 1000), "4");
  EXPECT_EQ(value("Position", 2, 1000), "1");
}

TEST_F(RecordSheet, TwoChannelsOfOneNameWriteIntoTheFirst) {
  // Two constant S32 channels share the name Value. The tree still has two rows, showing 1 and 2.
  ZnNode *twins = viewstest::newNode("Twins", constantChannel("Value", "S32", 1, "1") +
                                                 constantChannel("Value", "S32", 1, "2"));
  ASSERT_NE(twins, nullptr);
  CUIPropertySheet *sheet = createSheet("Twins");
  ASSERT_NE(sheet, nullptr);
  auto *record = sheet->GetWidget()->findChild<QTreeWidget *>("Record");
  record->topLevelItem(1)->child(0)->setText(1, "5");
  // With flags 1, Apply commits on its own, unlike applySteps, which passes 0 and commits
  // afterwards. The step is described by the node's class name.
  sheet->Apply(1, 0);
  ASSERT_EQ(ZnContext::GetHistory()->GetSize(), 1);
  EXPECT_EQ(ZnContext::GetHistory()->GetAt(0)->GetDescription(), twins->GetClassNameA());
  int32_t first = 0, second = 0;
  // Evaluating at time 0 into an int32_t matches the S32 input type.
  twins->GetRecord().GetAt(0)->EvaluateInput(0, &first);
  twins->GetRecord().GetAt(1)->EvaluateInput(0, &second);
  // The first line (value 1) is written into the first channel too: the last
  // write wins, the second channel stays.
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 2);
  delete sheet->GetWidget();
  twins->Release();
}

TEST_F(RecordSheet, ANodeWithoutChannelsAndANodeThatGoes) {
  // Target has no channels, so the tree is empty and Apply records no step.
  CUIPropertySheet *empty = createSheet("Target");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetWidget()->findChild<QTreeWidget *>("Record")->topLevelItemCount(), 0);
  empty->Apply(1, 0);
  EXPECT_EQ(ZnContext::GetHistory()->GetSize(), 0);
  delete empty->GetWidget();

  // The node is deleted while the sheet is open: apply writes nothing.
  line(2, 0)->setText(1, "9");
  // The node goes while the sheet still holds an edited line. m_pNode is nulled so TearDown does
  // not release it again.
  m_pNode->Release();
  m_pNode = nullptr;
  m_pSheet->Apply(1, 0);
  EXPECT_EQ(ZnContext::GetHistory()->GetSize(), 0);
  // No pending item remains either, so no state was even begun.
  EXPECT_EQ(ZnContext::GetHistory()->GetPending(), nullptr);
}

TEST(ChannelText, ParsesEachTypeBack) {
  // One case per typed text: the type, the text, whether Parse accepts it, and the text shown
  // afterwards.
  struct Case {
    uint32_t type;
    const char *text;
    bool parses;
    const char *shown; // the component's text afterwards
  };
  // Refused texts leave the start value, so most show "1" and CHAR shows character 1. BOOL is not
  // preset and shows "false". U8 wraps 300 to 44 but refuses 70000. S8 takes -128 but refuses 128.
  // S16 refuses "0x10". An empty CHAR is refused.
  const Case cases[] = {
      {CEBData::TypeBOOL, "True", true, "true"},     {CEBData::TypeBOOL, "0", true, "false"},
      {CEBData::TypeBOOL, "yes", false, "false"},    {CEBData::TypeCHAR, "q", true, "q"},
      {CEBData::TypeCHAR, "qq", false, "\x01"},      {CEBData::TypeCHAR, "", false, "\x01"},
      {CEBData::TypeS8, "-128", true, "-128"},       {CEBData::TypeS8, "128", false, "1"},
      {CEBData::TypeS16, "40000", false, "1"},       {CEBData::TypeS16, "0x10", false, "1"},
      {CEBData::TypeU8, "300", true, "44"},          {CEBData::TypeU8, "70000", false, "1"},
      {CEBData::TypeU16, "-1", false, "1"},          {CEBData::TypeU32, "4294967295", true, "4294967295"},
      {CEBData::TypeS64, "-9000000000", true, "-9000000000"}, {CEBData::TypeU64, "abc", false, "1"},
      {CEBData::TypeF32, "1.5e3", true, "1500"},     {CEBData::TypeF32, "x", false, "1"},
      {CEBData::TypeF64, "0.125", true, "0.125"},    {CEBData::TypeSTRING, "", true, ""},
      {CEBData::TypePATHNAME, "/tmp/a b", true, "/tmp/a b"},
  };
  for (const Case &c : cases) {
    // Each failure is labelled with the type's name and the typed text.
    SCOPED_TRACE(std::string(CEBData::ConvertTypeToString(c.type).GetView()) + " \"" + c.text + "\"");
    void *value = CEBData::NewData(c.type, 1);
    ASSERT_NE(value, nullptr);
    // A start value of 1 shows whether a refused text left it alone.
    EXPECT_TRUE(c.type == CEBData::TypeSTRING || c.type == CEBData::TypePATHNAME || c.type == CEBData::TypeBOOL ||
                znx::channeltext::Parse(c.type, c.type == CEBData::TypeCHAR ? QString(QChar(1)) : "1", value, 0));
    EXPECT_EQ(znx::channeltext::Parse(c.type, c.text, value, 0), c.parses);
    EXPECT_EQ(znx::channeltext::Text(c.type, value, 0), QString::fromLatin1(c.shown));
    CEBData::DeleteData(c.type, value);
  }
}

TEST(ChannelText, ReferencesResolveByNameUnderTheTypesClass) {
  // A node named Referenced exists, so Parse can resolve the reference by node name.
  ZnNode *node = viewstest::newNode("Referenced", "");
  ASSERT_NE(node, nullptr);
  void *value = CEBData::NewData(ZnNode::m_ClassId, 1);
  EXPECT_TRUE(znx::channeltext::Parse(ZnNode::m_ClassId, "Referenced", value, 0));
  EXPECT_EQ(znx::channeltext::Text(ZnNode::m_ClassId, value, 0), "Referenced");
  // An unknown name is refused and the earlier reference stays. An empty text then clears the
  // reference, which shows as empty.
  EXPECT_FALSE(znx::channeltext::Parse(ZnNode::m_ClassId, "Nobody", value, 0));
  EXPECT_EQ(znx::channeltext::Text(ZnNode::m_ClassId, value, 0), "Referenced");
  EXPECT_TRUE(znx::channeltext::Parse(ZnNode::m_ClassId, "", value, 0));
  EXPECT_EQ(znx::channeltext::Text(ZnNode::m_ClassId, value, 0), "");
  CEBData::DeleteData(ZnNode::m_ClassId, value);
  node->Release();
}

TEST(ChannelKey, WritesOnlyADifferentValueAndUsesTheGivenState) {
  ZnNode *node = viewstest::newNode("Keyed", constantChannel("Value", "F64", 1, "1"));
  ASSERT_NE(node, nullptr);
  ZnInterpolator *channel = node->GetRecord().GetAt(0);
  ZnContext::GetHistory()->Clear();
  double same = 1, other = 3;
  // Writing the value the channel already has returns false and opens no pending history item.
  EXPECT_FALSE(CUIChannelKey::Write(channel, 100, &same));
  EXPECT_EQ(ZnContext::GetHistory()->GetPending(), nullptr);
  int made = 0;
  // The given callback makes the undo state and is called once for this write. Here it makes the
  // same state type that Apply's steps hold.
  EXPECT_TRUE(CUIChannelKey::Write(channel, 100, &other, [&made](ZnInterpolator *c, float time) -> ZnState * {
    ++made;
    return new ZnKeyframeRangeState(c, time);
  }));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(channel->Exists(100));
  EXPECT_EQ(*static_cast<double *>(channel->GetOutputData()), 3.0) << "the output follows at once";
  ZnContext::GetHistory()->Commit(CEBString("Key"));
  // After commit, undo removes the key at 100 that the state recorded.
  ZnContext::GetHistory()->Undo();
  EXPECT_FALSE(channel->Exists(100));
  ZnContext::GetHistory()->Clear();
  node->Release();
}

} // namespace
