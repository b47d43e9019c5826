#pragma once

// The AVI file calls the film writer makes, over RiffAviWriter and the codecs
// of AviCodec: a file, its one video stream, a compressed stream in front of
// it, and the modal codec chooser. Results are 0 (AVIERR_OK) or a negative
// error as in the classic interface.

#include <cstdint>

#include "AviTypes.h"

namespace avi {

constexpr long AVIERR_OK = 0;
constexpr long AVIERR_BADPARAM = -2147205018;
constexpr long AVIERR_FILEOPEN = -2147205009;
constexpr long AVIERR_FILEWRITE = -2147205010;
constexpr long AVIERR_NOCOMPRESSOR = -2147205005;
constexpr long AVIERR_UNSUPPORTED = -2147205020;

struct AviFile;
struct AviStream;
using PAVIFILE = AviFile *;
using PAVISTREAM = AviStream *;

// What our file handler may be given in place of a class id.
struct AviFileOptions {
  uint64_t riffLimit; // bytes a RIFF list grows to before the next begins
};

// The system's reason (an errno value) for the last call that gave
// AVIERR_FILEOPEN or AVIERR_FILEWRITE, or for a release that ended a film
// whose end could not be written; 0 when it had none.
int AVIGetSystemError();

void AVIFileInit();
void AVIFileExit();
long AVIFileOpen(PAVIFILE *file, const char *path, uint32_t mode, const AviFileOptions *options);
// The last reference ends the film; a film whose end could not be written
// gives AVIERR_FILEWRITE, else the references left.
long AVIFileRelease(PAVIFILE file);

long AVIFileCreateStream(PAVIFILE file, PAVISTREAM *stream, const AVISTREAMINFO *info);
long AVIMakeCompressedStream(PAVISTREAM *compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS *options,
                             const void *handler);
// The input format of the frames (a compressed stream) or the samples' own.
long AVIStreamSetFormat(PAVISTREAM stream, long position, const void *format, long size);
long AVIStreamWrite(PAVISTREAM stream, long start, long samples, const void *buffer, long size, uint32_t flags,
                    long *samplesWritten, long *bytesWritten);
long AVIStreamRelease(PAVISTREAM stream);

// The modal "Choose Compressor" dialog (the title given, or that one): the
// codecs that take the input format, quality, key frame every so many frames
// (ICMF_CHOOSE_KEYFRAME) and data rate (ICMF_CHOOSE_DATARATE). vars comes in
// with the defaults and leaves with the choice; false when the user cancels.
bool ICCompressorChoose(void *owner, uint32_t flags, const void *input, void *data, COMPVARS *vars,
                        const char *title);
void ICCompressorFree(COMPVARS *vars);

} // namespace avi
