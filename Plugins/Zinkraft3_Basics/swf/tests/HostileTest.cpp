// Values that do not fit their fields, pictures that cannot be encoded and
// files that cannot be written: the write fails, no file is left, an older
// film stays whole.
#include <gtest/gtest.h>

#include <functional>

#include "SwfTestKit.h"
#include "ZnSwf.h"
#include "kit/TestKit.h"

using namespace swftest;

namespace {

namespace fs = std::filesystem;
using Maker = std::function<void(SWFMovie &)>;

// Sorted, so the comparisons show that no stray or temporary file is left, whatever order the
// directory gives.
std::vector<std::string> FolderEntries(const fs::path &dir) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An id of 0 means no character and a move at that depth. Any nonzero id, ratio or clip sets its
// flag, so zero can't be sent as a value of those fields through this helper.
std::unique_ptr<SWFPlaceObject2> Place(uint32_t depth, uint32_t id = 0, uint32_t ratio = 0, uint32_t clip = 0) {
  return std::make_unique<SWFPlaceObject2>(clip != 0, ratio != 0, id != 0, id == 0, depth, id, std::nullopt,
                                           std::nullopt, ratio, std::nullopt, clip);
}

// One fill style, one record under test, then the end record.
std::unique_ptr<SWFDefineShape> ShapeWith(const SWFShapeRecord &record) {
  auto shape = std::make_unique<SWFDefineShape>(SWFRect{});
  shape->AddSolidFill(SWFColor{});
  shape->AddRecord(record);
  shape->AddRecord(SWFShapeRecord::EndOfShape());
  return shape;
}

std::unique_ptr<SWFDefineText2> TextWith(std::function<void(SWFDefineText2 &)> fill) {
  auto text = std::make_unique<SWFDefineText2>(SWFRect{}, SWFMatrix::Identity());
  fill(*text);
  return text;
}

// Every case must fail the write, name the path in brackets in the error, leave the older file's
// text as it was and leave no other entry in the folder.
TEST(SwfHostile, ValuesThatDoNotFitFailTheFilmAndLeaveTheOlderOne) {
  // SignedBits gives Bits(2^30) + 1 = 32 for it, one more than a 5-bit field can hold.
  const int32_t huge = 1 << 30; // 31 signed bits and more: beyond a 5-bit width
  const struct {
    const char *name;
    Maker make;
  } cases[] = {
      {"depth 65536", [](SWFMovie &m) { m.Add(Place(65536)); }},
      {"character id 70000", [](SWFMovie &m) { m.Add(Place(1, 70000)); }},
      {"ratio 65536", [](SWFMovie &m) { m.Add(Place(1, 0, 65536)); }},
      {"clip depth 65536", [](SWFMovie &m) { m.Add(Place(1, 0, 0, 65536)); }},
      {"remove at 65536", [](SWFMovie &m) { m.Add(std::make_unique<SWFRemoveObject2>(65536)); }},
      {"the 65536th character",
       [](SWFMovie &m) {
         // Burns 65535 ids from the shared counter, so the shape's id, taken next, is at least
         // 65536 and can't pass WriteU16.
         for (int i = 0; i < 65535; ++i)
           SWFTag::TakeCharacterId();
         m.Add(std::make_unique<SWFDefineShape>(SWFRect{}));
       }},
      {"matrix translation", [=](SWFMovie &m) {
         m.Add(std::make_unique<SWFPlaceObject2>(false, false, false, true, 1, 0,
                                                 SWFMatrix(false, 0, 0, false, 0, 0, huge, 0), std::nullopt, 0,
                                                 std::nullopt, 0));
       }},
      {"matrix scale", [=](SWFMovie &m) {
         // INT32_MIN's magnitude of 2^31 needs 32 bits, so its signed width comes to 33, more than
         // WriteSBits accepts.
         m.Add(std::make_unique<SWFPlaceObject2>(false, false, false, true, 1, 0,
                                                 SWFMatrix(true, INT32_MIN, 0, false, 0, 0, 0, 0), std::nullopt, 0,
                                                 std::nullopt, 0));
       }},
      {"colour transform term", [](SWFMovie &m) {
         m.Add(std::make_unique<SWFPlaceObject2>(false, false, false, true, 1, 0, std::nullopt,
                                                 SWFColorTransform(true, false, 0, 0, 0, 0, 20000, 0, 0, 0), 0,
                                                 std::nullopt, 0));
       }},
      {"bounds", [=](SWFMovie &m) { m.Add(std::make_unique<SWFDefineShape>(SWFRect{0, 0, huge, 0})); }},
      {"straight edge", [](SWFMovie &m) { m.Add(ShapeWith(SWFShapeRecord::StraightEdge(70000, 0))); }},
      {"curved edge", [](SWFMovie &m) { m.Add(ShapeWith(SWFShapeRecord::CurvedEdge(1, 1, -70000, 1))); }},
      {"move", [=](SWFMovie &m) {
         m.Add(ShapeWith(SWFShapeRecord::StyleChange(false, false, true, true, huge, 0, 1, 0, 0)));
       }},
      {"fill index beyond its width", [](SWFMovie &m) {
         m.Add(ShapeWith(SWFShapeRecord::StyleChange(false, false, true, false, 0, 0, 2, 0, 0)));
       }},
      {"line width", [](SWFMovie &m) {
         auto shape = std::make_unique<SWFDefineShape>(SWFRect{});
         shape->AddLineStyle(70000, SWFColor{});
         m.Add(std::move(shape));
       }},
      {"style after the records", [](SWFMovie &m) {
         auto shape = std::make_unique<SWFDefineShape>(SWFRect{});
         // A fill added after the end record comes back as index 0, and the write must still fail.
         shape->AddRecord(SWFShapeRecord::EndOfShape());
         EXPECT_EQ(shape->AddSolidFill(SWFColor{}), 0u);
         m.Add(std::move(shape));
       }},
      {"fill styles beyond a 4-bit index width", [](SWFMovie &m) {
         auto shape = std::make_unique<SWFDefineShape>(SWFRect{});
         for (int i = 0; i < 40000; ++i)
           shape->AddSolidFill(SWFColor{});
         m.Add(std::move(shape));
       }},
      {"font offsets beyond 16 bits", [](SWFMovie &m) {
         auto font = std::make_unique<SWFDefineFont>();
         // Twelve glyphs of 2000 curves each push a later offset past 0xFFFF in the font's offset
         // table.
         for (int g = 0; g < 12; ++g) {
           SWFShape glyph;
           for (int i = 0; i < 2000; ++i)
             glyph.AddRecord(SWFShapeRecord::CurvedEdge(100, 100, 100, 100));
           glyph.AddRecord(SWFShapeRecord::EndOfShape());
           font->AddGlyph(std::move(glyph));
         }
         m.Add(std::move(font));
       }},
      {"font name of 256 bytes",
       [](SWFMovie &m) { m.Add(std::make_unique<SWFDefineFontInfo>(std::string(256, 'n'), 1, 1, false, false)); }},
      {"encoding kind 4", [](SWFMovie &m) { m.Add(std::make_unique<SWFDefineFontInfo>("Sans", 1, 4, false, false)); }},
      {"128 glyphs in a record", [](SWFMovie &m) {
         // One glyph more than the 7-bit count of a record holds.
         m.Add(TextWith([](SWFDefineText2 &t) { t.AddGlyphRecord(std::vector<SWFDefineText2::Glyph>(128, {0, 10})); }));
       }},
      {"text offset 40000", [](SWFMovie &m) {
         // 40000 is over the 32767 that WriteS16 allows, and -40000 below it is under -32768.
         m.Add(TextWith([](SWFDefineText2 &t) { t.AddStyleRecord(false, false, true, false, 0, 0, {}, 40000, 0); }));
       }},
      {"text offset -40000", [](SWFMovie &m) {
         m.Add(TextWith([](SWFDefineText2 &t) { t.AddStyleRecord(false, false, false, true, 0, 0, {}, 0, -40000); }));
       }},
      {"text height 70000", [](SWFMovie &m) {
         // The font flag is set, so the height is written, and 70000 is over 0xFFFF.
         m.Add(TextWith([](SWFDefineText2 &t) { t.AddStyleRecord(true, false, false, false, 1, 70000, {}, 0, 0); }));
       }},
      {"JPEG of a 0 x 0 picture", [](SWFMovie &m) {
         // Static, so the bytes the tag points at outlive this lambda until movie.Write reads
         // them.
         static const SWFJpegImage empty(0, 0, {}, 50);
         EXPECT_FALSE(empty.IsValid());
         m.Add(std::make_unique<SWFDefineBitsJPEG3>(empty.GetJpeg(), empty.GetJpegLength(), nullptr, 0));
       }},
      {"JPEG wider than JPEG allows", [](SWFMovie &m) {
         // libjpeg refuses it from inside the encoder: its error comes back.
         static const std::vector<uint8_t> rgba(70000 * 4, 128);
         // 70000 is over libjpeg's largest dimension. OnError jumps back into Encode, which
         // returns false.
         static const SWFJpegImage wide(70000, 1, rgba, 50);
         EXPECT_FALSE(wide.IsValid());
         m.Add(std::make_unique<SWFDefineBitsJPEG3>(wide.GetJpeg(), wide.GetJpegLength(), wide.GetAlpha().data(),
                                                    wide.GetAlpha().size()));
       }},
      {"fewer pixels than the picture", [](SWFMovie &m) {
         // One byte short of the 4 * 4 * 4 = 64 that the picture needs.
         static const std::vector<uint8_t> rgba(4 * 4 * 4 - 1, 128);
         static const SWFJpegImage cut(4, 4, rgba, 50);
         EXPECT_FALSE(cut.IsValid());
         m.Add(std::make_unique<SWFDefineBitsJPEG3>(cut.GetJpeg(), cut.GetJpegLength(), nullptr, 0));
       }},
      {"65536 frames", [](SWFMovie &m) {
         // The frame count field can't hold 65536, while the next test shows 65535 passing.
         for (int i = 0; i < 65536; ++i)
           m.Add(std::make_unique<SWFShowFrame>());
       }},
  };
  zntest::TempDir dir;
  const fs::path path = dir.file("film.swf");
  zntest::writeFile(path, "older film");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SWFMovie movie;
    c.make(movie);
    EXPECT_FALSE(movie.Write(path, 6400, 4800, 12));
    // The error names the failing path in brackets.
    EXPECT_NE(movie.GetError().find("[" + path.string() + "]"), std::string::npos) << movie.GetError();
    EXPECT_EQ(zntest::readFile(path), "older film");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"film.swf"});
  }
  // A width of 2^30, a negative height and a frame rate of 256 each fail the header, while a rate
  // of 255 passes below.
  for (const auto &[width, height, rate] : {std::tuple{1 << 30, 100, 12}, {100, -1, 12}, {100, 100, 256}}) {
    SWFMovie movie;
    EXPECT_FALSE(movie.Write(path, width, height, rate)) << width << " " << height << " " << rate;
    EXPECT_EQ(zntest::readFile(path), "older film");
  }
}

