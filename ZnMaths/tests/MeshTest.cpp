/*
 * Checks vertex formats, index formats, meshes and surfaces against a size table that the fixture
 * installs before each test, since every byte count here is reckoned from it. Format tests cover
 * the predefined layouts, custom edits, render types and equality. Mesh and surface tests cover
 * create, lock, unlock, copy, assign and destroy. Two small signal classes watch the class-wide
 * add and remove events and each mesh's change listeners. The generation test checks that every
 * change of the indices shows a new value, and a last test checks the converter entry's names and
 * reference count.
 */
#include "ZnMesh.h"
#include "ZnMeshConverter.h"
#include "ZnMeshConverterEntry.h"
#include "ZnSurface.h"

#include <set>

#include "CEBData.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Keystone's element sizes, as the kernel installs them.
const uint32_t kSizes[32] = {0, 1, 1, 4, 0, 8, 8, 0, 0, 1, 2, 4, 8, 0, 1, 2, 4, 8, 0, 0};

// SetUp runs before every test, so the all-zero table that one test installs never reaches the
// tests after it.
class Buffers : public ::testing::Test {
protected:
  void SetUp() override { CEBData::SetSizeTable(kSizes); }
};

// Records what a class-wide event announces; disconnected by the test.
template <class Object> class Heard : public CEBBaseSignal<Object *> {
public:
  // The data word 0 given to the base is what OnRemoveDisconnectSignalByData(0) later matches.
  Heard() : CEBBaseSignal<Object *>(0) {}
  // Only addresses are kept; the objects may already be destroyed, so tests compare pointers and
  // never dereference them.
  void Emit(Object *object) override { objects.push_back(object); }
  std::vector<Object *> objects;
};

// Counts OnChanged; the disconnect that destroys it clears its flag.
class Changes : public CEBBaseSignal<bool> {
public:
  // The data word (7 or 8 in the tests) lets a single listener be removed with
  // OnChangedDisconnectSignalByData.
  Changes(uintptr_t data, int *count, bool *alive)
      : CEBBaseSignal<bool>(data), m_Count(count), m_Alive(alive) {
    *m_Alive = true;
  }
  ~Changes() override { *m_Alive = false; }
  // A false emission adds 1 and a true one adds 100, so a count of 2 after one Unlock means two
  // listeners each heard false.
  void Emit(bool value) override { *m_Count += value ? 100 : 1; }

private:
  int *m_Count;
  bool *m_Alive;
};
} // namespace

// Each code from 0x2A20 to 0x2A2D reads its expected vertex size at index code - 0x2A20; for
// example, 0x2A21 expects 12 bytes.
TEST_F(Buffers, PredefinedLayoutsPackTheirComponents) {
  const uint32_t vertexBytes[14] = {8, 12, 12, 16, 24, 24, 40, 20, 32, 24, 32, 32, 48, 60};
  for (uint32_t code = 0x2A20; code <= 0x2A2D; ++code) {
    SCOPED_TRACE(code);
    const ZnMeshFormat format(code);
    EXPECT_EQ(format.GetFormatId(), code);
    const uint32_t bytes = vertexBytes[code - 0x2A20];
    EXPECT_EQ(format.GetSize(), bytes);
    for (unsigned char c = 0; c < 4; ++c) {
      if (!format.HasComponent(c)) {
        // The values are unsigned, so a zero sum means size, type and stride are each zero for an
        // absent component.
        EXPECT_EQ(format.GetSize(c) + format.GetType(c) + format.GetStride(c), 0u);
        continue;
      }
      // The stride runs from the end of one element to the start of the next.
      const uint32_t own = format.GetSize(c) * kSizes[format.GetType(c)];
      EXPECT_EQ(format.GetStride(c), bytes - own);
      EXPECT_LE(format.GetOffset(c) + own, bytes);
    }
    // The position always comes last in OpenGL's interleaved layouts.
    EXPECT_EQ(format.GetOffset(ZnMeshFormat::m_Position) + format.GetSize(ZnMeshFormat::m_Position) * 4,
              bytes);
  }
  // 0x1401 is also what the custom TypeU8 component reports further down, and 0x1406 is what float
  // components report.
  EXPECT_EQ(ZnMeshFormat(0x2A23).GetRenderType(3), 0x1401u);
  EXPECT_EQ(ZnMeshFormat(0x2A26).GetRenderType(3), 0x1406u);
  EXPECT_EQ(ZnMeshFormat(0x2A2C).GetRenderType(0), 0x1406u);

  // An unknown code gives an empty layout with id 0 and size 0, not an error.
  const ZnMeshFormat unknown(0x1234);
  EXPECT_EQ(unknown.GetFormatId(), 0u);
  EXPECT_EQ(unknown.GetSize(), 0u);
}

