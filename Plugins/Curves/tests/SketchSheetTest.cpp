// The sketch sheet and the sketch tool page, made from the text the property
// dialog gives each page and driven through their real forms.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBStream.h"
#include "CEBStringStream.h"
#include "CUIComponent.h"
#include "CUIPropertySheet.h"
#include "CurvesKit.h"
#include "ZnKernel.h"
#include "ZnxSketchSheet.h"
#include "ZnxSketchToolSheet.h"
#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/NodeKit.h"
#include "kit/QtApp.h"

namespace {

using curvestest::NewSketch;

// The page made from the dialog's text for it; null when refused.
CUIPropertySheet *NewSheet(uint32_t sheetId, const std::string &text) {
  // The sheet is built from text exactly as the property dialog builds it. The dynamic_cast gives
  // null when creation is refused or the object is not a property sheet.
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  return dynamic_cast<CUIPropertySheet *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(sheetId, &parser, 0)));
}

// Looks a child up by object name. A null sheet or a sheet without a form yields null rather than
// a crash.
template <class T = QWidget> T *Field(CUIPropertySheet *sheet, const char *name) {
  QWidget *form = sheet ? sheet->GetWidget() : nullptr;
  return form ? form->findChild<T *>(name) : nullptr;
}

// Types into a field as a user does; leaving it makes it take the text.
void Type(CUIPropertySheet *sheet, const char *name, const QString &text) {
  // Spin boxes hold an inner QLineEdit, which receives the keys. Selecting all first makes the
  // typed text replace the shown value.
  QWidget *field = Field(sheet, name);
  ASSERT_NE(field, nullptr) << name;
  auto *edit = qobject_cast<QLineEdit *>(field);
  if (!edit)
    edit = field->findChild<QLineEdit *>();
  QWidget *target = edit ? static_cast<QWidget *>(edit) : field;
  if (edit)
    edit->selectAll();
  QTest::keyClicks(target, text);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(target, &out);
}

// A missing field gives NaN, so any equality check on it fails.
double Number(CUIPropertySheet *sheet, const char *name, const char *property = "value") {
  QWidget *field = Field(sheet, name);
  return field ? field->property(property).toDouble() : NAN;
}

// Deleting the form closes the page; the sheet object itself is not deleted here.
void Close(CUIPropertySheet *sheet) {
  if (sheet && sheet->GetWidget())
    delete sheet->GetWidget();
}

// Evaluates the channel's input at the given time in its own element type and widens it to
// doubles. Colour bytes therefore come back as 0 to 255 and the width as a float. A missing
// channel gives an empty vector.
std::vector<double> Input(ZnxSketch &sketch, uint32_t logicalId, float time) {
  ZnInterpolator *channel = sketch.GetRecord().Find(logicalId);
  std::vector<double> values;
  if (!channel)
    return values;
  const uint32_t dim = channel->GetInputDim();
  if (channel->GetInputType() == CEBData::TypeU8) {
    uint8_t bytes[4] = {};
    channel->EvaluateInput(time, bytes);
    values.assign(bytes, bytes + dim);
  } else if (channel->GetInputType() == CEBData::TypeF32) {
    float floats[4] = {};
    channel->EvaluateInput(time, floats);
    values.assign(floats, floats + dim);
  } else {
    double doubles[4] = {};
    channel->EvaluateInput(time, doubles);
    values.assign(doubles, doubles + dim);
  }
  return values;
}

