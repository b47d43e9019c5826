// The gradient sheet (what it shows, separators added and removed, the whole
// gradient rewritten as one step) and the gradient visualizer's pixels.
#include "SheetKit.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "CEBData.h"
#include "CEBFactoryObject.h"
#include "CEBRepository.h"
#include "CUIPropertySheet.h"
#include "CUIVisualizer.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"
#include "kit/LogCapture.h"

namespace {

using namespace sheettest;

// kCount holds the number of stop channels, three per separator, so one separator gives 3. The
// stops sit at consecutive logical ids from kFirstStop: colour before, position, colour after.
constexpr uint32_t kGradientShader = 2054, kGradientSheet = 0x2000806, kCount = 0x803, kFirstStop = 0x880;

// Gives the channel one value for all times: its default and every key.
void SetValue(ZnUnknown *object, uint32_t logicalId, const void *value) {
  // ASSERT_NE inside a void helper only returns from the helper, so a missing channel stops the
  // write here but not the calling test.
  ZnInterpolator *channel = Channel(object, logicalId);
  ASSERT_NE(channel, nullptr) << logicalId;
  // The default is set first so that a channel with no keys also yields the value. Then every
  // existing key gets the same value, so Value at any time returns it. The const_cast only
  // satisfies the setter's non-const signature.
  channel->SetDefaultInputDataC(const_cast<void *>(value));
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
    item->GetO()->SetDataC(const_cast<void *>(value));
}

// The shader's stop channels as (logical id, first value at time) in record
// order, and its count.
std::vector<std::pair<uint32_t, double>> Stops(ZnUnknown *shader, float time) {
  std::vector<std::pair<uint32_t, double>> stops;
  // Null record entries are skipped, and only ids in the 0x80-wide window above kFirstStop count
  // as stops. at(0) takes the first component: red for a colour, the position itself for a
  // position.
  for (ZnInterpolator *channel : shader->GetRecord())
    if (channel && channel->GetLogicalId() >= kFirstStop && channel->GetLogicalId() < kFirstStop + 0x80)
      stops.emplace_back(channel->GetLogicalId(), Value(shader, channel->GetLogicalId(), time).at(0));
  return stops;
}

// The editor exposes its values one at a time. Writing "index" selects which value "value" then
// returns. Each separator spans nine values: four colour components as 0..1, the position, then
// four more components, so the second separator's position is value 13 (9 + 4).
double GradientValue(CUIPropertySheet *sheet, int index) {
  QWidget *gradient = Field(sheet, "Gradient");
  gradient->setProperty("index", index);
  return gradient->property("value").toDouble();
}

// The signals are invoked by name, so the spelling must match the widget's. Only seperatorAdded
// carries a position. A name or argument list with no match makes invokeMethod do nothing.
void Emit(CUIPropertySheet *sheet, const char *signal, int index, float position = 0.5f) {
  QWidget *gradient = Field(sheet, "Gradient");
  if (std::string(signal) == "seperatorAdded")
    QMetaObject::invokeMethod(gradient, signal, Q_ARG(int, index), Q_ARG(float, position));
  else
    QMetaObject::invokeMethod(gradient, signal, Q_ARG(int, index));
}

// Reset(2.0f) puts the clock at 2, the time at which the tests expect new stop keys. Resetting
// again in TearDown keeps state from leaking into the next test. m_Held keeps the shader alive for
// the test.
class GradientSheet : public ::testing::Test {
protected:
  void SetUp() override {
    Reset(2.0f);
    m_pShader = m_Held.add(NewObject(kGradientShader, "Ramp"));
    ASSERT_NE(m_pShader, nullptr);
  }
  void TearDown() override { Reset(); }
  Holder m_Held;
  ZnUnknown *m_pShader = nullptr;
};

TEST_F(GradientSheet, ACountOfThreeShowsOneSeparatorAsNineValues) {
  const uint8_t red[4] = {255, 0, 0, 255};
  SetValue(m_pShader, kFirstStop, red);
  CUIPropertySheet *sheet = NewSheet(kGradientSheet, "Shader", "Ramp");
  ASSERT_NE(sheet, nullptr);
  // Red as bytes {255,0,0,255} shows as 1,0,0,1. The position at value 4 is 1, and the colour
  // after it stays white.
  const double expected[9] = {1, 0, 0, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 9; ++i)
    EXPECT_DOUBLE_EQ(GradientValue(sheet, i), expected[i]) << i;
  EXPECT_DOUBLE_EQ(GradientValue(sheet, 9), 0.0) << "nothing past the separator";
  // The picker shows the editor's selected colour.
  EXPECT_EQ(Field(sheet, "Color")->property("color").value<QColor>(),
            Field(sheet, "Gradient")->property("color").value<QColor>());
  Close(sheet);
}

TEST_F(GradientSheet, AddedAndRemovedSeparatorsAreWrittenWholeWithIdsInOrder) {
  CUIPropertySheet *sheet = NewSheet(kGradientSheet, "Shader", "Ramp");
  ASSERT_NE(sheet, nullptr);
  // A click in the editor's bar adds a separator before the last one.
  QWidget *gradient = Field(sheet, "Gradient");
  // The editor gets a real size so the click lands halfway along its bar. That is why the new
  // position is checked to lie between 0.3 and 0.7.
  gradient->resize(240, 48);
  QTest::mouseClick(gradient, Qt::LeftButton, {}, QPoint(gradient->width() / 2, gradient->height() / 2));
  // Apply with a first argument of 1 commits the change as one named history step, which LastStep
  // reads back.
  sheet->Apply(1, 0);
  EXPECT_EQ(LastStep(), "Gradient shader");
  EXPECT_EQ(Value(m_pShader, kCount, 0.0f), std::vector<double>{6});
  const auto stops = Stops(m_pShader, 2.0f);
  ASSERT_EQ(stops.size(), 6u);
  for (uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(stops[i].first, kFirstStop + i);
  EXPECT_GT(stops[1].second, 0.3);
  EXPECT_LT(stops[1].second, 0.7);
  // The old separator's position, 1.0, is now fourth, behind the three channels of the new
  // separator placed before it.
  EXPECT_EQ(stops[4].second, 1.0) << "the old separator comes second";
  EXPECT_EQ(stops[0].second, 255) << "a new separator is white on both sides";
  EXPECT_EQ(KeyTimes(m_pShader, kFirstStop + 1), std::vector<float>{2.0f});

  // Applying again without a change keeps every key and id.
  const auto before = Stops(m_pShader, 2.0f);
  // An unchanged form must leave ids and key times as they are, so no stop is rewritten at a new
  // time.
  sheet->Apply(1, 0);
  EXPECT_EQ(Stops(m_pShader, 2.0f), before);
  EXPECT_EQ(KeyTimes(m_pShader, kFirstStop + 1), std::vector<float>{2.0f});

  // Removing the separator whose position is value 13 takes entries 5, 4, 3.
  Emit(sheet, "seperatorRemoved", 13);
  sheet->Apply(1, 0);
  // Only the new separator's triple is left, and its position equals the one recorded in
  // before[1].
  EXPECT_EQ(Value(m_pShader, kCount, 0.0f), std::vector<double>{3});
  ASSERT_EQ(Stops(m_pShader, 2.0f).size(), 3u);
  EXPECT_EQ(Stops(m_pShader, 2.0f)[1], before[1]);

  // The first undo brings back both separators. The next two return to the single original
  // separator at position 1.
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Stops(m_pShader, 2.0f), before);
  ZnContext::GetHistory()->Undo();
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Value(m_pShader, kCount, 0.0f), std::vector<double>{3});
  EXPECT_EQ(Stops(m_pShader, 2.0f)[1].second, 1.0);
  Close(sheet);
}

