#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CEBLog.h"
#include "CEBRepository.h"
#include "CEBSurfaceMgr.h"
#include "StandIns.h"
#include "kit/LogCapture.h"
#include "kit/RepositoryRestore.h"
#include "kit/TestKit.h"

using namespace standin;

namespace {

class SurfaceMgrTest : public ::testing::Test {
protected:
  // Members are destroyed in reverse order of declaration, so declaring this first makes its
  // destructor run after those of m_Mgr and m_Dir.
  zntest::RepositoryRestore m_Restore; // goes last, after the manager
  // The loader counters are static, so they are zeroed before every test; tests compare them to
  // absolute numbers such as 1 or 2.
  void SetUp() override {
    registerStandIns();
    XyzLoader::loads = 0;
    XyzLoader::saves = 0;
  }

  // Writes a test image and returns its path.
  std::string image(const std::string &name, int width, int height, int value, const char *extra = "") {
    // For example, image("a.xyz", 1, 1, 10) writes "1 1 10 \n": the empty extra still leaves its
    // separating space.
    return m_Dir.write(name, std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(value) +
                                 " " + extra + "\n")
        .string();
  }

  // Unlock runs even when Lock gives null, because a null lock still counts as a lock. A lock on a
  // freed surface can also reload it, so this helper doubles as the reload trigger.
  static int valueOf(CEBSurface *surface) {
    const unsigned char *pixels = surface->Lock(false);
    const int value = pixels ? pixels[0] : -1;
    surface->Unlock(false);
    return value;
  }

  // Declared before m_Mgr, so the folder outlives the manager that loaded from it.
  zntest::TempDir m_Dir;
  CEBSurfaceMgr m_Mgr;
};

// Shared by all tests and passed by address; the manager is asked with these pointers.
CEBFormat rgba = CEBFormat::RGBA();
CEBFormat rgb = CEBFormat::RGB();

} // namespace

TEST_F(SurfaceMgrTest, CanvasesAreFoundByRequestAndCached) {
  CEBPrimitiveCanvas *canvas = m_Mgr.GetPrimitiveCanvas(&rgba, 1, 2, 1, 0);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetClassId(), kPrimitiveCanvasId);
  // An identical request returns the same cached instance.
  EXPECT_EQ(m_Mgr.GetPrimitiveCanvas(&rgba, 1, 2, 1, 0), canvas);

  // Uncached: a new instance that belongs to the caller.
  CEBPrimitiveCanvas *own = m_Mgr.GetPrimitiveCanvas(&rgba, 1, 2, 1, CEBSurfaceMgr::Uncached);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, canvas);
  // The uncached instance starts with one reference, which the caller gives back with Release.
  EXPECT_EQ(own->GetRef(), 1);
  own->Release();

  // A different format, a different second size argument and a null format each find no canvas.
  EXPECT_EQ(m_Mgr.GetPrimitiveCanvas(&rgb, 1, 2, 1, 0), nullptr);
  EXPECT_EQ(m_Mgr.GetPrimitiveCanvas(&rgba, 1, 1, 1, 0), nullptr);
  EXPECT_EQ(m_Mgr.GetPrimitiveCanvas(nullptr, 1, 2, 1, 0), nullptr);

  CEBTransformationCanvas *copier = m_Mgr.GetTransformationCanvas(&rgba, 8, 2, 2, 0);
  ASSERT_NE(copier, nullptr);
  EXPECT_EQ(copier->GetClassId(), kTransformationCanvasId);
  // A primitive canvas is never offered as a transformation canvas.
  EXPECT_EQ(m_Mgr.GetTransformationCanvas(&rgba, 1, 2, 1, 0), nullptr);
}

TEST_F(SurfaceMgrTest, ConvertersAreNewEachTime) {
  CEBSurfaceConverter *a = m_Mgr.GetConverter(&rgba, &rgb);
  CEBSurfaceConverter *b = m_Mgr.GetConverter(&rgba, &rgb);
  ASSERT_NE(a, nullptr);
  // Each call yields a fresh converter, so both are released here.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetClassId(), 140u);
  a->Release();
  b->Release();
  // The opposite direction, RGB to RGBA, has no converter.
  EXPECT_EQ(m_Mgr.GetConverter(&rgb, &rgba), nullptr);
}