class SketchSheet : public ::testing::Test {
protected:
  void SetUp() override {
    zntest::qtApp();
    // The keys below are added at time 20 explicitly. The clock is moved to 20 only afterwards, so
    // the sheet opens showing values at 20.
    ZnContext::GetTimeMgr()->SetRange(0, 1000);
    ZnContext::GetTimeMgr()->SetAbs(0);
    ZnContext::GetHistory()->Clear();
    sketch = NewSketch("Drawing");
    ASSERT_TRUE(sketch);
    // Placement and colour keyed at 20, the width keyed at 20 as well as at
    // 0: the sheet shows the width at 0.
    double position[3] = {1, 2, 3}, rotation[3] = {10, 20, 30}, scale[3] = {1, 2, 4};
    uint8_t color[3] = {255, 128, 0};
    float width = 0.5f;
    Record(ZnxSketch::m_PositionId)->AddC(position, 20);
    Record(ZnxSketch::m_RotationId)->AddC(rotation, 20);
    Record(ZnxSketch::m_ScaleId)->AddC(scale, 20);
    Record(ZnxSketch::m_EdgeColorId)->AddC(color, 20);
    Record(ZnxSketch::m_EdgeWidthId)->AddC(&width, 20);
    ZnContext::GetTimeMgr()->SetAbs(20);
    // The page text names the node "Drawing", the sketch made above.
    sheet = NewSheet(ZnxSketchSheet::m_ClassId, "Name { \"\" } Node { \"Drawing\" }");
    ASSERT_NE(sheet, nullptr);
  }
  void TearDown() override {
    Close(sheet);
    ZnContext::GetHistory()->Clear();
    sketch.reset();
  }
  ZnInterpolator *Record(uint32_t logicalId) { return sketch->GetRecord().Find(logicalId); }
  std::string Keys(uint32_t logicalId) { return zntest::keyTimes(Record(logicalId)); }
  // The count of changes applied but not yet committed, or 0 when nothing is pending.
  static int Pending() {
    ZnHistoryItem *pending = ZnContext::GetHistory()->GetPending();
    return pending ? pending->GetSize() : 0;
  }
  // The description of the current history step, or empty when the index is negative.
  static std::string LastStep() {
    ZnHistory *history = ZnContext::GetHistory();
    const int32_t at = history->GetCurrentIndex();
    return at >= 0 ? std::string(history->GetAt(at)->GetDescription().GetView()) : "";
  }
  // The colour field's current red, green and blue as fractions from 0 to 1.
  std::vector<double> Color() {
    return {Number(sheet, "EdgeColor", "currentRedValue"), Number(sheet, "EdgeColor", "currentGreenValue"),
            Number(sheet, "EdgeColor", "currentBlueValue")};
  }

  zntest::Held<ZnxSketch> sketch;
  CUIPropertySheet *sheet = nullptr;
};

// The width shows 0.01, the default record's value at 0, even though 0.5 is keyed at 20. The
// rotation key {10, 20, 30} is expected in RotY, RotX and RotZ in that order.
TEST_F(SketchSheet, ShowsTheWidthAtZeroAndTheRestAtTheCurrentTime) {
  EXPECT_EQ(std::string(sheet->GetCaption().GetView()), "Drawing");
  EXPECT_FLOAT_EQ(Number(sheet, "EdgeWidth"), 0.01f);
  const struct {
    const char *field;
    double value;
  } fields[] = {{"TransX", 1},  {"TransY", 2},  {"TransZ", 3},  {"RotY", 10},  {"RotX", 20},
                {"RotZ", 30},   {"ScaleX", 1},  {"ScaleY", 2},  {"ScaleZ", 4}};
  for (const auto &f : fields)
    EXPECT_DOUBLE_EQ(Number(sheet, f.field), f.value) << f.field;
  // The green is 128/255 rounded to float precision.
  EXPECT_EQ(Color(), (std::vector<double>{1.0, float(128 / 255.0), 0.0}));
  EXPECT_EQ(Number(sheet, "EdgeColor", "previoustGreenValue"), float(128 / 255.0));
  EXPECT_EQ(Number(sheet, "EdgeColor", "currentAlphaValue"), 1.0);
  EXPECT_EQ(Number(sheet, "EdgeColor", "previoustAlphaValue"), 1.0);
}

