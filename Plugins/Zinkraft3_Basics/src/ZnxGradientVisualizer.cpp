#include "ZnxGradientVisualizer.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CEBData.h"
#include "ZnInterpolator.h"
#include "ZnShader.h"

namespace {

constexpr uint32_t kCount = 0x803;
constexpr uint32_t kFirstStop = 0x880;
constexpr uint32_t kGradientClass = 2054;
constexpr int kCheck = 12;
constexpr int kDarkGrey = 128;
constexpr int kLightGrey = 192;

const float *Output(ZnShader &shader, uint32_t logicalId, uint32_t dim) {
  ZnInterpolator *channel = shader.GetRecord().Find(logicalId);
  if (!channel || channel->GetOutputType() != CEBData::TypeF32 || channel->GetOutputDim() != dim)
    return nullptr;
  return static_cast<const float *>(channel->GetOutputData());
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
  shader->OnUpdate(time, 0);
  ZnInterpolator *countChannel = shader->GetRecord().Find(kCount);
  const uint32_t *count = countChannel && countChannel->GetOutputType() == CEBData::TypeU32
                              ? static_cast<const uint32_t *>(countChannel->GetOutputData())
                              : nullptr;

  // Two columns of h rows: the colour over the dark grey where the light one
  // is in the other, changing every kCheck rows.
  std::vector<QRgb> columns[2] = {std::vector<QRgb>(size_t(h), qRgb(255, 255, 255)),
                                  std::vector<QRgb>(size_t(h), qRgb(255, 255, 255))};
  int first = 0;
  // Whole separators only; a band without rows is passed over.
  for (uint32_t g = 0; count && *count != 1 && 3 * g + 2 < *count; ++g) {
    const float *before = Output(*shader, kFirstStop + 3 * g, 4);
    const float *position = Output(*shader, kFirstStop + 3 * g + 1, 1);
    const float *after = Output(*shader, kFirstStop + 3 * g + 2, 4);
    if (!before || !position || !after)
      break;
    const int end = std::min(int(Unit(*position) * float(h)), h);
    if (end <= first)
      continue;
    for (int row = first; row < end; ++row) {
      const float f = float(row - first) / float(end - first);
      float rgba[4];
      for (int c = 0; c < 4; ++c)
        rgba[c] = Unit(Unit(before[c]) + (Unit(after[c]) - Unit(before[c])) * f);
      const bool darkFirst = (row / kCheck) % 2 == 0;
      columns[0][size_t(row)] = Over(rgba, darkFirst ? kDarkGrey : kLightGrey);
      columns[1][size_t(row)] = Over(rgba, darkFirst ? kLightGrey : kDarkGrey);
    }
    first = end;
  }

  QImage image(w, h, QImage::Format_RGB32);
  for (int row = 0; row < h; ++row) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
    for (int x = 0; x < w; ++x)
      line[x] = columns[(x % (2 * kCheck)) < kCheck ? 0 : 1][size_t(row)];
  }
  if ((*pixmap)->size() != QSize(w, h))
    **pixmap = QPixmap(w, h);
  QPainter painter(*pixmap);
  painter.drawImage(0, 0, image);
  return true;
}
