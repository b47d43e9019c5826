#pragma once

#include <QObject>

#include <cstdint>

#include "CUIPropertySheet.h"

// The "Sketch tool" page of the preferences: the free-hand tool's precision
// and continuity and the stroke tools' closing, stored in the user's layer.
class ZnxSketchToolSheet final : public QObject, public CUIPropertySheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x5005;

  ZnxSketchToolSheet();
  ~ZnxSketchToolSheet() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // False when the form does not load.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  void Apply(uint32_t flags, uintptr_t data) override;
  void Notify(uint32_t, uintptr_t) override {}

  // The page's values (0 to 100) for the keys' values, and back, each the
  // nearest: every value stored comes back as it was shown.
  static int32_t PrecisionShown(double precision);
  static double PrecisionStored(int32_t shown);
  static int32_t ContinuityShown(uint32_t continuity);
  static uint32_t ContinuityStored(int32_t shown);

public slots:
  void OnDestroy();
  // Holds the continuity field to the values that a continuity shows as.
  void OnContinuity(int shown);

private:
  // A key's value as the page read it and the field's value showing it: a
  // field left as shown stores the value read, not one converted back.
  template <class T> struct Read {
    T value{};
    int32_t shown = 0;
  };

  QWidget *m_pForm = nullptr;
  Read<double> m_Precision;
  Read<uint32_t> m_Continuity;
  // The continuity field's last value.
  int32_t m_ContinuityField = 0;
};
