#pragma once

#include <cstdint>

class QFont;
class QPainter;
class QRect;
class ZnInterpolator;
class ZnKeyframe;
class ZnUnknown;
class ZnxTrackView;

// One row of the track view: an object, or one animated channel of it. A
// row paints its name, its animated span and its keys, and carries the
// edits the row menu applies to its channels. Rows read the view they sit in
// for the time scale; the view sets it before it paints or edits them.
class ZnxTrackRow {
public:
  ZnxTrackRow(int depth, bool expanded) : m_Depth(depth), m_Expanded(expanded) {}
  virtual ~ZnxTrackRow() = default;
  ZnxTrackRow(const ZnxTrackRow &) = delete;
  ZnxTrackRow &operator=(const ZnxTrackRow &) = delete;

  virtual void Paint(QPainter &, const QRect &) {}
  virtual void ComputeHeight(const QFont &) {}
  virtual bool HasKeyAt(int) { return false; }
  virtual void CreateKeys(int) {}
  virtual void DeleteKeys(int) {}
  virtual void SetInterpolation(int, int, uintptr_t) {}
  virtual void InsertFrames(int, int) {}
  virtual void DeleteFrames(int, int) {}
  virtual void ScaleFrames(int, int, int, int) {}
  virtual void Configure() {}
  virtual int GetChannelCount() { return 0; }
  virtual ZnInterpolator *GetChannel(int) { return nullptr; }
  virtual bool IsChannelRow() { return false; }
  virtual void PaintSpan(QPainter &, const QRect &) {}
  virtual void PaintKey(QPainter &, const QRect &, ZnKeyframe *) {}

  // The object the row belongs to (the record's owner for channel rows).
  virtual ZnUnknown *GetObject() const { return nullptr; }

  float m_Height = 0;
  int m_Depth = 0;
  bool m_Selected = false;
  bool m_Expanded = false;
  bool m_HasChildren = false;
  bool m_Shown = false;
  const ZnxTrackView *m_pView = nullptr;
};

class ZnxTrackObjectRow : public ZnxTrackRow {
public:
  ZnxTrackObjectRow(ZnUnknown *object, int depth, bool expanded);

  void Paint(QPainter &p, const QRect &rect) override;
  void ComputeHeight(const QFont &font) override;
  bool HasKeyAt(int) override { return true; }
  void CreateKeys(int time) override;
  void DeleteKeys(int time) override;
  void SetInterpolation(int from, int to, uintptr_t type) override;
  void InsertFrames(int from, int to) override;
  void DeleteFrames(int from, int to) override;
  void ScaleFrames(int from, int to, int newFrom, int newTo) override;
  void Configure() override;
  int GetChannelCount() override;
  ZnInterpolator *GetChannel(int index) override;
  void PaintSpan(QPainter &p, const QRect &rect) override;
  void PaintKey(QPainter &p, const QRect &rect, ZnKeyframe *key) override;
  ZnUnknown *GetObject() const override { return m_pObject; }

protected:
  // The first time and the x of a time, as the view shows them.
  float FirstShownTime() const;
  int XOfTime(float time) const;
  virtual const char *Label(const char *objectLabel, const char *channelLabel) const { return objectLabel; }

private:
  ZnUnknown *m_pObject;
};

class ZnxTrackChannelRow : public ZnxTrackObjectRow {
public:
  ZnxTrackChannelRow(ZnUnknown *object, ZnInterpolator *interpolator, int depth);

  bool HasKeyAt(int time) override;
  int GetChannelCount() override { return 1; }
  ZnInterpolator *GetChannel(int index) override { return index == 0 ? m_pInterpolator : nullptr; }
  bool IsChannelRow() override { return true; }
  void ScaleFrames(int from, int to, int newFrom, int newTo) override;
  void PaintKey(QPainter &p, const QRect &rect, ZnKeyframe *key) override;

protected:
  const char *Label(const char *, const char *channelLabel) const override { return channelLabel; }
  ZnInterpolator *m_pInterpolator;
};

class ZnxTrackColorRow : public ZnxTrackChannelRow {
public:
  ZnxTrackColorRow(ZnUnknown *object, ZnInterpolator *interpolator, int depth);
  void PaintSpan(QPainter &p, const QRect &rect) override;
  void PaintKey(QPainter &p, const QRect &rect, ZnKeyframe *key) override;

private:
  uint8_t Visualization() const;
  const void *m_pVisualization = nullptr;
};

class ZnxTrackShaderRow : public ZnxTrackChannelRow {
public:
  ZnxTrackShaderRow(ZnUnknown *object, ZnInterpolator *interpolator, int depth);
  void ComputeHeight(const QFont &font) override;
  void PaintSpan(QPainter &p, const QRect &rect) override;
  void PaintKey(QPainter &p, const QRect &rect, ZnKeyframe *key) override;

private:
  uint8_t Visualization() const;
  int IconSize() const;
  void PaintThumbnail(QPainter &p, ZnKeyframe *key, int x, int y, int size) const;
  const void *m_pVisualization = nullptr;
  const void *m_pIconSize = nullptr;
};
