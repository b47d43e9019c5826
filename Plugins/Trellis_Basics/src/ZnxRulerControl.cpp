/*
 * Edits the rulers' guides and draws the guides, centre lines, grid and safety border over each
 * scene's interactive drawing. All eleven settings are registry keys with registered defaults.
 * DrawOverlay and OpenDialog read them through Live, and the dialog writes them back only on OK. A
 * press on a ruler either grabs an existing guide or starts a new one on the other ruler, while a
 * press on the corner starts one guide on each ruler. m_DragCode carries the drag from press to
 * move to release, where guides outside the frame are dropped and the guide arrays are written to
 * the registry.
 */
#include "ZnxRulerControl.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBRegistry.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "CUISceneSettings.h"
#include "ZnContext.h"
#include "ZnSceneNode.h"
#include "ZnUpdateLocker.h"
#include "ZnxColorDialog.h"
#include "ZnxColorPicker.h"
#include "ZnxColorView.h"
#include "ZnxHRuler.h"
#include "ZnxVRuler.h"
#include "internal/SceneViewForms.h"
#include "pxwDrawState.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One preference: registry name, data type, component count and default. A one-component key uses
// only value[0], and a U32 default is held as a float and converted.
struct Key {
  const char *name;
  uint32_t type;
  uint32_t dim;
  float value[4];
};

// The overlay items in the dialog's order: centre lines, grid, guides, safety
// border.
const Key kKeys[ZnxRulerControl::m_KeyCount] = {
    {"Center lines color", CEBData::TypeF32, 4, {1.0f, 0.0f, 0.0f, 0.8f}},
    {"Grid color", CEBData::TypeF32, 4, {0.0f, 0.0f, 0.0f, 0.8f}},
    {"Guides color", CEBData::TypeF32, 4, {0.0f, 0.0f, 1.0f, 0.8f}},
    {"Safety border color", CEBData::TypeF32, 4, {0.0f, 1.0f, 0.0f, 0.8f}},
    {"Center lines visisble", CEBData::TypeU32, 1, {0}},
    {"Grid visisble", CEBData::TypeU32, 1, {0}},
    {"Guides visisble", CEBData::TypeU32, 1, {1}},
    {"Safety border visisble", CEBData::TypeU32, 1, {0}},
    {"Horizontal grid spacing", CEBData::TypeF32, 1, {0.1f}},
    {"Vertical grid spacing", CEBData::TypeF32, 1, {0.1f}},
    {"Safety border distance", CEBData::TypeF32, 1, {0.1f}},
};
// Indices into kKeys. Colours are [0,4), visibilities [4,8), and spacings and the border distance
// [8,11), so colour i and visibility i + 4 belong to the same overlay item.
constexpr int kColor = 0, kVisible = 4, kHSpacing = 8, kVSpacing = 9, kDistance = 10;
// Below this a spacing would draw lines without end.
constexpr float kSmallestSpacing = 0.001f;

// The lines of one grid axis: the middle one, then pairs outwards.
template <class Line> void gridLines(float spacing, Line line) {
  // With spacing 0.3 this gives 0.5, then 0.8 and 0.2, and stops because 1.1 is not below 1. With
  // 0.1 it gives 0.5, 0.6 and 0.4, 0.7 and 0.3, and so on.
  line(0.5f);
  if (!std::isfinite(spacing) || spacing < kSmallestSpacing)
    return;
  for (float x = 0.5f + spacing; x < 1.0f; x += spacing) {
    line(x);
    line(1.0f - x);
  }
}

} // namespace