TEST_F(GradientSheet, IndicesNamingNoSeparatorAreIgnored) {
  CUIPropertySheet *sheet = NewSheet(kGradientSheet, "Shader", "Ramp");
  ASSERT_NE(sheet, nullptr);
  // One separator: values 0 to 8, its position at 4.
  for (int index : {-5, 0, 3, 5, 22, 31, 1 << 20})
    Emit(sheet, "seperatorAdded", index);
  // 4, the only real separator's position, is left out of this list, so none of these removals
  // applies and the count stays 3.
  for (int index : {-5, 0, 1, 3, 5, 13, 22, 1 << 20})
    Emit(sheet, "seperatorRemoved", index);
  sheet->Apply(1, 0);
  EXPECT_EQ(Value(m_pShader, kCount, 0.0f), std::vector<double>{3});
  // At the end (13) a separator may still be added.
  Emit(sheet, "seperatorAdded", 13, 0.75f);
  sheet->Apply(1, 0);
  EXPECT_EQ(Stops(m_pShader, 2.0f).size(), 6u);
  Close(sheet);
}

// Twenty-one additions at index 4 make 22 separators, which is 66 channels. Apply refuses this,
// logs a message carrying the shader's name, and writes neither the count nor any stop.
TEST_F(GradientSheet, MoreThanSixtyFourStopChannelsAreNotApplied) {
  CUIPropertySheet *sheet = NewSheet(kGradientSheet, "Shader", "Ramp");
  ASSERT_NE(sheet, nullptr);
  const auto before = Stops(m_pShader, 2.0f);
  // 22 separators: 66 channels.
  for (int g = 0; g < 21; ++g)
    Emit(sheet, "seperatorAdded", 4, 0.01f);
  zntest::LogCapture log;
  sheet->Apply(1, 0);
  EXPECT_TRUE(log.contains("[Ramp]")) << log.all();
  EXPECT_EQ(Value(m_pShader, kCount, 0.0f), std::vector<double>{3});
  EXPECT_EQ(Stops(m_pShader, 2.0f), before);
  // Back to 64 or fewer, it goes through.
  Emit(sheet, "seperatorRemoved", 4);
  sheet->Apply(1, 0);
  // One removal leaves 21 separators, and 21 × 3 = 63 channels passes the limit of 64.
  EXPECT_EQ(Value(m_pShader, kCount, 0.0f), std::vector<double>{63});
  Close(sheet);
}

