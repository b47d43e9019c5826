/*
 * Builds the scene view from an embedded form, finds its rulers, ruler corner, aspect frame and
 * viewport by name, and keeps the rulers' spans on the part the viewport fills at the scene's
 * aspect ratio. OnSceneChanged moves an output listener to the new scene's aspect channel,
 * OnAspect reads each evaluated output, and Apply keeps a sound value, hands it to the aspect
 * frame and realigns through AlignRulers, which resizes of the control and of the frame also call.
 */
#include "ZnxSceneViewControl.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnSceneNode.h"
#include "ZnxAspectFrame.h"
#include "ZnxHRuler.h"
#include "ZnxRulerControl.h"
#include "ZnxSceneViewport.h"
#include "ZnxVRuler.h"
#include "internal/SceneViewForms.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kAspectChannelId = 1799;

// Rejects NaN, infinities, zero and negatives, so RulerOffsets never divides by an unsound aspect.
bool soundAspect(double aspect) { return std::isfinite(aspect) && aspect > 0.0; }

} // namespace

ZnxSceneViewControl::ZnxSceneViewControl(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  auto *box = new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(6);
  // The loader wants the text without its terminating zero.
  QByteArray text(znx::kSceneViewForm, qsizetype(std::strlen(znx::kSceneViewForm)) + 1);
  text[text.size() - 1] = ' ';
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  CUIFormLoader loader;
  QWidget *form = loader.Load(&buffer, this, this);
  // Without a form every widget pointer stays null and no scene listener is connected, so
  // AlignRulers returns at once on each resize.
  if (!form) {
    CEBLog::Error("[ZnxSceneViewControl] The form [SceneView] could not be built");
    return;
  }
  box->addWidget(form);
  // The grid is the first item of the form's top layout; its spacing and left margin feed
  // RulerOffsets, and without it the rulers are never aligned.
  if (form->layout() && form->layout()->count() > 0)
    m_pGrid = qobject_cast<QGridLayout *>(form->layout()->itemAt(0)->layout());
  m_pHRuler = CUIFormAccess::FindChild<ZnxHRuler>(form, QStringLiteral("HRuler"));
  m_pVRuler = CUIFormAccess::FindChild<ZnxVRuler>(form, QStringLiteral("VRuler"));
  m_pRulerControl = CUIFormAccess::FindChild<ZnxRulerControl>(form, QStringLiteral("RulerControl"));
  m_pAspectFrame = CUIFormAccess::FindChild<ZnxAspectFrame>(form, QStringLiteral("AspectFrame"));
  m_pViewport = CUIFormAccess::FindChild<ZnxSceneViewport>(form, QStringLiteral("Viewport"));
  if (m_pRulerControl)
    m_pRulerControl->setRulers(m_pHRuler, m_pVRuler);
  if (m_pAspectFrame)
    m_pAspectFrame->installEventFilter(this);
  if (m_pViewport)
    m_pViewport->setWhatsThis(
        tr("In the scene view or render view, you can create, preview and edit your characters and your animation"));
  // The control's address tags both listeners, so each can be disconnected by data alone.
  const uintptr_t data = reinterpret_cast<uintptr_t>(this);
  m_pSceneSignal = std::make_unique<CEBSignalM<ZnxSceneViewControl, ZnSceneNode *, ZnSceneNode *>>(
      this, &ZnxSceneViewControl::OnSceneChanged, data);
  ZnContext::OnSceneChangedConnectSignal(
      static_cast<CEBBaseSignal<ZnSceneNode *, ZnSceneNode *> *>(m_pSceneSignal.get()));
  if (ZnSceneNode *scene = ZnContext::GetSceneNode())
    OnSceneChanged(nullptr, scene, data);
}

ZnxSceneViewControl::~ZnxSceneViewControl() {
  const uintptr_t data = reinterpret_cast<uintptr_t>(this);
  if (m_pChannel)
    m_pChannel->OnEvaluateOutputDisconnectSignalByData(data);
  ZnContext::OnSceneChangedDisconnectSignalByData(data);
}

ZnInterpolator *ZnxSceneViewControl::AspectChannel(ZnSceneNode *scene) const {
  return scene ? scene->GetRecord().Find(kAspectChannelId) : nullptr;
}

