// The curve-editing operations of ZnxSketchGeometry.
#include "ZnxSketchGeometry.h"

#include <algorithm>
#include <cmath>

#include "CEBLog.h"
#include "ZnxSketch.h"

namespace {

struct Point {
  double x, y;
};

Point PointAt(const double *p) { return {p[0], p[1]}; }
// Linear interpolation: t = 0 gives a, t = 1 gives b.
Point Mix(Point a, Point b, double t) { return {(1.0 - t) * a.x + t * b.x, (1.0 - t) * a.y + t * b.y}; }

void Store(double *p, Point value) {
  p[0] = value.x;
  p[1] = value.y;
}

// The de Casteljau points of a segment split at t.
struct Split {
  // l1 and l2 are the left half's handles, r2 and r1 the right half's, and m the joint; e.g.
  // p0..p3 = (0,0), (0,2), (2,2), (2,0) at t = 0.5 give l1 = (0,1), l2 = (0.5,1.5), m = (1,1.5),
  // r2 = (1.5,1.5), r1 = (2,1).
  Point l1, l2, m, r2, r1;
  Split(const SSketchBezier &b, double t) {
    const Point p0 = PointAt(b.points[0]), p1 = PointAt(b.points[1]), p2 = PointAt(b.points[2]), p3 = PointAt(b.points[3]);
    l1 = Mix(p0, p1, t);
    const Point a = Mix(p1, p2, t);
    r1 = Mix(p2, p3, t);
    l2 = Mix(l1, a, t);
    r2 = Mix(a, r1, t);
    // The point on the curve in power form, as drawing samples it.
    const auto power = [t](double c0, double c1, double c2, double c3) {
      const double pa = 3.0 * (c1 - c2) + c3 - c0, pb = 3.0 * (c0 - 2.0 * c1 + c2), pc = 3.0 * (c1 - c0);
      return ((pa * t + pb) * t + pc) * t + c0;
    };
    m = {power(p0.x, p1.x, p2.x, p3.x), power(p0.y, p1.y, p2.y, p3.y)};
  }
};

} // namespace

bool ZnxSketchGeometry::HasRoomFor(int32_t more) const {
  // For example, 65535 segments leave room for one more, since the limit is 65536; at 65536 the
  // edit is refused.
  if (m_pSketch->m_Beziers.GetSize() + more <= ZnxSketch::m_MaxBeziers)
    return true;
  CEBLog::Error("[" + m_pSketch->GetName() + "] a sketch holds at most 65536 segments; the edit is refused");
  return false;
}

// A segment was inserted at index s: curves starting after s move up by one, and a curve that
// starts at s or covers s grows by one, so the new segment joins that curve.
void ZnxSketchGeometry::ShiftAfterInsert(long s) {
  for (SSketchCurve &curve : m_pSketch->m_Curves) {
    if (curve.first > s)
      ++curve.first;
    if (curve.last >= s)
      ++curve.last;
  }
}

// The inverse of ShiftAfterInsert: a curve containing s shrinks by one, and curves after it move
// down by one.
void ZnxSketchGeometry::ShiftAfterRemove(long s) {
  for (SSketchCurve &curve : m_pSketch->m_Curves) {
    if (curve.first > s)
      --curve.first;
    if (curve.last >= s)
      --curve.last;
  }
}

void ZnxSketchGeometry::RemoveSegment(long s) {
  // Removes only the segment; its point blocks are freed by the caller beforehand.
  m_pSketch->m_Beziers.RemoveAt(static_cast<int32_t>(s));
  ShiftAfterRemove(s);
}

void ZnxSketchGeometry::Rotate(long c, long count) {
  const SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
  const long n = curve.last - curve.first + 1;
  // Callers pass curves that IsCurve accepts, so n ≥ 1; for example n = 4 and count = 5 give count
  // 1, and A B C D becomes D A B C.
  count %= n;
  if (count <= 0)
    return;
  SSketchBezier *first = m_pSketch->m_Beziers.GetAt(curve.first);
  SSketchBezier *end = first + n;
  std::rotate(first, end - count, end);
}

