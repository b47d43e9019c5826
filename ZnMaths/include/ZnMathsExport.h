#pragma once

// Marks what ZnMaths exports; everything else stays hidden.
#define ZNMATHS_API __attribute__((visibility("default")))
