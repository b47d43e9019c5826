/*
 * Returns each kernel class's own static class id, and defines the constructors and destructors of
 * the kernel's repository entry types. ZnUnknownEntry passes its ids, names and default stream to
 * CEBRepositoryEntry. ZnNodeEntry adds stored flags, while the image and sound entries build on
 * ZnUnknownEntry with no default stream.
 */
#include "ZnCameraNode.h"
#include "ZnGeometry.h"
#include "ZnImage.h"
#include "ZnNode.h"
#include "ZnRenderContext.h"
#include "ZnSceneNode.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnTool.h"
#include "ZnTransformationData.h"
#include "ZnUnknownEntry.h"

// Each override returns the m_ClassId of its own class.
uint32_t ZnNode::GetClassId() { return m_ClassId; }
uint32_t ZnCameraNode::GetClassId() { return m_ClassId; }
uint32_t ZnSceneNode::GetClassId() { return m_ClassId; }
uint32_t ZnGeometry::GetClassId() { return m_ClassId; }
uint32_t ZnImage::GetClassId() { return m_ClassId; }
uint32_t ZnShader::GetClassId() { return m_ClassId; }
uint32_t ZnSound::GetClassId() { return m_ClassId; }
uint32_t ZnRenderContext::GetClassId() { return m_ClassId; }
uint32_t ZnTool::GetClassId() { return m_ClassId; }

ZnUnknownEntry::ZnUnknownEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                               const CEBString &resourceName, CEBStream *defaultStream)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, defaultStream) {}
ZnUnknownEntry::~ZnUnknownEntry() = default;

ZnNodeEntry::ZnNodeEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                         const CEBString &resourceName, CEBStream *defaultStream, uint32_t flags)
    : ZnUnknownEntry(classId, className, popularName, resourceName, defaultStream), m_Flags(flags) {}
ZnNodeEntry::~ZnNodeEntry() = default;

ZnGeometryEntry::~ZnGeometryEntry() = default;
ZnShaderEntry::~ZnShaderEntry() = default;

// Image entries always pass a null default stream.
ZnImageEntry::ZnImageEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                           const CEBString &resourceName)
    : ZnUnknownEntry(classId, className, popularName, resourceName, nullptr) {}
ZnImageEntry::~ZnImageEntry() = default;

ZnSoundEntry::ZnSoundEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                           const CEBString &resourceName)
    : ZnUnknownEntry(classId, className, popularName, resourceName, nullptr) {}
ZnSoundEntry::~ZnSoundEntry() = default;

ZnTransformationData::~ZnTransformationData() = default;
