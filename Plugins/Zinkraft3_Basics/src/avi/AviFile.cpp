/*
 * Implements the classic AVI file calls over one RiffAviWriter per file. AVIFileOpen makes the
 * file, AVIFileCreateStream adds its single video stream, and AVIMakeCompressedStream can put a
 * codec stream in front of that one. AVIStreamSetFormat must come once before any write; it begins
 * the writer, directly or with the output format of a Compressor built for the frames.
 * AVIStreamWrite then stores samples in order, compressing them first when needed. Each object
 * counts references, and releasing the last stream releases down the chain until the file closes
 * and its indexes are written.
 */
#include "AviFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "AviCodec.h"
#include "RiffAviWriter.h"

namespace avi {

// references starts at 1 for the caller's handle and grows by one per stream; hasStream limits a
// file to one stream.
struct AviFile {
  explicit AviFile(uint64_t riffLimit) : writer(riffLimit) {}
  int references = 1;
  RiffAviWriter writer;
  bool hasStream = false;
};

struct AviStream {
  int references = 1;
  AviFile *file = nullptr;
  AviStream *source = nullptr; // the file's stream behind a compressed one
  AVISTREAMINFO info;
  AVICOMPRESSOPTIONS options;
  bool compressed = false;
  // Set once the writer has begun through this stream; after that AVIStreamSetFormat refuses and
  // AVIStreamWrite accepts.
  bool begun = false;
  std::unique_ptr<Compressor> compressor;
  // The frame format a compressed stream was given, checked against the size of each frame.
  BITMAPINFOHEADER input;
};

namespace {

int g_Users = 0;
int g_SystemError = 0;

// The result, with the writer's reason kept for AVIGetSystemError.
long WriteFailed(const RiffAviWriter &writer, long result) {
  g_SystemError = writer.GetError();
  return result;
}

long Begin(AviStream &stream, const BITMAPINFOHEADER &format) {
  if (!stream.file->writer.Begin(stream.info, format))
    return WriteFailed(stream.file->writer, AVIERR_FILEWRITE);
  stream.begun = true;
  return AVIERR_OK;
}

} // namespace

int AVIGetSystemError() { return g_SystemError; }

void AVIFileInit() { ++g_Users; }

void AVIFileExit() { g_Users = std::max(0, g_Users - 1); }

long AVIFileOpen(PAVIFILE *file, const char *path, uint32_t mode, const AviFileOptions *options) {
  // Only creating a new file for writing is supported, so both OF_WRITE and OF_CREATE are
  // required.
  if (!file || !path || !(mode & OF_WRITE) || !(mode & OF_CREATE))
    return AVIERR_BADPARAM;
  *file = nullptr;
  // Without options the writer starts a new RIFF after 1 GiB. If Open fails, made deletes the file
  // object.
  auto made = std::make_unique<AviFile>(options ? options->riffLimit : RiffAviWriter::kOpenDmlThreshold);
  if (!made->writer.Open(path))
    return WriteFailed(made->writer, AVIERR_FILEOPEN);
  *file = made.release();
  return AVIERR_OK;
}

long AVIFileRelease(PAVIFILE file) {
  if (!file)
    return 0;
  // When this is not the last reference, the count left is the result.
  if (--file->references > 0)
    return file->references;
  // Closing the writer writes the indexes and sizes; the result is 0 or AVIERR_FILEWRITE.
  const bool ok = file->writer.Close();
  const long result = ok ? 0 : WriteFailed(file->writer, AVIERR_FILEWRITE);
  delete file;
  return result;
}

long AVIFileCreateStream(PAVIFILE file, PAVISTREAM *stream, const AVISTREAMINFO *info) {
  if (!file || !stream || !info || file->hasStream || info->fccType != streamtypeVIDEO)
    return AVIERR_BADPARAM;
  auto made = std::make_unique<AviStream>();
  made->file = file;
  made->info = *info;
  // The stream holds a file reference so that the file outlives it; AVIStreamRelease gives the
  // reference back.
  ++file->references;
  file->hasStream = true;
  *stream = made.release();
  return AVIERR_OK;
}

long AVIMakeCompressedStream(PAVISTREAM *compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS *options,
                             const void *) {
  // A compressed stream cannot be stacked on another compressed one.
  if (!compressed || !source || !options || source->compressed)
    return AVIERR_BADPARAM;
  if (!FindCodec(options->fccHandler))
    return AVIERR_NOCOMPRESSOR;
  auto made = std::make_unique<AviStream>();
  made->file = source->file;
  made->source = source;
  made->info = source->info;
  // The copied info takes the codec's handler, which SetFormat later copies back to the source so
  // the stream header names the codec.
  made->info.fccHandler = options->fccHandler;
  made->options = *options;
  made->compressed = true;
  ++source->references;
  *compressed = made.release();
  return AVIERR_OK;
}

long AVIStreamSetFormat(PAVISTREAM stream, long position, const void *format, long size) {
  if (!stream || !format || position != 0 || size < long(sizeof(BITMAPINFOHEADER)) || stream->begun)
    return AVIERR_BADPARAM;
  BITMAPINFOHEADER header;
  std::memcpy(&header, format, sizeof header);
  if (!stream->compressed)
    return Begin(*stream, header);
  // UINT32_MAX in dwQuality stands for the codec's default and is passed on as -1.
  const int32_t quality = stream->options.dwQuality == UINT32_MAX ? -1 : int32_t(stream->options.dwQuality);
  stream->compressor = Compressor::Make(stream->options.fccHandler, header, quality);
  if (!stream->compressor)
    return AVIERR_UNSUPPORTED;
  stream->input = header;
  const BITMAPINFOHEADER &output = stream->compressor->GetOutputFormat();
  stream->info.dwSuggestedBufferSize = output.biSizeImage;
  // The writer's headers come from the source's info, so the source gets the handler and suggested
  // buffer size before Begin. That Begin marks the source as begun as well.
  stream->source->info = stream->info;
  const long result = Begin(*stream->source, output);
  stream->begun = result == AVIERR_OK;
  return result;
}

long AVIStreamWrite(PAVISTREAM stream, long start, long samples, const void *buffer, long size, uint32_t flags,
                    long *samplesWritten, long *bytesWritten) {
  if (samplesWritten)
    *samplesWritten = 0;
  if (bytesWritten)
    *bytesWritten = 0;
  if (!stream || !buffer || samples != 1 || size < 0 || start < 0 || !stream->begun)
    return AVIERR_BADPARAM;
  // A compressed stream writes through its source's writer. start must equal the samples already
  // written, so after three frames only 3 is accepted.
  AviStream &target = stream->compressed ? *stream->source : *stream;
  // Samples go in order: the stream holds no gaps.
  if (uint64_t(start) != target.file->writer.GetSampleCount())
    return AVIERR_BADPARAM;
  std::span<const uint8_t> sample(static_cast<const uint8_t *>(buffer), size_t(size));
  if (stream->compressed) {
    // The frame must hold at least the input format's image size.
    if (uint64_t(size) < stream->input.biSizeImage)
      return AVIERR_BADPARAM;
    // Compress replaces sample with the encoded data. A codec failure has no system reason, so the
    // kept error is cleared.
    if (!stream->compressor->Compress(sample.data(), sample)) {
      g_SystemError = 0;
      return AVIERR_FILEWRITE;
    }
    // Every sample of these codecs is whole by itself.
    flags |= AVIIF_KEYFRAME;
  }
  if (!target.file->writer.WriteSample(sample.data(), uint32_t(sample.size()), (flags & AVIIF_KEYFRAME) != 0))
    return WriteFailed(target.file->writer, AVIERR_FILEWRITE);
  if (samplesWritten)
    *samplesWritten = 1;
  // bytesWritten counts the stored sample, which is the encoded size for a compressed stream.
  if (bytesWritten)
    *bytesWritten = long(sample.size());
  return AVIERR_OK;
}

long AVIStreamRelease(PAVISTREAM stream) {
  if (!stream)
    return 0;
  if (--stream->references > 0)
    return stream->references;
  long result = 0;
  // The last reference releases what this stream holds: a compressed stream releases its source, a
  // plain stream its file, so releasing both streams in turn ends the film.
  if (stream->source)
    result = AVIStreamRelease(stream->source);
  else
    result = AVIFileRelease(stream->file);
  delete stream;
  // Positive counts left become 0; only an error passes through.
  return result < 0 ? result : 0;
}

void ICCompressorFree(COMPVARS *vars) {
  // Only the valid flag is cleared; the chooser allocates nothing in vars.
  if (vars)
    vars->dwFlags &= ~ICMF_COMPVARS_VALID;
}

} // namespace avi