TEST_F(SurfaceMgrTest, ConvertInPlaceToAnotherPixelSize) {
  CEBSurface surface;
  unsigned char *pixels = surface.Create(rgba, 3, 2);
  for (int i = 0; i < 24; ++i)
    pixels[i] = static_cast<unsigned char>(i);
  // The surface holds 3 x 2 RGBA pixels whose bytes are 0..23. In RGB the pitch is 3 x 3 = 9 and
  // the size is 18. Byte 3 is pixel 1's first byte, taken from source byte 4. Byte 17 is pixel 5's
  // third byte, taken from source byte 5 x 4 + 2 = 22. So the fourth byte of each pixel is dropped
  // and the first three keep their order.
  ASSERT_TRUE(m_Mgr.Convert(&surface, &rgb));
  EXPECT_TRUE(surface.GetFormat()->Is888RGB());
  EXPECT_EQ(surface.GetPitch(), 9);
  EXPECT_EQ(surface.GetSize(), 18);
  const unsigned char *converted = surface.GetData();
  EXPECT_EQ(converted[3], 4);
  EXPECT_EQ(converted[17], 22);

  CEBSurface target;
  target.Create(rgb, 3, 2);
  EXPECT_FALSE(m_Mgr.Convert(&target, &surface));
}

TEST_F(SurfaceMgrTest, LoadsAreCachedByNameIgnoringCase) {
  const std::string path = image("Picture.xyz", 2, 2, 40);
  CEBPtrArray<CEBSurface> first, second;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(path.c_str()), &first, 0));
  ASSERT_EQ(first.GetSize(), 1);
  EXPECT_EQ(valueOf(first.GetFirst()), 40);
  EXPECT_EQ(first.GetFirst()->GetRef(), 1);

  std::string upper = path;
  // 11 is the length of "Picture.xyz", so only the file name changes case; the folder part stays
  // as written.
  upper.replace(upper.size() - 11, 11, "PICTURE.XYZ");
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(upper.c_str()), &second, 0));
  EXPECT_EQ(second.GetFirst(), first.GetFirst());
  // The second request is served from the cache: one loader call and one record.
  EXPECT_EQ(XyzLoader::loads, 1);
  EXPECT_EQ(m_Mgr.GetStaticSurfaceArray()->GetSize(), 1);
}

TEST_F(SurfaceMgrTest, HashPartsNameSeparateImagesOfOneFile) {
  const std::string path = image("a.xyz", 1, 1, 10);
  CEBPtrArray<CEBSurface> one, two;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString((path + "#1").c_str()), &one, 0));
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString((path + "#2").c_str()), &two, 0));
  EXPECT_NE(one.GetFirst(), two.GetFirst());
  EXPECT_EQ(valueOf(one.GetFirst()), 11);
  EXPECT_EQ(valueOf(two.GetFirst()), 12);
  // The record keeps the full requested name, suffix included.
  EXPECT_STREQ(m_Mgr.GetStaticSurfaceArray()->GetAt(0)->m_Name, (path + "#1").c_str());

  zntest::LogCapture log;
  CEBPtrArray<CEBSurface> none;
  const std::string missing = m_Dir.file("b.xyz").string() + "#1";
  EXPECT_FALSE(m_Mgr.LoadStatic(CEBString(missing.c_str()), &none, 0));
  // The warning names the whole requested path with its "#1", not the file part alone.
  EXPECT_TRUE(log.hasMessage("[" + missing + "] does not exist", EB_LOG_WARNING));
}

