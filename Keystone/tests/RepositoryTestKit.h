#pragma once

// What the tests of factory objects, the repository, names and plug-ins
// share: an object class with one property, a factory that makes it, and a
// listener that records what an event announced.

#include "CEBFactory.h"
#include "CEBFactoryObject.h"
#include "CEBFactoryPluginMgr.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBSignal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

namespace repotest {

// A factory object with the property "Value" (optional on reading). Reading
// fails when failRead is set.
class ValueObject : public CEBFactoryObject {
public:
  ValueObject(uint32_t classId, bool failRead, int *destroyed)
      : m_ClassId(classId), m_FailRead(failRead), m_pDestroyed(destroyed) {}
  ~ValueObject() override {
    if (m_pDestroyed)
      ++*m_pDestroyed;
  }

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override {
    if (m_FailRead || !CEBFactoryObject::OnRead(parser, flags))
      return false;
    return !parser.IsNodeHeader(CEBString("Value")) || parser.ReadS32(CEBString("Value"), value);
  }
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override {
    return CEBFactoryObject::OnWrite(parser, flags) && parser.WriteS32(CEBString("Value"), value);
  }

  int32_t value = 0;

private:
  uint32_t m_ClassId;
  bool m_FailRead;
  int *m_pDestroyed;
};

// Makes ValueObjects of the ids it is given; registers nothing by itself.
class ValueFactory : public CEBFactory {
public:
  explicit ValueFactory(std::set<uint32_t> makes, bool *destroyed = nullptr)
      : m_Makes(std::move(makes)), m_pDestroyed(destroyed) {}
  ~ValueFactory() override {
    if (m_pDestroyed)
      *m_pDestroyed = true;
  }

  CEBFactoryObject *CreateObject(uint32_t classId) override {
    if (!m_Makes.count(classId))
      return nullptr;
    auto *object = new ValueObject(classId, failRead, &objectsDestroyed);
    object->AddRef();
    return object;
  }
  bool RegisterEntries() override { return true; }

  bool failRead = false;
  int objectsDestroyed = 0;

private:
  std::set<uint32_t> m_Makes;
  bool *m_pDestroyed;
};

// Records the arguments of every emit.
template <class... Args>
class Recorder : public CEBBaseSignal<Args...> {
public:
  explicit Recorder(uintptr_t data = 0, bool *destroyed = nullptr)
      : CEBBaseSignal<Args...>(data), m_pDestroyed(destroyed) {}
  ~Recorder() override {
    if (m_pDestroyed)
      *m_pDestroyed = true;
  }
  void Emit(Args... args) override { calls.emplace_back(args...); }

  std::vector<std::tuple<Args...>> calls;

private:
  bool *m_pDestroyed;
};

// Leaves the class-wide state as it found it: no entries, no plug-ins.
class RepositoryFixture : public ::testing::Test {
protected:
  void TearDown() override { CEBFactoryPluginMgr::UnLoadAll(); }
};

} // namespace repotest