// Registers every key's default before anything reads them. It then listens for scene changes and
// attaches at once to a scene that already exists.
ZnxRulerControl::ZnxRulerControl(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  for (const Key &key : kKeys) {
    if (key.type == CEBData::TypeU32) {
      // The float default 1.0f becomes the U32 1 and 0.0f becomes 0.
      uint32_t value = static_cast<uint32_t>(key.value[0]);
      CEBRegistry::SetDefaultC(key.name, key.type, key.dim, &value);
    } else {
      float value[4];
      std::memcpy(value, key.value, sizeof value);
      CEBRegistry::SetDefaultC(key.name, key.type, key.dim, value);
    }
  }
  // This tag marks every listener of this control, so that the ByData calls remove them and no
  // other listener.
  const uintptr_t data = reinterpret_cast<uintptr_t>(this);
  m_pSceneSignal = std::make_unique<CEBSignalM<ZnxRulerControl, ZnSceneNode *, ZnSceneNode *>>(
      this, &ZnxRulerControl::OnSceneChanged, data);
  ZnContext::OnSceneChangedConnectSignal(
      static_cast<CEBBaseSignal<ZnSceneNode *, ZnSceneNode *> *>(m_pSceneSignal.get()));
  if (ZnSceneNode *scene = ZnContext::GetSceneNode())
    OnSceneChanged(nullptr, scene, data);
}

// The post-draw listener goes from the current scene and the scene listener from the context. The
// QPointer is null here if the dialog was already destroyed.
ZnxRulerControl::~ZnxRulerControl() {
  const uintptr_t data = reinterpret_cast<uintptr_t>(this);
  if (m_pScene)
    m_pScene->OnPostDrawDisconnectSignalByData(data);
  ZnContext::OnSceneChangedDisconnectSignalByData(data);
  delete m_pDialog.data();
}

// An index outside 0 to 10 gives null.
const char *ZnxRulerControl::KeyName(int i) { return i >= 0 && i < m_KeyCount ? kKeys[i].name : nullptr; }

// Moves the post-draw listener from the old scene to the new one and keeps the new scene so that
// the destructor can detach from it.
void ZnxRulerControl::OnSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t data) {
  if (oldScene)
    oldScene->OnPostDrawDisconnectSignalByData(data);
  m_pScene = newScene;
  if (newScene)
    newScene->OnPostDrawConnectSignal(
        new CEBSignalM<ZnxRulerControl, ZnCameraNode *, uint32_t>(this, &ZnxRulerControl::OnPostDraw, data));
}

void ZnxRulerControl::OnPostDraw(ZnCameraNode *, uint32_t flags, uintptr_t) {
  // Over the views' interactive pictures only, not over rendered frames.
  if (flags & 1)
    DrawOverlay();
}

// Returns the registry's value only when its type and count match the key's. Otherwise it warns
// once per key, tracked in m_Warned, and returns null so that the caller falls back to the
// default.
const void *ZnxRulerControl::Live(int i) {
  const Key &key = kKeys[i];
  if (CEBRegistry::GetType(key.name) == key.type && CEBRegistry::GetDim(key.name) == key.dim)
    return CEBRegistry::Get(key.name);
  if (!m_Warned[static_cast<std::size_t>(i)]) {
    m_Warned[static_cast<std::size_t>(i)] = true;
    CEBLog::Warning(CEBString("[ZnxRulerControl] The preference [") + key.name +
                    "] is not of its own type and count: its default is used");
  }
  return nullptr;
}