// Folders and file names hold '#' too: a path that names a file is that file;
// otherwise the file ends before the first '#' at which a file is there, and
// the loader gets the image number after it. The loaded value tells which
// file and number were read (the file's value plus the number).
TEST_F(SurfaceMgrTest, APathNamingAFileIsThatFileWhereverItsHashStands) {
  image("Episode #2/a.xyz", 1, 1, 20);
  image("shot#1.xyz", 1, 1, 30);
  image("b.xyz", 1, 1, 40);
  image("b.xyz#1.xyz", 1, 1, 50);
  image("take#2/c.xyz", 1, 1, 60);
  image("shotA#1.xyz", 1, 1, 70);
  // "take" exists but is a folder, so in "take#2/c.xyz#3" the first '#' does not end the file. The
  // path "take#2/c.xyz" does name a file, image 3 is read from it, and the value is 60 + 3 = 63.
  // Likewise "b.xyz#1" is not a file, "b.xyz" is, and 40 + 1 = 41 is read.
  std::filesystem::create_directory(m_Dir.file("take")); // a folder is no picture file
  const struct {
    const char *path;
    int value; // -1: does not load
  } cases[] = {
      {"Episode #2/a.xyz", 20},
      {"shot#1.xyz", 30},
      {"b.xyz#1.xyz", 50}, // not image 1 of b.xyz
      {"b.xyz#1", 41},
      {"take#2/c.xyz#3", 63},
      {"gone#1.xyz", -1},
      {"Episode #2/gone.xyz#1", -1},
      {"shot?#1.xyz", -1}, // a name, not a pattern that shotA#1.xyz matches
  };
  for (const auto &c : cases) {
    const std::string path = m_Dir.dir() + c.path;
    // Tags any failure inside the loop with the case's path.
    SCOPED_TRACE(path);
    // A fresh capture per case, so a warning from an earlier case cannot satisfy a later check.
    zntest::LogCapture log;
    CEBPtrArray<CEBSurface> surfaces;
    const bool loaded = m_Mgr.LoadStatic(CEBString(path.c_str()), &surfaces, 0);
    if (c.value < 0) {
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(log.hasMessage("[" + path + "] does not exist", EB_LOG_WARNING)) << log.all();
      continue;
    }
    ASSERT_TRUE(loaded) << log.all();
    EXPECT_EQ(valueOf(surfaces.GetFirst()), c.value);
    // The newest record carries the requested path unchanged, '#' parts included.
    EXPECT_STREQ(m_Mgr.GetStaticSurfaceArray()->GetLast()->m_Name, path.c_str());
  }
}

TEST_F(SurfaceMgrTest, UncachedLoadsAreTheCallers) {
  const std::string path = image("u.xyz", 1, 1, 1);
  CEBPtrArray<CEBSurface> a, b;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(path.c_str()), &a, CEBSurfaceMgr::Uncached));
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(path.c_str()), &b, CEBSurfaceMgr::Uncached));
  // Uncached loads call the loader every time and leave no record; the caller releases both
  // surfaces.
  EXPECT_EQ(XyzLoader::loads, 2);
  EXPECT_NE(a.GetFirst(), b.GetFirst());
  EXPECT_EQ(m_Mgr.GetStaticSurfaceArray()->GetSize(), 0);
  a.ReleaseAll();
  b.ReleaseAll();
}

TEST_F(SurfaceMgrTest, RelativePathsAreTakenFromTheProgramsFolder) {
  const CEBString base = m_Mgr.GetBaseDirectory();
  EXPECT_FALSE(base.IsEmpty());
  zntest::LogCapture log;
  CEBPtrArray<CEBSurface> surfaces;
  EXPECT_FALSE(m_Mgr.LoadStatic("no-such-picture.xyz", &surfaces, 0));
  // The warning shows the base directory joined directly to the relative name.
  EXPECT_TRUE(log.hasMessage("[" + std::string(base) + "no-such-picture.xyz] does not exist", EB_LOG_WARNING));
}

TEST_F(SurfaceMgrTest, LoadFailures) {
  zntest::LogCapture log;
  const std::string text = m_Dir.write("notes.txt", "hello").string();
  CEBPtrArray<CEBSurface> surfaces;
  EXPECT_FALSE(m_Mgr.LoadStatic(CEBString(text.c_str()), &surfaces, 0));
  EXPECT_TRUE(log.hasMessage("Could not find appropriate loader for [" + text + "] out of [1] loaders",
                           EB_LOG_WARNING));

  // A broken file: the error names the loader, the array is emptied and the
  // new surface is gone.
  const std::string broken = m_Dir.write("broken.xyz", "not a picture").string();
  CEBSurface kept;
  // The array is not empty before the failing load, which shows that a failure empties it, not
  // just leaves it unfilled.
  surfaces.AddLast(&kept);
  EXPECT_FALSE(m_Mgr.LoadStatic(CEBString(broken.c_str()), &surfaces, 0));
  EXPECT_TRUE(log.hasMessage("[Xyz images] could not load [" + broken + "]", EB_LOG_ERROR));
  EXPECT_TRUE(surfaces.IsEmpty());
  EXPECT_EQ(m_Mgr.GetStaticSurfaceArray()->GetSize(), 0);
}