void ZnxSceneViewControl::OnSceneChanged(ZnSceneNode *, ZnSceneNode *newScene, uintptr_t data) {
  // The channel is looked up in the scene it came from, which is still there.
  if (m_pChannel)
    m_pChannel->OnEvaluateOutputDisconnectSignalByData(data);
  // A new scene without the channel leaves m_pChannel null, and the last applied aspect stays in
  // force.
  m_pChannel = AspectChannel(newScene);
  if (!m_pChannel)
    return;
  m_pChannel->OnEvaluateOutputConnectSignal(
      new CEBSignalM<ZnxSceneViewControl, float, void *, void *>(this, &ZnxSceneViewControl::OnAspect, data));
  // A scene that was never evaluated holds a zero output: no value yet, so
  // nothing to warn about. Its first evaluation brings the aspect.
  if (const void *output = m_pChannel->GetOutputData(); output && OutputIsOneDouble())
    if (const double aspect = *static_cast<const double *>(output); soundAspect(aspect))
      Apply(aspect);
}

bool ZnxSceneViewControl::OutputIsOneDouble() const {
  // Only a single 64-bit float output is read as the aspect; any other type or dimension is
  // skipped.
  return m_pChannel->GetOutputType() == CEBData::TypeF64 && m_pChannel->GetOutputDim() == 1;
}

void ZnxSceneViewControl::OnAspect(float, void *, void *current, uintptr_t) {
  if (!m_pChannel || !current)
    return;
  if (!OutputIsOneDouble()) {
    CEBLog::Warning("[ZnxSceneViewControl] The scene's aspect ratio is not one double: ignored");
    return;
  }
  Apply(*static_cast<const double *>(current));
}

void ZnxSceneViewControl::Apply(double aspect) {
  // Unsound values are logged and dropped, so m_Aspect keeps the last sound value, 4/3 until the
  // first.
  if (!soundAspect(aspect)) {
    CEBLog::Warning(CEBString("[ZnxSceneViewControl] The aspect ratio ") + std::to_string(aspect).c_str() +
                    " is ignored: the previous one stays");
    return;
  }
  if (m_pAspectFrame)
    m_pAspectFrame->setProperty("aspect", aspect);
  m_Aspect = aspect;
  AlignRulers(width(), height());
}

ZnxSceneViewControl::Offsets ZnxSceneViewControl::RulerOffsets(int w, int h, int rulerWidth, int rulerHeight,
                                                               int spacing, int margin, double aspect) {
  // The content is what is left after one ruler's thickness, one spacing and a margin on each
  // side.
  const int cw = w - rulerWidth - spacing - 2 * margin;
  const int ch = h - rulerHeight - spacing - 2 * margin;
  if (soundAspect(aspect)) {
    const double fw = std::trunc(ch * aspect);
    // Wider than the aspect allows: the excess goes half left, half right, on top of the base. For
    // 800 x 600, rulers 20, spacing 6, margin 0, aspect 4/3: cw 774, ch 574, fw 765, d 9, so left
    // 6 and right 5.
    if (cw > fw) {
      const int d = cw - static_cast<int>(fw);
      return {(d >> 1) + 2, (d + 1) >> 1, 0, 2};
    }
    const double fh = std::trunc(cw / aspect);
    // Taller than the aspect allows: the excess is split between bottom and top, the top getting
    // the smaller half plus 2.
    if (ch > fh) {
      const int e = ch - static_cast<int>(fh);
      return {2, 0, (e + 1) >> 1, (e >> 1) + 2};
    }
  }
  // An exact fit or an unsound aspect leaves the base offsets: 2 on the left and top, 0 on the
  // right and bottom.
  return {2, 0, 0, 2};
}

void ZnxSceneViewControl::AlignRulers(int w, int h) {
  if (!m_pGrid || !m_pHRuler || !m_pVRuler)
    return;
  const int margin = m_pGrid->contentsMargins().left();
  const Offsets o = RulerOffsets(w, h, m_pVRuler->width(), m_pHRuler->height(), m_pGrid->spacing(), margin, m_Aspect);
  m_pHRuler->setOffsets(o.left, o.right);
  m_pVRuler->setOffsets(o.top, o.bottom);
}

bool ZnxSceneViewControl::eventFilter(QObject *watched, QEvent *event) {
  // A hidden control learns its children's sizes only when the layout
  // reaches them: the rulers follow the aspect frame's resizes too.
  if (watched == m_pAspectFrame && event->type() == QEvent::Resize)
    AlignRulers(width(), height());
  return QWidget::eventFilter(watched, event);
}

void ZnxSceneViewControl::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  AlignRulers(event->size().width(), event->size().height());
}
