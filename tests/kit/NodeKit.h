#pragma once

// Kernel node, media and tool classes for tests, under class ids that no
// plug-in uses, and a scene that stands in for the application's: it brings
// every kernel object to a time and, with draw flag 0x10, sets up every
// node's drawing state through a camera, or with 0x2 draws every node for
// picking, named through the tool manager's name table.
#include <Keystone.h>
#include <ZnKernel.h>

#include <cstdint>
#include <vector>

namespace zntest {

enum : uint32_t {
  TestNodeId = 0x7E10,
  TestCameraId = 0x7E11,
  TestSceneId = 0x7E12,
  TestGeometryId = 0x7E13,
  TestImageId = 0x7E14,
  TestShaderId = 0x7E15,
  TestSoundId = 0x7E16,
  TestToolId = 0x7E17,
};

// A node that applies a translation, a turn about z (degrees) and a scale on
// flag 0x4, its colour on 0x2 when it has one, and its blend mode on 0x1 when
// it has one. Its properties are written and read, so that it can be cloned;
// one whose "Uncopyable" is set fails to be written.
class TestNode : public ZnNode {
public:
  uint32_t GetClassId() override { return TestNodeId; }
  void OnTransform(uint32_t flags) override;
  void OnDraw(uint32_t flags) override { ++draws; lastDrawFlags = flags; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override;

  double translation[3] = {0, 0, 0};
  double turn = 0;
  double scale = 1;
  bool hasColor = false;
  float color[4] = {1, 1, 1, 1};
  bool hasBlendMode = false;
  PXWBLENDMODE blendMode{};
  bool uncopyable = false;
  int transforms = 0;
  int draws = 0;
  uint32_t lastDrawFlags = 0;
};

// An orthographic camera over [-100, 100] in x and y, shifted by the pixel
// offset; mode 1 leaves the projection alone. It records the arguments of
// every call.
class TestCamera : public ZnCameraNode {
public:
  struct Projection {
    double dx, dy, ex, ey;
    unsigned long mode;
  };
  uint32_t GetClassId() override { return TestCameraId; }
  void ApplyProjection(double dx, double dy, double ex, double ey, unsigned long mode) override;
  void OnDraw(uint32_t flags) override { drawFlags.push_back(flags); }
  int projections = 0;
  std::vector<Projection> calls;
  std::vector<uint32_t> drawFlags;
};

// Draws frames as the application's scene does: with flag 0x1 one plain
// pass, with 0x4 an anti-aliased frame summed in the accumulation buffer
// from passes with small pixel offsets of the camera; both blend, clear to
// the background colour and draw every node with the colour, blend mode and
// matrix its transformation kept. Colours go through the toolkit, so that
// its mask mode draws a coverage matte.
class TestScene : public ZnSceneNode {
public:
  uint32_t GetClassId() override { return TestSceneId; }
  void Draw(ZnCameraNode *camera, uint32_t flags) override;
  void Update(float time, uint32_t flags) override;

  float background[4] = {0, 0, 0, 0};

private:
  void DrawFrame(ZnCameraNode *camera, uint32_t flags);
};

class TestGeometry : public ZnGeometry {
public:
  uint32_t GetClassId() override { return TestGeometryId; }
  void Draw(uint32_t) override { ++draws; }
  int draws = 0;
};

class TestImage : public ZnImage {
public:
  uint32_t GetClassId() override { return TestImageId; }
  using ZnImage::SetSurface;
};

class TestShader : public ZnShader {
public:
  uint32_t GetClassId() override { return TestShaderId; }
  void Draw(ZnGeometry *geometry, uint32_t flags) override {
    if (geometry)
      geometry->Draw(flags);
  }
  void Refresh() override { ++refreshes; }
  int refreshes = 0;
};

class TestSound : public ZnSound {
public:
  uint32_t GetClassId() override { return TestSoundId; }
  using ZnSound::SetAudio;
};

// Tools have no name of their own; this one keeps one for the tests' logs.
class TestTool : public ZnTool {
public:
  uint32_t GetClassId() override { return TestToolId; }
  CEBString GetName() override { return m_Name; }
  void SetName(CEBString name) override { m_Name = name; }

private:
  CEBString m_Name;
};

// Registers the classes above (after znkernelInitialize: the kernel's stop
// unregisters every class). True when all were accepted.
bool registerNodeTestClasses();

// A new object made through the repository (so that it is listed), with one
// reference for the caller; null when the class is not registered.
template <class T>
T *newKitObject(uint32_t classId, const char *name = "") {
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  T *typed = dynamic_cast<T *>(object);
  if (!typed) {
    if (object)
      object->Release();
    return nullptr;
  }
  if (name && *name)
    object->SetName(name);
  return typed;
}

} // namespace zntest