bool ZnxSketchGeometry::SplitSegment(long s, double t) {
  if (!IsSegment(s) || !Points() || !HasRoomFor(1))
    return false;
  // The copy keeps the old point blocks: the new first half reuses points 0 and 1 (point 1
  // rewritten in place to l1), and the old segment becomes the second half, whose start is the
  // shared joint m and whose point 2 is rewritten in place to r1; three new blocks are made.
  SSketchBezier old = *m_pSketch->m_Beziers.GetAt(static_cast<int32_t>(s));
  const Split split(old, t);
  SSketchBezier first{{old.points[0], old.points[1], nullptr, nullptr}, 0, 0};
  Store(first.points[1], split.l1);
  NewPointAt(first.points, 2, &split.l2.x);
  NewPointAt(first.points, 3, &split.m.x);
  old.points[0] = first.points[3];
  NewPointAt(old.points, 1, &split.r2.x);
  Store(old.points[2], split.r1);
  m_pSketch->m_Beziers.SetAt(static_cast<int32_t>(s), &old);
  // The first half goes in at s, pushing the second half to s + 1, so ShiftAfterInsert(s) keeps
  // both in the same curve.
  m_pSketch->m_Beziers.AddAt(static_cast<int32_t>(s), &first);
  ShiftAfterInsert(s);
  return true;
}

bool ZnxSketchGeometry::BreakAtParameter(long c, long s, double t) {
  if (!IsCurve(c) || !Points())
    return false;
  {
    const SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
    if (s < curve.first || s > curve.last || !HasRoomFor(1))
      return false;
  }
  SSketchBezier old = *m_pSketch->m_Beziers.GetAt(static_cast<int32_t>(s));
  const Split split(old, t);
  SSketchBezier first{{old.points[0], old.points[1], nullptr, nullptr}, 0, 0};
  Store(first.points[1], split.l1);
  NewPointAt(first.points, 2, &split.l2.x);
  NewPointAt(first.points, 3, &split.m.x);
  // Unlike SplitSegment, the second half gets its own block at m, so the two halves touch without
  // sharing a point and the curve is cut there.
  NewPointAt(old.points, 0, &split.m.x);
  NewPointAt(old.points, 1, &split.r2.x);
  Store(old.points[2], split.r1);
  m_pSketch->m_Beziers.SetAt(static_cast<int32_t>(s), &old);
  m_pSketch->m_Beziers.AddAt(static_cast<int32_t>(s), &first);
  ShiftAfterInsert(s);

  // Fetched again after the insert, because the shift moved curve.last.
  SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
  if (curve.flags & SSketchCurve::Closed) {
    // After the insert, segment s is the first half and s + 1 the second; turning last − s
    // segments to the front makes the second half start the curve and the first half end it, e.g.
    // range 0..3 with s = 1 gives 2 3 0 1.
    Rotate(c, curve.last - s);
    curve.flags &= ~SSketchCurve::Closed;
  } else {
    // An open curve keeps first..s, and the rest becomes a new curve at the end of the curve list
    // with the same flags.
    const SSketchCurve tail{static_cast<uint16_t>(s + 1), curve.last, curve.flags};
    curve.last = static_cast<uint16_t>(s);
    m_pSketch->m_Curves.AddLast(&tail);
  }
  return true;
}

bool ZnxSketchGeometry::BreakAtPoint(long c, long a, long b) {
  if (!IsCurve(c) || !Points())
    return false;
  SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
  if (a < curve.first || a > curve.last || b < curve.first || b > curve.last)
    return false;
  SSketchBezier &segmentA = *m_pSketch->m_Beziers.GetAt(static_cast<int32_t>(a));
  // a == b only when a segment closes on itself; its end gets a new block at the same position.
  if (a == b) {
    if (segmentA.points[3] != segmentA.points[0])
      return false;
    NewPointAt(segmentA.points, 3, segmentA.points[0]);
    curve.flags &= ~SSketchCurve::Closed;
    return true;
  }
  const SSketchBezier &segmentB = *m_pSketch->m_Beziers.GetAt(static_cast<int32_t>(b));
  // The joint must be one shared block; the end of a then gets a block of its own at the same
  // place.
  if (segmentA.points[3] != segmentB.points[0])
    return false;
  NewPointAt(segmentA.points, 3, segmentB.points[0]);
  if (curve.flags & SSketchCurve::Closed) {
    // Turns the curve so that b starts it and a ends it, e.g. range 0..3 with a = 1 and b = 2
    // gives 2 3 0 1; when b < a the joint is the closing one and the order already fits.
    if (b > a)
      Rotate(c, curve.last - b + 1);
    curve.flags &= ~SSketchCurve::Closed;
  } else {
    const SSketchCurve tail{static_cast<uint16_t>(b), curve.last, curve.flags};
    curve.last = static_cast<uint16_t>(a);
    m_pSketch->m_Curves.AddLast(&tail);
  }
  return true;
}

bool ZnxSketchGeometry::CloseCurve(long c) {
  if (!IsCurve(c))
    return false;
  SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
  SSketchBezier &last = *m_pSketch->m_Beziers.GetAt(curve.last);
  double *start = m_pSketch->m_Beziers.GetAt(curve.first)->points[0];
  // Already joined: the start point must not be freed.
  if (last.points[3] != start) {
    // The end block is freed and the start block shared, so the end snaps onto the start.
    RemovePoint(last.points, 3);
    last.points[3] = start;
  }
  curve.flags |= SSketchCurve::Closed;
  return true;
}