// Reads all keys on every draw. It then draws in a unit square, (0,0) bottom left and (1,1) top
// right, with depth testing off, and restores every matrix and attribute it pushed.
void ZnxRulerControl::DrawOverlay() {
  float colors[4][4];
  uint32_t visible[4];
  float spacing[3];
  for (int i = 0; i < m_KeyCount; ++i) {
    const void *live = Live(i);
    const Key &key = kKeys[i];
    // spacing[0] and spacing[1] are the horizontal and vertical grid spacings; spacing[2] is the
    // border distance.
    if (i < kVisible)
      std::memcpy(colors[i], live ? live : key.value, sizeof colors[i]);
    else if (i < kHSpacing)
      visible[i - kVisible] = live ? *static_cast<const uint32_t *>(live) : static_cast<uint32_t>(key.value[0]);
    else
      spacing[i - kHSpacing] = live ? *static_cast<const float *>(live) : key.value[0];
  }
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, 1.0, 0.0, 1.0, -0.1, 0.1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  pxwPushBlendMode();
  pxwPushColor();
  pxwSetBlendMode(PXWBLENDMODE{1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0x8006 /* GL_FUNC_ADD */});
  // The lines run from -0.2 to 1.2 so that they cross the whole frame.
  const auto vertical = [](float x) {
    glVertex2f(x, -0.2f);
    glVertex2f(x, 1.2f);
  };
  const auto horizontal = [](float y) {
    glVertex2f(-0.2f, y);
    glVertex2f(1.2f, y);
  };
  if (visible[0]) {
    pxwColor4fv(colors[0]);
    glBegin(GL_LINES);
    vertical(0.5f);
    horizontal(0.5f);
    glEnd();
  }
  // A rectangle inset by d on every side: d = 0.1 draws it from 0.1 to 0.9.
  if (visible[3]) {
    const float d = spacing[2];
    pxwColor4fv(colors[3]);
    glBegin(GL_LINE_LOOP);
    glVertex2f(d, d);
    glVertex2f(d, 1.0f - d);
    glVertex2f(1.0f - d, 1.0f - d);
    glVertex2f(1.0f - d, d);
    glEnd();
  }
  // m_WarnedSpacing follows the last check, so a spacing that becomes valid again makes the next
  // bad value warn once more.
  if (visible[1]) {
    const bool sound = std::isfinite(spacing[0]) && spacing[0] >= kSmallestSpacing && std::isfinite(spacing[1]) &&
                       spacing[1] >= kSmallestSpacing;
    if (!sound && !m_WarnedSpacing)
      CEBLog::Warning("[ZnxRulerControl] A grid spacing below 0.001 or not a number: only the middle line is drawn");
    m_WarnedSpacing = !sound;
    pxwColor4fv(colors[1]);
    glBegin(GL_LINES);
    gridLines(spacing[0], vertical);
    gridLines(spacing[1], horizontal);
    glEnd();
  }
  // Guides are drawn only when both rulers are set.
  if (visible[2] && m_pHRuler && m_pVRuler) {
    pxwColor4fv(colors[2]);
    glBegin(GL_LINES);
    CEBArray<float> &h = m_pHRuler->guides();
    for (int i = 0; i < h.GetSize(); ++i)
      vertical(*h.GetAt(i));
    CEBArray<float> &v = m_pVRuler->guides();
    // Flipped, because the overlay's y runs upward from the bottom.
    for (int i = 0; i < v.GetSize(); ++i)
      horizontal(1.0f - *v.GetAt(i));
    glEnd();
  }
  pxwPopColor();
  pxwPopBlendMode();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}

// Disconnects the old rulers and connects the new ones; either one may be null. Presses go to
// separate slots so that PressRuler knows which ruler was hit.
void ZnxRulerControl::setRulers(ZnxHRuler *horizontal, ZnxVRuler *vertical) {
  for (ZnxRuler *ruler : {static_cast<ZnxRuler *>(m_pHRuler.data()), static_cast<ZnxRuler *>(m_pVRuler.data())})
    if (ruler)
      disconnect(ruler, nullptr, this, nullptr);
  m_pHRuler = horizontal;
  m_pVRuler = vertical;
  for (ZnxRuler *ruler : {static_cast<ZnxRuler *>(horizontal), static_cast<ZnxRuler *>(vertical)}) {
    if (!ruler)
      continue;
    connect(ruler, &ZnxRuler::mouseDoubleClicked, this, &ZnxRulerControl::mouseDoubleClicked);
    connect(ruler, &ZnxRuler::mouseReleased, this, &ZnxRulerControl::mouseReleased);
    connect(ruler, &ZnxRuler::mouseMoved, this, &ZnxRulerControl::mouseMoved);
  }
  if (horizontal)
    connect(horizontal, &ZnxRuler::mousePressed, this, &ZnxRulerControl::mousePressedH);
  if (vertical)
    connect(vertical, &ZnxRuler::mousePressed, this, &ZnxRulerControl::mousePressedV);
}