class GradientVisualizer : public GradientSheet {
protected:
  // Draw uses EXPECT rather than ASSERT because ASSERT can only return from a void function. On
  // failure it returns an empty image. OnVisualize receives the pixmap through a pointer to a
  // pointer.
  QImage Draw(int side) {
    auto *visualizer = dynamic_cast<CUIVisualizer *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(0x80C, nullptr, 0)));
    EXPECT_NE(visualizer, nullptr);
    if (!visualizer)
      return {};
    EXPECT_TRUE(visualizer->Supports(1, static_cast<CEBFactoryObject *>(m_pShader)));
    QPixmap pixmap(side, side);
    QPixmap *target = &pixmap;
    EXPECT_TRUE(visualizer->OnVisualize(1, static_cast<CEBFactoryObject *>(m_pShader), 0.0f, side, side, 0, &target));
    visualizer->Release();
    return pixmap.toImage();
  }
  // Sets the first separator's triple directly on the channels. The name hides the file-level
  // Stops inside this fixture.
  void Stops(const uint8_t (&before)[4], float position, const uint8_t (&after)[4]) {
    SetValue(m_pShader, kFirstStop, before);
    SetValue(m_pShader, kFirstStop + 1, &position);
    SetValue(m_pShader, kFirstStop + 2, after);
  }
};

TEST_F(GradientVisualizer, IsSquareAndSupportsGradientShadersOnly) {
  auto *visualizer = dynamic_cast<CUIVisualizer *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(0x80C, nullptr, 0)));
  ASSERT_NE(visualizer, nullptr);
  // The computed size is a square of the smaller side, at least 1: 64×32 gives 32, 10×40 gives 10,
  // 0×5 gives 1.
  for (const auto &[w, h, side] : {std::tuple{64, 32, 32}, std::tuple{10, 40, 10}, std::tuple{0, 5, 1}}) {
    int32_t cw = w, ch = h;
    visualizer->OnCompute(1, m_pShader, &cw, &ch, 0);
    EXPECT_EQ(cw, side);
    EXPECT_EQ(ch, side);
  }
  Holder held;
  ZnUnknown *texture = held.add(NewObject(2050, "Picture"));
  // Only mode 1 on a gradient shader is supported. A texture object or mode 2 is refused.
  EXPECT_FALSE(visualizer->Supports(1, static_cast<CEBFactoryObject *>(texture)));
  EXPECT_FALSE(visualizer->Supports(2, static_cast<CEBFactoryObject *>(m_pShader)));
  visualizer->Release();
}

TEST_F(GradientVisualizer, ATwoStopGradientRunsFromTopToItsEndThenWhite) {
  Stops({255, 0, 0, 255}, 0.5f, {0, 0, 255, 255});
  const QImage image = Draw(48);
  ASSERT_EQ(image.size(), QSize(48, 48));
  struct Case {
    int x, y;
    QColor color;
  };
  // The band fills rows 0 to 0.5 × 48 = 24. Row 12 is halfway through it, so the blend is red and
  // blue mixed to 127. From row 24 down everything is white.
  for (const Case &c : {Case{0, 0, QColor(255, 0, 0)}, Case{30, 0, QColor(255, 0, 0)}, Case{5, 12, QColor(127, 0, 127)},
                        Case{0, 24, QColor(255, 255, 255)}, Case{47, 47, QColor(255, 255, 255)}})
    EXPECT_EQ(image.pixelColor(c.x, c.y), c.color) << c.x << ", " << c.y;
}

TEST_F(GradientVisualizer, ATransparentStopShowsTheCheckerboard) {
  Stops({255, 0, 0, 0}, 1.0f, {0, 255, 0, 0});
  const QImage image = Draw(48);
  // The squares are 12 pixels wide and start dark at the origin. (25,47) falls in column 2, row 3;
  // their sum is odd, so the square is light.
  const int dark = QColor(128, 128, 128).rgb(), light = QColor(192, 192, 192).rgb();
  EXPECT_EQ(image.pixel(0, 0), dark);
  EXPECT_EQ(image.pixel(12, 0), light);
  EXPECT_EQ(image.pixel(0, 12), light);
  EXPECT_EQ(image.pixel(12, 12), dark);
  EXPECT_EQ(image.pixel(25, 47), light);
}

TEST_F(GradientVisualizer, OnlyWholeSeparatorsAndBandsWithRowsAreDrawn) {
  // A band ending at 0 has no rows; a count past the whole triples draws
  // the whole ones only.
  Stops({255, 0, 0, 255}, 0.0f, {255, 0, 0, 255});
  // Five channels hold only one whole triple, and its position 0 gives the red band no rows. The
  // pixel therefore stays white.
  uint32_t count = 5;
  SetValue(m_pShader, kCount, &count);
  const QImage image = Draw(24);
  EXPECT_EQ(image.pixelColor(3, 3), QColor(255, 255, 255));
}

} // namespace