// Emitting the removal signal for the loader's entry makes the manager drop it, so the count in
// the warning becomes 0.
TEST_F(SurfaceMgrTest, WithoutLoadersEveryLoadFails) {
  // A manager that has heard the loader go knows none.
  CEBRepository::OnEntryRemoveEmitSignal(CEBRepository::GetEntry(kXyzLoaderId));
  const std::string path = image("c.xyz", 1, 1, 1);
  zntest::LogCapture log;
  CEBPtrArray<CEBSurface> surfaces;
  EXPECT_FALSE(m_Mgr.LoadStatic(CEBString(path.c_str()), &surfaces, 0));
  EXPECT_TRUE(log.hasMessage("Could not find appropriate loader for [" + path + "] out of [0] loaders",
                           EB_LOG_WARNING));
}

TEST_F(SurfaceMgrTest, MemoryLimitFreesTheLeastRecentlyUsedAndReloads) {
  const std::string a = image("1.xyz", 20, 20, 1), b = image("2.xyz", 20, 20, 2), c = image("3.xyz", 20, 20, 3);
  // Each 20 x 20 surface counts 1600 bytes, which is 4 per pixel, so two make 3200. A third would
  // reach 4800, above 4000. The least recently used surface, s[0], is freed, and the total returns
  // to 3200.
  m_Mgr.SetMemorySizeMax(4000);
  CEBPtrArray<CEBSurface> s;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(a.c_str()), &s, 0));
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(b.c_str()), &s, 0));
  EXPECT_EQ(m_Mgr.GetMemorySize(), 3200);
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(c.c_str()), &s, 0));
  EXPECT_FALSE(s[0]->IsCreated());
  EXPECT_TRUE(s[1]->IsCreated());
  EXPECT_TRUE(s[2]->IsCreated());
  EXPECT_EQ(m_Mgr.GetMemorySize(), 3200);

  // Locking the first frees the second, then reads the first again.
  const unsigned char *pixels = s[0]->Lock(false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[0], 1);
  s[0]->Unlock(false);
  EXPECT_FALSE(s[1]->IsCreated());
  EXPECT_TRUE(s[2]->IsCreated());
  EXPECT_EQ(XyzLoader::loads, 4);
  EXPECT_EQ(m_Mgr.GetMemorySize(), 3200);
}

TEST_F(SurfaceMgrTest, LockedSurfacesAreNeverFreed) {
  const std::string big = image("big.xyz", 40, 40, 5);
  CEBPtrArray<CEBSurface> s;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(big.c_str()), &s, 0));
  // While s[0] is locked, lowering the limit leaves its 6400 bytes in place.
  s[0]->Lock(false);
  m_Mgr.SetMemorySizeMax(1000);
  EXPECT_TRUE(s[0]->IsCreated());
  s[0]->Unlock(false);
  // Larger than the limit: freed by the next collection, read again on the
  // next lock.
  m_Mgr.SetMemorySizeMax(1000);
  EXPECT_FALSE(s[0]->IsCreated());
  EXPECT_EQ(valueOf(s[0]), 5);
  EXPECT_EQ(XyzLoader::loads, 2);
}

TEST_F(SurfaceMgrTest, OnlyReloadableSurfacesAreFreed) {
  const std::string multi = image("multi.xyz", 10, 10, 3, "extra");
  CEBPtrArray<CEBSurface> s;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(multi.c_str()), &s, 0));
  ASSERT_EQ(s.GetSize(), 2);
  EXPECT_EQ(m_Mgr.GetStaticSurfaceArray()->GetSize(), 2);
  m_Mgr.SetMemorySizeMax(1);
  // The first reloads on its next lock; the second could not and stays.
  EXPECT_FALSE(s[0]->IsCreated());
  EXPECT_TRUE(s[1]->IsCreated());
  // s[1] still has its pixels, so this read involves no reload.
  EXPECT_EQ(valueOf(s[1]), 7);
  EXPECT_EQ(valueOf(s[0]), 3);
  // Reloading a file of two images keeps its own surfaces only.
  EXPECT_EQ(m_Mgr.GetStaticSurfaceArray()->GetSize(), 2);
}

