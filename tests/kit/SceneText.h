#pragma once

// Pieces of scene files for the tests that write a scene for the program to
// open (header-only, plain text).

#include <string>

namespace zntest {

// A file image (class ZnxStaticFileImage) or a file sound
// (ZnxStaticFileSound) named name whose "Path" is path, as an entry of the
// scene's "Image_Array" or "Sound_Array".
inline std::string fileMediaText(const char *className, const char *name, const std::string &path) {
  return std::string("    ") + className + R"( {
      Name { ")" + name + R"(" }
      Record {
        ZnxStaticInterpolatorSignaler {
          Name { "Path" }
          LogicalId { 1804 }
          Input { "PATHNAME", 1 }
          Output { "PATHNAME", 1 }
          KeyframeList {
            ZnKeyframe {
              Input { "PATHNAME", 1 }
              Frame { 0 }
              Data { ")" + path + R"(" }
            }
          }
        }
      }
    }
)";
}

} // namespace zntest
