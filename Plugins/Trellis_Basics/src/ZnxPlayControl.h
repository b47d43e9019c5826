#pragma once

#include <QWidget>

#include <cstdint>

class QPushButton;
class ZnxPlaySlider;
class ZnxSpinBoxEx;

// The strip under the time views: Stop, Play and Loop buttons, the current
// frame and the play slider. It holds no state of its own: the buttons and
// fields drive the kernel's play and time managers, and what they announce
// is mirrored back, in frames or seconds as "TimeVisualization" says.
class ZnxPlayControl : public QWidget {
  Q_OBJECT

public:
  explicit ZnxPlayControl(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxPlayControl() override;

public slots:
  void playButtonClicked();
  void stopButtonClicked();
  void loopButtonClicked();
  void timeChanged(double v);
  void fromChanged(double v);
  void toChanged(double v);

private:
  void refresh();
  void onPlay(uintptr_t);
  void onPauseOrStop(uintptr_t);
  void onSetLoop(bool loop, uintptr_t);
  void onPlayRangeChanged(float begin, float end, uintptr_t);
  void onTimeChanged(uintptr_t);
  void onTimeRangeChanged(float min, float max, uintptr_t);
  void onFPSChanged(float fps, uintptr_t);
  void onVisualizationChanged(void *previous, void *current, uintptr_t);

  QPushButton *m_pPlay = nullptr;
  QPushButton *m_pStop = nullptr;
  QPushButton *m_pLoop = nullptr;
  ZnxSpinBoxEx *m_pTime = nullptr;
  ZnxPlaySlider *m_pSlider = nullptr;
};
