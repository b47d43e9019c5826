/*
 * A double spin box made of a QLineEdit and two auto-repeating tool buttons, with the value, range
 * and steps kept by ZnxRangeControlEx. Typing only raises m_Edited through textChanged. The text
 * becomes a value in interpretText when the edit loses focus, the mouse leaves it, it hides,
 * Return or Tab is pressed, or a step is about to run. Value and range changes come back through
 * valueChange and rangeChange, and both rewrite the text in updateDisplay with m_Updating raised,
 * so the rewrite does not count as an edit. A custom validator lets the prefix, suffix and special
 * text be typed, and wheel fractions are kept in state shared by all boxes.
 */
#include "ZnxSpinBoxEx.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Accepts a number between the box's prefix and suffix, and the beginning of
// its special text, so that what the box shows can be typed.
class SpinValidator : public QDoubleValidator {
public:
  // The validator is parented to the box, so it goes when the box goes. The C locale and
  // scientific notation match how readNumber parses and how the 'g' format in textOfValue writes
  // exponents.
  SpinValidator(const ZnxSpinBoxEx &box, double bottom, double top, int decimals)
      : QDoubleValidator(bottom, top, decimals, const_cast<ZnxSpinBoxEx *>(&box)), m_Box(box) {
    setLocale(QLocale::c());
    setNotation(QDoubleValidator::ScientificNotation);
  }

  State validate(QString &input, int &pos) const override {
    const QString special = m_Box.specialValueText();
    // The special text is checked first. Any beginning of it, the empty input included, is
    // Intermediate, and the whole of it is Acceptable; for example, with special text "auto", "au"
    // is Intermediate.
    if (!special.isEmpty() && special.startsWith(input.trimmed()))
      return input.trimmed() == special.trimmed() ? Acceptable : Intermediate;
    QString number = input.trimmed();
    const QString prefix = m_Box.prefix().trimmed();
    const QString suffix = m_Box.suffix().trimmed();
    // A complete prefix is stripped. A prefix still being typed, such as "le" of "len ", is
    // Intermediate. Text without the prefix is checked as a bare number.
    if (!prefix.isEmpty() && number.startsWith(prefix))
      number.remove(0, prefix.size());
    else if (!prefix.isEmpty() && prefix.startsWith(number))
      return Intermediate;
    if (!suffix.isEmpty()) {
      // Strips the longest beginning of the suffix that ends the text, so a half-typed suffix
      // still validates. With suffix "ms", for "12m" n=2 fails and n=1 matches "m", leaving "12".
      for (qsizetype n = std::min(suffix.size(), number.size()); n > 0; --n)
        if (number.endsWith(suffix.left(n))) {
          number.chop(n);
          break;
        }
    }
    number = number.trimmed();
    // Validation runs on a copy with its own cursor position, so the caller's input and pos stay
    // untouched.
    int numberPos = int(number.size());
    return QDoubleValidator::validate(number, numberPos);
  }

private:
  const ZnxSpinBoxEx &m_Box;
};

// The wheel's fractions of a step, shared by every box: another box starts
// afresh.
float g_WheelSteps = 0.0f;
// A QPointer turns null when its box is destroyed, so a dead box never matches a live one.
QPointer<ZnxSpinBoxEx> g_pWheelBox;

// Trims the text and parses it in the C locale; ok is false unless the whole trimmed text is a
// number.
double readNumber(const QString &text, bool &ok) { return QLocale::c().toDouble(text.trimmed(), &ok); }

} // namespace

