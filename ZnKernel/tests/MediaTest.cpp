/*
 * Tests the change events of geometries, images and sounds, how they are looked up in their class
 * lists, and the render-context entry's format check. A geometry announces a new mesh or surface
 * while it still holds the old one, but an image or a sound stores the new value first. Images and
 * sounds also pass on the change events of their current surface or audio, and drop those of one
 * they have left. A medium that is destroyed stops listening to its surface or audio.
 */
#include "NodeFixture.h"

#include "CEBSurface.h"
#include "CSoAudio.h"
#include "ZnMesh.h"
#include "ZnRenderContextEntry.h"
#include "ZnSurface.h"

#include <cstring>

using namespace zntest;

namespace {

using MediaTest = NodeTest;

// Records the calls of a three-argument change event, with what the sender
// held at the time.
template <class P>
struct ChangeLog {
  // One recorded emission. held is what the sender's getter returned during the emission, which
  // shows whether the new value was stored before the announcement.
  struct Call {
    P *oldValue;
    P *newValue;
    bool changed;
    P *held;
  };
  std::vector<Call> calls;
};

template <class P, class Sender, class Getter>
class LogSignal : public CEBBaseSignal<P *, P *, bool> {
public:
  // The log's address goes to the base signal's constructor. The getter is a pointer to a const
  // member function of Sender, called on each Emit.
  LogSignal(ChangeLog<P> *log, Sender *sender, Getter getter)
      : CEBBaseSignal<P *, P *, bool>(reinterpret_cast<uintptr_t>(log)), m_pLog(log), m_pSender(sender),
        m_Getter(getter) {}
  void Emit(P *oldValue, P *newValue, bool changed) override {
    m_pLog->calls.push_back({oldValue, newValue, changed, (m_pSender->*m_Getter)()});
  }

private:
  ChangeLog<P> *m_pLog;
  Sender *m_pSender;
  Getter m_Getter;
};

TEST_F(MediaTest, AGeometryAnnouncesAChangeWhileItStillHoldsTheOldOne) {
  Held<TestGeometry> geometry(newKitObject<TestGeometry>(TestGeometryId));
  ZnMesh first, second;
  ZnSurface polygons;
  ChangeLog<ZnMesh> meshes;
  ChangeLog<ZnSurface> surfaces;
  geometry->OnMeshChangedConnectSignal(
      new LogSignal<ZnMesh, ZnGeometry, ZnMesh *(ZnGeometry::*)() const>(&meshes, geometry.get(),
                                                                        &ZnGeometry::GetMesh));
  geometry->OnSurfaceChangedConnectSignal(new LogSignal<ZnSurface, ZnGeometry, ZnSurface *(ZnGeometry::*)() const>(
      &surfaces, geometry.get(), &ZnGeometry::GetSurface));
  geometry->SetMesh(&first);
  // Setting the mesh that is already held is not announced, so these three calls leave two
  // records.
  geometry->SetMesh(&first);
  geometry->SetMesh(&second);
  geometry->SetSurface(&polygons);
  ASSERT_EQ(meshes.calls.size(), 2u);
  EXPECT_EQ(meshes.calls[0].oldValue, nullptr);
  EXPECT_EQ(meshes.calls[0].newValue, &first);
  EXPECT_EQ(meshes.calls[0].held, nullptr);
  EXPECT_TRUE(meshes.calls[0].changed);
  // During the second announcement the geometry still held first, not second.
  EXPECT_EQ(meshes.calls[1].held, &first);
  EXPECT_EQ(geometry->GetMesh(), &second);
  ASSERT_EQ(surfaces.calls.size(), 1u);
  // Going, the geometry lets go of both, announcing it.
  geometry.reset();
  ASSERT_EQ(meshes.calls.size(), 3u);
  EXPECT_EQ(meshes.calls[2].newValue, nullptr);
  EXPECT_EQ(surfaces.calls.size(), 2u);
}

class ImageLog : public ZnImageChangedSignal {
public:
  explicit ImageLog(std::vector<std::pair<CEBSurface *, CEBSurface *>> *calls, ZnImage *image)
      : ZnImageChangedSignal(0), m_pCalls(calls), m_pImage(image) {}
  void Emit(CEBSurface *oldSurface, CEBSurface *newSurface) override {
    // The new surface is stored before the image announces it.
    EXPECT_EQ(m_pImage->GetSurface(), newSurface);
    m_pCalls->emplace_back(oldSurface, newSurface);
  }

private:
  std::vector<std::pair<CEBSurface *, CEBSurface *>> *m_pCalls;
  ZnImage *m_pImage;
};

// Locking and unlocking a surface makes it announce a change, which the image passes on as that
// surface for both old and new.
void Touch(CEBSurface &surface) {
  surface.Lock(true);
  surface.Unlock(true);
}

TEST_F(MediaTest, AnImageFollowsTheChangesOfItsCurrentSurfaceOnly) {
  Held<TestImage> image(newKitObject<TestImage>(TestImageId));
  CEBSurface first, second;
  const unsigned char rgb[] = {0, 1, 2};
  ASSERT_NE(first.Create(CEBFormat(1, rgb), 2, 2), nullptr);
  ASSERT_NE(second.Create(CEBFormat(1, rgb), 2, 2), nullptr);
  std::vector<std::pair<CEBSurface *, CEBSurface *>> calls;
  image->OnChangedConnectSignal(new ImageLog(&calls, image.get()));

  image->SetSurface(&first);
  // The repeated SetSurface is not announced. The second record comes from Touch.
  image->SetSurface(&first);
  Touch(first);
  using Call = std::pair<CEBSurface *, CEBSurface *>;
  EXPECT_EQ(calls, (std::vector<Call>{{nullptr, &first}, {&first, &first}}));

  calls.clear();
  image->SetSurface(&second);
  // first is no longer current, so its change is dropped and only the change of second is passed
  // on.
  Touch(first);
  Touch(second);
  EXPECT_EQ(calls, (std::vector<Call>{{&first, &second}, {&second, &second}}));

  // Going, the image leaves its surface's event.
  image.reset();
  calls.clear();
  Touch(second);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MediaTest, ASoundFollowsTheChangesOfItsCurrentAudioOnly) {
  Held<TestSound> sound(newKitObject<TestSound>(TestSoundId));
  CSoAudio first, second;
  ChangeLog<CSoAudio> log;
  sound->OnChangedConnectSignal(new LogSignal<CSoAudio, ZnSound, CSoAudio *(ZnSound::*)() const>(
      &log, sound.get(), &ZnSound::GetAudio));
  sound->SetAudio(&first);
  sound->SetAudio(&first);
  // The repeated SetAudio gave no second record, and held shows that the audio was stored before
  // the announcement.
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].oldValue, nullptr);
  EXPECT_EQ(log.calls[0].held, &first);

  // A PCM format with one 16-bit channel at 8000 samples a second. A block is 2 bytes, the byte
  // rate is 8000 × 2 = 16000, and the eight bytes hold four samples.
  WAVEFORMATEX format{};
  format.wFormatTag = 1;
  format.nChannels = 1;
  format.nSamplesPerSec = 8000;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 16000;
  auto *samples = new unsigned char[8]{};
  // Creating the data of the current audio is passed on as a change, with the same audio as old
  // and new.
  ASSERT_TRUE(first.Create(format, 8, samples));
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1].oldValue, &first);
  EXPECT_EQ(log.calls[1].newValue, &first);
  EXPECT_TRUE(log.calls[1].changed);

  sound->SetAudio(&second);
  first.Destroy();
  // Only the switch to second adds a record. Destroying first, which is no longer current, is not
  // passed on.
  EXPECT_EQ(log.calls.size(), 3u);
  sound.reset();
  // Once the sound is gone, neither audio has a signal connected.
  EXPECT_EQ(first.GetOnChangedSignalArray()->GetSize(), 0);
  EXPECT_EQ(second.GetOnChangedSignalArray()->GetSize(), 0);
}

