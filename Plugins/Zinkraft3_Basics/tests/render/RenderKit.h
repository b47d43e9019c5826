#pragma once

// What the render output's tests share: the program's start as far as
// rendering needs it (a GL and a toolkit context current, the UI kernel, the
// kernel's, raster, image, editor and application plug-ins, a main window
// "Main" to parent the dialogs), and readers of what a render wrote.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/ModalAnswer.h"

class CEBSurface;
class QMainWindow;

namespace rendertest {

QMainWindow &MainWindow();

// A new RGB surface (one reference for the caller) filled with a pattern
// that differs per seed, row and column.
CEBSurface *NewFrame(int width, int height, int seed, bool alpha = false);
// The surface's pixels as RGB rows top-down (surfaces hold them bottom-up).
std::vector<uint8_t> TopDownRgb(const CEBSurface &surface);

// Standard output of a command run by the shell; exit status in status.
std::string Run(const std::string &command, int *status = nullptr);
// ffprobe's fields of the first video stream (codec_name, width, height,
// r_frame_rate, nb_read_frames, ...).
std::map<std::string, std::string> Probe(const std::filesystem::path &film);
// The film's frames as ffmpeg decodes them, RGB rows top-down, one after
// another.
std::vector<uint8_t> DecodeFrames(const std::filesystem::path &film);
// The MD5 of each frame as ffmpeg's framemd5 reports it, in order.
std::vector<std::string> FrameMd5s(const std::filesystem::path &film);
std::string Md5(const std::vector<uint8_t> &bytes);

// The chooser's answer: the codec of that name, the quality (0 to 100, -1
// for the default), accepted.
zntest::ModalAnswer::Handler ChooseCodec(const std::string &codec, int quality = -1);

// A walk over the chunks of an AVI file.
struct Chunk {
  std::string id;   // four characters; "RIFF"/"LIST" carry their type in form
  std::string form; // the list type of a RIFF or LIST
  uint64_t offset;  // of the header
  uint32_t size;
  std::vector<Chunk> children;
};
std::vector<Chunk> Walk(const std::string &bytes);
// The first chunk of that id at any depth; null when none.
const Chunk *Find(const std::vector<Chunk> &chunks, const std::string &id);
uint32_t U32(const std::string &bytes, uint64_t offset);

} // namespace rendertest
