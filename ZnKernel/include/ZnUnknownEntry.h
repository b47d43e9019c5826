/*
 * Declares the repository entries that register the kernel object classes, one type per kind:
 * geometries, shaders, images, sounds and nodes. Each derives from ZnUnknownEntry, whose
 * constructor takes the class id, the three names and a default property stream. Geometry and
 * shader entries inherit that constructor unchanged, while image and sound entries offer one
 * without a stream.
 */
#pragma once

#include "CEBRepositoryEntry.h"
#include "ZnKernelExport.h"

#include <cstdint>

// Repository entries of the kernel object classes. They add nothing to the
// foundation's entry but their type (and, for nodes, a flags word).
class ZNKERNEL_API ZnUnknownEntry : public CEBRepositoryEntry {
public:
  ZnUnknownEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                 const CEBString &resourceName, CEBStream *defaultStream);
  ZnUnknownEntry(const ZnUnknownEntry &other) = default;
  ZnUnknownEntry &operator=(const ZnUnknownEntry &other) = default;
  ~ZnUnknownEntry() override;
};

// A node entry carries a flags word given at construction and only read back afterwards, so copies
// and assignments keep the source's value.
class ZNKERNEL_API ZnNodeEntry : public ZnUnknownEntry {
public:
  ZnNodeEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
              const CEBString &resourceName, CEBStream *defaultStream, uint32_t flags);
  ZnNodeEntry(const ZnNodeEntry &other) = default;
  ZnNodeEntry &operator=(const ZnNodeEntry &other) = default;
  ~ZnNodeEntry() override;

  uint32_t GetFlags() const { return m_Flags; }

private:
  uint32_t m_Flags;
};

class ZNKERNEL_API ZnGeometryEntry : public ZnUnknownEntry {
public:
  using ZnUnknownEntry::ZnUnknownEntry;
  ~ZnGeometryEntry() override;
};

class ZNKERNEL_API ZnShaderEntry : public ZnUnknownEntry {
public:
  using ZnUnknownEntry::ZnUnknownEntry;
  ~ZnShaderEntry() override;
};

// Images and sounds have no default property text.
class ZNKERNEL_API ZnImageEntry : public ZnUnknownEntry {
public:
  ZnImageEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
               const CEBString &resourceName);
  ~ZnImageEntry() override;
};

class ZNKERNEL_API ZnSoundEntry : public ZnUnknownEntry {
public:
  ZnSoundEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
               const CEBString &resourceName);
  ~ZnSoundEntry() override;
};