// Maps the pointer through the window into the ruler. As a slot it uses the sender ruler; from
// this corner's own events there is no sender, so this widget is used.
float ZnxRulerControl::FractionOn(ZnxRuler *ruler, QMouseEvent *event) const {
  // Through the common parent: the event's widget may be the other ruler or
  // this corner.
  QWidget *source = qobject_cast<QWidget *>(sender());
  if (!source)
    source = const_cast<ZnxRulerControl *>(this);
  const QPoint p = ruler->mapFrom(source->window(), source->mapTo(source->window(), event->position().toPoint()));
  const int along = ruler->orientation() == Qt::Horizontal ? p.x() : p.y();
  return ruler->Fraction(static_cast<float>(along + m_GrabOffset));
}

// An even code is the horizontal ruler and an odd one the vertical; -1 and -2 have no ruler.
ZnxRuler *ZnxRulerControl::RulerOfDrag() const {
  if (m_DragCode < 0)
    return nullptr;
  return m_DragCode % 2 == 0 ? static_cast<ZnxRuler *>(m_pHRuler.data()) : static_cast<ZnxRuler *>(m_pVRuler.data());
}

// Returns false for an index out of range or a guide in [0, 1]. Only a guide outside that range or
// not a number is removed.
bool ZnxRulerControl::DropIfOutside(ZnxRuler *ruler, int index) {
  CEBArray<float> &guides = ruler->guides();
  if (index < 0 || index >= guides.GetSize())
    return false;
  const float g = *guides.GetAt(index);
  if (std::isfinite(g) && g >= 0.0f && g <= 1.0f)
    return false;
  guides.RemoveAt(index);
  return true;
}

// Writes the whole array under one of two keys; any ruler but the horizontal one counts as
// vertical.
void ZnxRulerControl::WriteGuides(ZnxRuler *ruler) {
  const char *key = ruler == m_pHRuler.data() ? "Horizontal guides" : "Vertical guides";
  CEBRegistry::SetC(key, CEBData::TypeF32ARRAY, 1, 0, &ruler->guides());
}

// A press 2 to 8 pixels across the ruler tests existing guides. For example, span 200, start
// offset 10 and guide 0.25 place its mark at 60. A press at 57 falls within 55 to 66, grabs guide
// i and keeps the offset 3 so the guide does not jump.
void ZnxRulerControl::PressRuler(QMouseEvent *event, bool horizontal) {
  if (!m_pHRuler || !m_pVRuler)
    return;
  ZnUpdateLocker lock;
  m_DragCode = -1;
  ZnxRuler *own = horizontal ? static_cast<ZnxRuler *>(m_pHRuler.data()) : m_pVRuler.data();
  ZnxRuler *other = horizontal ? static_cast<ZnxRuler *>(m_pVRuler.data()) : m_pHRuler.data();
  const QPoint p = event->position().toPoint();
  const int along = horizontal ? p.x() : p.y();
  const int across = horizontal ? p.y() : p.x();
  if (across >= 2 && across <= 8) {
    CEBArray<float> &guides = own->guides();
    for (int i = 0; i < guides.GetSize(); ++i) {
      const float g = *guides.GetAt(i);
      if (!std::isfinite(g))
        continue;
      const int m = static_cast<int>(std::trunc(static_cast<float>(own->span()) * g + own->startOffset()));
      if (m - 5 <= along && along <= m + 6) {
        m_GrabOffset = m - along;
        m_DragCode = 2 * i + (horizontal ? 0 : 1);
        return;
      }
    }
  }
  // A new guide on the other ruler, where the pointer is along that one.
  m_GrabOffset = 0;
  const float fraction = FractionOn(other, event);
  // A fraction that is not a number adds no guide and leaves the code at -1.
  if (!std::isfinite(fraction))
    return;
  other->guides().AddLast(&fraction);
  // The new guide is last, at index n - 1. A horizontal press fills the vertical ruler, giving the
  // odd code 2n - 1; a vertical press gives the even code 2n - 2. With n = 3 they are 5 and 4,
  // both index 2.
  m_DragCode = 2 * other->guides().GetSize() - (horizontal ? 1 : 2);
  other->repaint();
}

