/*
 * Drives the pointer and buttons through the test's X connection and checks what the toolkit
 * reports. That covers the flags given to the mouse callback, the held-button flags and getters,
 * polled positions with Y counted from the bottom row, the deltas, pointer warping and the cursor
 * hide counter. Each test runs as a Script of steps: act performs input, and until waits for the
 * loop's recorded callbacks to catch up.
 */
#include "WindowTestDriver.h"

using namespace pxwtest;

namespace {

using Mouse = WindowTest;

// An empty record yields a default MouseEvent, so until-conditions can compare before any event
// has arrived.
MouseEvent lastMouse() { return record().mouse.empty() ? MouseEvent{} : record().mouse.back(); }

} // namespace

TEST_F(Mouse, ButtonsGiveTheirFlagsAndEventBits) {
  // The callback flags are the held bits after the action plus an event bit. A left press gives
  // 0x40 | 0x8 = 0x48 and its release 0x10; a left press while right is held gives 0x8000 | 0x40 |
  // 0x8 = 0x8048.
  struct Action {
    unsigned int button;
    bool down;
    uint32_t flags; // given to the callback
    uint32_t held;  // pxwMouseGetFlags afterwards
  };
  // A left click; then a left click while the right button is held; then the middle.
  const std::vector<Action> actions = {
      {Button1, true, 0x48, 0x40},      {Button1, false, 0x10, 0x0},
      {Button3, true, 0x9000, 0x8000},  {Button1, true, 0x8048, 0x8040},
      {Button1, false, 0x8010, 0x8000}, {Button3, false, 0x2000, 0x0},
      {Button2, true, 0x500, 0x400},    {Button2, false, 0x200, 0x0},
  };
  // Moving first and waiting for the motion event puts every later button event at (10, 20) with
  // no flags left over.
  std::vector<Step> steps = {ready(), act([&] { m_input.moveToClient(10, 20); }), until([] {
                               return lastMouse() == MouseEvent{0, 10, 20};
                             })};
  for (size_t i = 0; i < actions.size(); ++i) {
    const Action a = actions[i];
    steps.push_back(act([this, a] { m_input.button(a.button, a.down); }));
    // Waiting until more than i button events are recorded ties each check to the action just
    // performed.
    steps.push_back(until([i] { return record().buttons().size() > i; }));
    steps.push_back(act([a] {
      EXPECT_EQ(record().buttons().back(), (MouseEvent{a.flags, 10, 20}));
      EXPECT_EQ(pxwMouseGetFlags(), a.held);
      EXPECT_EQ(pxwMouseGetLB(), (a.held & 0x40) ? 1 : 0);
      EXPECT_EQ(pxwMouseGetMB(), (a.held & 0x400) ? 1 : 0);
      EXPECT_EQ(pxwMouseGetRB(), (a.held & 0x8000) ? 1 : 0);
    }));
  }
  EXPECT_TRUE(Script::run(steps));
}

TEST_F(Mouse, WithoutAMouseCallbackButtonsAreNotTracked) {
  pxwCallbackMouse(nullptr);
  EXPECT_TRUE(Script::run({ready(), act([&] {
                             m_input.moveToClient(10, 20);
                             m_input.button(Button1, true);
                             // The user message is posted after the press, so its arrival in the
                             // record shows the press has already gone through the loop.
                             m_input.postMessage(WM_USER, 0, 0);
                           }),
                           until([] { return !record().user.empty(); }),
                           act([&] { m_input.button(Button1, false); })}));
  EXPECT_EQ(pxwMouseGetFlags(), 0u);
}

