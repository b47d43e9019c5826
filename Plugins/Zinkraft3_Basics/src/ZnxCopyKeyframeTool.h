#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>

#include "CUIComponent.h"

class QSpinBox;

// The tool bar "Paste keyframes" of the main window: pastes the keyframe
// clip on the clipboard a chosen number of times from the current time on,
// with a chosen number of empty frames between the copies. It lives as long
// as its tool bar.
class ZnxCopyKeyframeTool : public QObject, public CUIComponent {
  Q_OBJECT
public:
  static constexpr uint32_t m_ClassId = 2213;

  uint32_t GetClassId() override { return m_ClassId; }
  // Builds the tool bar; false without a main window.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

public slots:
  void OnDestroy();
  void OnActivate();

private:
  QPointer<QSpinBox> m_pCopies;
  QPointer<QSpinBox> m_pInterleave;
};
