/*
 * Implements the Curves factory over the shared class table. Objects come from a row's maker first
 * and from the unlisted-class path second, and registration offers the table one row at a time.
 */
#include "ZnxCurvesFactory.h"

#include <new>
#include <span>

#include "CEBFactoryObject.h"
#include "CEBRepository.h"
#include "ZnxCurvesClassTable.h"

ZnxCurvesFactory::ZnxCurvesFactory() = default;

ZnxCurvesFactory::~ZnxCurvesFactory() = default;

CEBFactoryObject *ZnxCurvesFactory::CreateObject(uint32_t classId) {
  // Rows without a maker, such as the curve interpolator's, yield null through this lambda.
  CEBFactoryObject *object = ebCreateFromTable(ZnxCurvesClassTable(), classId, [](const ZnxCurvesClassRow &row) {
    return row.create ? row.create() : nullptr;
  });
  if (object)
    return object;
  try {
    // An allocation failure here becomes a null result instead of leaving the factory as an
    // exception.
    object = ZnxCreateUnlistedCurvesClass(classId);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  if (object)
    object->AddRef();
  return object;
}

bool ZnxCurvesFactory::RegisterEntries() {
  // Row by row, so that one refused row does not hide behind a later
  // accepted one.
  bool all = true;
  for (const ZnxCurvesClassRow &row : ZnxCurvesClassTable())
    all = ebRegisterTable(this, std::span(&row, 1), ZnxMakeCurvesEntry) && all;
  return all;
}

ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) { return ebCreateFactory<ZnxCurvesFactory>(factory); }
