#pragma once

// Marks what ZnKernel exports; everything else stays hidden.
#define ZNKERNEL_API __attribute__((visibility("default")))
