#pragma once

// Marks what pxw exports; everything else stays hidden.
#define PXW_API __attribute__((visibility("default")))
