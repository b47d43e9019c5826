#include "ZnxColorPicker.h"

#include "internal/HSBConversion.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "ZnxColorView.h"
#include "ZnxHSBWheel.h"
#include "ZnxSpinBoxEx.h"
#include "internal/ColorSheetForm.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QSlider>

#include <cmath>
#include <cstring>

namespace {


enum Row { Hue, Saturation, Brightness, Red, Green, Blue, Alpha };

constexpr const char *kSliders[] = {"HueSlider",   "SaturationSlider", "BrightnessSlider", "RedSlider",
                                    "GreenSlider", "BlueSlider",       "AlphaSlider"};
constexpr const char *kSpins[] = {"Hue", "Saturation", "Brightness", "Red", "Green", "Blue", "Alpha"};

int toInt(double v) { return int(std::trunc(v)); }

// Writes a control without the picker hearing it.
class WriteScope {
public:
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
    if (!m_Sliders[i] || !m_Spins[i])
      m_pWheel = nullptr;
  }
  if (!m_pView)
    m_pWheel = nullptr;
  // A form without its controls leaves a picker that does nothing.
  if (!m_pWheel)
    return;
  connectControls();
  setFocusProxy(form);
}

ZnxColorPicker::~ZnxColorPicker() = default;

void ZnxColorPicker::connectControls() {
  connect(m_pWheel, &ZnxHSBWheel::colorChanged, this, &ZnxColorPicker::colorWheelChanged);
  for (int row : {Hue, Saturation, Brightness})
    connect(m_Sliders[size_t(row)], &QSlider::valueChanged, this, &ZnxColorPicker::hsbSliderChanged);
  for (int row : {Red, Green, Blue})
    connect(m_Sliders[size_t(row)], &QSlider::valueChanged, this, &ZnxColorPicker::rgbSliderChanged);
  connect(m_Sliders[Alpha], &QSlider::valueChanged, this, &ZnxColorPicker::alphaSliderChanged);
  auto spinChanged = qOverload<double>(&ZnxSpinBoxEx::valueChanged);
  for (int row : {Hue, Saturation, Brightness})
    connect(m_Spins[size_t(row)], spinChanged, this, &ZnxColorPicker::hsbChanged);
  for (int row : {Red, Green, Blue})
    connect(m_Spins[size_t(row)], spinChanged, this, &ZnxColorPicker::rgbChanged);
  connect(m_Spins[Alpha], spinChanged, this, &ZnxColorPicker::alphaChanged);
}

void ZnxColorPicker::setSwatchFromWheel(double alpha) {
  const QColor c = m_pWheel->color();
  m_pView->setCurrentColor(c.red() * znx::kByteStep, c.green() * znx::kByteStep, c.blue() * znx::kByteStep, alpha);
}

void ZnxColorPicker::followWheel(int groups) {
  WriteScope scope(m_Writing);
  if (groups & HsbSliders) {
    m_Sliders[Hue]->setValue(toInt(m_pWheel->hue()));
    m_Sliders[Saturation]->setValue(toInt(m_pWheel->saturation() * 100.0));
    m_Sliders[Brightness]->setValue(toInt(m_pWheel->brightness() * 100.0));
  }
  if (groups & HsbSpins) {
    m_Spins[Hue]->setValue(m_pWheel->hue());
    m_Spins[Saturation]->setValue(m_pWheel->saturation());
    m_Spins[Brightness]->setValue(m_pWheel->brightness());
  }
  const QColor c = m_pWheel->color();
  const int bytes[3] = {c.red(), c.green(), c.blue()};
  for (int i = 0; i < 3; ++i) {
    if (groups & RgbSliders)
      m_Sliders[size_t(Red + i)]->setValue(bytes[i]);
    if (groups & RgbSpins)
      m_Spins[size_t(Red + i)]->setValue(bytes[i] * znx::kByteStep);
  }
}

void ZnxColorPicker::colorWheelChanged() {
  if (m_Writing || !m_pWheel)
    return;
  setSwatchFromWheel(m_Spins[Alpha]->value());
  followWheel(HsbSliders | HsbSpins | RgbSliders | RgbSpins);
  emit colorChanged();
}

