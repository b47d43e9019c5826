#include "ZnxTextSheet.h"

#include <QComboBox>
#include <QMessageBox>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

#include "CEBData.h"
#include "CEBString.h"
#include "ZnData.h"
#include "ZnInterpolator.h"
#include "internal/FontList.h"
#include "internal/SheetText.h"
#include "pxwFont.h"
#include "pxwFontCodes.h"

namespace {

constexpr uint32_t kFont = 0x714;
constexpr uint32_t kText = 0x713;
constexpr uint32_t kHorizontal = 0x804;
constexpr uint32_t kVertical = 0x805;
// What a listed face gives a logical font (Windows' values).
constexpr uint8_t kOutPrecision = 3, kClipPrecision = 2, kQuality = 1, kFixedPitch = 1, kVariablePitch = 2;

struct FontValue {
  ZnInterpolator *channel;
  void operator()(void *value) const { channel->DeleteInputData(value); }
};

QString StyleName(const PXWFONT &font) {
  return QString::fromUtf8(font.styleName, qsizetype(strnlen(font.styleName, sizeof font.styleName)));
}

QString FaceName(const PXWFONT &font) {
  return QString::fromUtf8(font.logFont.lfFaceName,
                           qsizetype(strnlen(font.logFont.lfFaceName, sizeof font.logFont.lfFaceName)));
}

// What the document holds where the plain text has a line end: paragraph
// and line separators (Shift+Enter), and the marks around a frame.
bool LineEnd(char32_t c) {
  return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == 0xFDD0 || c == 0xFDD1;
}

// Copies text into a fixed field, cut to fit with its ending zero.
template <size_t N> void CopyName(char (&field)[N], const std::string &text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

} // namespace

ZnxTextSheet::ZnxTextSheet() : ZnxConfigureSheet(m_ClassId, Edits::Node, "UI/TextSheet.ui", "Text") {}

bool ZnxTextSheet::ShowValues() {
  const float now = Now();
  QString face, style;
  if (ZnInterpolator *channel = Channel(kFont, ZnData::TypeFONT, 1)) {
    const std::unique_ptr<void, FontValue> value(channel->NewInputData(), FontValue{channel});
    if (value) {
      channel->EvaluateInput(0.0f, value.get());
      const auto *font = static_cast<const PXWFONT *>(value.get());
      face = FaceName(*font);
      style = StyleName(*font);
      // The face the text is drawn with stands for the record's names: a
      // face name that is not installed (or a style it lacks) is drawn with
      // another face, and the sheet shows what the user sees.
      char family[64], drawnStyle[64];
      if (pxwGetFontFace(&font->logFont, family, sizeof family, drawnStyle, sizeof drawnStyle)) {
        face = QString::fromUtf8(family);
        style = QString::fromUtf8(drawnStyle);
      }
      m_Height = font->logFont.lfHeight;
      m_Width = font->logFont.lfWidth;
    }
  }
  if (auto *families = qobject_cast<QComboBox *>(Widget("Font"))) {
    families->clear();
    for (const std::string &family : znx::fonts::Families())
      families->addItem(QString::fromStdString(family));
    const int item = families->findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive);
    families->setCurrentIndex(std::max(item, 0));
    m_ShownFamily = families->currentText();
  }
  FillStyles(m_ShownFamily);
  if (auto *styles = qobject_cast<QComboBox *>(Widget("Style"))) {
    const int item = styles->findText(style, Qt::MatchExactly | Qt::MatchCaseSensitive);
    styles->setCurrentIndex(std::max(item, 0));
    m_ShownStyle = styles->currentText();
  }
  uint8_t choice = 0;
  if (ReadInput(kHorizontal, CEBData::TypeU8, 1, now, &choice))
    Set("BG1", "selectedId", int(choice));
  if (ReadInput(kVertical, CEBData::TypeU8, 1, now, &choice))
    Set("BG2", "selectedId", int(choice));
  CEBString text;
  if (ReadInput(kText, CEBData::TypeSTRING, 1, now, &text))
    if (auto *edit = qobject_cast<QTextEdit *>(Widget("Text"))) {
      // As the text is drawn: a byte that is no UTF-8 as its Windows-1252
      // character. Characters without a code that the text already holds
      // stay (it is drawn without them); typed ones are refused.
      const std::u32string characters = pxw::FontCodes::Characters(text.GetView());
      m_Kept.clear();
      for (const char32_t c : characters)
        if (pxw::FontCodes::Code(c) < 0)
          m_Kept += c;
      edit->setPlainText(QString::fromStdU32String(characters));
    }
  Preview(m_ShownFamily, m_ShownStyle);
  ShowPlacement(now);