void ZnxRulerControl::mousePressedH(QMouseEvent *event) { PressRuler(event, true); }

void ZnxRulerControl::mousePressedV(QMouseEvent *event) { PressRuler(event, false); }

// Moves guide m_DragCode / 2 to the pointer and ignores an index that no longer exists.
void ZnxRulerControl::mouseMoved(QMouseEvent *event) {
  ZnxRuler *ruler = RulerOfDrag();
  if (!ruler)
    return;
  const int index = m_DragCode / 2;
  if (index >= ruler->guides().GetSize())
    return;
  ZnUpdateLocker lock;
  const float fraction = FractionOn(ruler, event);
  ruler->guides().SetAt(index, &fraction);
  ruler->repaint();
}

// A corner drag (-2) stays for mouseReleaseEvent to finish. A grabbed guide that ends outside the
// frame is removed, and the ruler's guides are saved.
void ZnxRulerControl::mouseReleased(QMouseEvent *) {
  ZnxRuler *ruler = RulerOfDrag();
  if (!ruler) {
    m_DragCode = m_DragCode == -2 ? -2 : -1;
    return;
  }
  ZnUpdateLocker lock;
  if (DropIfOutside(ruler, m_DragCode / 2))
    ruler->repaint();
  WriteGuides(ruler);
  m_DragCode = -1;
}

void ZnxRulerControl::mouseDoubleClicked(QMouseEvent *) { OpenDialog(); }

// Adds one guide to each ruler at the pointer. The corner's move and release then update and check
// only these last guides.
void ZnxRulerControl::mousePressEvent(QMouseEvent *event) {
  if (!m_pHRuler || !m_pVRuler)
    return;
  ZnUpdateLocker lock;
  m_DragCode = -2;
  m_GrabOffset = 0;
  const float y = FractionOn(m_pVRuler, event);
  const float x = FractionOn(m_pHRuler, event);
  m_pVRuler->guides().AddLast(&y);
  m_pHRuler->guides().AddLast(&x);
  m_pHRuler->repaint();
  m_pVRuler->repaint();
}

void ZnxRulerControl::mouseMoveEvent(QMouseEvent *event) {
  if (m_DragCode != -2 || !m_pHRuler || !m_pVRuler)
    return;
  ZnUpdateLocker lock;
  const float y = FractionOn(m_pVRuler, event);
  const float x = FractionOn(m_pHRuler, event);
  // The size checks keep SetLast off an empty array.
  if (m_pVRuler->guides().GetSize() > 0)
    m_pVRuler->guides().SetLast(&y);
  if (m_pHRuler->guides().GetSize() > 0)
    m_pHRuler->guides().SetLast(&x);
  m_pHRuler->repaint();
  m_pVRuler->repaint();
}

void ZnxRulerControl::mouseReleaseEvent(QMouseEvent *) {
  if (m_DragCode != -2 || !m_pHRuler || !m_pVRuler)
    return;
  ZnUpdateLocker lock;
  // Only the two guides added by this corner drag can be removed.
  DropIfOutside(m_pVRuler, m_pVRuler->guides().GetSize() - 1);
  DropIfOutside(m_pHRuler, m_pHRuler->guides().GetSize() - 1);
  WriteGuides(m_pHRuler);
  WriteGuides(m_pVRuler);
  m_pHRuler->repaint();
  m_pVRuler->repaint();
  m_DragCode = -1;
}

void ZnxRulerControl::mouseDoubleClickEvent(QMouseEvent *) { OpenDialog(); }

