/*
 * Shared test helpers for the plug-in. A global test environment loads the plug-in around all
 * tests. Fill builds surfaces from byte lists or a single value, Bytes reads them back, and
 * ChangeCounter counts change signals for as long as it lives.
 */
#include "BasicsTestKit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "CEBSignal.h"
#include "LumenStart.h"

namespace basics {

namespace {

// Registered during static initialisation, before any test runs; the test framework takes
// ownership of the environment.
[[maybe_unused]] ::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(
    new zntest::PluginEnvironment("Lumen_Basics", [] { lumenInitialize(nullptr, nullptr); }, lumenUnInitialize));

// The integer carries the address of the ChangeCounter that connected the signal.
void OnChanged(bool, uintptr_t counter) { ++reinterpret_cast<ChangeCounter *>(counter)->count; }

} // namespace

void Fill(CEBSurface &surface, const CEBFormat &format, int32_t width, int32_t height,
          std::initializer_list<int> bytes) {
  surface.Destroy();
  unsigned char *data = surface.Create(format, width, height);
  ASSERT_NE(data, nullptr);
  // The list must fill the surface exactly; a failed assertion ends only this helper, not the
  // test.
  ASSERT_EQ(static_cast<int64_t>(bytes.size()), surface.GetSize());
  for (const int b : bytes)
    *data++ = static_cast<unsigned char>(b);
}

void Fill(CEBSurface &surface, const CEBFormat &format, int32_t width, int32_t height, uint8_t value) {
  surface.Destroy();
  unsigned char *data = surface.Create(format, width, height);
  ASSERT_NE(data, nullptr);
  std::memset(data, value, static_cast<size_t>(surface.GetSize()));
}

std::vector<int> Bytes(const CEBSurface &surface) {
  const unsigned char *data = surface.GetData();
  // A surface without data reads as an empty vector.
  return data ? std::vector<int>(data, data + surface.GetSize()) : std::vector<int>();
}

ChangeCounter::ChangeCounter(CEBSurface &surface) : m_Surface(surface) {
  m_Id = surface.OnChangedConnectSignal(new CEBSignalF<bool>(OnChanged, reinterpret_cast<uintptr_t>(this)));
}

// Disconnected by id so that the signal never calls into a destroyed counter.
ChangeCounter::~ChangeCounter() { m_Surface.OnChangedDisconnectSignalById(m_Id); }

} // namespace basics
