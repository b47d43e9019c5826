/*
 * Tests of CEBLog delivery to LogCapture listeners, the holding back of messages while caching,
 * Empty, the removal of a listener when it is destroyed, and the formatting and truncation of
 * CEBException messages. TearDown drops anything held back and ends caching. This keeps a failed
 * test from leaving the log silent for the next one.
 */
#include <Keystone.h>

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every test leaves the log delivering, with nothing held back.
class LogTest : public ::testing::Test {
protected:
  void TearDown() override {
    CEBLog::Empty();
    CEBLog::Cache(false);
  }
};

TEST_F(LogTest, LevelsAndDataWordsReachListeners) {
  // Logged while no listener is connected, so the capture never sees it.
  CEBLog::Info("nobody hears this");
  zntest::LogCapture log;
  CEBLog::Error("[a.zn2] broken", 5);
  CEBLog::Info("info");
  CEBLog::Warning("careful", 7);
  ASSERT_EQ(log.messages().size(), 3u);
  EXPECT_EQ(log.messages()[0].text, "[a.zn2] broken");
  EXPECT_EQ(log.messages()[0].level, EB_LOG_ERROR);
  EXPECT_EQ(log.messages()[0].data, 5u);
  EXPECT_EQ(log.messages()[1].level, EB_LOG_INFO);
  EXPECT_EQ(log.messages()[2].level, EB_LOG_WARNING);
  EXPECT_EQ(log.messages()[2].data, 7u);
}

TEST_F(LogTest, CachedMessagesComeOutOnceInOrder) {
  CEBLog::Cache(true);
  // Turned on twice, yet the single Cache(false) below lets everything out.
  CEBLog::Cache(true);
  CEBLog::Warning("one", 1);
  CEBLog::Error("two", 2);
  zntest::LogCapture log; // connected after the messages were held back
  EXPECT_TRUE(log.messages().empty());
  // The held-back messages reach the capture connected after they were logged.
  CEBLog::Cache(false);
  CEBLog::Info("three", 3);
  ASSERT_EQ(log.messages().size(), 3u) << log.all();
  EXPECT_EQ(log.messages()[0].text, "one");
  EXPECT_EQ(log.messages()[0].level, EB_LOG_WARNING);
  EXPECT_EQ(log.messages()[1].text, "two");
  EXPECT_EQ(log.messages()[1].data, 2u);
  EXPECT_EQ(log.messages()[2].text, "three");
  // A second Cache(false) has nothing held back to repeat.
  CEBLog::Cache(false);
  EXPECT_EQ(log.messages().size(), 3u);
}

TEST_F(LogTest, EmptyDropsHeldBackMessages) {
  zntest::LogCapture log;
  CEBLog::Cache(true);
  CEBLog::Info("dropped");
  CEBLog::Empty();
  // Empty drops the held messages but leaves caching on.
  EXPECT_TRUE(CEBLog::IsCaching());
  CEBLog::Cache(false);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(LogTest, DisconnectedListenersHearNothing) {
  auto log = std::make_unique<zntest::LogCapture>();
  const int32_t before = CEBLog::OnLogSignalArray.GetSize();
  log.reset();
  // Destroying a LogCapture disconnects it from the log.
  EXPECT_EQ(CEBLog::OnLogSignalArray.GetSize(), before - 1);
  CEBLog::Info("after");
}

TEST_F(LogTest, ExceptionMessagesAreCutAt256) {
  const std::string longText(300, 'x');
  CEBException e("%s!", longText.c_str());
  // "%s!" with 300 characters formats to 301; the cut at 256 loses the "!" as well.
  EXPECT_EQ(e.GetMessageA().GetLength(), 256);
  zntest::LogCapture log;
  e.Log();
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_EQ(log.messages()[0].text, std::string(256, 'x'));
  EXPECT_EQ(log.messages()[0].level, EB_LOG_INFO);
  EXPECT_EQ(log.messages()[0].data, 0u);

  CEBException::Log("[%s] failed with %d", "scene.zn2", 3);
  EXPECT_EQ(log.messages().back().text, "[scene.zn2] failed with 3");

  CEBString shared("keep");
  CEBString out(shared);
  CEBException::GetMessageA(&out, "%d%%", 50);
  // "%%" gives one percent sign, and writing out leaves shared, which it was copied from,
  // unchanged.
  EXPECT_STREQ(out, "50%");
  EXPECT_STREQ(shared, "keep");
  // The arguments may point into out's own text.
  CEBException::GetMessageA(&shared, "%s and %s", shared.GetText(), shared.GetText());
  EXPECT_STREQ(shared, "keep and keep");

  const CEBException copy(e);
  EXPECT_EQ(copy.GetMessageA(), e.GetMessageA());
  EXPECT_TRUE(CEBException().GetMessageA().IsUnset());
}

} // namespace
