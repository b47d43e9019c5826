/*
 * Checks the plug-in's loader registry. Each loader's entry must be found under its class id with
 * the expected class name, ancestry, read and write flags and filter string, and file names must
 * select loaders by extension. The kExpected table drives the first two tests, and entries are
 * fetched from CEBRepository through EntryOf. The last two tests ask entries and loaders which
 * surfaces they accept for writing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEBStaticSurfaceLoader.h"
#include "CEBStaticSurfaceLoaderEntry.h"
#include "CEBSurfaceMgr.h"
#include "ImagesTestKit.h"

namespace {

using namespace images;

struct Expected {
  uint32_t id;
  const char *className;
  std::vector<const char *> files; // names the loader takes
  const char *refused;             // a name it does not take
};

// The names show the matching rules. Case is ignored, and the text from '#' on is dropped even
// when it holds a slash. Only the last path component's extension counts, and an extension that
// merely starts with the right one is refused.
const std::vector<Expected> kExpected = {
    {kPng, "ZnxPngSurfaceLoader", {"/p/a.png", "/p/A.PNG", "/d.x/b.Png#3"}, "/p/a.png.bak"},
    {kJpeg, "ZnxJpegSurfaceLoader", {"/p/a.jpg", "/p/b.JPEG", "/p/c.jpe"}, "/p/a.jp"},
    {kBmp, "ZnxBmpSurfaceLoader", {"/p/a.bmp"}, "/p/bmp"},
    {kGif, "ZnxGifSurfaceLoader", {"/p/a.gif#0"}, "/p/a.gifs"},
    {kIco, "ZnxIcoSurfaceLoader", {"/p/a.ico"}, "/p.ico/a"},
    {kXpm, "ZnxXpmSurfaceLoader", {"/p/a.xpm"}, "/p/a.xbm"},
    {kPpm, "ZnxPpmSurfaceLoader", {"/p/a.ppm", "/p/a.pgm", "/p/a.PBM"}, "/p/a.pnm"},
    {kTiff, "ZnxTiffSurfaceLoader", {"/p/a.tif", "/p/a.TIFF"}, "/p/a.tifff"},
    {kWebp, "ZnxWebpSurfaceLoader", {"/p/a.webp"}, "/p/a.web"},
    {kTga, "ZnxTgaSurfaceLoader", {"/p/a.tga", "/p/a.tga#1/b.png"}, "/p/a.tga.gz"},
};

CEBStaticSurfaceLoaderEntry *EntryOf(uint32_t id) {
  // Null when nothing is registered under the id or when the entry is not a loader entry.
  return dynamic_cast<CEBStaticSurfaceLoaderEntry *>(CEBRepository::GetEntry(id));
}

TEST(LoaderRegistration, EveryFormatHasALoaderThatReadsAndWrites) {
  for (const Expected &e : kExpected) {
    SCOPED_TRACE(e.className);
    CEBStaticSurfaceLoaderEntry *entry = EntryOf(e.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->GetClassNameA().GetText(), e.className);
    const CEBArray<uint32_t> &chain = *entry->GetAncestors();
    // The chain must hold exactly these three ids, ending with the loader's own.
    EXPECT_EQ(std::vector<uint32_t>(chain.begin(), chain.end()), (std::vector<uint32_t>{100, 104, e.id}));
    EXPECT_EQ(entry->GetFlags(), uint32_t(CEBStaticSurfaceLoaderEntry::CanRead | CEBStaticSurfaceLoaderEntry::CanWrite));

    // Description with the patterns in parentheses, '|', patterns, '|'.
    const std::string filter = entry->GetFilter().GetText();
    const size_t bar = filter.find('|');
    ASSERT_NE(bar, std::string::npos) << filter;
    // For a filter such as "PNG (*.png)|*.png|", bar is 11, and the length 18 - 11 - 2 = 5 takes
    // "*.png", leaving out the closing bar.
    const std::string patterns = filter.substr(bar + 1, filter.size() - bar - 2);
    EXPECT_EQ(filter.back(), '|');
    EXPECT_EQ(filter.substr(0, bar), std::string(entry->GetPopularName().GetText()) + " (" + patterns + ")");

    Made<CEBStaticSurfaceLoader> loader(e.id);
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->GetClassId(), e.id);
    EXPECT_EQ(loader->GetFlags(), entry->GetFlags());
  }
  // No loader is registered at the id after the last one in the table.
  EXPECT_EQ(CEBRepository::GetEntry(kTga + 1), nullptr);
}

TEST(LoaderRegistration, FileNamesPickExactlyOneLoader) {
  for (const Expected &e : kExpected) {
    for (const char *file : e.files) {
      SCOPED_TRACE(file);
      for (const Expected &other : kExpected)
        EXPECT_EQ(EntryOf(other.id)->SupportsFile(file), other.id == e.id) << other.className;
    }
    EXPECT_FALSE(EntryOf(e.id)->SupportsFile(e.refused)) << e.refused;
  }
  CEBSurfaceMgr manager;
  CEBStaticSurfaceLoader *loader = manager.GetStaticLoader(CEBString("/p/Picture.JPG"), 0);
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->GetClassId(), uint32_t(kJpeg));
  // The manager picks the JPEG loader for an upper-case extension and no loader for an unknown
  // one.
  EXPECT_EQ(manager.GetStaticLoader(CEBString("/p/picture.xyz"), 0), nullptr);
}

TEST(LoaderRegistration, WritesSurfacesOfEightBitComponents) {
  const unsigned char rgz[3] = {0, 1, 4};
  struct Row {
    CEBFormat format;
    bool writable;
  };
  const Row rows[] = {
      {CEBFormat::RGB(), true},   {CEBFormat::BGRA(), true},      {CEBFormat::RGBAZ(), true},
      {CEBFormat::Mask(), true},  {CEBFormat(CEBFormat::Type888, rgz), false},
      {CEBFormat(CEBFormat::Type16, rgz), false},
  };
  for (const Row &row : rows) {
    CEBFormat format = row.format;
    // On every row, the PNG entry's SupportsFormat and the TIFF loader's CanSave must agree.
    EXPECT_EQ(EntryOf(kPng)->SupportsFormat(&format), row.writable) << int(format.GetType());

    CEBSurface surface;
    ASSERT_NE(surface.Create(format, 2, 2), nullptr);
    CEBPtrArray<CEBSurface> surfaces;
    surfaces.AddLast(&surface);
    Made<CEBStaticSurfaceLoader> loader(kTiff);
    EXPECT_EQ(loader->CanSave(&surfaces), row.writable);
  }
  EXPECT_FALSE(EntryOf(kPng)->SupportsFormat(nullptr));
}

TEST(LoaderRegistration, IconsHoldAtMostTwoHundredFiftySixPixelsASide) {
  CEBSurface surface;
  Paint(surface, CEBFormat::RGBA(), 257, 2, [](int, int) { return Rgba{1, 2, 3, 4}; });
  CEBPtrArray<CEBSurface> surfaces;
  surfaces.AddLast(&surface);
  Made<CEBStaticSurfaceLoader> icon(kIco), png(kPng);
  // The icon loader refuses a surface 257 pixels wide, while PNG takes the same surface.
  EXPECT_FALSE(icon->CanSave(&surfaces));
  EXPECT_TRUE(png->CanSave(&surfaces));
  CEBPtrArray<CEBSurface> none;
  // An empty surface array cannot be saved.
  EXPECT_FALSE(png->CanSave(&none));
}

} // namespace