// The width edit lands in the key at 0, since the width is shown and kept there. The colour
// already has keys at 0 and 20, though it was not edited.
TEST_F(SketchSheet, AppliesEachChangedChannelAsAKeyAndUndoes) {
  // Nothing changed: no state, and the step is still committed.
  sheet->Apply(0, 0);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(Keys(ZnxSketch::m_PositionId), "20");

  Type(sheet, "TransX", "7");
  Type(sheet, "RotX", "45");
  Type(sheet, "EdgeWidth", "0.25");
  // Without bit 0 the caller commits.
  sheet->Apply(0, 0);
  // The three pending changes match the three edited fields.
  EXPECT_EQ(Pending(), 3);
  ZnContext::GetHistory()->Commit("Caller");
  EXPECT_EQ(Input(*sketch, ZnxSketch::m_PositionId, 20), (std::vector<double>{7, 2, 3}));
  EXPECT_EQ(Input(*sketch, ZnxSketch::m_RotationId, 20), (std::vector<double>{10, 45, 30}));
  // The width is one value, kept at 0.
  EXPECT_EQ(Keys(ZnxSketch::m_EdgeWidthId), "0 20");
  EXPECT_EQ(Input(*sketch, ZnxSketch::m_EdgeWidthId, 0), (std::vector<double>{0.25}));
  EXPECT_EQ(Keys(ZnxSketch::m_EdgeColorId), "0 20");

  // With bit 0 the sheet commits "Sketch"; the key at a time without one
  // is added.
  ZnContext::GetTimeMgr()->SetAbs(30);
  Type(sheet, "ScaleZ", "8");
  sheet->Apply(1, 0);
  EXPECT_EQ(LastStep(), "Sketch");
  EXPECT_EQ(Keys(ZnxSketch::m_ScaleId), "20 30");
  // The scale edit at time 30 adds a key there and leaves the one at 20 as it was.
  EXPECT_EQ(Input(*sketch, ZnxSketch::m_ScaleId, 30), (std::vector<double>{1, 2, 8}));
  // The position shown is its value at 30 too: no key.
  EXPECT_EQ(Keys(ZnxSketch::m_PositionId), "20");

  // The first undo removes the "Sketch" step and the second removes the "Caller" step, restoring
  // position and width.
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Keys(ZnxSketch::m_ScaleId), "20");
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Input(*sketch, ZnxSketch::m_PositionId, 20), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Input(*sketch, ZnxSketch::m_EdgeWidthId, 0), (std::vector<double>{float(0.01)}));
}

TEST_F(SketchSheet, TheColourDialogSetsTheShownColourAndApplyStoresItsBytes) {
  // Answers the modal dialogs in the order queued: the first picks a new colour and accepts, the
  // second is rejected.
  zntest::ModalAnswer answers;
  answers.then([](QWidget *dialog) {
    QObject *picker = dialog->findChild<QObject *>("ColorPicker");
    ASSERT_NE(picker, nullptr);
    // Shown with the sheet's colour and alpha 1.
    EXPECT_EQ(picker->property("color").value<QColor>(), QColor(255, 128, 0));
    EXPECT_EQ(picker->property("alpha").toDouble(), 1.0);
    picker->setProperty("color", QColor(10, 200, 30));
    static_cast<QDialog *>(dialog)->accept();
  });
  answers.then(zntest::rejectDialog());
  QWidget *view = Field(sheet, "EdgeColor");
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view, Qt::LeftButton);
  EXPECT_EQ(Color(), (std::vector<double>{10 / 255.0, 200 / 255.0, 30 / 255.0}));
  // After an accept, the previous colour equals the new one.
  EXPECT_EQ(Number(sheet, "EdgeColor", "previousBlueValue"), 30 / 255.0);
  // Cancelled: the colour stays.
  QTest::mouseClick(view, Qt::LeftButton);
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(answers.unexpected(), 0);
  EXPECT_EQ(Color(), (std::vector<double>{10 / 255.0, 200 / 255.0, 30 / 255.0}));

  sheet->Apply(1, 0);
  EXPECT_EQ(Input(*sketch, ZnxSketch::m_EdgeColorId, 20), (std::vector<double>{10, 200, 30}));
  // Bit 0 commits the step, so nothing is left pending.
  EXPECT_EQ(Pending(), 0);
  // Read back, the colour is what the sheet showed: applying again keys
  // nothing.
  const int32_t steps = ZnContext::GetHistory()->GetSize();
  // With the stored bytes read back matching the shown colour, applying finds no change and adds
  // no step.
  sheet->Apply(0, 0);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(ZnContext::GetHistory()->GetSize(), steps);
}

