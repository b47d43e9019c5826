#pragma once

// Marks what Keystone exports; everything else stays hidden.
#define KEYSTONE_API __attribute__((visibility("default")))