TEST_F(SurfaceMgrTest, FailedReloadLeavesTheRecordToTryAgain) {
  const std::string path = image("gone.xyz", 4, 4, 9);
  CEBPtrArray<CEBSurface> s;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(path.c_str()), &s, 0));
  m_Mgr.SetMemorySizeMax(1);
  ASSERT_FALSE(s[0]->IsCreated());
  std::filesystem::remove(path);
  {
    zntest::LogCapture log;
    // A write lock on the freed surface tries a reload, which fails because the file is gone; it
    // gives null and logs an error. The unlock that follows balances the lock count.
    EXPECT_EQ(s[0]->Lock(true), nullptr);
    s[0]->Unlock(true);
    EXPECT_TRUE(log.hasMessage("[Xyz images] could not reload [" + path + "]", EB_LOG_ERROR));
  }
  image("gone.xyz", 4, 4, 8);
  m_Mgr.SetMemorySizeMax(0);
  // The record survived the failure, so the next lock retries from it and reads the rewritten
  // value 8.
  EXPECT_EQ(valueOf(s[0]), 8);
}

TEST_F(SurfaceMgrTest, RecordsAreAnnounced) {
  int announced = 0;
  // The data word carries the counter's address, which the callback casts back to increment it.
  m_Mgr.OnStaticSurfaceAddConnectSignal(new CEBSignalF<CEBStaticSurfaceData *>(
      [](CEBStaticSurfaceData *data, uintptr_t word) {
        EXPECT_NE(data->m_Surface, nullptr);
        ++*reinterpret_cast<int *>(word);
      },
      reinterpret_cast<uintptr_t>(&announced)));
  const std::string multi = image("two.xyz", 1, 1, 1, "extra");
  CEBPtrArray<CEBSurface> s;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(multi.c_str()), &s, 0));
  // One announcement per record: the two-image file gives two.
  EXPECT_EQ(announced, 2);
  // Disconnected here while the counter it points to is still in scope.
  m_Mgr.OnStaticSurfaceAddDisconnectSignalByData(reinterpret_cast<uintptr_t>(&announced));
}

TEST_F(SurfaceMgrTest, OnlyTheSurfacesOfTheLoadAreRecorded) {
  const std::string a = image("first.xyz", 1, 1, 1), b = image("second.xyz", 1, 1, 2);
  CEBPtrArray<CEBSurface> s;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(a.c_str()), &s, CEBSurfaceMgr::Uncached));
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(b.c_str()), &s, 0));
  // s holds both surfaces, but only the surface of the cached load of b is recorded.
  ASSERT_EQ(m_Mgr.GetStaticSurfaceArray()->GetSize(), 1);
  CEBPtrArray<CEBSurface> again;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(b.c_str()), &again, 0));
  EXPECT_EQ(valueOf(again.GetFirst()), 2);
  // The uncached surface of a belongs to the caller.
  s[0]->Release();
}

TEST_F(SurfaceMgrTest, ACachedSurfaceItsHolderDestroyedIsLoadedAnew) {
  const std::string path = image("held.xyz", 2, 2, 6);
  CEBPtrArray<CEBSurface> s;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(path.c_str()), &s, 0));
  // This gives back the only reference taken by the load; afterwards the manager counts no memory.
  s[0]->Release();
  EXPECT_EQ(m_Mgr.GetMemorySize(), 0);
  // Two collections run over the record whose surface is gone. The load after them still succeeds
  // by calling the loader afresh: 2 x 2 x 4 = 16 bytes.
  m_Mgr.SetMemorySizeMax(1);
  m_Mgr.SetMemorySizeMax(0);
  CEBPtrArray<CEBSurface> again;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(path.c_str()), &again, 0));
  EXPECT_EQ(XyzLoader::loads, 2);
  EXPECT_EQ(valueOf(again.GetFirst()), 6);
  EXPECT_EQ(m_Mgr.GetMemorySize(), 16);
}