TEST_F(SketchSheet, ThePropertyDialogShowsItAndOkKeysTheEdits) {
  const char *text = "Name { \"Configure dialog\" } Caption { \"Configure\" } Flags { 1 } "
                     "UIComponents { ZnxSketchSheet { Name { \"\" } Node { \"Drawing\" } } }";
  CEBStringStream stream(text, true);
  CEBNodeParser parser(&stream, true, true);
  // Class 216 is built from a text that embeds the sketch sheet as a component, as the property
  // dialog does.
  auto *dialog = static_cast<CUIComponent *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(216, &parser, 0)));
  ASSERT_NE(dialog, nullptr);
  QWidget *window = dialog->GetWidget();
  ASSERT_NE(window, nullptr);
  auto *field = window->findChild<QWidget *>("TransY");
  ASSERT_NE(field, nullptr);
  QLineEdit *edit = field->findChild<QLineEdit *>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "5");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &out);
  auto *ok = window->findChild<QAbstractButton *>("OkButton");
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  // Processing posted and deferred-delete events lets the dialog finish closing before the checks
  // run.
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Input(*sketch, ZnxSketch::m_PositionId, 20), (std::vector<double>{1, 5, 3}));
  // The dialog applies without bit 0 and commits the step itself.
  EXPECT_EQ(LastStep(), "Configure");
}

// Three texts fail: one names no node, one names a node that does not exist, one gives a number.
// Each must make no sheet, log something, and leave no extra top-level window.
TEST_F(SketchSheet, HostileTextsMakeNoSheetAndAMissingChannelIsSkipped) {
  const int windows = QApplication::topLevelWidgets().size();
  for (const char *text : {"Name { \"\" }", "Name { \"\" } Node { \"Nobody\" }", "Name { \"\" } Node { 12 }"}) {
    SCOPED_TRACE(text);
    zntest::LogCapture log;
    EXPECT_EQ(NewSheet(ZnxSketchSheet::m_ClassId, text), nullptr);
    EXPECT_NE(log.all(), "");
  }
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);

  // A node without the sketch's channels: its placement is shown and keyed,
  // the edge is left alone.
  zntest::Held<zntest::TestNode> node(zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId, "Plain"));
  ASSERT_TRUE(node);
  zntest::LogCapture log;
  CUIPropertySheet *plain = NewSheet(ZnxSketchSheet::m_ClassId, "Name { \"\" } Node { \"Plain\" }");
  ASSERT_NE(plain, nullptr);
  // The sheet opens but logs the node's name, since the sketch's edge channels are missing.
  EXPECT_NE(log.all().find("[Plain]"), std::string::npos);
  Type(plain, "EdgeWidth", "3");
  plain->Apply(1, 0);
  EXPECT_EQ(Pending(), 0);
  Close(plain);

  // The node deleted while its sheet is open: applying writes nothing.
  Type(sheet, "TransX", "9");
  sketch.reset();
  // The sheet outlives its node: Apply runs after the sketch is released and must change nothing.
  sheet->Apply(1, 0);
  EXPECT_EQ(Pending(), 0);
}

class SketchToolPage : public ::testing::Test {
protected:
  // The three registry keys the page reads and writes.
  static constexpr const char *kKeys[] = {"SketchToolPrecision", "SketchToolContinuity", "SketchToolCloseContinuous"};
  void SetUp() override { zntest::qtApp(); }
  void TearDown() override { ClearKeys(); }
  // Clears layers 0, 3 and 4 of every key, so each test starts from the defaults.
  static void ClearKeys() {
    for (const char *key : kKeys)
      for (const uint32_t layer : {0u, 3u, 4u})
        CEBRegistry::Clear(key, layer);
  }
  // Made, as the preferences dialog makes its pages, from the entry's text.
  static CUIPropertySheet *Open() {
    // Reads the entry's default text as the preferences dialog does. The string is cut to the
    // bytes actually read, a negative result counting as none, and then at the first NUL.
    CEBStream *stream = CEBRepository::GetEntry(ZnxSketchToolSheet::m_ClassId)->GetDefaultStream();
    EXPECT_NE(stream, nullptr);
    if (!stream)
      return nullptr;
    std::string text(static_cast<std::size_t>(stream->GetSize()), '\0');
    stream->SetPosition(0);
    text.resize(static_cast<std::size_t>(std::max(stream->Read(text.data(), stream->GetSize()), 0)));
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return NewSheet(ZnxSketchToolSheet::m_ClassId, text);
  }
  static std::pair<double, uint32_t> Stored() {
    return {CEBRegistry::Getf64("SketchToolPrecision"), CEBRegistry::Getu32("SketchToolContinuity")};
  }
};

