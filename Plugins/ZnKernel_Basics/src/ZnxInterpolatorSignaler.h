#pragma once

#include <cstdint>

#include "CEBData.h"
#include "CEBNodeParser.h"

// A channel class Base that announces OnEvaluateOutput(time, previous, new)
// whenever an evaluation into its own output buffer changes the value.
// Evaluations into other buffers are not announced.
template <class Base, uint32_t Id>
class ZnxInterpolatorSignaler : public Base {
public:
  static constexpr uint32_t m_ClassId = Id;

  ZnxInterpolatorSignaler() = default;
  ZnxInterpolatorSignaler(const ZnxInterpolatorSignaler &) = delete;
  ZnxInterpolatorSignaler &operator=(const ZnxInterpolatorSignaler &) = delete;
  ~ZnxInterpolatorSignaler() override { FreePrevious(); }

  uint32_t GetClassId() override { return Id; }

  bool OnRead(CEBNodeParser &parser, uint32_t flags) override {
    if (!Base::OnRead(parser, flags))
      return false;
    // The output's shape may have changed with the read.
    MakePrevious();
    return true;
  }

  void *EvaluateOutput(float time, void *buffer) override {
    if (!buffer || buffer != this->GetOutputData())
      return Base::EvaluateOutput(time, buffer);
    if (!m_pPrevious || m_PreviousType != this->GetOutputType() || m_PreviousDim != this->GetOutputDim())
      MakePrevious();
    if (!m_pPrevious)
      return Base::EvaluateOutput(time, buffer);
    CEBData::CopyData(this->GetOutputType(), this->GetOutputDim(), buffer, m_pPrevious);
    Base::EvaluateOutput(time, buffer);
    if (!CEBData::CompareData(this->GetOutputType(), this->GetOutputDim(), m_pPrevious, buffer))
      this->OnEvaluateOutputEmitSignal(time, m_pPrevious, buffer);
    return buffer;
  }

private:
  void FreePrevious() {
    CEBData::DeleteData(m_PreviousType, m_pPrevious);
    m_pPrevious = nullptr;
  }
  void MakePrevious() {
    FreePrevious();
    m_PreviousType = this->GetOutputType();
    m_PreviousDim = this->GetOutputDim();
    m_pPrevious = CEBData::NewData(m_PreviousType, m_PreviousDim);
  }

  void *m_pPrevious = nullptr;
  uint32_t m_PreviousType = 0;
  uint32_t m_PreviousDim = 0;
};