// Each field at its largest allowed value must still write.
TEST(SwfHostile, LimitsThemselvesStillFit) {
  zntest::TempDir dir;
  SWFMovie movie;
  for (int i = 0; i < 65535; ++i)
    movie.Add(std::make_unique<SWFShowFrame>());
  // All four arguments are nonzero, so every optional field of the placement is written at 65535.
  movie.Add(Place(65535, 65535, 65535, 65535));
  auto text = std::make_unique<SWFDefineText2>(SWFRect{}, SWFMatrix::Identity());
  text->AddStyleRecord(true, false, true, true, 1, 65535, {}, -32768, 32767);
  text->AddGlyphRecord(std::vector<SWFDefineText2::Glyph>(127, {0, 10}));
  movie.Add(std::move(text));
  ASSERT_TRUE(movie.Write(dir.file("full.swf"), 6400, 4800, 255)) << movie.GetError();
  const auto bytes = ReadBytes(dir.file("full.swf"));
  // Bytes 17 to 20 end the 21-byte header: the rate 255 as 8.8 fixed point, low byte first, gives
  // 00 FF, and 65535 frames give FF FF.
  EXPECT_EQ(Hex(std::span(bytes).subspan(17, 4)), "00 FF FF FF");
}

TEST(SwfHostile, FilesThatCannotBeWrittenLeaveNothing) {
  zntest::TempDir dir;
  zntest::writeFile(dir.file("plain"), "x");
  fs::create_directory(dir.file("folder"));
  // A missing parent folder, a parent that is a plain file, and a path that is itself a folder.
  for (const fs::path &path : {dir.file("missing/film.swf"), dir.file("plain/film.swf"), dir.file("folder")}) {
    SCOPED_TRACE(path);
    SWFMovie movie;
    movie.Add(std::make_unique<SWFShowFrame>());
    EXPECT_FALSE(movie.Write(path, 6400, 4800, 12));
    EXPECT_FALSE(movie.GetError().empty());
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
  }
}

