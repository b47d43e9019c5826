#pragma once

#include <QObject>

#include <cstdint>

#include "CUIComponent.h"

// The about box: the program's version, OK, and the two web pages, the
// maker's and the product's. It lives as long as its window.
class ZnxAboutZinkraftDlg : public QObject, public CUIComponent {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 2061;
  // The pages the two buttons open.
  static const char *const m_MakerPage;
  static const char *const m_ProductPage;

  ZnxAboutZinkraftDlg();
  ~ZnxAboutZinkraftDlg() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // Builds and shows the box (modeless, over the main window); false when
  // its form does not load.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

public slots:
  void OnDestroyDlg();
  void OnOK();
  void OnMakerPage();
  void OnProductPage();
};
