#pragma once

// What the fuzz targets of the main tree share: the kernel started once with
// the plug-ins the program loads, a scratch folder, the Qt application, the
// reads of the scene, resource and clip readers, and the check that an input
// left the kernel's live lists as they were.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CEBFactoryObject;
class ZnResource;
class ZnSceneNode;

namespace zntest {
class GlxContext;
}

namespace znfuzz {

// The plug-ins that the program loads first, in their order, as files of
// the plug-in folder.
inline constexpr std::initializer_list<const char *> kProgramPlugins = {"Lumen_Basics.znx", "Lumen_Images.znx",
                                                                       "ZnKernel_Basics.znx", "Zinkraft3_Basics.znx"};

struct Kernel {
  std::unique_ptr<zntest::GlxContext> context; // only where a display gives a pbuffer
  std::string folder;                          // the target's own scratch folder, ends in '/'
  std::string scratch;                         // a scratch file in it
};

// Starts the kernel with those plug-ins (and the toolkit, tools and a
// pbuffer when a display is at hand) the first time it is called; relative
// media names are found in the folder of seed media.
Kernel &StartKernel(std::initializer_list<const char *> plugins = kProgramPlugins);

[[noreturn]] void Stop(const char *why);

// Makes the one QApplication, for the targets that drive the program's
// widgets. It lives to the program's end: Qt cannot be taken down once the
// statics that it and the plug-ins made are going.
void StartApplication();

// The sizes of every live list of the kernel, its resources and the
// resolver's pending names.
using LiveSizes = std::array<int64_t, 12>;
LiveSizes CurrentLiveSizes();
// Stops, naming each list, when the sizes differ from those given.
void CheckLiveSizes(const LiveSizes &before);

// Brings the scene and every object of a read to two times, as playback does.
void Update(ZnSceneNode *scene, const std::vector<CEBFactoryObject *> &objects);
// Draws the scene through its first camera when a pbuffer is current.
void Draw(Kernel &kernel, ZnSceneNode *scene);
// Saves the scene as the program saves a scene file, to the scratch file.
void SaveScene(Kernel &kernel, ZnSceneNode *scene);

// The node or clip that the resource holds, by its type: read, updated,
// saved as a resource again and released.
void ReadResource(Kernel &kernel, ZnResource &resource);
// One input of the scene readers' targets, with the kernel started with those
// plug-ins: the bytes as a scene file (read, made current, updated, drawn,
// saved again and released), as a resource file, and as the stream of a node
// resource and of a clip; then the live lists must be as they were before the
// first input.
void ReadAsSceneAndResources(std::initializer_list<const char *> plugins, const uint8_t *data, size_t size);

} // namespace znfuzz