TEST_F(MediaTest, MediaJoinTheirClassListsAndShadersDrawThroughThem) {
  Held<TestGeometry> geometry(newKitObject<TestGeometry>(TestGeometryId, "Quad"));
  Held<TestShader> shader(newKitObject<TestShader>(TestShaderId, "Flat"));
  Held<TestImage> image(newKitObject<TestImage>(TestImageId, "Picture"));
  Held<TestSound> sound(newKitObject<TestSound>(TestSoundId));
  // Lookup by name ignores case: "quad" finds "Quad" and "FLAT" finds "Flat".
  EXPECT_EQ(ZnGeometry::GetGeometry("quad"), geometry.get());
  EXPECT_EQ(ZnShader::GetShader("FLAT"), shader.get());
  EXPECT_EQ(ZnImage::GetImage("picture"), image.get());
  EXPECT_EQ(ZnSound::GetArray()->GetSize(), 1);
  // The shader draws through the geometry it is given, and the geometry's draws counter goes from
  // 0 to 1.
  shader->Draw(geometry.get(), 1);
  EXPECT_EQ(geometry->draws, 1);
}

// A bare render-context entry whose only override returns an empty format, so that the base
// class's Supports can be checked as it stands.
class Module : public ZnRenderContextEntry {
public:
  using ZnRenderContextEntry::ZnRenderContextEntry;
  CEBFormat GetFormat() override { return CEBFormat(); }
};

TEST(RenderContextTest, ADefaultFormatIsEmptyAndTheKernelEntrySupportsNone) {
  const ZnRenderFormat empty;
  EXPECT_EQ(empty.m_Width, 0u);
  EXPECT_EQ(empty.m_Height, 0u);
  Module entry(0x7EFF, "Module", "Module", "");
  EXPECT_FALSE(entry.Supports(empty));
  EXPECT_FALSE(entry.Supports(ZnRenderFormat(640, 480)));
}

} // namespace