ZnxSpinBoxEx::ZnxSpinBoxEx(QWidget *parent, const QString &name)
    : QWidget(parent), m_pControls(new QWidget(this)), m_pUp(new QToolButton(m_pControls)),
      m_pDown(new QToolButton(m_pControls)), m_pEdit(new QLineEdit(this)) {
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_pControls->setObjectName(QStringLiteral("controls"));
  m_pEdit->setObjectName(QStringLiteral("qt_spinbox_edit"));
  // Made once with the range as it is now; later ranges leave it alone.
  m_pValidator = new SpinValidator(*this, minValue(), maxValue(), 6);
  m_pValidator->setObjectName(QStringLiteral("validator"));
  m_pEdit->setValidator(m_pValidator);

  // NoFocus keeps keyboard focus in the line edit while a button is clicked. Auto-repeat turns a
  // held button into repeated clicked signals, and so into repeated steps.
  for (QToolButton *button : {m_pUp, m_pDown}) {
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFixedWidth(16);
  }
  m_pUp->setObjectName(QStringLiteral("up"));
  m_pDown->setObjectName(QStringLiteral("down"));
  auto *buttons = new QVBoxLayout(m_pControls);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  buttons->addWidget(m_pUp);
  buttons->addWidget(m_pDown);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_pEdit);
  layout->addWidget(m_pControls);

  // Runs after every child exists, because it also calls updateDisplay, which touches the edit and
  // both buttons.
  setButtonSymbols(UpDownArrows);
  connect(m_pUp, &QToolButton::clicked, this, &ZnxSpinBoxEx::stepUp);
  connect(m_pDown, &QToolButton::clicked, this, &ZnxSpinBoxEx::stepDown);
  connect(m_pEdit, &QLineEdit::textChanged, this, &ZnxSpinBoxEx::textChanged);
  // The filter sees the edit's keys and focus events before the edit does.
  m_pEdit->installEventFilter(this);
  setFocusProxy(m_pEdit);
  setFocusPolicy(Qt::WheelFocus);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  // Fills the edit from the starting value and sets the buttons' enabled states.
  updateDisplay();
}

ZnxSpinBoxEx::~ZnxSpinBoxEx() = default;

QString ZnxSpinBoxEx::textOfValue(double v) const {
  // The special text stands for exactly the minimum. Other values show up to six significant
  // digits; for example, 0.5 with suffix " s" shows "0.5 s".
  if (v == minValue() && !m_SpecialValueText.isEmpty())
    return m_SpecialValueText;
  return m_Prefix + QString::number(v, 'g', 6) + m_Suffix;
}

QString ZnxSpinBoxEx::text() const { return m_pEdit->text(); }

QString ZnxSpinBoxEx::cleanText() const {
  // Prefix and suffix are compared trimmed, so spaces around them do not stop their removal.
  QString s = m_pEdit->text().trimmed();
  const QString prefix = m_Prefix.trimmed();
  const QString suffix = m_Suffix.trimmed();
  if (!prefix.isEmpty() && s.startsWith(prefix))
    s.remove(0, prefix.size());
  if (!suffix.isEmpty() && s.endsWith(suffix))
    s.chop(suffix.size());
  return s.trimmed();
}

bool ZnxSpinBoxEx::readText(double &value) const {
  bool ok = false;
  // The whole text is tried first. The stripped text is tried only when that fails and a prefix or
  // suffix exists, so a bare number typed without them also reads.
  value = readNumber(m_pEdit->text(), ok);
  if (!ok && (!m_Prefix.isEmpty() || !m_Suffix.isEmpty()))
    value = readNumber(cleanText(), ok);
  return ok;
}

void ZnxSpinBoxEx::interpretText() {
  // The flag is cleared first. If the text is neither the special text nor a number, the value
  // stays and updateDisplay puts its text back, which throws away the typing.
  m_Edited = false;
  double v = 0.0;
  if (!m_SpecialValueText.isEmpty() && m_pEdit->text().trimmed() == m_SpecialValueText.trimmed())
    ZnxRangeControlEx::setValue(minValue());
  else if (readText(v))
    ZnxRangeControlEx::setValue(v);
  // Runs even when the value did not change, so the text comes back in its shown form: "1.50"
  // becomes "1.5".
  updateDisplay();
}

