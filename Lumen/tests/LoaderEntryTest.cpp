#include <gtest/gtest.h>

#include "CEBDynamicSurfaceLoaderEntry.h"
#include "CEBRepository.h"
#include "StandIns.h"
#include "kit/RepositoryRestore.h"

namespace {

class FilmEntry : public CEBDynamicSurfaceLoaderEntry {
public:
  FilmEntry() : CEBDynamicSurfaceLoaderEntry(1, "Film", "film", "", 2) {}
  bool SupportsFormat(CEBFormat *) override { return true; }
  bool SupportsFile(CEBString) override { return false; }
};

class NoFilterEntry : public CEBStaticSurfaceLoaderEntry {
public:
  NoFilterEntry() : CEBStaticSurfaceLoaderEntry(2, "NoFilter", "no filter", "", 1, "") {}
  bool SupportsFormat(CEBFormat *) override { return false; }
  bool SupportsFile(CEBString) override { return false; }
};

} // namespace

TEST(LoaderEntryTest, FlagsAndFilters) {
  NoFilterEntry plain;
  // An entry built with an empty filter reports an empty filter.
  EXPECT_TRUE(plain.GetFilter().IsEmpty());
  EXPECT_EQ(plain.GetFlags(), 1u);
  FilmEntry film;
  EXPECT_EQ(film.GetFlags(), 2u);

  standin::XyzLoaderEntry xyz;
  EXPECT_STREQ(xyz.GetFilter(), "Xyz images (*.xyz)|*.xyz|");
}

TEST(LoaderEntryTest, LoadersTakeTheFlagsOfTheirEntry) {
  zntest::RepositoryRestore restore;
  standin::registerStandIns();
  auto loader = static_cast<CEBStaticSurfaceLoader *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(standin::kXyzLoaderId, nullptr, 0)));
  ASSERT_NE(loader, nullptr);
  // 3 is the Xyz entry's CanRead | CanWrite, and 104 appears in that entry's registered class
  // chain.
  EXPECT_EQ(loader->GetFlags(), 3u);
  EXPECT_TRUE(loader->IsDerivedFrom(104));
  loader->Release();
}