TEST_F(SurfaceMgrTest, Saving) {
  CEBSurface surface;
  std::memset(surface.Create(rgba, 3, 2), 77, 24);
  CEBPtrArray<CEBSurface> s;
  s.AddLast(&surface);
  const std::string out = m_Dir.file("out.xyz").string();
  EXPECT_TRUE(m_Mgr.SaveStatic(CEBString(out.c_str()), &s, kXyzLoaderId));
  EXPECT_EQ(zntest::readFile(out), "3 2 77\n");

  zntest::LogCapture log;
  const std::string readonly = m_Dir.file("readonly.xyz").string();
  EXPECT_FALSE(m_Mgr.SaveStatic(CEBString(readonly.c_str()), &s, kXyzLoaderId));
  EXPECT_TRUE(log.hasMessage("[Xyz images] could not save [" + readonly + "]: Read-only file system", EB_LOG_ERROR))
      << log.all();
  // The three failures below must log nothing, so the message count is taken first.
  const size_t logged = log.messages().size();
  EXPECT_FALSE(m_Mgr.SaveStatic(CEBString(out.c_str()), &s, 424242));
  // A class that is not a loader is never used as one.
  EXPECT_FALSE(m_Mgr.SaveStatic(CEBString(out.c_str()), &s, kPrimitiveCanvasId));
  EXPECT_FALSE(m_Mgr.SaveStatic(CEBString(out.c_str()), nullptr, kXyzLoaderId));
  EXPECT_EQ(log.messages().size(), logged);
  // Only the first two saves reached the loader: an unknown class id, a class that is not a loader
  // and a null array are each refused before it.
  EXPECT_EQ(XyzLoader::saves, 2);
}

TEST_F(SurfaceMgrTest, LoadersAreChosenByFileName) {
  const std::string path = m_Dir.file("x.XYZ").string();
  CEBStaticSurfaceLoader *loader = m_Mgr.GetStaticLoader(CEBString(path.c_str()), 0);
  ASSERT_NE(loader, nullptr);
  // The loader is chosen by extension regardless of case, and a "#3" suffix does not hide the
  // extension. By name or by class id, the same cached instance is returned.
  EXPECT_EQ(m_Mgr.GetStaticLoader(CEBString("y.xyz#3"), 0), loader);
  EXPECT_EQ(m_Mgr.GetStaticLoader(kXyzLoaderId, 0), loader);
  EXPECT_EQ(loader->GetFlags(), 3u);
  EXPECT_EQ(m_Mgr.GetStaticLoader(CEBString("y.png"), 0), nullptr);
  // The uncached loader is a separate instance that the caller releases.
  CEBStaticSurfaceLoader *own = m_Mgr.GetStaticLoader(CEBString("y.xyz"), CEBSurfaceMgr::Uncached);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, loader);
  own->Release();
}

TEST_F(SurfaceMgrTest, EntriesThatGoTakeTheirInstancesAlong) {
  const std::string path = image("d.xyz", 2, 2, 4);
  CEBPtrArray<CEBSurface> s;
  ASSERT_TRUE(m_Mgr.LoadStatic(CEBString(path.c_str()), &s, 0));
  ASSERT_NE(m_Mgr.GetPrimitiveCanvas(&rgba, 1, 2, 1, 0), nullptr);
  CEBRepository::OnEntryRemoveEmitSignal(CEBRepository::GetEntry(kXyzLoaderId));
  CEBRepository::OnEntryRemoveEmitSignal(CEBRepository::GetEntry(kPrimitiveCanvasId));
  // Removing the entries drops the cached canvas and the cached loader, so neither is found again.
  EXPECT_EQ(m_Mgr.GetPrimitiveCanvas(&rgba, 1, 2, 1, 0), nullptr);
  EXPECT_EQ(m_Mgr.GetStaticLoader(CEBString(path.c_str()), 0), nullptr);
  // Without its loader the surface keeps its pixels.
  m_Mgr.SetMemorySizeMax(1);
  EXPECT_TRUE(s[0]->IsCreated());
}