void ZnxSpinBoxEx::updateDisplay() {
  // m_Updating tells textChanged that this rewrite is not user typing.
  m_Updating = true;
  m_pEdit->setText(textOfValue(value()));
  m_Updating = false;
  m_Edited = false;
  const bool enabled = isEnabled();
  // Without wrapping, a button is disabled at its own end of the range. With wrapping, both stay
  // enabled as long as the box is.
  m_pUp->setEnabled(enabled && (m_Wrapping || value() < maxValue()));
  m_pDown->setEnabled(enabled && (m_Wrapping || value() > minValue()));
}

void ZnxSpinBoxEx::valueChange() {
  updateDisplay();
  // Selecting the value after a change lets the next typing replace it.
  if (hasFocus())
    selectAll();
  emit valueChanged(value());
  // The number is sent first, then the text as shown, which is the special text at the minimum.
  emit valueChanged(textOfValue(value()));
}

void ZnxSpinBoxEx::rangeChange() { updateDisplay(); }

void ZnxSpinBoxEx::selectAll() {
  const QString shown = m_pEdit->text();
  const bool special = !m_SpecialValueText.isEmpty() && shown == m_SpecialValueText;
  // With no prefix or suffix, or with the special text shown, all text is selected. Otherwise only
  // the part between them is: "x: 12 px" with prefix "x: " and suffix " px" selects from 3, length
  // 2, which is "12".
  if ((m_Prefix.isEmpty() && m_Suffix.isEmpty()) || special) {
    m_pEdit->selectAll();
    return;
  }
  const qsizetype start = shown.startsWith(m_Prefix) ? m_Prefix.size() : 0;
  const qsizetype end = shown.endsWith(m_Suffix) ? shown.size() - m_Suffix.size() : shown.size();
  m_pEdit->setSelection(int(start), int(std::max<qsizetype>(0, end - start)));
}

void ZnxSpinBoxEx::stepUp() {
  // Pending typing is taken first, so the step starts from the typed value.
  if (m_Edited)
    interpretText();
  // Wrapping jumps to the opposite end instead of clamping. With range 0 to 10, step 3 and value
  // 9, 9+3 > 10, so the value goes to 0.
  if (m_Wrapping && value() + lineStep() > maxValue())
    ZnxRangeControlEx::setValue(minValue());
  else
    addLine();
}

void ZnxSpinBoxEx::stepDown() {
  if (m_Edited)
    interpretText();
  if (m_Wrapping && value() - lineStep() < minValue())
    ZnxRangeControlEx::setValue(maxValue());
  else
    subtractLine();
}

void ZnxSpinBoxEx::textChanged() {
  if (!m_Updating)
    m_Edited = true;
}

void ZnxSpinBoxEx::setPrefix(const QString &prefix) {
  m_Prefix = prefix;
  updateDisplay();
}

void ZnxSpinBoxEx::setSuffix(const QString &suffix) {
  m_Suffix = suffix;
  updateDisplay();
}

void ZnxSpinBoxEx::setSpecialValueText(const QString &text) {
  m_SpecialValueText = text;
  updateDisplay();
}

void ZnxSpinBoxEx::setWrapping(bool on) {
  m_Wrapping = on;
  updateDisplay();
}

void ZnxSpinBoxEx::setButtonSymbols(ButtonSymbols symbols) {
  m_ButtonSymbols = symbols;
  if (symbols == PlusMinus) {
    m_pUp->setArrowType(Qt::NoArrow);
    m_pDown->setArrowType(Qt::NoArrow);
    m_pUp->setText(QStringLiteral("+"));
    m_pDown->setText(QStringLiteral("-"));
  } else {
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
  }
  updateDisplay();
}

// Only forwards to QWidget. The buttons follow through the EnabledChange case in changeEvent,
// which refreshes them.
void ZnxSpinBoxEx::setEnabled(bool on) { QWidget::setEnabled(on); }