// Setters and AddComponent are ignored on a predefined layout, so it still equals a fresh 0x2A21.
TEST_F(Buffers, OnlyCustomLayoutsCanBeEdited) {
  ZnMeshFormat fixed(0x2A21);
  fixed.SetSize(0, 2);
  fixed.AddComponent(1, 2, CEBData::TypeF32, 0, 0);
  EXPECT_EQ(fixed, ZnMeshFormat(0x2A21));

  ZnMeshFormat custom;
  // SetType and SetSize alone add no bytes: the component counts only once AddComponent(0) marks
  // it present, giving 3 × 4 = 12.
  custom.SetType(0, CEBData::TypeF32);
  custom.SetSize(0, 3);
  EXPECT_EQ(custom.GetSize(), 0u);
  custom.AddComponent(0);
  EXPECT_EQ(custom.GetSize(), 12u);
  // Four one-byte elements at offset 12 bring the vertex to 12 + 4 = 16 bytes.
  custom.AddComponent(3, 4, CEBData::TypeU8, 12, 12);
  EXPECT_EQ(custom.GetSize(), 16u);
  EXPECT_EQ(custom.GetRenderType(3), 0x1401u);
  // Object types count 4 bytes an element; types beyond the table have no
  // OpenGL type; indices past 3 are ignored.
  custom.AddComponent(2, 2, 1000, 0, 0);
  EXPECT_EQ(custom.GetSize(), 24u);
  EXPECT_EQ(custom.GetRenderType(2), 0u);
  custom.AddComponent(7, 1, CEBData::TypeF64, 0, 0);
  EXPECT_FALSE(custom.HasComponent(7));
  EXPECT_EQ(custom.GetSize(), 24u);

  // Same components, different codes: unequal.
  ZnMeshFormat copy;
  copy.AddComponent(0, 3, CEBData::TypeF32, 0, 0);
  EXPECT_EQ(copy.GetSize(), ZnMeshFormat(0x2A21).GetSize());
  // Equality compares the format code as well as the components, so a custom 12-byte layout never
  // equals 0x2A21.
  EXPECT_NE(copy, ZnMeshFormat(0x2A21));
}

// The add and remove recorders are connected before any mesh exists. Each collects three entries,
// one each for mesh, copy and assigned, and both are disconnected before quiet is built.
TEST_F(Buffers, MeshLifecycleAndEvents) {
  Heard<ZnMesh> added, removed;
  ZnMesh::OnAddConnectSignal(&added);
  ZnMesh::OnRemoveConnectSignal(&removed);
  {
    ZnMesh mesh;
    EXPECT_FALSE(mesh.IsCreated());
    ASSERT_TRUE(mesh.Create(ZnMeshFormat(0x2A21), 100));
    EXPECT_TRUE(mesh.IsCreated());
    EXPECT_EQ(mesh.GetVertexCount(), 100u);
    auto *floats = static_cast<float *>(mesh.Lock());
    for (int i = 0; i < 300; ++i)
      floats[i] = float(i);
    mesh.Unlock();

    // The copy gets its own buffer holding the same 1200 bytes: 100 vertices of 12 bytes each.
    const ZnMesh copy(mesh);
    EXPECT_NE(copy.GetData(), mesh.GetData());
    EXPECT_EQ(std::memcmp(copy.GetData(), mesh.GetData(), 1200), 0);
    EXPECT_EQ(copy.GetFormat(), ZnMeshFormat(0x2A21));

    ZnMesh assigned;
    assigned = mesh;
    EXPECT_NE(assigned.GetData(), mesh.GetData());
    EXPECT_EQ(static_cast<float *>(assigned.GetData())[299], 299.0f);

    // Destroy frees the data and zeroes the vertex count, but the format stays.
    mesh.Destroy();
    EXPECT_FALSE(mesh.IsCreated());
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetFormat().GetFormatId(), 0x2A21u);
    ASSERT_EQ(added.objects.size(), 3u);
    EXPECT_EQ(added.objects[0], &mesh);
    EXPECT_EQ(added.objects[1], &copy);
  }
  EXPECT_EQ(removed.objects.size(), 3u);
  ZnMesh::OnAddDisconnectSignalById(added.GetId());
  ZnMesh::OnRemoveDisconnectSignalByData(0);
  { ZnMesh quiet; }
  EXPECT_EQ(added.objects.size(), 3u);
  EXPECT_EQ(removed.objects.size(), 3u);
}

