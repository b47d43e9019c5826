/*
 * Tests what the plug-in registers in the repository, in order. That covers each class's id,
 * names, ancestor chain and factory, and how the ancestor ids group the classes into colour
 * canvases, surface canvases and converters. Canvas entries must report their request codes and
 * accept only the listed format types. Converter entries must compare only format types. The
 * surface manager, asked with those formats and codes, must pick the expected classes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BasicsTestKit.h"
#include "CEBCanvas.h"
#include "CEBCanvasEntry.h"
#include "CEBFactory.h"
#include "CEBSurfaceConverter.h"
#include "CEBSurfaceConverterEntry.h"
#include "CEBSurfaceMgr.h"
#include "CEBTransformationCanvas.h"
#include "CEBPrimitiveCanvas.h"

namespace {

using basics::Made;
using basics::Releaser;

struct Expected {
  uint32_t id;
  const char *className;
  const char *popularName;
  std::vector<uint32_t> ancestors;
};

// The registration order is the order in which the surface manager tries the
// classes.
const std::vector<Expected> kExpected = {
    {124, "Znx_8_8_8_8AddDrawColorCanvas", "8/8/8/8 add draw color canvas", {100, 125, 141, 124}},
    {125, "Znx_8_8_8_8AddFillColorCanvas", "8/8/8/8 add fill color canvas", {100, 125, 141, 125}},
    {126, "Znx_8_8_8_8AddFillSurfaceCanvas", "8/8/8/8 add fill surface canvas", {100, 125, 142, 126}},
    {127, "Znx_8_8_8_8OpaqueFillSurfaceCanvas", "8/8/8/8 opaque fill surface canvas", {100, 125, 142, 127}},
    {133, "Znx_8_8_8_8SurfaceSwapper", "8/8/8/8 swapper", {100, 140, 133}},
    {128, "Znx_8_8_8_8To_8_8_8SurfaceConverter", "8/8/8/8 to 8/8/8 converter", {100, 140, 128}},
    {129, "Znx_8_8_8_8To_8SurfaceConverter", "8/8/8/8 to 8 converter", {100, 140, 129}},
    {11134, "Znx_8_8_8To_8_8_8_8SurfaceConverter", "8/8/8 to 8/8/8/8 converter", {100, 140, 11134}},
    {130, "Znx_8_8_8LinCombFillSurfaceCanvas", "8/8/8 lincomb fill surface canvas", {100, 125, 142, 130}},
    {131, "Znx_8_8_8OpaqueFillSurfaceCanvas", "8/8/8 opaque fill surface canvas", {100, 125, 142, 131}},
    {132, "Znx_8_8_8SurfaceSwapper", "8/8/8 swapper", {100, 140, 132}},
    {11133, "Znx_8_8_8To_8SurfaceConverter", "8/8/8 to 8 converter", {100, 140, 11133}},
    {11135, "Znx_8PaintBrushFillMaskCanvas", "8 paintbrush mask canvas", {100, 125, 142, 11135}},
    {11136, "Znx_8OpaqueFillSurfaceCanvas", "8 opaque fill surface canvas", {100, 125, 142, 11136}},
    {11137, "Znx_8To_8_8_8_8MaskConverter", "8 to 8/8/8/8 mask converter", {100, 140, 11137}},
    {11138, "Znx_8AirBrushFillMaskCanvas", "8 airbrush mask canvas", {100, 125, 142, 11138}},
};

// Collects the class ids and deletes the array that GetEntriesDerivedFrom returned. Each call site
// passes a fresh array and must not use it afterwards; the entries themselves are not deleted.
std::vector<uint32_t> Ids(CEBPtrArray<CEBRepositoryEntry> *entries) {
  std::vector<uint32_t> ids;
  for (CEBRepositoryEntry *entry : *entries)
    ids.push_back(entry->GetClassId());
  delete entries;
  return ids;
}

TEST(Registration, EveryClassIsRegisteredInOrderWithItsNamesAndChain) {
  std::vector<uint32_t> order;
  for (const Expected &e : kExpected) {
    SCOPED_TRACE(e.className);
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(e.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->GetClassNameA().GetText(), e.className);
    EXPECT_STREQ(entry->GetPopularName().GetText(), e.popularName);
    // None of these classes names a resource.
    EXPECT_TRUE(entry->GetResourceName().IsEmpty());
    const CEBArray<uint32_t> &chain = *entry->GetAncestors();
    EXPECT_EQ(std::vector<uint32_t>(chain.begin(), chain.end()), e.ancestors);
    order.push_back(e.id);

    Made<CEBFactoryObject> object(e.id);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetClassId(), e.id);
    // A freshly made object holds exactly one reference.
    EXPECT_EQ(object->GetRef(), 1);
  }
  // Other plug-ins that a test of this program loads register beside these.
  CEBFactory *factory = CEBRepository::GetEntry(kExpected.front().id)->GetFactory();
  std::vector<uint32_t> ours;
  for (const uint32_t id : Ids(CEBRepository::GetEntriesDerivedFrom(100)))
    if (CEBRepository::GetEntry(id)->GetFactory() == factory)
      ours.push_back(id);
  // Equality here checks both that every class is present and that the repository lists them in
  // registration order.
  EXPECT_EQ(ours, order);
}

TEST(Registration, AncestorIdsTellTheKinds) {
  // Ancestor 141 marks the two colour canvases and 142 the seven surface canvases. 140 marks the
  // seven converters, as the Made checks below confirm by type.
  EXPECT_EQ(Ids(CEBRepository::GetEntriesDerivedFrom(141)), (std::vector<uint32_t>{124, 125}));
  EXPECT_EQ(Ids(CEBRepository::GetEntriesDerivedFrom(142)),
            (std::vector<uint32_t>{126, 127, 130, 131, 11135, 11136, 11138}));
  EXPECT_EQ(Ids(CEBRepository::GetEntriesDerivedFrom(140)),
            (std::vector<uint32_t>{133, 128, 129, 11134, 132, 11133, 11137}));
  // 125 is at once a canvas of its own and in the chain of every canvas.
  EXPECT_TRUE(CEBRepository::IsDerivedFrom(125, 125));
  // Two colour canvases and seven surface canvases make 9. 125 counts among them because an id
  // derives from itself.
  EXPECT_EQ(Ids(CEBRepository::GetEntriesDerivedFrom(125)).size(), 9u);

  for (uint32_t id : {124u, 125u})
    EXPECT_TRUE(Made<CEBPrimitiveCanvas>(id)) << id;
  for (uint32_t id : {126u, 127u, 130u, 131u, 11135u, 11136u, 11138u})
    EXPECT_TRUE(Made<CEBTransformationCanvas>(id)) << id;
  for (uint32_t id : {133u, 128u, 129u, 11134u, 132u, 11133u, 11137u})
    EXPECT_TRUE(Made<CEBSurfaceConverter>(id)) << id;
}

TEST(Registration, FactoryMakesNothingForOtherIds) {
  CEBFactory *factory = CEBRepository::GetEntry(124)->GetFactory();
  ASSERT_NE(factory, nullptr);
  // The factory makes nothing for an id it does not register, nor for 0.
  EXPECT_EQ(factory->CreateObject(134), nullptr);
  EXPECT_EQ(factory->CreateObject(0), nullptr);
}

TEST(Registration, CanvasEntriesAnswerTheirRequestCodesAndFormatTypes) {
  struct Row {
    uint32_t id, blend, operation, source;
    CEBFormat supported, refused;
  };
  const CEBFormat mask = CEBFormat::Mask();
  const Row rows[] = {
      {124, 1, 1, 1, CEBFormat::BGRA(), CEBFormat::RGB()},  {125, 1, 2, 1, CEBFormat::ARGB(), CEBFormat::RGB()},
      {126, 1, 2, 2, CEBFormat::RGBA(), CEBFormat::RGB()},  {127, 8, 2, 2, CEBFormat::ABGR(), mask},
      {130, 4, 2, 2, CEBFormat::BGR(), CEBFormat::RGBA()},  {131, 8, 2, 2, CEBFormat::RGB(), CEBFormat::RGBAZ()},
      {11135, 10, 2, 2, mask, CEBFormat::RGB()},            {11136, 8, 2, 2, CEBFormat(), CEBFormat::RGBA()},
      {11138, 11, 2, 2, mask, CEBFormat::RGBA()},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.id);
    auto *entry = dynamic_cast<CEBCanvasEntry *>(CEBRepository::GetEntry(row.id));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetBlendMode(), row.blend);
    EXPECT_EQ(entry->GetOperation(), row.operation);
    EXPECT_EQ(entry->GetSource(), row.source);
    CEBFormat supported = row.supported, refused = row.refused;
    // Each canvas entry accepts its own codes with the supported format. It refuses another format
    // type, and it refuses its codes once the blend code is changed.
    EXPECT_TRUE(entry->Supports(&supported, row.blend, row.operation, row.source));
    EXPECT_FALSE(entry->Supports(&refused, row.blend, row.operation, row.source));
    EXPECT_FALSE(entry->Supports(&supported, row.blend + 100, row.operation, row.source));
  }
}

// The rows give formats in orders other than the class names (133 with RGBA to ABGR, 11134 with
// BGR to RGBA). Only the format types count.
TEST(Registration, ConverterEntriesCompareOnlyFormatTypes) {
  struct Row {
    uint32_t id;
    CEBFormat from, to;
  };
  CEBFormat alpha(CEBFormat::Type8, &CEBFormat::A);
  const Row rows[] = {
      {133, CEBFormat::RGBA(), CEBFormat::ABGR()}, {128, CEBFormat::BGRA(), CEBFormat::RGB()},
      {129, CEBFormat::ARGB(), alpha},             {11134, CEBFormat::BGR(), CEBFormat::RGBA()},
      {132, CEBFormat::RGB(), CEBFormat::BGR()},   {11133, CEBFormat::RGB(), alpha},
      {11137, alpha, CEBFormat::RGBA()},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.id);
    auto *entry = dynamic_cast<CEBSurfaceConverterEntry *>(CEBRepository::GetEntry(row.id));
    ASSERT_NE(entry, nullptr);
    CEBFormat from = row.from, to = row.to, other = CEBFormat::RGBAZ();
    EXPECT_TRUE(entry->SupportsConversion(&from, &to));
    // Neither a target of another type nor a source of another type is accepted.
    EXPECT_FALSE(entry->SupportsConversion(&to, &other));
    EXPECT_FALSE(entry->SupportsConversion(&other, &to));
  }
}

TEST(Registration, SurfaceManagerFindsTheClassesByTheirRequests) {
  CEBSurfaceMgr manager;
  struct Row {
    CEBFormat format;
    uint32_t blend, operation, source, id;
  };
  const Row transformations[] = {
      {CEBFormat::RGBA(), 8, 2, 2, 127},   {CEBFormat::BGRA(), 1, 2, 2, 126}, {CEBFormat::RGB(), 4, 2, 2, 130},
      {CEBFormat::BGR(), 8, 2, 2, 131},    {CEBFormat::Mask(), 8, 2, 2, 11136},
      {CEBFormat::Mask(), 10, 2, 2, 11135}, {CEBFormat::Mask(), 11, 2, 2, 11138},
  };
  for (Row row : transformations) {
    CEBTransformationCanvas *canvas =
        manager.GetTransformationCanvas(&row.format, row.blend, row.operation, row.source, 0);
    ASSERT_NE(canvas, nullptr) << row.id;
    EXPECT_EQ(canvas->GetClassId(), row.id);
  }
  CEBFormat rgba = CEBFormat::RGBA();
  CEBPrimitiveCanvas *draw = manager.GetPrimitiveCanvas(&rgba, 1, 1, 1, 0);
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->GetClassId(), 124u);
  // No registered canvas takes RGBA with these codes. 130 has the same codes, but only for 8/8/8.
  EXPECT_EQ(manager.GetTransformationCanvas(&rgba, 4, 2, 2, 0), nullptr);

  CEBFormat rgb = CEBFormat::RGB();
  // The converter comes back from the manager and is handed to Releaser when the pointer goes out
  // of scope.
  std::unique_ptr<CEBSurfaceConverter, Releaser> converter(manager.GetConverter(&rgba, &rgb));
  ASSERT_NE(converter, nullptr);
  EXPECT_EQ(converter->GetClassId(), 128u);
}

} // namespace
