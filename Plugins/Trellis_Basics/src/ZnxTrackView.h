#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CEBString;
class QScrollBar;
class ZnInterpolator;
class ZnUnknown;
class ZnxTrackRow;

// The dope sheet: one row per selected object that has animated channels and
// one indented row per channel, their keys as glyphs on a grid of frames
// 10 pixels wide. It keeps no animation data: rows follow the kernel's
// selection and every edit goes through the kernel and its history. The
// form holds its scroll bars, "scrollBar1" (frames) and "scrollBar3"
// (pixels), beside it.
class ZnxTrackView : public QWidget {
  Q_OBJECT

public:
  explicit ZnxTrackView(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxTrackView() override;

  // The time under the pointer minus the start of the selected range when a
  // drag of this view's keys began; drags that start elsewhere set it to 0.
  void SetGrabOffset(int ms) { m_GrabOffset = ms; }
  int GetGrabOffset() const { return m_GrabOffset; }

  // Time at x (whole milliseconds, negative left of frame 0) and x of a time.
  int TimeAtX(int x) const;
  int XOfTime(float time) const;
  // The first frame shown at the key area's left edge.
  int FirstFrame() const;
  // The index of the shown row at y, -1 for none.
  int RowAtY(int y) const;

  QSize sizeHint() const override { return {400, 200}; }

public slots:
  void hScrollOffsetChanged(int);
  void vScrollOffsetChanged(int);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  // Rows.
  QRect RowRect(int index) const;
  int RowOf(ZnUnknown *object) const;
  int RowOf(ZnInterpolator *interpolator) const;
  void InsertRow(int after, std::unique_ptr<ZnxTrackRow> row);
  void Expand(int index);
  void Collapse(int index);
  void ShownChanged();
  void SelectRow(int index, bool extend);
  void UnSelectRow(int index);
  int SelectedRow(int n) const;
  int VisibleHeight() const;

  // Selection of channels and time.
  void SelectChannels(int index);
  void SelectAllChannels();
  void SelectFrame(int time, bool moveTime);
  void SelectRange(int begin, int end, bool moveTime);
  void SelectBand(int x0, int x1);
  void StartDrag();

  // Scrolling.
  QScrollBar *HBar();
  QScrollBar *VBar();
  int HValue() const;
  int VValue() const;
  void UpdateVRange();
  void UpdateHRange(float min, float max);

  // The menus and commands.
  void PopupMenu(QPoint at);
  void RunCommand(int id, ZnxTrackRow *row, int time);
  void SelectAll();
  void CreateKeysE(int time);
  void InsertFrames(bool insert);
  void SetInterpolation(uintptr_t type);
  bool AskScale(int *frames);
  void CopyKeys();
  void PasteKeys();
  void DeleteKeys();
  bool CurrentObjectShown() const;

  // Kernel listeners.
  void OnUnknownSelect(ZnUnknown *object, uintptr_t);
  void OnUnknownUnSelect(ZnUnknown *object, uintptr_t);
  void OnInterpolatorSelect(ZnInterpolator *interpolator, uintptr_t);
  void OnInterpolatorUnSelect(ZnInterpolator *interpolator, uintptr_t);
  void OnTimeSelectionChanged(float begin, float end, uintptr_t);
  void OnChanged(uint32_t, uintptr_t);
  void OnTrigger(CEBString name, uintptr_t, uintptr_t);
  void OnRangeChanged(float min, float max, uintptr_t);
  void OnNameChanged(void *, CEBString, uintptr_t);

  std::vector<ZnxTrackRow *> m_Shown;
  std::vector<std::unique_ptr<ZnxTrackRow>> m_Rows;
  int m_NameWidth = 220;
  int m_FirstSelected = -1;
  int m_LastSelected = -1;
  bool m_RubberBand = false;
  QPoint m_Press;
  bool m_MoveCandidate = false;
  bool m_DragStarted = false;
  int m_GrabOffset = 0;
  bool m_Anchored = false;
  int m_Anchor = 0;
  float m_Begin = 0;
  float m_End = 0;
  ZnUnknown *m_pCurrent = nullptr;
  bool m_AllRows = false;
  float m_RulerHeight = 15.0f;
  QPointer<QScrollBar> m_pHBar;
  QPointer<QScrollBar> m_pVBar;
  bool m_BarsSought = false;
  uint32_t m_PasteMask = 0;
  QImage m_Picture;
};

// The program's one track view (the last one made), null when there is none.
extern ZnxTrackView *gTrackView;
