#pragma once

#include <QString>

#include <string>

#include "ZnxConfigureSheet.h"

// The configure sheet of a text node: the string, its font (one font for all
// times, kept at time 0) by family and style with a preview, the two
// alignments and the placement.
class ZnxTextSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000811;

  ZnxTextSheet();

public slots:
  void OnFontChanged(const QString &family);
  void OnStyleChanged(const QString &style);
  // Typed or pasted characters that the fonts cannot draw are taken out
  // again, within the edit's undo step that brought them, and a box names
  // them.
  void OnTextChanged();

protected:
  bool ShowValues() override;
  void KeyValues() override;

private:
  void FillStyles(const QString &family);
  void Preview(const QString &family, const QString &style);

  // The family and style the font was shown with: the font is looked up
  // again only when the user picked others.
  QString m_ShownFamily;
  QString m_ShownStyle;
  // The font's height and width as read: the listed faces have none.
  int32_t m_Height = 0;
  int32_t m_Width = 0;
  // Characters without a font code that the node's text held when shown:
  // they stay, as they were.
  std::u32string m_Kept;
  bool m_Refusing = false;
};