void ZnxSpinBoxEx::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange)
    updateDisplay();
  QWidget::changeEvent(event);
}

bool ZnxSpinBoxEx::eventFilter(QObject *watched, QEvent *event) {
  // Events of any other watched object go to the default filter.
  if (watched != m_pEdit)
    return QWidget::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::FocusOut:
  case QEvent::Leave:
  case QEvent::Hide:
    // Losing focus, the mouse leaving, or hiding commits pending typing, and the event still
    // reaches the edit.
    if (m_Edited)
      interpretText();
    break;
  case QEvent::KeyPress: {
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    // Arrow keys step and are consumed, so the edit never sees them.
    case Qt::Key_Up:
      stepUp();
      return true;
    case Qt::Key_Down:
      stepDown();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Return commits even unedited text and selects the value, then continues on to the edit.
      interpretText();
      selectAll();
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Ctrl+Tab passes to the edit untouched.
      if (key->modifiers() & Qt::ControlModifier)
        break;
      if (m_Edited)
        interpretText();
      // Plain Tab commits first. The key event is then resent to the box itself, whose QWidget key
      // handling moves focus on, and it is consumed here.
      QApplication::sendEvent(this, event);
      return true;
    default:
      break;
    }
    break;
  }
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void ZnxSpinBoxEx::wheelEvent(QWheelEvent *event) {
  event->accept();
  // A different box drops the fraction left over from the last box.
  if (g_pWheelBox != this) {
    g_pWheelBox = this;
    g_WheelSteps = 0.0f;
  }
  // One step per 120 units of angle delta, with the sign flipped. Rolling away from the user
  // (positive y) gives a negative count, so y=240 adds -2.
  g_WheelSteps += float(-event->angleDelta().y() / 120);
  if (std::fabs(g_WheelSteps) < 1.0f)
    return;
  const int n = int(g_WheelSteps);
  // Whole steps are taken, and their count is subtracted so any remainder waits for the next
  // event. A negative n steps up.
  for (int i = 0; i < std::abs(n); ++i)
    n > 0 ? stepDown() : stepUp();
  g_WheelSteps -= float(n);
}

QSize ZnxSpinBoxEx::sizeHint() const {
  // Polishing first makes the font and style the ones that will actually be used.
  ensurePolished();
  const QFontMetrics metrics(font());
  // The line edit keeps two pixels each side of its text and one for the
  // cursor.
  const int space = std::max(6, 2 * metrics.horizontalAdvance(QLatin1Char(' ')));
  QStringList shown{m_Prefix + QString::number(minValue(), 'g', 6) + m_Suffix,
                    m_Prefix + QString::number(maxValue(), 'g', 6) + m_Suffix, m_SpecialValueText};
  // Values between the ends show up to six digits, with a point and zeros
  // or an exponent ("0.000123457", "1.23457e-05", "1.23457e+30"); boxes that
  // snap to whole steps show whole numbers only, which the ends bound.
  const double step = lineStep();
  // For example, snap off or step 0.5 adds the sample widths, while snap on with step 2 uses only
  // the two ends and the special text.
  if (!snap() || step < 1.0 || step != std::floor(step)) {
    const QString sign = minValue() < 0.0 ? QStringLiteral("-") : QString();
    for (const char *widest : {"0.000888888", "8.88889e-88", "8.88889e+88"})
      shown << m_Prefix + sign + QLatin1String(widest) + m_Suffix;
  }
  // 35 pixels is the smallest width of the text part.
  int width = 35;
  for (const QString &text : shown)
    width = std::max(width, metrics.horizontalAdvance(text) + space);
  const QSize edit = m_pEdit->sizeHint();
  const int height = std::max(12, edit.height());
  // The width is the widest text plus padding, plus the button column and a frame on each side.
  // The height is the edit's, and at least 12.
  return {width + m_pControls->sizeHint().width() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth), height};
}