bool ZnxSketchGeometry::ReverseCurve(long c) {
  if (!IsCurve(c))
    return false;
  const SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
  SSketchBezier *first = m_pSketch->m_Beziers.GetAt(curve.first);
  SSketchBezier *end = first + (curve.last - curve.first + 1);
  // Reversing the order and then swapping the points within each segment keeps each shared joint
  // block shared by the same two neighbours.
  std::reverse(first, end);
  for (SSketchBezier *segment = first; segment != end; ++segment) {
    std::swap(segment->points[0], segment->points[3]);
    std::swap(segment->points[1], segment->points[2]);
  }
  return true;
}

void ZnxSketchGeometry::Append(long to, long from) {
  CEBArray<SSketchCurve> &curves = m_pSketch->m_Curves;
  const long tf = curves.GetAt(static_cast<int32_t>(to))->first, tl = curves.GetAt(static_cast<int32_t>(to))->last;
  const long ff = curves.GetAt(static_cast<int32_t>(from))->first,
             fl = curves.GetAt(static_cast<int32_t>(from))->last;
  const long n = fl - ff + 1;
  // Where each segment goes when from's segments move behind to's.
  const auto moved = [&](long i) -> long {
    // When from lies after to, the segments in between move up by n and from's move down to follow
    // tl; e.g. to 0..1, another curve at 2, from 3..4: 3→2, 4→3, 2→4.
    if (ff > tl) {
      if (i > tl && i < ff)
        return i + n;
      if (i >= ff && i <= fl)
        return i - (ff - tl - 1);
    } else {
      // When from lies before to, from's segments move up to end at tl and to's move down by n;
      // e.g. from 0..1 and to 2..3 give 2 3 0 1, so to becomes 0..3.
      if (i >= ff && i <= fl)
        return i + (tl - fl);
      if (i > fl && i <= tl)
        return i - n;
    }
    return i;
  };
  SSketchBezier *beziers = m_pSketch->m_Beziers.GetFirst();
  if (ff > tl)
    std::rotate(beziers + tl + 1, beziers + ff, beziers + fl + 1);
  else
    std::rotate(beziers + ff, beziers + fl + 1, beziers + tl + 1);
  for (int32_t k = 0; k < curves.GetSize(); ++k) {
    SSketchCurve &curve = *curves.GetAt(k);
    if (k == to) {
      curve.first = static_cast<uint16_t>(std::min(moved(tf), moved(ff)));
      curve.last = static_cast<uint16_t>(std::max(moved(tl), moved(fl)));
    } else if (k != from) {
      curve.first = static_cast<uint16_t>(moved(curve.first));
      curve.last = static_cast<uint16_t>(moved(curve.last));
    }
  }
  // Removing from shifts every later curve index down by one.
  curves.RemoveAt(static_cast<int32_t>(from));
}

bool ZnxSketchGeometry::Weld(long cA, long sA, long pA, long cB, long sB, long pB) {
  if (!IsCurve(cA) || !IsCurve(cB) || (pA != 0 && pA != 3) || (pB != 0 && pB != 3))
    return false;
  const auto within = [this](long c, long s) {
    const SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
    return s >= curve.first && s <= curve.last;
  };
  if (!within(cA, sA) || !within(cB, sB))
    return false;
  if (cA == cB)
    return CloseCurve(cA);
  // The end that gives up its point must not be its own curve's start
  // too (a curve joined on itself): that point stays in use.
  const auto joinedOnItself = [this](long c) {
    const SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
    return m_pSketch->m_Beziers.GetAt(curve.last)->points[3] == m_pSketch->m_Beziers.GetAt(curve.first)->points[0];
  };
  if (joinedOnItself(cA) || joinedOnItself(cB))
    return false;
  if (pA == pB) {
    ReverseCurve(cB);
    const SSketchCurve &curveB = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(cB));
    sB = sB == curveB.first ? curveB.last : curveB.first;
  }
  CEBArray<SSketchBezier> &beziers = m_pSketch->m_Beziers;
  // A's end block is freed and replaced with B's start block, then B's segments follow A's; in the
  // other case B's end takes A's start and A follows B.
  if (pA == 3) {
    SSketchBezier &endOfA = *beziers.GetAt(static_cast<int32_t>(sA));
    RemovePoint(endOfA.points, 3);
    endOfA.points[3] = beziers.GetAt(static_cast<int32_t>(sB))->points[0];
    Append(cA, cB);
  } else {
    SSketchBezier &endOfB = *beziers.GetAt(static_cast<int32_t>(sB));
    RemovePoint(endOfB.points, 3);
    endOfB.points[3] = beziers.GetAt(static_cast<int32_t>(sA))->points[0];
    Append(cB, cA);
  }
  return true;
}

