/*
 * Builds the picker from an embedded form description and looks up the view, the wheel and seven
 * slider and spin-box pairs by name. Each user slot reads the control that changed, writes the
 * colour into the wheel, rewrites the other groups through showRgb and showHsb, and then emits
 * colorChanged once. WriteScope raises m_Writing around every write the picker makes, so the slots
 * ignore the signals those writes cause. A null m_pWheel marks a form that did not load or lacks a
 * control; every slot and setter then returns at once, and the getters return opaque white.
 */
#include "ZnxColorPicker.h"

#include "internal/HSBConversion.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "ZnxColorView.h"
#include "ZnxHSBWheel.h"
#include "ZnxSpinBoxEx.h"
#include "internal/ColorSheetForm.h"

#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {


// Row order matches kSliders and kSpins, and indexes m_Sliders and m_Spins.
enum Row { Hue, Saturation, Brightness, Red, Green, Blue, Alpha };

constexpr const char *kSliders[] = {"HueSlider",   "SaturationSlider", "BrightnessSlider", "RedSlider",
                                    "GreenSlider", "BlueSlider",       "AlphaSlider"};
constexpr const char *kSpins[] = {"Hue", "Saturation", "Brightness", "Red", "Green", "Blue", "Alpha"};

// The form's minimum width of a box.
constexpr int kBoxWidth = 70;

int toInt(double v) { return int(std::trunc(v)); }

// The byte of a component 0 to 1, rounded down; a component that is a byte
// times 1/255 gives that byte, whatever the last bit of the product.
int toByte(double unit) { return toInt(unit * 255.0 + 1e-6); }

// Writes a control without the picker hearing it.
class WriteScope {
public:
  // Saves the previous flag and restores it on destruction, so nested scopes leave m_Writing
  // raised until the outermost one ends, as when SetColor calls setAlpha.
  explicit WriteScope(bool &writing) : m_Writing(writing), m_Was(writing) { m_Writing = true; }
  ~WriteScope() { m_Writing = m_Was; }
  WriteScope(const WriteScope &) = delete;
  WriteScope &operator=(const WriteScope &) = delete;

private:
  bool &m_Writing;
  bool m_Was;
};

} // namespace

ZnxColorPicker::ZnxColorPicker(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  // The copy takes one byte past the text, and that byte is overwritten with a space, so the
  // buffer reads the form text followed by one space.
  QByteArray text(znx::kColorSheetForm, qsizetype(std::strlen(znx::kColorSheetForm)) + 1);
  text[text.size() - 1] = ' ';
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  CUIFormLoader loader;
  QWidget *form = loader.Load(&buffer, this, this);
  if (!form)
    return;
  layout->addWidget(form);
  m_pView = CUIFormAccess::FindChild<ZnxColorView>(form, QStringLiteral("ColorView"));
  m_pWheel = CUIFormAccess::FindChild<ZnxHSBWheel>(form, QStringLiteral("HSBWheel"));
  for (size_t i = 0; i < m_Sliders.size(); ++i) {
    m_Sliders[i] = CUIFormAccess::FindChild<QSlider>(form, QLatin1String(kSliders[i]));
    m_Spins[i] = CUIFormAccess::FindChild<ZnxSpinBoxEx>(form, QLatin1String(kSpins[i]));
    // Any missing slider or spin box clears m_pWheel, which the rest of the class reads as an
    // unusable form.
    if (!m_Sliders[i] || !m_Spins[i])
      m_pWheel = nullptr;
  }
  if (!m_pView)
    m_pWheel = nullptr;
  // A form without its controls leaves a picker that does nothing.
  if (!m_pWheel)
    return;
  fitBoxes();
  connectControls();
  setFocusProxy(form);
}

// The form's minimum width of a box takes the place of the box's own minimum
// in the layout, so a sheet narrower than the picker squeezed the boxes to it
// and cut their values ("0.298039" in 70 pixels): each keeps at least the
// width its values need.
void ZnxColorPicker::fitBoxes() {
  for (ZnxSpinBoxEx *spin : m_Spins)
    spin->setMinimumWidth(std::max(kBoxWidth, spin->sizeHint().width()));
}

void ZnxColorPicker::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Font or style changes alter the boxes' size hints, so their minimum widths are worked out
  // again.
  if (m_pWheel && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
    fitBoxes();
}

ZnxColorPicker::~ZnxColorPicker() = default;

