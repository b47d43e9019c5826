#pragma once

// Marks what Lumen exports; everything else stays hidden.
#define LUMEN_API __attribute__((visibility("default")))