  if (auto *families = qobject_cast<QComboBox *>(Widget("Font")))
    connect(families, &QComboBox::textActivated, this, &ZnxTextSheet::OnFontChanged);
  if (auto *styles = qobject_cast<QComboBox *>(Widget("Style")))
    connect(styles, &QComboBox::textActivated, this, &ZnxTextSheet::OnStyleChanged);
  if (auto *edit = qobject_cast<QTextEdit *>(Widget("Text")))
    connect(edit, &QTextEdit::textChanged, this, &ZnxTextSheet::OnTextChanged);
  return true;
}

void ZnxTextSheet::OnTextChanged() {
  auto *edit = qobject_cast<QTextEdit *>(Widget("Text"));
  if (!edit || m_Refusing)
    return;
  // Positions count UTF-16 units, as the document's do: a character past
  // U+FFFF takes two.
  QTextDocument *document = edit->document();
  const QString text = document->toRawText();
  const int caret = edit->textCursor().position();
  QString kept;
  kept.reserve(text.size());
  int keptCaret = caret;
  std::u32string refused;
  for (qsizetype at = 0; at < text.size();) {
    char32_t c = text[at].unicode();
    qsizetype length = 1;
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[at], text[at + 1]);
      length = 2;
    }
    if (LineEnd(c) || pxw::FontCodes::Code(c) >= 0 || m_Kept.find(c) != std::u32string::npos) {
      kept += QStringView(text).mid(at, length);
    } else {
      if (refused.find(c) == std::u32string::npos)
        refused += c;
      if (at < caret)
        keptCaret -= int(length);
    }
    at += length;
  }
  if (refused.empty())
    return;
  m_Refusing = true;
  // The edit that brought them is taken back and made again without them, as
  // one undo step: a removal of its own would bring them back when undone,
  // to be refused again, and undo would never get past it. Text set by the
  // program has no step to take back, and its removal none to undo.
  const QTextCharFormat format = edit->currentCharFormat();
  const bool typed = document->isUndoAvailable();
  if (typed) {
    document->undo();
    document->clearUndoRedoStacks(QTextDocument::RedoStack);
  } else {
    document->setUndoRedoEnabled(false);
  }
  const QString before = document->toRawText();
  qsizetype head = 0, tail = 0;
  while (head < before.size() && head < kept.size() && before[head] == kept[head])
    ++head;
  while (tail < before.size() - head && tail < kept.size() - head &&
         before[before.size() - 1 - tail] == kept[kept.size() - 1 - tail])
    ++tail;
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(int(head));
  cursor.setPosition(int(before.size() - tail), QTextCursor::KeepAnchor);
  cursor.insertText(kept.mid(head, kept.size() - head - tail), format);
  if (!typed)
    document->setUndoRedoEnabled(true);
  cursor.setPosition(keptCaret);
  edit->setTextCursor(cursor);
  m_Refusing = false;
  // Told once the typing that brought them has been handled.
  const QString message = QString::fromStdString("The text cannot hold " + pxw::FontCodes::Describe(refused) +
                                                 ": its fonts draw the characters of Windows-1252 only. "
                                                 "What they cannot draw is left out.");
  QTimer::singleShot(0, this, [this, message] { QMessageBox::warning(GetForm(), QStringLiteral("Text"), message); });
}

