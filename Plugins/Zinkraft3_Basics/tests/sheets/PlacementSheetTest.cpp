// The sheets of the animation cell and the dummy: placement fields keyed at
// the current time, the cell's pivot at time 0 and its shader list, one undo
// step per apply, and what a hostile input does.
#include "ClassIds.h"
#include "SheetKit.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"
#include "kit/LogCapture.h"
#include "kit/NodeText.h"

namespace {

using namespace sheettest;

using z3test::kCellId;
using z3test::kDummyId;
using z3test::kTextureId;
// Class ids of the two placement sheets, passed to NewSheet and to CEBRepository::CreateInstance.
constexpr uint32_t kCellSheet = 0x2000805, kDummySheet = 0x2000808;
// Logical ids of the channels in an object's record, as Channel looks them up. The node text in
// the last test writes 1792 and 1794, which are kTranslation and kScale in decimal.
constexpr uint32_t kTranslation = 0x700, kRotation = 0x701, kScale = 0x702, kPivot = 0x712, kShader = 0x706;

// Where one form field must land: the channel, the index in the vector Value returns, and whether
// it is keyed at time 0 instead of the current time.
struct FieldCase {
  const char *field;
  uint32_t channel;
  int component;
  bool isStatic;
};

// Each field lands in its channel's component; RotY is the first angle.
const FieldCase kFields[] = {
    {"TransX", kTranslation, 0, false}, {"TransY", kTranslation, 1, false}, {"TransZ", kTranslation, 2, false},
    {"RotY", kRotation, 0, false},      {"RotX", kRotation, 1, false},      {"RotZ", kRotation, 2, false},
    {"ScaleX", kScale, 0, false},       {"ScaleY", kScale, 1, false},       {"ScaleZ", kScale, 2, false},
    {"PivotX", kPivot, 0, true},        {"PivotY", kPivot, 1, true},
};

// Two loops: every field on both sheets. Each case types 7.5, applies, and checks three things:
// only that component changes, it gets exactly one key, and undo and redo treat it as one step.
TEST(PlacementSheets, EachFieldKeysItsComponentAtItsTimeAsOneUndoStep) {
  for (const uint32_t sheetId : {kCellSheet, kDummySheet})
    for (const FieldCase &c : kFields) {
      // The dummy's sheet has no pivot fields, so the two pivot cases run only on the cell.
      if (sheetId == kDummySheet && c.channel == kPivot)
        continue;
      SCOPED_TRACE(std::string(c.field) + (sheetId == kCellSheet ? " of a cell" : " of a dummy"));
      // A current time of 2 separates the two kinds of field: animated fields are keyed at 2.0,
      // while static pivot fields are keyed at 0.0.
      Reset(2.0f);
      Holder held;
      ZnUnknown *node = held.add(NewObject(sheetId == kCellSheet ? kCellId : kDummyId, "Placed"));
      ASSERT_NE(node, nullptr);
      // Read before the sheet opens, so the expected vector keeps the other components as they
      // were. For example, RotX changes only index 1.
      const std::vector<double> before = Value(node, c.channel, 0.0f);
      CUIPropertySheet *sheet = NewSheet(sheetId, "Node", "Placed");
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(sheet->GetCaption(), CEBString("Placed"));

      Type(sheet, c.field, "7.5");
      // LastStep is checked straight after this apply, so Apply(1, 0) must close the step itself.
      // In the next test, Apply(0, 0) leaves the states pending until Commit.
      sheet->Apply(1, 0);
      const float at = c.isStatic ? 0.0f : 2.0f;
      std::vector<double> after = before;
      after[size_t(c.component)] = 7.5;
      EXPECT_EQ(Value(node, c.channel, at), after);
      // The new node's channel had no keys before, so one key at `at` means the apply added
      // exactly one.
      EXPECT_EQ(KeyTimes(node, c.channel), std::vector<float>{at});
      // The step is labelled by the kind of sheet, not by the field typed.
      EXPECT_EQ(LastStep(), sheetId == kCellSheet ? "Cell" : "Dummy");
      // Pivot is not in this list, so in the two pivot cases all three placement channels must
      // stay unkeyed.
      for (const uint32_t other : {kTranslation, kRotation, kScale}) {
        if (other != c.channel) {
          EXPECT_TRUE(KeyTimes(node, other).empty()) << other;
        }
      }

      // A single undo must remove both the value and the key, which shows the apply was recorded
      // as one step.
      ZnContext::GetHistory()->Undo();
      EXPECT_EQ(Value(node, c.channel, at), before);
      EXPECT_TRUE(KeyTimes(node, c.channel).empty());
      ZnContext::GetHistory()->Redo();
      EXPECT_EQ(Value(node, c.channel, at), after);
      Close(sheet);
    }
  // Puts the history back to empty and the time back to 0 for the tests after the loop.
  Reset();
}

TEST(PlacementSheets, UnchangedFieldsWriteNothingAndAKeyAtTheTimeIsOverwritten) {
  Reset(1.0f);
  Holder held;
  ZnUnknown *node = held.add(NewObject(kDummyId, "Same"));
  CUIPropertySheet *sheet = NewSheet(kDummySheet, "Node", "Same");
  ASSERT_NE(sheet, nullptr);
  // Nothing has been typed, so every field still equals the node's value and no state is recorded.
  sheet->Apply(0, 0);
  EXPECT_EQ(Pending(), 0);

  Type(sheet, "TransX", "3");
  sheet->Apply(0, 0);
  // Committing closes the first step, so the count checked below covers only the second apply.
  ZnContext::GetHistory()->Commit(CEBString("Configure"));
  Type(sheet, "TransX", "4");
  Type(sheet, "ScaleZ", "2");
  sheet->Apply(0, 0);
  // TransX and ScaleZ are in different channels, so two states are expected.
  EXPECT_EQ(Pending(), 2) << "one state per changed channel";
  ZnContext::GetHistory()->Commit(CEBString("Configure"));
  // There is still one key at 1.0: the second TransX value, 4, replaced the 3 keyed at the same
  // time.
  EXPECT_EQ(KeyTimes(node, kTranslation), std::vector<float>{1.0f});
  EXPECT_EQ(Value(node, kTranslation, 1.0f)[0], 4.0);

  // Another time adds a key in time order.
  ZnContext::GetTimeMgr()->SetAbs(0.5f);
  Type(sheet, "TransX", "5");
  sheet->Apply(1, 0);
  // The key at 0.5 comes before the one at 1.0, even though it was written after it.
  EXPECT_EQ(KeyTimes(node, kTranslation), (std::vector<float>{0.5f, 1.0f}));
  Close(sheet);
  Reset();
}

TEST(PlacementSheets, TheCellListsShadersInCaseSensitiveOrderAndItemZeroIsNoShader) {
  Reset(1.0f);
  Holder held;
  ZnUnknown *cell = held.add(NewObject(kCellId, "Cell"));
  // Names are unique ignoring case: the order is still by character codes.
  held.add(NewObject(kTextureId, "ink"));
  held.add(NewObject(kTextureId, "Zeta"));
  held.add(NewObject(kTextureId, "Beta"));
  CUIPropertySheet *sheet = NewSheet(kCellSheet, "Node", "Cell");
  ASSERT_NE(sheet, nullptr);
  auto *box = qobject_cast<QComboBox *>(Field(sheet, "Shader"));
  ASSERT_NE(box, nullptr);
  QStringList items;
  // The loop starts at 1 because item 0 is the no-shader entry, which is not a texture name.
  for (int i = 1; i < box->count(); ++i)
    items << box->itemText(i);
  EXPECT_EQ(items.join(' ').toStdString(), "Beta Zeta ink");
  EXPECT_EQ(box->currentIndex(), 0) << "a cell without a shader";

  // Following the order checked above (1 Beta, 2 Zeta, 3 ink), item 3 picks "ink".
  Choose(sheet, "Shader", 3);
  sheet->Apply(1, 0);
  EXPECT_EQ(KeyTimes(cell, kShader), std::vector<float>{1.0f});
  Close(sheet);

  // A fresh sheet reads the shader back from the node, so its selection shows the key written at
  // 1.0.
  sheet = NewSheet(kCellSheet, "Node", "Cell");
  box = qobject_cast<QComboBox *>(Field(sheet, "Shader"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentText().toStdString(), "ink");
  // Item 0 on a cell that has a shader writes no shader.
  ZnContext::GetTimeMgr()->SetAbs(2.0f);
  // Choosing item 0 still writes a key, at 2.0, as the next check shows. No shader is stored as a
  // key, not by removing the earlier one.
  Choose(sheet, "Shader", 0);
  sheet->Apply(1, 0);
  EXPECT_EQ(KeyTimes(cell, kShader), (std::vector<float>{1.0f, 2.0f}));
  Close(sheet);
  sheet = NewSheet(kCellSheet, "Node", "Cell");
  // The current time is still 2.0, where the key says no shader, so the box opens on item 0.
  EXPECT_EQ(qobject_cast<QComboBox *>(Field(sheet, "Shader"))->currentIndex(), 0);
  Close(sheet);
  Reset();
}

// Each text is parsed the way the dialog's text would be. The dummy sheet must refuse to be made
// and log the reason. No Reset is needed, because nothing is applied.
TEST(PlacementSheets, HostileTextsAreRefusedWithALogLine) {
  Holder held;
  held.add(NewObject(kDummyId, "There"));
  held.add(NewObject(kTextureId, "Paint"));
  struct Case {
    const char *text;
    const char *logged;
  };
  const Case cases[] = {
      {"Name { \"\" }", "names no node"},
      {"Name { \"\" } Node { \"Nowhere\" }", "[Nowhere] no such node"},
      // A shader's name is no node's.
      {"Name { \"\" } Node { \"Paint\" }", "[Paint] no such node"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    zntest::LogCapture log;
    CEBStringStream stream(c.text, true);
    CEBNodeParser parser(&stream, true, true);
    // CreateInstance is called directly, not through NewSheet, so that raw, malformed text can be
    // fed in.
    void *made = CEBRepository::CreateInstance(kDummySheet, &parser, 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(log.all().find(c.logged), std::string::npos) << log.all();
  }
}

// Holder is not used here, so NewObject's reference is the only one this test holds.
TEST(PlacementSheets, ANodeThatGoesWhileTheSheetIsOpenIsLeftAlone) {
  Reset(0.0f);
  ZnUnknown *node = NewObject(kDummyId, "Going");
  CUIPropertySheet *sheet = NewSheet(kDummySheet, "Node", "Going");
  ASSERT_NE(sheet, nullptr);
  Type(sheet, "TransX", "9");
  // Drops that single reference before the apply. The sheet must then record no state for the
  // node.
  node->Release();
  sheet->Apply(1, 0);
  EXPECT_EQ(Pending(), 0);
  Close(sheet);
  Reset();
}

} // namespace

namespace {

// Two ProgramFolder scopes run in turn. The first leaves the dummy's form out entirely; the second
// renames one widget in it.
TEST(PlacementSheets, AMissingFormFailsTheSheetAndAMissingFieldSkipsItsChannel) {
  Reset(0.0f);
  Holder held;
  ZnUnknown *node = held.add(NewObject(kDummyId, "Formless"));
  {
    ProgramFolder folder([](const std::string &name, const std::string &text) {
      // An empty result makes ProgramFolder skip writing DummySheet.ui.
      return name == "DummySheet.ui" ? std::string() : text;
    });
    zntest::LogCapture log;
    EXPECT_EQ(NewSheet(kDummySheet, "Node", "Formless"), nullptr);
    EXPECT_TRUE(log.contains("DummySheet.ui")) << log.all();
  }
  {
    ProgramFolder folder([](const std::string &name, const std::string &text) {
      std::string out = text;
      if (name == "DummySheet.ui")
        out.replace(out.find("name=\"TransY\""), 13, "name=\"Other\"");
      return out;
    });
    zntest::LogCapture log;
    CUIPropertySheet *sheet = NewSheet(kDummySheet, "Node", "Formless");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(log.contains("Could not find widget [TransY]")) << log.all();
    Type(sheet, "TransX", "1");
    Type(sheet, "RotZ", "30");
    sheet->Apply(1, 0);
    // TransX was typed, but the translation channel stays unkeyed because one of its fields is
    // missing. RotZ, in another channel, still lands at index 2.
    EXPECT_TRUE(KeyTimes(node, kTranslation).empty());
    EXPECT_EQ(Value(node, kRotation, 0.0f)[2], 30.0);
    Close(sheet);
  }
  Reset();
}

} // namespace

namespace {

TEST(PlacementSheets, AChannelMissingOrOfAnotherShapeIsSkippedWithAWarning) {
  Reset(0.0f);
  Holder held;
  zntest::LogCapture log;
  // The record has two channels and no rotation (1793). Translation has three F64 values, 1, 2 and
  // 3. Scale has a single F32 value, 5, where the sheet expects three.
  ZnUnknown *node = held.add(zntest::ReadInstance<ZnUnknown>(
      kDummyId, "Name { \"Bare\" } Record { ZnxLinearInterpolator { Name { \"Translation\" } LogicalId { 1792 } "
              "Input { \"F64\", 3 } Output { \"F64\", 3 } Data { 1, 2, 3 } KeyframeList { } } "
              "ZnxLinearInterpolator { Name { \"Scale\" } LogicalId { 1794 } Input { \"F32\", 1 } "
              "Output { \"F32\", 1 } Data { 5 } KeyframeList { } } }"));
  ASSERT_NE(node, nullptr);
  CUIPropertySheet *sheet = NewSheet(kDummySheet, "Node", "Bare");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(log.contains("[Bare] no channel with logical id 1793")) << log.all();
  EXPECT_TRUE(log.contains("[Bare] a channel of another shape with logical id 1794")) << log.all();
  // TransY shows index 1 of Data { 1, 2, 3 }.
  EXPECT_EQ(Field(sheet, "TransY")->property("value").toDouble(), 2.0);
  Type(sheet, "TransY", "4");
  Type(sheet, "ScaleX", "9");
  Type(sheet, "RotX", "9");
  sheet->Apply(1, 0);
  // Only translation is written, giving {1, 4, 3}. The single-value scale stays {5}, and typing
  // RotX creates no rotation channel.
  EXPECT_EQ(Value(node, kTranslation, 0.0f), (std::vector<double>{1, 4, 3}));
  EXPECT_EQ(Value(node, kScale, 0.0f), std::vector<double>{5});
  Close(sheet);
  Reset();
}

} // namespace