void ZnxColorPicker::hsbSliderChanged(int) {
  if (m_Writing || !m_pWheel)
    return;
  {
    WriteScope scope(m_Writing);
    m_pWheel->setHsb(m_Sliders[Hue]->value(), m_Sliders[Saturation]->value() * 0.01,
                     m_Sliders[Brightness]->value() * 0.01);
  }
  setSwatchFromWheel(m_Spins[Alpha]->value());
  followWheel(HsbSpins | RgbSliders | RgbSpins);
  emit colorChanged();
}

void ZnxColorPicker::rgbSliderChanged(int) {
  if (m_Writing || !m_pWheel)
    return;
  {
    WriteScope scope(m_Writing);
    m_pWheel->setRgb(m_Sliders[Red]->value() / 255.0, m_Sliders[Green]->value() / 255.0,
                     m_Sliders[Blue]->value() / 255.0);
  }
  setSwatchFromWheel(m_Spins[Alpha]->value());
  followWheel(HsbSliders | HsbSpins | RgbSpins);
  emit colorChanged();
}

void ZnxColorPicker::alphaSliderChanged(int value) {
  if (m_Writing || !m_pWheel)
    return;
  const double alpha = value / 255.0;
  setSwatchFromWheel(alpha);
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
  setSwatchFromWheel(m_Spins[Alpha]->value());
  followWheel(HsbSliders | RgbSliders | RgbSpins);
  emit colorChanged();
}

void ZnxColorPicker::rgbChanged(double) {
  if (m_Writing || !m_pWheel)
    return;
  {
    WriteScope scope(m_Writing);
    m_pWheel->setRgb(m_Spins[Red]->value(), m_Spins[Green]->value(), m_Spins[Blue]->value());
  }
  setSwatchFromWheel(m_Spins[Alpha]->value());
  followWheel(HsbSliders | HsbSpins | RgbSliders);
  emit colorChanged();
}

void ZnxColorPicker::alphaChanged(double value) {
  if (m_Writing || !m_pWheel)
    return;
  m_pView->setCurrentAlphaValue(value);
  {
    WriteScope scope(m_Writing);
    m_Sliders[Alpha]->setValue(toInt(value * 255.0));
  }
  emit colorChanged();
}

QColor ZnxColorPicker::color() const {
  if (!m_pWheel)
    return Qt::white;
  return QColor(m_Sliders[Red]->value(), m_Sliders[Green]->value(), m_Sliders[Blue]->value());
}

void ZnxColorPicker::setColor(const QColor &color) {
  if (!m_pWheel)
    return;
  WriteScope scope(m_Writing);
  m_pWheel->setColor(color);
  m_pView->setColor(color.red() * znx::kByteStep, color.green() * znx::kByteStep, color.blue() * znx::kByteStep, m_Spins[Alpha]->value());
  followWheel(HsbSliders | HsbSpins);
  const int bytes[3] = {color.red(), color.green(), color.blue()};
  for (int i = 0; i < 3; ++i) {
    m_Sliders[size_t(Red + i)]->setValue(bytes[i]);
    m_Spins[size_t(Red + i)]->setValue(bytes[i] * znx::kByteStep);
  }
}

double ZnxColorPicker::alpha() const { return m_pWheel ? m_Spins[Alpha]->value() : 1.0; }

void ZnxColorPicker::setAlpha(double alpha) {
  if (!m_pWheel)
    return;
  alpha = znx::ClampUnit(alpha);
  WriteScope scope(m_Writing);
  m_Sliders[Alpha]->setValue(toInt(alpha * 255.0));
  m_Spins[Alpha]->setValue(alpha);
  m_pView->setCurrentAlphaValue(alpha);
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
  return {m_Spins[Red]->value(), m_Spins[Green]->value(), m_Spins[Blue]->value(), m_Spins[Alpha]->value()};
}

void ZnxColorPicker::SetColor(double r, double g, double b, double a) {
  if (!m_pWheel)
    return;
  const double rgba[4] = {znx::ClampUnit(r), znx::ClampUnit(g), znx::ClampUnit(b), znx::ClampUnit(a)};
  WriteScope scope(m_Writing);
  m_pWheel->setRgb(rgba[0], rgba[1], rgba[2]);
  m_pView->setColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  followWheel(HsbSliders | HsbSpins);
  for (int i = 0; i < 4; ++i) {
    m_Sliders[size_t(Red + i)]->setValue(toInt(rgba[i] * 255.0));
    m_Spins[size_t(Red + i)]->setValue(rgba[i]);
  }
}
