/*
 * Construction and destruction are defaults; copying copies only the CEBFactoryObject base.
 */
#include "ZnMeshConverter.h"

ZnMeshConverter::ZnMeshConverter() = default;

ZnMeshConverter::ZnMeshConverter(const ZnMeshConverter &other) : CEBFactoryObject(other) {}

ZnMeshConverter::~ZnMeshConverter() = default;
