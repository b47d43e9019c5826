#pragma once

// Marks what Trellis exports; everything else stays hidden.
#define TRELLIS_API __attribute__((visibility("default")))
