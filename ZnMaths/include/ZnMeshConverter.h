#pragma once

#include "CEBFactoryObject.h"
#include "ZnMathsExport.h"

// The base of repository-registered converters between mesh layouts. It adds
// nothing to a factory object yet.
class ZNMATHS_API ZnMeshConverter : public CEBFactoryObject {
public:
  ZnMeshConverter();
  ~ZnMeshConverter() override;

protected:
  ZnMeshConverter(const ZnMeshConverter &other);
};