void ZnxColorPicker::connectControls() {
  connect(m_pWheel, &ZnxHSBWheel::colorChanged, this, &ZnxColorPicker::colorWheelChanged);
  for (int row : {Hue, Saturation, Brightness})
    connect(m_Sliders[size_t(row)], &QSlider::valueChanged, this, &ZnxColorPicker::hsbSliderChanged);
  for (int row : {Red, Green, Blue})
    connect(m_Sliders[size_t(row)], &QSlider::valueChanged, this, &ZnxColorPicker::rgbSliderChanged);
  connect(m_Sliders[Alpha], &QSlider::valueChanged, this, &ZnxColorPicker::alphaSliderChanged);
  // valueChanged is overloaded on ZnxSpinBoxEx; qOverload selects the double form that the slots
  // take.
  auto spinChanged = qOverload<double>(&ZnxSpinBoxEx::valueChanged);
  for (int row : {Hue, Saturation, Brightness})
    connect(m_Spins[size_t(row)], spinChanged, this, &ZnxColorPicker::hsbChanged);
  for (int row : {Red, Green, Blue})
    connect(m_Spins[size_t(row)], spinChanged, this, &ZnxColorPicker::rgbChanged);
  connect(m_Spins[Alpha], spinChanged, this, &ZnxColorPicker::alphaChanged);
}

std::array<double, 3> ZnxColorPicker::wheelRgb() const {
  const QColor c = m_pWheel->color();
  return {c.red() * znx::kByteStep, c.green() * znx::kByteStep, c.blue() * znx::kByteStep};
}

void ZnxColorPicker::showHsb(int groups) {
  WriteScope scope(m_Writing);
  if (groups & HsbSliders) {
    // The sliders are integers: hue is truncated, and saturation and brightness are scaled to 0 to
    // 100 and truncated, so a saturation of 0.456 shows as 45.
    m_Sliders[Hue]->setValue(toInt(m_pWheel->hue()));
    m_Sliders[Saturation]->setValue(toInt(m_pWheel->saturation() * 100.0));
    m_Sliders[Brightness]->setValue(toInt(m_pWheel->brightness() * 100.0));
  }
  if (groups & HsbSpins) {
    m_Spins[Hue]->setValue(m_pWheel->hue());
    m_Spins[Saturation]->setValue(m_pWheel->saturation());
    m_Spins[Brightness]->setValue(m_pWheel->brightness());
  }
}

void ZnxColorPicker::showRgb(const std::array<double, 3> &rgb, int groups) {
  WriteScope scope(m_Writing);
  // The swatch takes its alpha from the alpha spin box, which is why SetColor sets alpha before
  // calling this.
  m_pView->setCurrentColor(rgb[0], rgb[1], rgb[2], m_Spins[Alpha]->value());
  for (size_t i = 0; i < 3; ++i) {
    if (groups & RgbSliders)
      m_Sliders[Red + i]->setValue(toByte(rgb[i]));
    if (groups & RgbSpins)
      m_Spins[Red + i]->setValue(rgb[i]);
  }
}

void ZnxColorPicker::colorWheelChanged() {
  if (m_Writing || !m_pWheel)
    return;
  // The wheel changed itself, so all four groups are rewritten from it.
  showRgb(wheelRgb(), RgbSliders | RgbSpins);
  showHsb(HsbSliders | HsbSpins);
  emit colorChanged();
}

void ZnxColorPicker::hsbSliderChanged(int) {
  // The wheel write is scoped so that its own colorChanged does not re-enter colorWheelChanged.
  // The scope ends before showRgb and showHsb, which open their own.
  if (m_Writing || !m_pWheel)
    return;
  {
    WriteScope scope(m_Writing);
    m_pWheel->setHsb(m_Sliders[Hue]->value(), m_Sliders[Saturation]->value() * 0.01,
                     m_Sliders[Brightness]->value() * 0.01);
  }
  showRgb(wheelRgb(), RgbSliders | RgbSpins);
  // The HSB sliders already hold the new values, so only the spin boxes follow.
  showHsb(HsbSpins);
  emit colorChanged();
}

// The colour is the one the RGB controls hold; the wheel's own, rounded down
// to bytes on its way through hue, saturation and brightness, would move
// them a step.
void ZnxColorPicker::rgbSliderChanged(int) {
  if (m_Writing || !m_pWheel)
    return;
  const std::array<double, 3> rgb = {m_Sliders[Red]->value() * znx::kByteStep,
                                     m_Sliders[Green]->value() * znx::kByteStep,
                                     m_Sliders[Blue]->value() * znx::kByteStep};
  {
    WriteScope scope(m_Writing);
    m_pWheel->setRgb(rgb[0], rgb[1], rgb[2]);
  }
  showRgb(rgb, RgbSpins);
  showHsb(HsbSliders | HsbSpins);
  emit colorChanged();
}

void ZnxColorPicker::alphaSliderChanged(int value) {
  if (m_Writing || !m_pWheel)
    return;
  // Alpha leaves the wheel and the RGB and HSB controls alone; only the view's current alpha and
  // the spin box follow.
  const double alpha = value * znx::kByteStep;
  m_pView->setCurrentAlphaValue(alpha);
  {
    WriteScope scope(m_Writing);
    m_Spins[Alpha]->setValue(alpha);
  }
  emit colorChanged();
}

