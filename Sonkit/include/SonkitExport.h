#pragma once

// Marks what Sonkit exports; everything else stays hidden.
#define SONKIT_API __attribute__((visibility("default")))
