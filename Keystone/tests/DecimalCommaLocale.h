#pragma once

#include "kit/TempDir.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// Switches LC_NUMERIC to a locale whose decimal separator is a comma for the
// lifetime of the object, and back afterwards. The locale is compiled once
// per process into a temporary folder (the machine need not have it
// installed); IsActive() is false when that cannot be done.
class DecimalCommaLocale {
public:
  DecimalCommaLocale() {
    static const std::unique_ptr<zntest::TempDir> folder = Compile();
    if (!folder)
      return;
    setenv("LOCPATH", folder->dir().c_str(), 1);
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    m_Previous = previous ? previous : "C";
    m_IsActive = std::setlocale(LC_NUMERIC, "de_DE") != nullptr;
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%g", 0.5);
    m_IsActive = m_IsActive && std::string(probe) == "0,5";
  }
  ~DecimalCommaLocale() {
    if (!m_Previous.empty())
      std::setlocale(LC_NUMERIC, m_Previous.c_str());
  }
  DecimalCommaLocale(const DecimalCommaLocale &) = delete;
  DecimalCommaLocale &operator=(const DecimalCommaLocale &) = delete;

  bool IsActive() const { return m_IsActive; }

private:
  static std::unique_ptr<zntest::TempDir> Compile() {
    auto folder = std::make_unique<zntest::TempDir>();
    const std::string command = "localedef -i de_DE -f ISO-8859-1 '" + folder->dir() + "de_DE' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
      return nullptr;
    return folder;
  }

  std::string m_Previous;
  bool m_IsActive = false;
};
