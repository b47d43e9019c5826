/*
 * Keeps a palette of colours in the "Palette" preference key as 256 floats, four components per
 * swatch, and edits one swatch at a time with a colour wheel and an alpha slider. The widget works
 * on its own copy, m_Colors: it is filled from the key at construction and whenever the key
 * changes from elsewhere, and every edit is written back as the whole array. select moves the
 * wheel and slider to a swatch, colorChanged and alphaChanged write their result into that swatch
 * and the key, and m_Writing keeps the widget's own writes from being read back.
 */
#include "ZnxColorShelf.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBRegistry.h"
#include "CEBSignal.h"
#include "ZnxColorPalette.h"
#include "ZnxHSBWheel.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *kPaletteKey = "Palette";
// Four components (red, green, blue, alpha) for each of the palette's swatches, stored one colour
// after another.
constexpr uint32_t kFloats = 256;
constexpr float kByteStepF = 0.003921568859368563f; // 1/255 in single precision

// Truncates rather than rounds, so 0.5 shows as 127 (127.5 cut down) and 1.0 as 255.
int shownByte(double c) { return int(std::trunc(c * 255.0)); }

} // namespace

ZnxColorShelf::ZnxColorShelf(QWidget *parent, const QString &name, int)
    : QFrame(parent), m_pWheel(nullptr), m_pAlpha(nullptr), m_pLabel(nullptr), m_pPalette(nullptr) {
  setObjectName(name);
  // White and opaque everywhere: the default registered below, and what the shelf keeps when the
  // key cannot be read.
  m_Colors.fill(1.0f);
  CEBRegistry::SetDefaultC(kPaletteKey, CEBData::TypeF32, kFloats, m_Colors.data());
  // The shelf's address is the signal's data, so the destructor can drop exactly this connection.
  CEBRegistry::Connect(kPaletteKey, new CEBSignalM<ZnxColorShelf, void *, void *>(
                                        this, &ZnxColorShelf::onPaletteChanged, reinterpret_cast<uintptr_t>(this)));
  // Overwrites the white defaults only when the key holds 256 floats.
  readKey();

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(2);
  // The wheel and slider start on the first colour, which matches m_Selected's initial 0.
  m_pWheel = new ZnxHSBWheel(m_Colors[0], m_Colors[1], m_Colors[2], this);
  m_pWheel->setToolTip(QStringLiteral("Color"));
  m_pWheel->setWhatsThis(QStringLiteral("Color"));
  m_pWheel->setMinimumSize(100, 60);
  layout->addWidget(m_pWheel, 1);
  m_pAlpha = new QSlider(Qt::Horizontal, this);
  m_pAlpha->setRange(0, 255);
  m_pAlpha->setPageStep(1);
  // Set before connectControls runs, so giving the slider its first value writes nothing back into
  // the key.
  m_pAlpha->setValue(shownByte(m_Colors[3]));
  m_pAlpha->setToolTip(QStringLiteral("Alpha"));
  m_pAlpha->setWhatsThis(QStringLiteral("Alpha"));
  layout->addWidget(m_pAlpha);
  m_pLabel = new QLabel(this);
  layout->addWidget(m_pLabel);
  m_pPalette = new ZnxColorPalette(this);
  m_pPalette->setToolTip(QStringLiteral("Palette"));
  m_pPalette->setWhatsThis(QStringLiteral("Palette"));
  m_pPalette->setMinimumSize(8 * 14, 8 * 14);
  layout->addWidget(m_pPalette, 1);
  // Swatch i reads floats 4*i to 4*i+3 of the copy.
  for (int i = 0; i < ZnxColorPalette::m_Count; ++i)
    m_pPalette->setColor(i, m_Colors[4 * i], m_Colors[4 * i + 1], m_Colors[4 * i + 2], m_Colors[4 * i + 3]);
  updateLabel();

  // Connected last, so nothing built above triggers colorChanged or alphaChanged.
  connectControls();
  connect(m_pPalette, &ZnxColorPalette::select, this, &ZnxColorShelf::select);
}

ZnxColorShelf::~ZnxColorShelf() { CEBRegistry::DisconnectByData(kPaletteKey, reinterpret_cast<uintptr_t>(this)); }

void ZnxColorShelf::connectControls() {
  connect(m_pWheel, &ZnxHSBWheel::colorChanged, this, &ZnxColorShelf::colorChanged);
  connect(m_pAlpha, &QSlider::valueChanged, this, &ZnxColorShelf::alphaChanged);
}