// Draws dotted lines every second pixel, 6 pixels in from the bottom and right edges, inside a
// sunken one-pixel frame.
void ZnxRulerControl::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  for (int x = 2; x <= width() - 3; x += 2)
    painter.drawPoint(x, height() - 6);
  for (int y = 2; y <= height() - 3; y += 2)
    painter.drawPoint(width() - 6, y);
  qDrawShadeRect(&painter, rect(), palette(), true, 1);
}

// Builds the form once and keeps it in m_pDialog. The copy includes the terminating NUL, which is
// then overwritten with a space.
QDialog *ZnxRulerControl::gridDialog() {
  if (m_pDialog)
    return m_pDialog;
  QByteArray text(znx::kGridDialogForm, qsizetype(std::strlen(znx::kGridDialogForm)) + 1);
  text[text.size() - 1] = ' ';
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  CUIFormLoader loader;
  // A child of the main window; a dock window on its own (floating) would
  // hold a modal dialog that is never the application's modal one.
  QWidget *top = window();
  QWidget *form = loader.Load(&buffer, this, qobject_cast<QDockWidget *>(top) ? nullptr : top);
  m_pDialog = qobject_cast<QDialog *>(form);
  // A failed build caches nothing, so the next call tries again.
  if (!m_pDialog) {
    delete form;
    CEBLog::Error("[ZnxRulerControl] The form [GridDialog] could not be built");
    return nullptr;
  }
  m_pColor = CUIFormAccess::FindChild<ZnxColorView>(m_pDialog, QStringLiteral("Color"));
  m_pProperty = CUIFormAccess::FindChild<QComboBox>(m_pDialog, QStringLiteral("Property"));
  m_pVisible = CUIFormAccess::FindChild<QCheckBox>(m_pDialog, QStringLiteral("Visible"));
  // The order matches m_pRows; a name not found leaves a null row, which later loops skip.
  const char *rows[] = {"L1", "L4", "L3", "HSpacing", "VSpacing", "Distance"};
  for (std::size_t i = 0; i < m_pRows.size(); ++i)
    m_pRows[i] = CUIFormAccess::FindChild<QWidget>(m_pDialog, QLatin1String(rows[i]));
  return m_pDialog;
}

// Items 0 to 3 follow the overlay order. The box is set with signals blocked so that toggleVisible
// does not run.
void ZnxRulerControl::ShowItem(int item) {
  if (item < 0 || item > 3)
    return;
  if (m_pVisible) {
    const QSignalBlocker blocker(m_pVisible);
    m_pVisible->setChecked(m_Visible[static_cast<std::size_t>(item)] != 0);
  }
  if (m_pColor) {
    const auto &c = m_Colors[static_cast<std::size_t>(item)];
    m_pColor->setColor(c[0], c[1], c[2], c[3]);
  }
  // L1, L4, HSpacing, VSpacing for the grid; L3, Distance for the border.
  const bool grid = item == 1, border = item == 3;
  const bool shown[6] = {grid, grid, border, grid, grid, border};
  for (std::size_t i = 0; i < m_pRows.size(); ++i)
    if (m_pRows[i])
      m_pRows[i]->setVisible(shown[i]);
}

