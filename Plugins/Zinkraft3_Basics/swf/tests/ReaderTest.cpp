// A film with every tag and record kind, read back by an independent SWF
// reader (swf-parser on node, installed by the set-up): it parses, and what
// it reads is what was built.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>

#include "SwfTestKit.h"
#include "ZnSwf.h"
#include "kit/TestKit.h"

namespace {

namespace fs = std::filesystem;

using swftest::Json;
using swftest::ReadWithPeer;

// Builds one two-frame film that uses each tag and record kind the writer offers, writes it, and
// has the external reader turn it into JSON. The test then checks field by field that the reader
// sees the same values that were put in.
TEST(SwfReader, FilmWithEveryTagAndRecordReadsAsBuilt) {
  // Tags are kept in the order they are added, and that order is the order the reader lists them
  // in tags[0] to tags[11].
  SWFMovie movie;
  movie.Add(std::make_unique<SWFSetBackgroundColor>(SWFColor{10, 20, 30}));

  // 16 by 8 pixels at 4 bytes each gives 512 bytes, all set to 200.
  std::vector<uint8_t> rgba(16 * 8 * 4, 200);
  SWFJpegImage image(16, 8, rgba, 50);
  auto bitmap = std::make_unique<SWFDefineBitsJPEG3>(image.GetJpeg(), image.GetJpegLength(), image.GetAlpha().data(),
                                                     image.GetAlpha().size());
  const uint32_t bitmapId = bitmap->GetCharacterId();
  movie.Add(std::move(bitmap));

  auto shape = std::make_unique<SWFDefineShape>(SWFRect{-160, -80, 160, 80});
  const uint32_t shapeId = shape->GetCharacterId();
  shape->AddFillStyle(SWFFillStyle::Bitmap(true, bitmapId, SWFMatrix(true, 20 << 16, 20 << 16, false, 0, 0, -160, -80)));
  shape->AddFillStyle(SWFFillStyle::Bitmap(false, bitmapId, SWFMatrix::Identity()));
  shape->AddSolidFill(SWFColor{1, 2, 3});
  shape->AddLineStyle(20, SWFColor{4, 5, 6});
  shape->FinishStyles();
  // The flags are line, fill 1, fill 0 and move, followed by x, y and the three style indices. The
  // reader turns this into leftFill 1, lineStyle 1 and moveTo (-160, 80).
  shape->AddRecord(SWFShapeRecord::StyleChange(true, false, true, true, -160, 80, 1, 0, 1));
  shape->AddRecord(SWFShapeRecord::StraightEdge(320, 0));
  shape->AddRecord(SWFShapeRecord::StraightEdge(0, -160));
  // Only the fill 1 flag is set, so only rightFill 3 is reported.
  shape->AddRecord(SWFShapeRecord::StyleChange(false, true, false, false, 0, 0, 0, 3, 0));
  shape->AddRecord(SWFShapeRecord::StraightEdge(-300, 140));
  // Control (10, -20) plus anchor (-30, 40) gives the reader's delta of (-20, 20).
  shape->AddRecord(SWFShapeRecord::CurvedEdge(10, -20, -30, 40));
  shape->AddRecord(SWFShapeRecord::EndOfShape());
  movie.Add(std::move(shape));

  // The font takes character id 3, after the bitmap (1) and the shape (2).
  auto font = std::make_unique<SWFDefineFont>();
  const uint32_t fontId = font->GetCharacterId();
  for (int g = 0; g < 2; ++g) {
    SWFShape glyph;
    glyph.AddRecord(SWFShapeRecord::StyleChange(false, false, true, true, 3, 14, 1, 0, 0));
    glyph.AddRecord(SWFShapeRecord::CurvedEdge(5, 0, 5, 0));
    if (g == 1)
      glyph.AddRecord(SWFShapeRecord::StraightEdge(0, 12));
    glyph.AddRecord(SWFShapeRecord::EndOfShape());
    font->AddGlyph(std::move(glyph));
  }
  movie.Add(std::move(font));
  // The arguments are name, font id, encoding, italic and bold. The reader shows both style flags
  // as set.
  auto info = std::make_unique<SWFDefineFontInfo>("Sans", fontId, 1, true, true);
  info->AddCode('A');
  info->AddCode('B');
  movie.Add(std::move(info));
  // The font information reserves id 4, so this text takes id 5.
  auto text = std::make_unique<SWFDefineText2>(SWFRect{0, 0, 2000, 240}, SWFMatrix::Identity());
  const uint32_t textId = text->GetCharacterId();
  text->AddStyleRecord(true, true, true, true, fontId, 240, SWFColor{255, 255, 255, 255}, -10, 200);
  // Each pair is a glyph index and an advance, which the reader lists as entries.
  text->AddGlyphRecord({{0, 200}, {1, 180}});
  movie.Add(std::move(text));

  movie.Add(std::make_unique<SWFPlaceObject2>(false, false, true, false, 1, shapeId, std::nullopt, std::nullopt, 0,
                                              std::nullopt, 0));
  // Every optional field is present. The matrix is scale (65536, -32768), rotate (100, -100) and
  // translate (20, -20). The colour transform is add terms 1, 2, 3, -4 and multiply terms 256,
  // 128, 64, 32.
  movie.Add(std::make_unique<SWFPlaceObject2>(true, true, true, false, 2, textId,
                                              SWFMatrix(true, 65536, -32768, true, 100, -100, 20, -20),
                                              SWFColorTransform(true, true, 1, 2, 3, -4, 256, 128, 64, 32), 5,
                                              std::string("nm"), 7));
  // This ends frame 1. The two ShowFrame tags are what give the header's frameCount of 2.
  movie.Add(std::make_unique<SWFShowFrame>());
  // Only the move flag is set and the character id is 0, so this updates depth 1 in place. The
  // reader reports isUpdate with no characterId.
  movie.Add(std::make_unique<SWFPlaceObject2>(false, false, false, true, 1, 0,
                                              SWFMatrix(false, 0, 0, false, 0, 0, 400, 300),
                                              SWFColorTransform(true, false, 0, 0, 0, 0, 256, 256, 256, 128), 0,
                                              std::nullopt, 0));
  // This clears depth 2 before the second frame. It is tags[10].
  movie.Add(std::make_unique<SWFRemoveObject2>(2));
  movie.Add(std::make_unique<SWFShowFrame>());

  zntest::TempDir dir;
  // 1024 x 768 pixels: beyond the 15-bit stage fields.
  ASSERT_TRUE(movie.Write(dir.file("all.swf"), 20480, 15360, 24)) << movie.GetError();
  // This runs the node script on the written file and returns its JSON output as an object.
  const QJsonObject film = ReadWithPeer(dir.file("all.swf"));
  // "unavailable" appears only when the set-up left an install-failed note. In that case the test
  // is skipped rather than failed.
  if (film.contains("unavailable"))
    GTEST_SKIP() << "The SWF reader could not be installed from the npm registry:\n"
                 << film["unavailable"].toString().toStdString();
  // An empty object means the reader was missing or its output did not parse, and a failure has
  // already been recorded.
  ASSERT_FALSE(film.isEmpty());

  EXPECT_EQ(Json(film["header"]), R"({"frameCount":2,"frameRate":{"epsilons":6144},)"
                                  R"("frameSize":{"xMax":20480,"xMin":0,"yMax":15360,"yMin":0},"swfVersion":4})");
  const QJsonArray tags = film["tags"].toArray();
  // The twelve added tags come back in order, and the reader gives no entry for the closing End
  // tag.
  ASSERT_EQ(tags.size(), 12);

  // Only r, g and b come back, because the background colour is written without alpha.
  EXPECT_EQ(Json(tags[0].toObject()["color"]), R"({"b":30,"g":20,"r":10})");

  const QJsonObject jpeg = tags[1].toObject();
  EXPECT_EQ(jpeg["id"].toInt(), 1);
  EXPECT_EQ(jpeg["width"].toInt(), 16);
  EXPECT_EQ(jpeg["height"].toInt(), 8);
  EXPECT_EQ(jpeg["mediaType"].toString(), "image/x-swf-jpeg3");

  const QJsonObject defineShape = tags[2].toObject();
  EXPECT_EQ(defineShape["id"].toInt(), 2);
  EXPECT_EQ(Json(defineShape["bounds"]), R"({"xMax":160,"xMin":-160,"yMax":80,"yMin":-80})");
  const QJsonObject styles = defineShape["shape"].toObject()["initialStyles"].toObject();
  const QJsonArray fills = styles["fill"].toArray();
  ASSERT_EQ(fills.size(), 3);
  EXPECT_EQ(fills[0].toObject()["bitmapId"].toInt(), 1);
  EXPECT_FALSE(fills[0].toObject()["repeating"].toBool());
  // The reader fills in rotateSkew terms of 0 even though this matrix was built without a
  // rotation.
  EXPECT_EQ(Json(fills[0].toObject()["matrix"]),
            R"({"rotateSkew0":{"epsilons":0},"rotateSkew1":{"epsilons":0},"scaleX":{"epsilons":1310720},)"
            R"("scaleY":{"epsilons":1310720},"translateX":-160,"translateY":-80})");
  EXPECT_TRUE(fills[1].toObject()["repeating"].toBool());
  EXPECT_EQ(Json(fills[2].toObject()["color"]), R"({"a":255,"b":3,"g":2,"r":1})");
  const QJsonObject line = styles["line"].toArray().at(0).toObject();
  EXPECT_EQ(line["width"].toInt(), 20);
  EXPECT_EQ(Json(line["fill"].toObject()["color"]), R"({"a":255,"b":6,"g":5,"r":4})");
  // The reader gives a curve's end as the sum of control and anchor deltas.
  EXPECT_EQ(Json(defineShape["shape"].toObject()["records"]),
            R"([{"leftFill":1,"lineStyle":1,"moveTo":{"x":-160,"y":80},"type":1},)"
            R"({"delta":{"x":320,"y":0},"type":0},{"delta":{"x":0,"y":-160},"type":0},)"
            R"({"rightFill":3,"type":1},{"delta":{"x":-300,"y":140},"type":0},)"
            R"({"controlDelta":{"x":10,"y":-20},"delta":{"x":-20,"y":20},"type":0}])");

  const QJsonObject defineFont = tags[3].toObject();
  EXPECT_EQ(defineFont["id"].toInt(), 3);
  const QJsonArray glyphs = defineFont["glyphs"].toArray();
  ASSERT_EQ(glyphs.size(), 2);
  // The glyph's style change reports only leftFill and moveTo, because no line style is set inside
  // a glyph.
  EXPECT_EQ(Json(glyphs[1].toObject()["records"]),
            R"([{"leftFill":1,"moveTo":{"x":3,"y":14},"type":1},)"
            R"({"controlDelta":{"x":5,"y":0},"delta":{"x":10,"y":0},"type":0},{"delta":{"x":0,"y":12},"type":0}])");

  const QJsonObject fontInfo = tags[4].toObject();
  EXPECT_EQ(fontInfo["fontId"].toInt(), 3);
  EXPECT_EQ(fontInfo["fontName"].toString(), "Sans");
  EXPECT_TRUE(fontInfo["isBold"].toBool());
  EXPECT_TRUE(fontInfo["isItalic"].toBool());
  EXPECT_EQ(Json(fontInfo["codeUnits"]), "[65,66]");

  const QJsonObject defineText = tags[5].toObject();
  EXPECT_EQ(defineText["id"].toInt(), 5); // 4 is the font information's
  EXPECT_EQ(Json(defineText["bounds"]), R"({"xMax":2000,"xMin":0,"yMax":240,"yMin":0})");
  EXPECT_EQ(Json(defineText["records"]),
            R"([{"color":{"a":255,"b":255,"g":255,"r":255},"entries":[{"advance":200,"index":0},)"
            R"({"advance":180,"index":1}],"fontId":3,"fontSize":240,"offsetX":-10,"offsetY":200}])");

  const QJsonObject place = tags[6].toObject();
  EXPECT_EQ(place["depth"].toInt(), 1);
  EXPECT_EQ(place["characterId"].toInt(), 2);
  EXPECT_FALSE(place["isUpdate"].toBool());
  EXPECT_FALSE(place.contains("matrix"));
  const QJsonObject full = tags[7].toObject();
  EXPECT_EQ(full["depth"].toInt(), 2);
  EXPECT_EQ(full["characterId"].toInt(), 5);
  EXPECT_EQ(Json(full["matrix"]),
            R"({"rotateSkew0":{"epsilons":100},"rotateSkew1":{"epsilons":-100},"scaleX":{"epsilons":65536},)"
            R"("scaleY":{"epsilons":-32768},"translateX":20,"translateY":-20})");
  EXPECT_EQ(Json(full["colorTransform"]),
            R"({"alphaAdd":-4,"alphaMult":{"epsilons":32},"blueAdd":3,"blueMult":{"epsilons":64},)"
            R"("greenAdd":2,"greenMult":{"epsilons":128},"redAdd":1,"redMult":{"epsilons":256}})");
  EXPECT_EQ(full["ratio"].toInt(), 5);
  EXPECT_EQ(full["name"].toString(), "nm");
  EXPECT_EQ(full["clipDepth"].toInt(), 7);

  // The two ShowFrame tags have no fields, so their JSON must match exactly.
  EXPECT_EQ(Json(tags[8].toObject()), Json(tags[11].toObject())); // ShowFrame twice
  const QJsonObject move = tags[9].toObject();
  EXPECT_TRUE(move["isUpdate"].toBool());
  EXPECT_EQ(move["depth"].toInt(), 1);
  EXPECT_FALSE(move.contains("characterId"));
  EXPECT_EQ(move["matrix"].toObject()["translateX"].toInt(), 400);
  EXPECT_EQ(move["matrix"].toObject()["translateY"].toInt(), 300);
  EXPECT_EQ(move["colorTransform"].toObject()["alphaMult"].toObject()["epsilons"].toInt(), 128);
  EXPECT_EQ(tags[10].toObject()["depth"].toInt(), 2);
}

} // namespace