TEST(SwfHostile, PlantedLinkIsReplacedNotFollowed) {
  zntest::TempDir dir;
  zntest::writeFile(dir.file("victim"), "keep");
  fs::create_symlink(dir.file("victim"), dir.file("film.swf"));
  SWFMovie movie;
  // The write replaces the link with a new file instead of writing through it into the victim.
  ASSERT_TRUE(movie.Write(dir.file("film.swf"), 6400, 4800, 12));
  EXPECT_EQ(zntest::readFile(dir.file("victim")), "keep");
  EXPECT_FALSE(fs::is_symlink(dir.file("film.swf")));
  // The 21-byte header plus two more bytes.
  EXPECT_EQ(ReadBytes(dir.file("film.swf")).size(), 23u);
}

TEST(SwfHostile, FullDiskLeavesTheOlderFilmWhole) {
  zntest::TempDir dir;
  const fs::path path = dir.file("film.swf");
  zntest::writeFile(path, "older film");
  const std::vector<uint8_t> jpeg(100000, 0x55);
  // The file size limit is set only in a child process so the test runner keeps its own limits.
  // The child's 0 means the write failed for the system's reason.
  const int result = zntest::runInChild([&] {
    zntest::limitFileSize(50000);
    SWFMovie movie;
    movie.Add(std::make_unique<SWFDefineBitsJPEG3>(jpeg.data(), jpeg.size(), nullptr, 0));
    const bool written = movie.Write(path, 6400, 4800, 12);
    // The reason must be the system's text for a write past the size limit, not a message of the
    // writer's own.
    return written ? 1 : movie.GetReason() != "File too large" ? 2 : 0;
  });
  EXPECT_EQ(result, 0) << "1: written, 2: not the system's reason";
  EXPECT_EQ(zntest::readFile(path), "older film");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"film.swf"});
}

} // namespace
