/*
 * Gives the scene loader base class a default Load and Save that both report failure, and builds
 * the repository entry that ties a loader class to a file filter string.
 */
#include "ZnSceneLoader.h"

#include "ZnSceneLoaderEntry.h"

ZnSceneLoader::~ZnSceneLoader() = default;

uint32_t ZnSceneLoader::GetClassId() { return m_ClassId; }

bool ZnSceneLoader::Load(CEBString, ZnNode *) { return false; }

bool ZnSceneLoader::Save(CEBString, ZnNode *) { return false; }

ZnSceneLoaderEntry::ZnSceneLoaderEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                                       const CEBString &resourceName, const CEBString &filter)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, nullptr), m_Filter(filter) {}

ZnSceneLoaderEntry::~ZnSceneLoaderEntry() = default;