// Fills the working copies from the registry or the defaults. The signal connections last only
// while the dialog is open. On OK all eleven keys are written; Cancel writes nothing.
void ZnxRulerControl::OpenDialog() {
  QDialog *dialog = gridDialog();
  if (!dialog)
    return;
  for (int i = 0; i < m_KeyCount; ++i) {
    const void *live = Live(i);
    const Key &key = kKeys[i];
    if (i < kVisible)
      std::memcpy(m_Colors[static_cast<std::size_t>(i)].data(), live ? live : key.value, 4 * sizeof(float));
    else if (i < kHSpacing)
      m_Visible[static_cast<std::size_t>(i - kVisible)] =
          live ? *static_cast<const uint32_t *>(live) : static_cast<uint32_t>(key.value[0]);
    else
      m_Distances[static_cast<std::size_t>(i - kHSpacing)] = live ? *static_cast<const float *>(live) : key.value[0];
  }
  // Each opening starts at the grid, the list included.
  if (m_pProperty)
    m_pProperty->setCurrentIndex(1);
  ShowItem(1);
  for (std::size_t i = 0; i < 3; ++i)
    if (QWidget *spin = m_pRows[3 + i])
      spin->setProperty("value", static_cast<double>(m_Distances[i]) * 100.0);
  QList<QMetaObject::Connection> links;
  if (m_pProperty)
    links << connect(m_pProperty, qOverload<int>(&QComboBox::activated), this, &ZnxRulerControl::dlgPropertyActivated);
  if (m_pColor)
    links << connect(m_pColor, &ZnxColorView::clicked, this, &ZnxRulerControl::changeColor);
  if (m_pVisible)
    links << connect(m_pVisible, &QCheckBox::toggled, this, &ZnxRulerControl::toggleVisible);
  if (dialog->exec() == QDialog::Accepted) {
    for (std::size_t i = 0; i < 3; ++i)
      if (QWidget *spin = m_pRows[3 + i])
        m_Distances[i] = static_cast<float>(spin->property("value").toDouble() * 0.01);
    ZnUpdateLocker lock;
    std::vector<const char *> names;
    for (const Key &key : kKeys)
      names.push_back(key.name);
    // The snapshot of all keys is taken before any write, and MarkIfChanged runs after the last
    // one.
    const CUISceneSettings before(names);
    for (int i = 0; i < m_KeyCount; ++i) {
      const Key &key = kKeys[i];
      if (i < kVisible)
        CEBRegistry::SetC(key.name, key.type, key.dim, 0, m_Colors[static_cast<std::size_t>(i)].data());
      else if (i < kHSpacing)
        CEBRegistry::SetC(key.name, key.type, key.dim, 0, &m_Visible[static_cast<std::size_t>(i - kVisible)]);
      else
        CEBRegistry::SetC(key.name, key.type, key.dim, 0, &m_Distances[static_cast<std::size_t>(i - kHSpacing)]);
    }
    before.MarkIfChanged();
  }
  for (const QMetaObject::Connection &link : links)
    disconnect(link);
}

void ZnxRulerControl::dlgPropertyActivated(int item) { ShowItem(item); }

// Changes only the working copy of the item chosen in the list; the registry gets it on OK.
void ZnxRulerControl::changeColor() {
  if (!m_pProperty || !m_pColor)
    return;
  const int item = m_pProperty->currentIndex();
  if (item < 0 || item > 3)
    return;
  ZnxColorDialog dialog(m_pDialog, QString(), true);
  dialog.m_pColorPicker->SetColor(m_pColor->currentRedValue(), m_pColor->currentGreenValue(),
                                  m_pColor->currentBlueValue(), m_pColor->currentAlphaValue());
  if (dialog.exec() != QDialog::Accepted)
    return;
  const std::array<double, 4> chosen = dialog.m_pColorPicker->GetColor();
  auto &copy = m_Colors[static_cast<std::size_t>(item)];
  for (std::size_t i = 0; i < 4; ++i)
    copy[i] = static_cast<float>(chosen[i]);
  m_pColor->setColor(copy[0], copy[1], copy[2], copy[3]);
}

// Stores the state in the working copy and sets the box again with signals blocked when it
// disagrees.
void ZnxRulerControl::toggleVisible(bool on) {
  if (!m_pProperty)
    return;
  const int item = m_pProperty->currentIndex();
  if (item < 0 || item > 3)
    return;
  m_Visible[static_cast<std::size_t>(item)] = on ? 1 : 0;
  if (m_pVisible && m_pVisible->isChecked() != on) {
    const QSignalBlocker blocker(m_pVisible);
    m_pVisible->setChecked(on);
  }
}