void ZnxColorShelf::disconnectControls() {
  disconnect(m_pWheel, &ZnxHSBWheel::colorChanged, this, &ZnxColorShelf::colorChanged);
  disconnect(m_pAlpha, &QSlider::valueChanged, this, &ZnxColorShelf::alphaChanged);
}

bool ZnxColorShelf::readKey() {
  const auto *value = static_cast<const float *>(CEBRegistry::Get(kPaletteKey));
  if (!value || CEBRegistry::GetType(kPaletteKey) != CEBData::TypeF32 ||
      CEBRegistry::GetDim(kPaletteKey) != kFloats) {
    CEBLog::Warning(CEBString("The preference [") + kPaletteKey + "] does not hold " + int32_t(kFloats) +
                    " floats: the colour shelf keeps its colours");
    return false;
  }
  // Colours outside 0 to 1 (or NaN) are held to it, as the swatches hold them.
  std::transform(value, value + kFloats, m_Colors.begin(), [](float c) { return float(znx::ClampUnit(c)); });
  return true;
}

void ZnxColorShelf::writeKey() {
  // The palette already shows what is stored: the shelf does not hear itself.
  m_Writing = true;
  CEBRegistry::SetC(kPaletteKey, CEBData::TypeF32, kFloats, 0, m_Colors.data());
  CEBRegistry::SetC(kPaletteKey, CEBData::TypeF32, kFloats, 3, m_Colors.data());
  m_Writing = false;
}

void ZnxColorShelf::updateLabel() {
  // For a selected colour of (1, 0.5, 0, 1) the label reads "R:255 G:127 B:0 A:255".
  const float *c = &m_Colors[size_t(4 * m_Selected)];
  m_pLabel->setText(QStringLiteral("R:%1 G:%2 B:%3 A:%4")
                        .arg(shownByte(c[0]))
                        .arg(shownByte(c[1]))
                        .arg(shownByte(c[2]))
                        .arg(shownByte(c[3])));
}

// Only red, green and blue change; the swatch keeps its alpha.
void ZnxColorShelf::colorChanged() {
  const QColor color = m_pWheel->color();
  float *c = &m_Colors[size_t(4 * m_Selected)];
  // Bytes become 0 to 1: 255 gives 1.0 and 0 gives 0.
  c[0] = float(color.red()) * kByteStepF;
  c[1] = float(color.green()) * kByteStepF;
  c[2] = float(color.blue()) * kByteStepF;
  m_pPalette->setSelectedRgb(c[0], c[1], c[2]);
  updateLabel();
  writeKey();
}

void ZnxColorShelf::alphaChanged(int value) {
  float *c = &m_Colors[size_t(4 * m_Selected)];
  // A slider value of 128 stores about 0.502.
  c[3] = float(value) * kByteStepF;
  m_pPalette->setSelectedAlphaValue(c[3]);
  updateLabel();
  writeKey();
}

void ZnxColorShelf::select(int index) {
  // Indexes the palette never reports are ignored, leaving the selection where it was.
  if (index < 0 || index >= ZnxColorPalette::m_Count)
    return;
  m_Selected = index;
  float *c = &m_Colors[size_t(4 * index)];
  // A colour dropped onto the swatch is stored too.
  const ZnxColorPalette::Color shown = m_pPalette->colorAt(index);
  bool dropped = false;
  for (size_t i = 0; i < 4; ++i)
    if (float(shown[i]) != c[i]) {
      c[i] = float(shown[i]);
      dropped = true;
    }
  if (dropped)
    writeKey();
  // With the controls disconnected, moving the wheel and slider to the new swatch cannot write
  // back into it or into the key.
  disconnectControls();
  m_pWheel->setRgb(c[0], c[1], c[2]);
  // Clamped first, so the slider value stays within its 0 to 255 range.
  m_pAlpha->setValue(shownByte(znx::ClampUnit(c[3])));
  updateLabel();
  connectControls();
}

// Shows the copy in every swatch; it does not change the selection or the controls.
void ZnxColorShelf::refill() {
  for (int i = 0; i < ZnxColorPalette::m_Count; ++i)
    m_pPalette->setColor(i, m_Colors[4 * i], m_Colors[4 * i + 1], m_Colors[4 * i + 2], m_Colors[4 * i + 3]);
}

void ZnxColorShelf::onPaletteChanged(void *, void *, uintptr_t) {
  // A change made by writeKey is already in the copy; a key that does not hold 256 floats leaves
  // the swatches as they are.
  if (!m_Writing && readKey())
    refill();
}
