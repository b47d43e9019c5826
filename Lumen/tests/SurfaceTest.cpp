/*
 * Tests CEBSurface on its own: row layout and the addresses locks return, Destroy keeping format
 * and size, adopting blocks handed in, refusal of sizes that cannot be allocated, lock counting
 * with a change signal on the last write unlock, the last-used time, instance and class-wide
 * signals, and reference counting. Recorder turns signal callbacks into vectors by carrying its
 * own address in the data word.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "CEBSurface.h"

namespace {

// Records what a surface signal was called with.
struct Recorder {
  std::vector<bool> changes;
  std::vector<CEBSurface *> surfaces;

  static void changed(bool value, uintptr_t data) { reinterpret_cast<Recorder *>(data)->changes.push_back(value); }
  static void surface(CEBSurface *s, uintptr_t data) { reinterpret_cast<Recorder *>(data)->surfaces.push_back(s); }
  // The callbacks cast this word back to the Recorder, so it must outlive every connection made
  // with it.
  uintptr_t word() { return reinterpret_cast<uintptr_t>(this); }
};

} // namespace

TEST(SurfaceTest, RowsArePacked) {
  CEBSurface s;
  unsigned char *data = s.Create(CEBFormat::RGB(), 3, 4);
  ASSERT_NE(data, nullptr);
  // RGB takes 3 bytes a pixel: pitch 3 x 3 = 9 with no padding, size 9 x 4 = 36, and GetPitch(2)
  // is the 6 bytes of two pixels.
  EXPECT_EQ(s.GetPitch(), 9);
  EXPECT_EQ(s.GetSize(), 36);
  EXPECT_EQ(s.GetPitch(2), 6);
  // Pixel (2, 1) lies at 1 x 9 + 2 x 3 = 15; the row lock below gives row 2 at 2 x 9 = 18.
  EXPECT_EQ(s.Lock(2, 1, false), data + 15);
  s.Unlock(false);
  EXPECT_EQ(s.Lock(2, true), data + 18);
  s.Unlock(true);
  EXPECT_TRUE(s.IsCreated());
  EXPECT_FALSE(s.IsLocked());
}

TEST(SurfaceTest, DestroyKeepsFormatAndSize) {
  CEBSurface s;
  s.Create(CEBFormat::BGRA(), 5, 2);
  s.Destroy();
  EXPECT_FALSE(s.IsCreated());
  EXPECT_EQ(s.GetWidth(), 5);
  EXPECT_EQ(s.GetHeight(), 2);
  // BGRA takes 4 bytes a pixel: 5 x 4 = 20.
  EXPECT_EQ(s.GetPitch(), 20);
  EXPECT_TRUE(s.GetFormat()->Is8888BGRA());
  // A lock without pixels and without a reload handler gives null but counts.
  EXPECT_EQ(s.Lock(false), nullptr);
  EXPECT_TRUE(s.IsLocked());
  s.Unlock(false);
  EXPECT_FALSE(s.IsLocked());
}

TEST(SurfaceTest, AdoptingCreateTakesTheBlocks) {
  CEBSurface s;
  auto data = new unsigned char[8]();
  auto palette = new unsigned char[4]();
  // A mask of 4 x 2 fills the 8 bytes with a pitch of 4, one byte a pixel. The surface keeps the
  // given pointers, so neither block is freed here.
  EXPECT_EQ(s.Create(CEBFormat::Mask(), 4, 2, data, palette), data);
  EXPECT_EQ(s.GetData(), data);
  EXPECT_EQ(s.GetPalette(), palette);
  EXPECT_EQ(s.GetPitch(), 4);
}

TEST(SurfaceTest, SizesThatCannotBeAllocatedGiveNull) {
  struct Case {
    int32_t width, height;
  };
  // 2^31 - 1 pixels of 5 bytes overflow the pitch; the second would need
  // exabytes; negative sizes describe nothing.
  const Case cases[] = {{std::numeric_limits<int32_t>::max(), 1},
                        {400000000, std::numeric_limits<int32_t>::max()},
                        {-1, 10},
                        {10, -1}};
  for (const Case &c : cases) {
    CEBSurface s;
    // RGBAZ takes 5 bytes a pixel. On failure nothing is created, a lock gives null and the unlock
    // still balances it.
    EXPECT_EQ(s.Create(CEBFormat::RGBAZ(), c.width, c.height), nullptr) << c.width << " x " << c.height;
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(s.Lock(false), nullptr);
    s.Unlock(false);
  }
}

TEST(SurfaceTest, OnlyTheLastWriteUnlockAnnouncesTheChange) {
  CEBSurface s;
  s.Create(CEBFormat::RGBA(), 2, 2);
  Recorder rec;
  s.OnChangedConnectSignal(new CEBSignalF<bool>(&Recorder::changed, rec.word()));
  s.Lock(true);
  s.Lock(true);
  // Locks nest: the inner unlock stays silent, only the outer one emits (with false), and a read
  // lock and unlock emit nothing.
  s.Unlock(true);
  EXPECT_TRUE(rec.changes.empty());
  s.Unlock(true);
  ASSERT_EQ(rec.changes.size(), 1u);
  EXPECT_FALSE(rec.changes[0]);
  s.Lock(false);
  s.Unlock(false);
  EXPECT_EQ(rec.changes.size(), 1u);
}

TEST(SurfaceTest, LastUsedTimeChangesOnUnlockOnly) {
  CEBSurface s;
  s.Create(CEBFormat::RGBA(), 1, 1);
  const uint32_t born = s.GetLastUsedTime();
  // More than a second passes, so the check holds even if the time counts whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  s.Lock(false);
  EXPECT_EQ(s.GetLastUsedTime(), born);
  s.Unlock(false);
  EXPECT_GT(s.GetLastUsedTime(), born);
}

TEST(SurfaceTest, DisconnectByDataTakesOutOnlyTheFirst) {
  CEBSurface s;
  Recorder rec;
  s.OnChangedConnectSignal(new CEBSignalF<bool>(&Recorder::changed, rec.word()));
  auto second = new CEBSignalF<bool>(&Recorder::changed, rec.word());
  s.OnChangedConnectSignal(second);
  // Both connections carry the same word; only the first is removed, so the emit still reaches the
  // second once.
  s.OnChangedDisconnectSignalByData(rec.word());
  s.OnChangedEmitSignal(true);
  EXPECT_EQ(rec.changes.size(), 1u);
  s.OnChangedDisconnectSignalById(second->GetId());
  s.OnChangedEmitSignal(true);
  EXPECT_EQ(rec.changes.size(), 1u);
}

TEST(SurfaceTest, ClassEventsAnnounceBirthAndDeath) {
  Recorder added, removed;
  CEBSignalF<CEBSurface *> onAdd(&Recorder::surface, added.word());
  CEBSignalF<CEBSurface *> onRemove(&Recorder::surface, removed.word());
  // Class-wide signals fire for every surface; these signal objects live on the stack, so both are
  // disconnected before the test ends.
  CEBSurface::OnAddConnectSignal(&onAdd);
  CEBSurface::OnRemoveConnectSignal(&onRemove);
  auto s = new CEBSurface;
  s->Create(CEBFormat::RGB(), 1, 1);
  delete s;
  CEBSurface::OnAddDisconnectSignalById(onAdd.GetId());
  CEBSurface::OnRemoveDisconnectSignalByData(removed.word());
  ASSERT_EQ(added.surfaces.size(), 1u);
  ASSERT_EQ(removed.surfaces.size(), 1u);
  EXPECT_EQ(added.surfaces[0], s);
  EXPECT_EQ(removed.surfaces[0], s);
  // Disconnected: new surfaces go unheard.
  CEBSurface other;
  EXPECT_EQ(added.surfaces.size(), 1u);
}

TEST(SurfaceTest, ReferenceCountStartsAtZero) {
  auto s = new CEBSurface;
  EXPECT_EQ(s->GetRef(), 0);
  s->AddRef();
  s->AddRef();
  // Release returns the count left after it.
  EXPECT_EQ(s->Release(), 1);
  EXPECT_EQ(s->Release(), 0);
}