// Unlock notifies the listeners even on a mesh that was never created. Each of the two listeners
// adds 1, so the count goes from 0 to 2.
TEST_F(Buffers, ChangedListenersBelongToTheirMesh) {
  ZnMesh mesh;
  int count = 0;
  bool first = false, second = false;
  mesh.OnChangedConnectSignal(new Changes(7, &count, &first));
  const uint32_t id = mesh.OnChangedConnectSignal(new Changes(8, &count, &second));
  mesh.Unlock();
  EXPECT_EQ(count, 2);
  // The copy starts without listeners.
  ZnMesh copy(mesh);
  copy.Unlock();
  EXPECT_EQ(count, 2);
  // The disconnect deletes the listener, which the cleared flag shows. Once both are gone, Unlock
  // no longer changes the count.
  mesh.OnChangedDisconnectSignalByData(7);
  EXPECT_FALSE(first);
  mesh.OnChangedDisconnectSignalById(id);
  EXPECT_FALSE(second);
  mesh.Unlock();
  EXPECT_EQ(count, 2);
}

// The format number is the bytes per index: 1 gives U8, 2 gives U16, 3 and 4 give U32, and 7 is
// unknown, with id 0.
TEST_F(Buffers, IndexFormatsAndSurfaces) {
  EXPECT_EQ(ZnSurfaceFormat(1).GetType(), CEBData::TypeU8);
  EXPECT_EQ(ZnSurfaceFormat(2).GetType(), CEBData::TypeU16);
  EXPECT_EQ(ZnSurfaceFormat(2).GetRenderType(), 0x1403u);
  EXPECT_EQ(ZnSurfaceFormat(3).GetType(), CEBData::TypeU32);
  EXPECT_EQ(ZnSurfaceFormat(4).GetType(), CEBData::TypeU32);
  EXPECT_EQ(ZnSurfaceFormat(4).GetRenderType(), 0x1405u);
  EXPECT_EQ(ZnSurfaceFormat(7).GetFormatId(), 0u);

  // A predefined index format ignores SetType, but a default-built one takes it.
  ZnSurfaceFormat bytes(1);
  bytes.SetType(CEBData::TypeU16);
  EXPECT_EQ(bytes.GetType(), CEBData::TypeU8);
  ZnSurfaceFormat custom;
  custom.SetType(CEBData::TypeU16);
  EXPECT_EQ(custom.GetType(), CEBData::TypeU16);

  // The primitive mode takes part in equality: the same width with different modes compares
  // unequal.
  ZnSurfaceFormat triangles(2), strips(2);
  triangles.SetMode(0x0004);
  strips.SetMode(0x0005);
  EXPECT_EQ(triangles.GetMode(), 0x0004u);
  EXPECT_NE(triangles, strips);
  strips.SetMode(0x0004);
  EXPECT_EQ(triangles, strips);

  // The count of 4 at the end is one each for surface, copy, never and neverCopy.
  Heard<ZnSurface> added;
  ZnSurface::OnAddConnectSignal(&added);
  ZnSurface surface;
  // 300 indices of 2 bytes each, so index 299 is the last one that can be written.
  ASSERT_TRUE(surface.Create(triangles, 300));
  auto *indices = static_cast<uint16_t *>(surface.Lock());
  indices[299] = 65535;
  surface.Unlock();
  const ZnSurface copy(surface);
  EXPECT_EQ(static_cast<uint16_t *>(copy.GetData())[299], 65535);
  surface.Destroy();
  EXPECT_EQ(surface.GetIndexCount(), 0u);
  EXPECT_EQ(surface.GetFormat().GetFormatId(), 2u);
  EXPECT_EQ(surface.GetFormat().GetMode(), 0x0004u);

  // Copying a surface that was never created gives another uncreated surface.
  const ZnSurface never;
  const ZnSurface neverCopy(never);
  EXPECT_FALSE(neverCopy.IsCreated());
  ZnSurface::OnAddDisconnectSignalById(added.GetId());
  EXPECT_EQ(added.objects.size(), 4u);
}