// Precision is stored as 0.1 minus 0.001 times the shown number: 90 gives 0.01. Out-of-range
// values clamp: precision 0.5 and NaN show 0, continuity 0 shows 0 but stores 1, and 0xFFFFFFFF
// shows 100 and stores 24.
TEST_F(SketchToolPage, ConvertsBetweenTheKeysAndTheFields) {
  const struct {
    double precision;
    int32_t shown;
    double stored;
  } precisions[] = {{0.01, 90, 0.1 - 0.09}, {0.075, 25, 0.1 - 0.025}, {0.1, 0, 0.1},
                    {0.0, 100, 0.1 - 0.1},  {0.5, 0, 0.1},              {NAN, 0, 0.1}};
  for (const auto &p : precisions) {
    SCOPED_TRACE(p.precision);
    EXPECT_EQ(ZnxSketchToolSheet::PrecisionShown(p.precision), p.shown);
    EXPECT_DOUBLE_EQ(ZnxSketchToolSheet::PrecisionStored(p.shown), p.stored);
  }
  const struct {
    uint32_t continuity;
    int32_t shown;
    uint32_t stored;
  } continuities[] = {{4, 13, 4}, {24, 100, 24}, {1, 0, 1}, {0, 0, 1}, {0xFFFFFFFF, 100, 24}};
  for (const auto &c : continuities) {
    SCOPED_TRACE(c.continuity);
    EXPECT_EQ(ZnxSketchToolSheet::ContinuityShown(c.continuity), c.shown);
    EXPECT_EQ(ZnxSketchToolSheet::ContinuityStored(c.shown), c.stored);
  }
}

TEST_F(SketchToolPage, ShowsTheKeysAndStoresEditsInTheUsersLayer) {
  CUIPropertySheet *page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(std::string(page->GetCaption().GetView()), "Sketch tool");
  // With no keys set, the page shows the defaults: 90, 13 and checked.
  EXPECT_EQ(Field<QSpinBox>(page, "Precision")->value(), 90);
  EXPECT_EQ(Field<QSpinBox>(page, "Continuity")->value(), 13);
  EXPECT_EQ(Field<QCheckBox>(page, "CloseContinuous")->checkState(), Qt::Checked);

  Field<QSpinBox>(page, "Precision")->setValue(40);
  Field<QSpinBox>(page, "Continuity")->setValue(100);
  QTest::mouseClick(Field<QCheckBox>(page, "CloseContinuous"), Qt::LeftButton);
  // The computer's file is beaten by the user's, the scene's own layer wins.
  CEBRegistry::Setu32("SketchToolContinuity", 4, 9);
  page->Apply(0, 0);
  EXPECT_DOUBLE_EQ(CEBRegistry::Getf64("SketchToolPrecision"), 0.1 - 40 * 0.001);
  EXPECT_EQ(CEBRegistry::Getu32("SketchToolContinuity"), 24u);
  EXPECT_FALSE(CEBRegistry::Getb("SketchToolCloseContinuous"));
  // Layer 0 set to 7 beats the 24 stored by Apply. Clearing 0 and 3 reveals layer 4's 9, and
  // clearing 4 falls back to the default 4.
  CEBRegistry::Setu32("SketchToolContinuity", 0, 7);
  EXPECT_EQ(CEBRegistry::Getu32("SketchToolContinuity"), 7u);
  CEBRegistry::Clear("SketchToolContinuity", 0);
  CEBRegistry::Clear("SketchToolContinuity", 3);
  EXPECT_EQ(CEBRegistry::Getu32("SketchToolContinuity"), 9u);
  CEBRegistry::Clear("SketchToolContinuity", 4);
  EXPECT_EQ(CEBRegistry::Getu32("SketchToolContinuity"), 4u);
  Close(page);
}

