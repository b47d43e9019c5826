/*
 * Registers a test visualizer that renders one fixed picture, a red disc built once, into the
 * pixmaps the thumbnail cache asks for. OnCompute sizes every request from the 256 by 256 picture,
 * and OnVisualize scales it to the requested box, centres it on the pixmap and masks the pixmap
 * with its alpha. The entry decides which kinds and objects reach the visualizer, and draws counts
 * the pictures drawn across all instances.
 */
#include "VisualizerKit.h"

#include "FactoryKit.h"
#include "CEBFactory.h"
#include "CEBRepository.h"
#include "ZnNode.h"
#include "ZnShader.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace zntest {

int TestVisualizer::draws = 0;

namespace {

const QImage &Picture() {
  // Built on the first call only; the disc touches the edges, leaving transparent corners.
  static const QImage picture = [] {
    QImage image(TestVisualizer::m_Side, TestVisualizer::m_Side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40, 255));
    painter.drawEllipse(0, 0, TestVisualizer::m_Side, TestVisualizer::m_Side);
    return image;
  }();
  return picture;
}

class VisualizerTestFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    if (classId != TestVisualizerId)
      return nullptr;
    auto *object = new TestVisualizer;
    object->AddRef();
    return object;
  }
  bool RegisterEntries() override {
    auto *entry = new TestVisualizerEntry;
    *entry << 100 << 99 << TestVisualizerId;
    return ebRegisterEntry(this, entry);
  }
};

} // namespace

void TestVisualizer::OnCompute(uint32_t, void *, int32_t *w, int32_t *h, uint32_t flags) {
  ComputeDefault(m_Side, m_Side, w, h, flags);
}

bool TestVisualizer::OnVisualize(uint32_t, void *, float, int32_t w, int32_t h, uint32_t, QPixmap **pixmap) {
  // Refused requests are not counted in draws.
  if (!pixmap || !*pixmap || (*pixmap)->isNull() || w < 1 || h < 1)
    return false;
  ++draws;
  QPixmap &target = **pixmap;
  const QImage scaled = Picture().scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // A 40 by 40 picture on a 100 by 60 pixmap lands at (30, 10).
  const int x = (target.width() - w) / 2;
  const int y = (target.height() - h) / 2;
  QImage whole(target.width(), target.height(), QImage::Format_ARGB32);
  whole.fill(Qt::transparent);
  {
    QPainter painter(&whole);
    painter.drawImage(x, y, scaled);
  }
  {
    QPainter painter(&target);
    painter.drawImage(0, 0, whole);
  }
  // The mask hides every pixel outside the disc, so the pixmap's earlier contents there stay
  // unseen.
  target.setMask(QBitmap::fromImage(whole.createAlphaMask()));
  return true;
}

TestVisualizerEntry::TestVisualizerEntry()
    : CUIVisualizerEntry(TestVisualizerId, "ZnTestVisualizer", "Test visualizer", "", nullptr) {}

bool TestVisualizerEntry::Supports(uint32_t kind, void *object) {
  if (!object)
    return false;
  if (kind == CUIPixmapCache::m_ObjectKind)
    return dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(object)) ||
           dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(object));
  return kind == CUIPixmapCache::m_ResourceKind || kind == CUIPixmapCache::m_SurfaceKind;
}

bool registerVisualizerTestClass() {
  // An existing entry counts as success, so a second call does not register again.
  if (CEBRepository::GetEntry(TestVisualizerId))
    return true;
  return registerFactory<VisualizerTestFactory>();
}

} // namespace zntest