TEST_F(Buffers, EveryChangeOfTheIndicesGivesANewGeneration) {
  // What users cache from the indices (the largest one) is worked out again
  // when the generation differs: every change, and every other surface,
  // must show a value not seen before.
  ZnSurface surface, other;
  std::set<uint64_t> seen = {surface.GetGeneration(), other.GetGeneration()};
  const auto fresh = [&seen](const ZnSurface &s) { return seen.insert(s.GetGeneration()).second; };
  ASSERT_TRUE(surface.Create(ZnSurfaceFormat(2), 4));
  EXPECT_TRUE(fresh(surface));
  const uint64_t created = surface.GetGeneration();
  surface.Lock();
  EXPECT_EQ(surface.GetGeneration(), created);
  surface.Unlock();
  EXPECT_TRUE(fresh(surface));
  other = surface;
  EXPECT_TRUE(fresh(other));
  const ZnSurface copy(surface);
  EXPECT_TRUE(fresh(copy));
  surface.Destroy();
  EXPECT_TRUE(fresh(surface));
  // 7 = the two starting values, plus Create, Unlock, the assignment to other, the copy and
  // Destroy; Lock alone leaves the generation as it is.
  EXPECT_EQ(seen.size(), 7u);
}

// With every element size zero, both Create calls fail and each logs one error whose text starts
// with its class name in brackets.
TEST_F(Buffers, WithoutTypedValuesNothingIsAllocated) {
  const uint32_t none[32] = {};
  CEBData::SetSizeTable(none);
  zntest::LogCapture log;
  ZnMesh mesh;
  EXPECT_FALSE(mesh.Create(ZnMeshFormat(0x2A21), 10));
  EXPECT_FALSE(mesh.IsCreated());
  EXPECT_EQ(mesh.GetVertexCount(), 0u);
  ZnSurface surface;
  EXPECT_FALSE(surface.Create(ZnSurfaceFormat(3), 10));
  ASSERT_EQ(log.count(EB_LOG_ERROR), 2) << log.all();
  EXPECT_EQ(log.messages()[0].text.rfind("[ZnMesh]", 0), 0u);
  EXPECT_EQ(log.messages()[1].text.rfind("[ZnSurface]", 0), 0u);
}

TEST(MeshConverter, EntryPassesItsNames) {
  const ZnMeshConverterEntry entry(5000, "MyConverter", "Icons/converter.png", "My converter");
  EXPECT_EQ(entry.GetClassId(), 5000u);
  EXPECT_EQ(entry.GetClassNameA(), "MyConverter");
  EXPECT_EQ(entry.GetResourceName(), "Icons/converter.png");
  EXPECT_EQ(entry.GetPopularName(), "My converter");

  auto *converter = new ZnMeshConverter;
  converter->AddRef();
  // After one AddRef on a fresh converter, Release reports 0, so construction leaves the count at
  // zero.
  EXPECT_EQ(converter->Release(), 0);
}
