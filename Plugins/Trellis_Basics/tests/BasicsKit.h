#pragma once

// What the plug-in's tests share: its file, and its widget collection as Qt
// loads it.
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "CEBFactoryObject.h"

class QWidget;

namespace basicstest {

// Kernel objects a test made, released when it ends.
struct Releaser {
  void operator()(CEBFactoryObject *object) const {
    if (object)
      object->Release();
  }
};
template <class T> using Held = std::unique_ptr<T, Releaser>;

// The standard plug-in's texture shader class.
inline constexpr uint32_t kTextureShader = 1816;

// bin/Plugins/designer/Trellis_Basics.so of the build tree.
std::filesystem::path pluginFile();

// The plug-in's widget collection (ZnxQtFactory), loaded by Qt from the
// plug-in file; null (with a test failure) when Qt cannot load it.
QObject *qtFactory();

// ZnxQtFactory's operations, called through Qt's meta-object system.
QStringList keys();
QWidget *create(const QString &key, QWidget *parent, const QString &name);

// A widget made by the form loader's registry, as forms make them.
QWidget *formWidget(const QString &className, QWidget *parent = nullptr, const QString &name = QString());

} // namespace basicstest