TEST_F(Mouse, PositionIsPolledAndCountedUpFromTheBottomRow) {
  int originX = 0, originY = 0;
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] {
        std::tie(originX, originY) = m_input.origin(m_input.client());
        m_input.moveTo(originX + 30, originY + 40); // 40 rows below the top
      }),
      until([] {
        // Row 40 from the top becomes kHeight - 1 - 40 once Y is counted upward from the bottom
        // row.
        return lastMouse() == MouseEvent{0, 30, kHeight - 1 - 40};
      }),
      act([&] {
        EXPECT_EQ(pxwMouseGetX(), 30);
        EXPECT_EQ(pxwMouseGetY(), kHeight - 1 - 40);
        m_input.moveTo(originX + 35, originY + kHeight - 1); // the bottom row
      }),
      // The movement is that of the pass that saw the pointer move.
      until([] {
        if (lastMouse() != MouseEvent{0, 35, 0})
          return false;
        EXPECT_EQ(pxwMouseGetDX(), 5);
        // X goes from 30 to 35, so DX is 5; Y goes from kHeight - 1 - 40 to the bottom row's 0, so
        // DY is the negative of that height.
        EXPECT_EQ(pxwMouseGetDY(), -(kHeight - 1 - 40));
        return true;
      }),
      // The loop reads the pointer on every pass: no change, no movement.
      actAndSettle([] {}),
      act([] {
        EXPECT_EQ(pxwMouseGetDX(), 0);
        EXPECT_EQ(pxwMouseGetDY(), 0);
      }),
  }));
}

TEST_F(Mouse, SetXYMovesThePointerInClientPixels) {
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] {
        pxwMouseReset(true);
        const int x = pxwMouseGetX(), y = pxwMouseGetY();
        // With false, the warp is reported as movement: the deltas are the distance from the
        // position read by the reset.
        EXPECT_TRUE(pxwMouseSetXY(10, 0, false));
        // pointerInClient counts rows from the top, so the toolkit's row 0 is the client's last
        // row, kHeight - 1.
        EXPECT_EQ(m_input.pointerInClient(), std::make_pair(10, kHeight - 1));
        EXPECT_EQ(pxwMouseGetX(), 10);
        EXPECT_EQ(pxwMouseGetY(), 0);
        EXPECT_EQ(pxwMouseGetDX(), 10 - x);
        EXPECT_EQ(pxwMouseGetDY(), 0 - y);

        EXPECT_TRUE(pxwMouseCenter(true));
        EXPECT_EQ(m_input.pointerInClient(), std::make_pair(kWidth / 2, kHeight - 1 - kHeight / 2));
        EXPECT_EQ(pxwMouseGetDX(), 0);
        EXPECT_EQ(pxwMouseGetDY(), 0);

        pxwMouseSaveXY();
        EXPECT_TRUE(pxwMouseSetXY(1, 2, true));
        // SetXY with true left the deltas zeroed at (1, 2); restoring with false reports the jump
        // back, kWidth / 2 - 1 in X.
        EXPECT_TRUE(pxwMouseRestoreXY(false));
        EXPECT_EQ(pxwMouseGetX(), kWidth / 2);
        EXPECT_EQ(pxwMouseGetDX(), kWidth / 2 - 1);
        EXPECT_EQ(m_input.pointerInClient(), std::make_pair(kWidth / 2, kHeight - 1 - kHeight / 2));

        // A move by someone else is found by the next reading.
        m_input.moveToClient(kWidth / 2 + 7, kHeight / 2 - 3);
        // Reset with false reads the pointer and reports the outside move as the deltas; with true
        // it zeroes them.
        pxwMouseReset(false);
        EXPECT_EQ(pxwMouseGetDX(), 7);
        EXPECT_EQ(pxwMouseGetDY(), -3);
        pxwMouseReset(true);
        EXPECT_EQ(pxwMouseGetDX(), 0);
      }),
  }));
}

TEST_F(Mouse, HidingCountsLikeThePlatformsCounter) {
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.moveToClient(50, 50); }),
      until([&] { return m_input.shownCursor().width > 1; }),
      act([] {
        // Each hide lowers the counter from 0 and returns the new value. While the counter is
        // below zero, the shown cursor is one pixel wide with pixel 0; show bringing it back to 0
        // restores the full cursor.
        EXPECT_EQ(pxwMouseHide(), -1);
        EXPECT_EQ(pxwMouseHide(), -2);
        EXPECT_EQ(pxwMouseShow(), -1);
      }),
      until([&] { return m_input.shownCursor().width == 1 && m_input.shownCursor().pixel == 0; }),
      act([] { EXPECT_EQ(pxwMouseShow(), 0); }),
      until([&] { return m_input.shownCursor().width > 1; }),
  }));
}