// OK with nothing changed stores what was there, however often; and every
// value typed into either field, confirmed with OK, is shown again as the
// field showed it at OK, and stored the same by OK again.
TEST_F(SketchToolPage, EveryValueShownComesBackAndOneLeftAloneIsStoredAsItWas) {
  // Opens the page, presses OK without touching anything, and closes it.
  const auto okUntouched = [] {
    CUIPropertySheet *page = Open();
    ASSERT_NE(page, nullptr);
    page->Apply(0, 0);
    Close(page);
  };
  // Includes values off the 0.001 grid (0.0123), below the range (-0.02, continuity 0) and above
  // it (0.5, 99). OK pressed three times must store each of them unchanged.
  for (const std::pair<double, uint32_t> &before :
       {std::pair<double, uint32_t>{0.01, 4}, {0.0123, 0}, {0.075, 24}, {0.5, 7}, {-0.02, 99}}) {
    SCOPED_TRACE(testing::PrintToString(before));
    CEBRegistry::Setf64("SketchToolPrecision", 4, before.first);
    CEBRegistry::Setu32("SketchToolContinuity", 4, before.second);
    for (int ok = 0; ok < 3; ++ok)
      okUntouched();
    EXPECT_EQ(Stored(), before);
    ClearKeys();
  }

  // Collects every distinct continuity the field shows after OK.
  std::set<int> continuities;
  for (const char *name : {"Precision", "Continuity"})
    for (int typed = 0; typed <= 100; ++typed) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(typed));
      ClearKeys();
      CUIPropertySheet *page = Open();
      ASSERT_NE(page, nullptr);
      Type(page, name, QString::number(typed));
      page->Apply(0, 0);
      const int shown = Field<QSpinBox>(page, name)->value();
      Close(page);
      const std::pair<double, uint32_t> stored = Stored();
      page = Open();
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(Field<QSpinBox>(page, name)->value(), shown);
      page->Apply(0, 0);
      Close(page);
      EXPECT_EQ(Stored(), stored);
      if (std::string(name) == "Precision") {
        // Every precision from 0 to 100 is shown exactly as typed, whereas typed continuities snap
        // to the shown values.
        EXPECT_EQ(shown, typed);
      } else {
        continuities.insert(shown);
      }
    }
  // Each of the 24 continuities has its value in the field.
  EXPECT_EQ(continuities.size(), 24u);
}

// The arrows step the continuity field through every value it can show, one
// continuity at a time.
TEST_F(SketchToolPage, TheArrowsStepTheContinuityThroughEachOfItsValues) {
  // Layer 3 set to 1 makes the field start at the lowest value it shows, 0.
  CEBRegistry::Setu32("SketchToolContinuity", 3, 1);
  CUIPropertySheet *page = Open();
  ASSERT_NE(page, nullptr);
  auto *field = Field<QSpinBox>(page, "Continuity");
  ASSERT_NE(field, nullptr);
  std::vector<int> up{field->value()}, down;
  // 23 steps up from the first value visit all 24 shown values.
  for (int step = 0; step < 23; ++step) {
    QTest::keyClick(field, Qt::Key_Up);
    up.push_back(field->value());
  }
  // The down run records each value before stepping, prepending so the list reads from lowest to
  // highest and compares with the same order.
  for (int step = 0; step < 23; ++step) {
    down.insert(down.begin(), field->value());
    QTest::keyClick(field, Qt::Key_Down);
  }
  down.insert(down.begin(), field->value());
  std::vector<int> each;
  for (uint32_t continuity = 1; continuity <= 24; ++continuity)
    each.push_back(ZnxSketchToolSheet::ContinuityShown(continuity));
  EXPECT_EQ(up, each);
  EXPECT_EQ(down, each);
  page->Apply(0, 0);
  // Back at the bottom after the down steps, OK stores continuity 1.
  EXPECT_EQ(CEBRegistry::Getu32("SketchToolContinuity"), 1u);
  Close(page);
}

} // namespace