void ZnxTextSheet::FillStyles(const QString &family) {
  auto *styles = qobject_cast<QComboBox *>(Widget("Style"));
  if (!styles)
    return;
  styles->clear();
  for (const std::string &style : znx::fonts::Styles(family.toStdString()))
    styles->addItem(QString::fromStdString(style));
}

void ZnxTextSheet::Preview(const QString &family, const QString &style) {
  auto *edit = qobject_cast<QTextEdit *>(Widget("Text"));
  if (!edit)
    return;
  QTextCharFormat format;
  format.setFontFamilies({family});
  format.setFontWeight(style.contains(QLatin1String("bold"), Qt::CaseInsensitive) ? QFont::Bold : QFont::Normal);
  format.setFontItalic(style.contains(QLatin1String("italic"), Qt::CaseInsensitive));
  QTextCursor all(edit->document());
  all.select(QTextCursor::Document);
  all.mergeCharFormat(format);
  edit->mergeCurrentCharFormat(format);
  // The look follows the font boxes, which undo does not turn back: a step
  // of it would show the field in a font the boxes no longer name.
  edit->document()->clearUndoRedoStacks();
}

void ZnxTextSheet::OnFontChanged(const QString &family) {
  FillStyles(family);
  if (auto *styles = qobject_cast<QComboBox *>(Widget("Style"))) {
    const int regular = styles->findText(QStringLiteral("Regular"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    styles->setCurrentIndex(std::max(regular, 0));
  }
  Preview(family, QStringLiteral("Regular"));
}

void ZnxTextSheet::OnStyleChanged(const QString &style) {
  const QVariant family = Get("Font", "currentText");
  Preview(family.toString(), style);
}

void ZnxTextSheet::KeyValues() {
  const float now = Now();
  const QString family = Get("Font", "currentText").toString();
  const QString style = Get("Style", "currentText").toString();
  ZnInterpolator *channel = Channel(kFont, ZnData::TypeFONT, 1);
  // The font read stays unless another family or style was picked; then the
  // last listed face of that style gives it.
  if (channel && (family != m_ShownFamily || style != m_ShownStyle)) {
    const std::unique_ptr<void, FontValue> value(channel->NewInputData(), FontValue{channel});
    bool found = false;
    PXWFONT font{};
    for (const znx::fonts::Face &face : znx::fonts::Faces(family.toStdString()))
      if (QString::fromStdString(face.style) == style) {
        found = true;
        LOGFONTA &lf = font.logFont;
        lf = LOGFONTA{};
        lf.lfHeight = m_Height;
        lf.lfWidth = m_Width;
        lf.lfWeight = face.weight;
        lf.lfItalic = face.italic ? 1 : 0;
        lf.lfOutPrecision = kOutPrecision;
        lf.lfClipPrecision = kClipPrecision;
        lf.lfQuality = kQuality;
        lf.lfPitchAndFamily = face.mono ? kFixedPitch : kVariablePitch;
        CopyName(lf.lfFaceName, family.toStdString());
        CopyName(font.styleName, face.style);
      }
    if (found && value) {
      auto *written = static_cast<PXWFONT *>(value.get());
      written->logFont = font.logFont;
      std::memcpy(written->styleName, font.styleName, sizeof font.styleName);
      KeyChannel(channel, 0.0f, value.get());
    }
  }
  if (auto *edit = qobject_cast<QTextEdit *>(Widget("Text"))) {
    CEBString text = znx::sheet::Str(edit->toPlainText());
    KeyInput(kText, CEBData::TypeSTRING, 1, now, &text);
  }
  bool ok = false;
  if (const int id = Get("BG1", "selectedId").toInt(&ok); ok && id >= 0 && id <= 255) {
    uint8_t choice = uint8_t(id);
    KeyInput(kHorizontal, CEBData::TypeU8, 1, now, &choice);
  }
  if (const int id = Get("BG2", "selectedId").toInt(&ok); ok && id >= 0 && id <= 255) {
    uint8_t choice = uint8_t(id);
    KeyInput(kVertical, CEBData::TypeU8, 1, now, &choice);
  }
  KeyPlacement(now);
}
