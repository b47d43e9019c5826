#include "ZnxGradientVisualizer.h"

#include "internal/SharedIds.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CEBData.h"
#include "ZnInterpolator.h"
#include "ZnShader.h"

namespace {

constexpr uint32_t kGradientClass = 2054;
constexpr int kCheck = 12;
// A gradient holds no more stop channels.
constexpr uint32_t kMaxStops = 64;
constexpr int kDarkGrey = 128;
constexpr int kLightGrey = 192;

// The channel's output at time into dim floats; false when it is missing or
// of another shape.
bool Output(ZnInterpolator *channel, uint32_t dim, float time, float *value) {
  if (!channel || channel->GetOutputType() != CEBData::TypeF32 || channel->GetOutputDim() != dim)
    return false;
  channel->EvaluateOutput(time, value);
  return true;
}

// Fills a row with its two colours in runs of kCheck pixels.
void FillRow(QRgb *line, int w, const QRgb (&colors)[2]) {
  const int period = std::min(w, 2 * kCheck);
  for (int x = 0; x < period; ++x)
    line[x] = colors[(x / kCheck) % 2];
  // The period repeats: copied over in growing blocks.
  for (int done = period; done < w;) {
    const int n = std::min(done, w - done);
    std::memcpy(line + done, line, size_t(n) * sizeof(QRgb));
    done += n;
  }
}

float Unit(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

// The colour over a grey, opaque.
QRgb Over(const float (&rgba)[4], int grey) {
  const float a = rgba[3];
  const auto component = [a, grey](float c) { return int(a * c * 255.0f + (1.0f - a) * float(grey)); };
  return qRgb(component(rgba[0]), component(rgba[1]), component(rgba[2]));
}

} // namespace

void ZnxGradientVisualizer::OnCompute(uint32_t, void *, int32_t *w, int32_t *h, uint32_t) {
  if (!w || !h)
    return;
  const int32_t side = std::max(std::min(*w, *h), 1);
  *w = side;
  *h = side;
}

bool ZnxGradientVisualizer::OnVisualize(uint32_t, void *object, float time, int32_t w, int32_t h, uint32_t,
                                        QPixmap **pixmap) {
  auto *factoryObject = static_cast<CEBFactoryObject *>(object);
  auto *shader = factoryObject && factoryObject->IsDerivedFrom(kGradientClass)
                     ? dynamic_cast<ZnShader *>(factoryObject)
                     : nullptr;
  if (!shader || !pixmap || !*pixmap || w < 1 || h < 1)
    return false;
  uint32_t count = 0;
  ZnInterpolator *countChannel = shader->GetRecord().Find(znx::ids::kGradientCountId);
  if (countChannel && countChannel->GetOutputType() == CEBData::TypeU32 && countChannel->GetOutputDim() == 1)
    countChannel->EvaluateOutput(time, &count);
  // The stop channels by place, found in one walk of the record (the first
  // of each id).
  std::vector<ZnInterpolator *> stops(std::min<uint32_t>(count, kMaxStops), nullptr);
  for (ZnInterpolator *channel : shader->GetRecord())
    if (channel && channel->GetLogicalId() >= znx::ids::kGradientFirstStopId && channel->GetLogicalId() - znx::ids::kGradientFirstStopId < stops.size() &&
        !stops[channel->GetLogicalId() - znx::ids::kGradientFirstStopId])
      stops[channel->GetLogicalId() - znx::ids::kGradientFirstStopId] = channel;

  QImage image(w, h, QImage::Format_RGB32);
  int first = 0;
  // Whole separators only; a band without rows is passed over.
  for (uint32_t g = 0; count != 1 && 3 * g + 2 < stops.size(); ++g) {
    float before[4], position = 0, after[4];
    if (!Output(stops[3 * g], 4, time, before) || !Output(stops[3 * g + 1], 1, time, &position) ||
        !Output(stops[3 * g + 2], 4, time, after))
      break;
    const int end = std::min(int(Unit(position) * float(h)), h);
    if (end <= first)
      continue;
    for (int c = 0; c < 4; ++c) {
      before[c] = Unit(before[c]);
      after[c] = Unit(after[c]);
    }
    for (int row = first; row < end; ++row) {
      const float f = float(row - first) / float(end - first);
      float rgba[4];
      for (int c = 0; c < 4; ++c)
        rgba[c] = before[c] + (after[c] - before[c]) * f;
      // Two columns' colours: over the dark grey where the other has the
      // light one, changing every kCheck rows and every kCheck columns.
      const bool darkFirst = (row / kCheck) % 2 == 0;
      const QRgb columns[2] = {Over(rgba, darkFirst ? kDarkGrey : kLightGrey),
                               Over(rgba, darkFirst ? kLightGrey : kDarkGrey)};
      FillRow(reinterpret_cast<QRgb *>(image.scanLine(row)), w, columns);
    }
    first = end;
  }
  // Below the last band.
  for (int row = first; row < h; ++row)
    std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(row)), w, qRgb(255, 255, 255));
  **pixmap = QPixmap::fromImage(std::move(image));
  return true;
}
