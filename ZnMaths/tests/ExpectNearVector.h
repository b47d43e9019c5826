/*
 * Google Test helper comparing two double three-vectors component by component within tolerance.
 */
#pragma once

#include "ZnVector3d.h"

#include <gtest/gtest.h>

inline void ExpectNear(const ZnVector3d &actual, const ZnVector3d &expected, double eps = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}