void ZnxColorPicker::hsbChanged(double) {
  if (m_Writing || !m_pWheel)
    return;
  {
    WriteScope scope(m_Writing);
    m_pWheel->setHsb(m_Spins[Hue]->value(), m_Spins[Saturation]->value(), m_Spins[Brightness]->value());
  }
  showRgb(wheelRgb(), RgbSliders | RgbSpins);
  // The spin boxes already hold the values, so only the HSB sliders follow, truncated.
  showHsb(HsbSliders);
  emit colorChanged();
}

void ZnxColorPicker::rgbChanged(double) {
  if (m_Writing || !m_pWheel)
    return;
  // The spin values are used as typed, not rounded to bytes, so the view and GetColor see the
  // exact components while the sliders show their bytes.
  const std::array<double, 3> rgb = {m_Spins[Red]->value(), m_Spins[Green]->value(), m_Spins[Blue]->value()};
  {
    WriteScope scope(m_Writing);
    m_pWheel->setRgb(rgb[0], rgb[1], rgb[2]);
  }
  showRgb(rgb, RgbSliders);
  showHsb(HsbSliders | HsbSpins);
  emit colorChanged();
}

void ZnxColorPicker::alphaChanged(double value) {
  if (m_Writing || !m_pWheel)
    return;
  m_pView->setCurrentAlphaValue(value);
  {
    WriteScope scope(m_Writing);
    m_Sliders[Alpha]->setValue(toByte(value));
  }
  emit colorChanged();
}

QColor ZnxColorPicker::color() const {
  if (!m_pWheel)
    return Qt::white;
  // Read from the byte sliders, not from the finer spin boxes.
  return QColor(m_Sliders[Red]->value(), m_Sliders[Green]->value(), m_Sliders[Blue]->value());
}

void ZnxColorPicker::setColor(const QColor &color) {
  if (!m_pWheel)
    return;
  WriteScope scope(m_Writing);
  const std::array<double, 3> rgb = {color.red() * znx::kByteStep, color.green() * znx::kByteStep,
                                     color.blue() * znx::kByteStep};
  m_pWheel->setRgb(rgb[0], rgb[1], rgb[2]);
  showRgb(rgb, RgbSliders | RgbSpins);
  // Both halves: the colour that was set.
  m_pView->setColor(rgb[0], rgb[1], rgb[2], m_Spins[Alpha]->value());
  showHsb(HsbSliders | HsbSpins);
}

double ZnxColorPicker::alpha() const { return m_pWheel ? m_Spins[Alpha]->value() : 1.0; }

void ZnxColorPicker::setAlpha(double alpha) {
  if (!m_pWheel)
    return;
  // Clamped to 0 to 1, so 1.4 becomes 1.0 and the slider shows 255.
  alpha = znx::ClampUnit(alpha);
  WriteScope scope(m_Writing);
  m_Sliders[Alpha]->setValue(toByte(alpha));
  m_Spins[Alpha]->setValue(alpha);
  m_pView->setCurrentAlphaValue(alpha);
  // Both the current and the previous alpha of the view are set, so the swatch's two halves agree.
  m_pView->setPreviousAlphaValue(alpha);
}

void ZnxColorPicker::getColor(double &r, double &g, double &b, double &a) const {
  const std::array<double, 4> c = GetColor();
  r = c[0];
  g = c[1];
  b = c[2];
  a = c[3];
}

std::array<double, 4> ZnxColorPicker::GetColor() const {
  if (!m_pWheel)
    return {1.0, 1.0, 1.0, 1.0};
  // The spin boxes can hold finer components than color() returns from the byte sliders.
  return {m_Spins[Red]->value(), m_Spins[Green]->value(), m_Spins[Blue]->value(), m_Spins[Alpha]->value()};
}

void ZnxColorPicker::SetColor(double r, double g, double b, double a) {
  if (!m_pWheel)
    return;
  const std::array<double, 3> rgb = {znx::ClampUnit(r), znx::ClampUnit(g), znx::ClampUnit(b)};
  WriteScope scope(m_Writing);
  m_pWheel->setRgb(rgb[0], rgb[1], rgb[2]);
  // setAlpha runs first, so showRgb and the view's setColor read the new alpha from the spin box.
  setAlpha(a);
  showRgb(rgb, RgbSliders | RgbSpins);
  // Both halves: the colour that was set.
  m_pView->setColor(rgb[0], rgb[1], rgb[2], m_Spins[Alpha]->value());
  showHsb(HsbSliders | HsbSpins);
}