bool ZnxSketchGeometry::DeletePoint(long a, long b) {
  CEBArray<SSketchBezier> &beziers = m_pSketch->m_Beziers;
  // a may be the last segment: the closing joint of a closed curve that ends
  // the sketch.
  if (a == b || !IsSegment(a) || !IsSegment(b) || !Points())
    return false;
  SSketchBezier &first = *beziers.GetAt(static_cast<int32_t>(a));
  SSketchBezier &second = *beziers.GetAt(static_cast<int32_t>(b));
  if (first.points[3] != second.points[0])
    return false;
  const double l1 = SegmentLength(first);
  const double l2 = SegmentLength(second);
  // The split parameter is taken as the length fraction; for the symmetric example split at 0.5
  // both halves are equal, so u = 0.5.
  const double u = l1 / (l1 + l2);
  first.points[3] = second.points[3];
  // A segment of length 0 leaves no split to undo: the handles stay.
  if (u > 0.0 && u < 1.0) {
    const Point p0a = PointAt(first.points[0]), p1a = PointAt(first.points[1]);
    const Point p2b = PointAt(second.points[2]), p3b = PointAt(second.points[3]);
    // Inverts l1 = (1 − u)·p0 + u·p1 and r1 = (1 − u)·p2 + u·p3; with the split example l1 = (0,1)
    // gives p1 = (0,2) and r1 = (2,1) gives p2 = (2,2), the original handles.
    Store(first.points[1], {(p1a.x - (1.0 - u) * p0a.x) / u, (p1a.y - (1.0 - u) * p0a.y) / u});
    Store(first.points[2], {(p2b.x - u * p3b.x) / (1.0 - u), (p2b.y - u * p3b.y) / (1.0 - u)});
  }
  // Frees the joint and b's handles; b's end block now belongs to the merged segment.
  RemovePoint(second.points, 0);
  RemovePoint(second.points, 1);
  RemovePoint(second.points, 2);
  RemoveSegment(b);
  return true;
}

bool ZnxSketchGeometry::DeleteEndPoint(long c, long s) {
  for (;;) {
    if (!IsCurve(c) || !Points())
      return false;
    SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
    if (s < curve.first || s > curve.last)
      return false;
    // Deleting the only segment deletes the curve.
    if (curve.first == s && curve.last == s)
      return DeleteCurve(c);
    SSketchBezier &segment = *m_pSketch->m_Beziers.GetAt(static_cast<int32_t>(s));
    const bool closed = curve.flags & SSketchCurve::Closed;
    if (s == curve.first) {
      // A closed curve's start is also its last segment's end.
      if (!closed && segment.points[0] != m_pSketch->m_Beziers.GetAt(curve.last)->points[3])
        RemovePoint(segment.points, 0);
      RemovePoint(segment.points, 1);
      RemovePoint(segment.points, 2);
      RemoveSegment(s);
      return true;
    }
    if (s == curve.last) {
      RemovePoint(segment.points, 1);
      RemovePoint(segment.points, 2);
      if (!closed && segment.points[3] != m_pSketch->m_Beziers.GetAt(curve.first)->points[0])
        RemovePoint(segment.points, 3);
      RemoveSegment(s);
      return true;
    }
    // A middle segment is first cut after it; the open part of the curve or the turned closed
    // curve then ends with it, so the next pass removes it as a last segment, and the loop runs at
    // most twice.
    if (!BreakAtPoint(c, s, s + 1))
      return false;
    // A closed curve was turned so that the named segment ends it.
    s = m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c))->last;
  }
}

bool ZnxSketchGeometry::DeleteCurve(long c) {
  if (!IsCurve(c))
    return false;
  // A copy, since the curve entry is removed below.
  const SSketchCurve curve = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(c));
  const long n = curve.last - curve.first + 1;
  for (long k = 0; k < n; ++k) {
    // Each pass removes the segment at curve.first, so the following one moves into that index.
    SSketchBezier &segment = *m_pSketch->m_Beziers.GetAt(curve.first);
    for (long i = 0; i < 4; ++i)
      RemovePointIfPresent(segment.points, i);
    m_pSketch->m_Beziers.RemoveAt(curve.first);
  }
  m_pSketch->m_Curves.RemoveAt(static_cast<int32_t>(c));
  // Only curves lying after the deleted range shift down by its n segments.
  for (SSketchCurve &other : m_pSketch->m_Curves)
    if (other.first > curve.last) {
      other.first = static_cast<uint16_t>(other.first - n);
      other.last = static_cast<uint16_t>(other.last - n);
    }
  return true;
}
