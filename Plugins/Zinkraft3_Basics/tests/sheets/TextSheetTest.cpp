// The text sheet over the fonts of two folders (DejaVu and Liberation): the
// families and styles listed, the preview's bold and italic, and the font,
// text, alignment and placement keys an apply writes.
#include "SheetKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextCursor>
#include <QTest>
#include <QTextEdit>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"
#include "kit/ModalAnswer.h"
#include "kit/TempDir.h"
#include "kit/WindowWait.h"
#include "pxwFont.h"

namespace {

using namespace sheettest;

constexpr uint32_t kTextNode = 2065, kTextSheet = 0x2000811, kFont = 0x714, kText = 0x713;

QStringList Items(CUIPropertySheet *sheet, const char *combo) {
  QStringList items;
  auto *box = qobject_cast<QComboBox *>(Field(sheet, combo));
  for (int i = 0; box && i < box->count(); ++i)
    items << box->itemText(i);
  return items;
}

// Keys that bring their characters, as a keyboard layout gives them.
void TypeCharacters(QTextEdit *edit, const QString &text) {
  for (const QChar c : text)
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit, &key);
    }
}

const PXWFONT *FontAt(ZnUnknown *node, float time) {
  ZnKeyframe *key = Channel(node, kFont)->Get(time);
  return key ? static_cast<const PXWFONT *>(key->GetData()) : nullptr;
}

class TextSheet : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static zntest::TempDir dir;
    const auto config = dir.write("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                                "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                                                "<dir>/usr/share/fonts/truetype/liberation</dir>"
                                                // A metric alias, as systems give one.
                                                "<alias binding=\"same\"><family>Courier New</family>"
                                                "<prefer><family>Liberation Mono</family></prefer></alias><cachedir>" +
                                                    dir.dir() + "cache</cachedir></fontconfig>\n");
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    FcInitReinitialize();
  }
  void SetUp() override {
    Reset(0.0f);
    m_pNode = m_Held.add(NewObject(kTextNode, "Words"));
    ASSERT_NE(m_pNode, nullptr);
  }
  void TearDown() override { Reset(); }
  CUIPropertySheet *Sheet() {
    CUIPropertySheet *sheet = NewSheet(kTextSheet, "Node", "Words");
    EXPECT_NE(sheet, nullptr);
    return sheet;
  }
  Holder m_Held;
  ZnUnknown *m_pNode = nullptr;
};

TEST_F(TextSheet, ListsTheOutlineFamiliesOnceEachInOrder) {
  CUIPropertySheet *sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  QStringList families = Items(sheet, "Font");
  EXPECT_TRUE(families.contains("DejaVu Sans")) << families.join(", ").toStdString();
  EXPECT_TRUE(families.contains("Liberation Mono")) << families.join(", ").toStdString();
  EXPECT_EQ(QStringList(families).removeDuplicates(), 0);
  QStringList sorted = families;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(families, sorted);
  for (const QString &family : families)
    EXPECT_TRUE(family.startsWith("DejaVu") || family.startsWith("Liberation")) << family.toStdString();
  Close(sheet);
}

// The sheet shows the face the text is drawn with: a face name that is not
// installed as the face the font match takes in its place, a style that the
// family lacks as the style of the face drawn. OK without a change writes
// no font; a family chosen then is written.
TEST_F(TextSheet, ShowsTheFaceTheTextIsDrawnWith) {
  struct Case {
    const char *face, *style;
    int32_t weight;
    uint8_t italic;
    const char *family, *shown;
  };
  for (const Case &c : {Case{nullptr, nullptr, 0, 0, "Liberation Mono", "Regular"}, // a new text's font
                        Case{"Courier New", "Heavy Slanted", 700, 1, "Liberation Mono", "Bold Italic"},
                        Case{"DejaVu Sans", "Fancy", 700, 0, "DejaVu Sans", "Bold"}}) {
    SCOPED_TRACE(c.face ? c.face : "new text");
    if (c.face) {
      ZnInterpolator *channel = Channel(m_pNode, kFont);
      void *value = channel->NewInputData();
      ASSERT_NE(value, nullptr);
      channel->EvaluateInput(0.0f, value);
      auto *font = static_cast<PXWFONT *>(value);
      std::strncpy(font->logFont.lfFaceName, c.face, sizeof font->logFont.lfFaceName - 1);
      std::strncpy(font->styleName, c.style, sizeof font->styleName - 1);
      font->logFont.lfWeight = c.weight;
      font->logFont.lfItalic = c.italic;
      channel->SetDefaultInputDataC(value);
      channel->DeleteInputData(value);
    }
    CUIPropertySheet *sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(qobject_cast<QComboBox *>(Field(sheet, "Font"))->currentText().toStdString(), c.family);
    EXPECT_EQ(qobject_cast<QComboBox *>(Field(sheet, "Style"))->currentText().toStdString(), c.shown);
    sheet->Apply(1, 0);
    EXPECT_EQ(Pending(), 0);
    EXPECT_TRUE(KeyTimes(m_pNode, kFont).empty()) << "an unchanged OK keeps the font read";

    Choose(sheet, "Font", int(Items(sheet, "Font").indexOf("Liberation Serif")));
    sheet->Apply(1, 0);
    const PXWFONT *font = FontAt(m_pNode, 0.0f);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->logFont.lfFaceName, "Liberation Serif");
    EXPECT_STREQ(font->styleName, "Regular");
    Close(sheet);
    ZnContext::GetHistory()->Undo();
    EXPECT_TRUE(KeyTimes(m_pNode, kFont).empty());
  }
}

TEST_F(TextSheet, BoldAndItalicOfThePreviewComeFromTheStyleName) {
  CUIPropertySheet *sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  auto *edit = qobject_cast<QTextEdit *>(Field(sheet, "Text"));
  ASSERT_NE(edit, nullptr);
  edit->setPlainText("abc");
  struct Case {
    const char *style;
    bool bold, italic;
  };
  for (const Case &c : {Case{"Bold", true, false}, Case{"bold italic", true, true}, Case{"Bold Oblique", true, false},
                        Case{"Oblique", false, false}, Case{"Light ITALIC", false, true}, Case{"Regular", false, false}}) {
    QMetaObject::invokeMethod(dynamic_cast<QObject *>(sheet), "OnStyleChanged", Q_ARG(QString, c.style));
    QTextCursor cursor(edit->document());
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontWeight() >= QFont::Bold, c.bold) << c.style;
    EXPECT_EQ(cursor.charFormat().fontItalic(), c.italic) << c.style;
  }
  Close(sheet);
}

// Undo goes over the typing only: the field keeps the font its boxes name.
TEST_F(TextSheet, UndoLeavesTheFieldInTheFontTheBoxesName) {
  const CEBString held("Hello");
  Channel(m_pNode, kText)->SetDefaultInputDataC(const_cast<CEBString *>(&held));
  CUIPropertySheet *sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  auto *edit = qobject_cast<QTextEdit *>(Field(sheet, "Text"));
  ASSERT_NE(edit, nullptr);
  const QString family = qobject_cast<QComboBox *>(Field(sheet, "Font"))->currentText();
  auto shown = [&] {
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    return cursor.charFormat();
  };
  edit->setFocus();
  edit->moveCursor(QTextCursor::End);
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->toPlainText(), "Hello");
  EXPECT_EQ(shown().fontFamilies().toStringList(), QStringList{family}) << "a fresh sheet";

  QTest::keyClicks(edit, "ab");
  QMetaObject::invokeMethod(dynamic_cast<QObject *>(sheet), "OnStyleChanged", Q_ARG(QString, "Bold Italic"));
  for (int i = 0; i < 3; ++i)
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(shown().fontWeight(), QFont::Bold) << "after another style";
  EXPECT_TRUE(shown().fontItalic());
  EXPECT_EQ(shown().fontFamilies().toStringList(), QStringList{family});
  Close(sheet);
}

TEST_F(TextSheet, AnotherFamilyStartsAtRegularAndOnlyAChangedStyleWritesTheFont) {
  ZnContext::GetTimeMgr()->SetAbs(12.0f);
  CUIPropertySheet *sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  const int mono = int(Items(sheet, "Font").indexOf("Liberation Mono"));
  ASSERT_GE(mono, 0);
  QMetaObject::invokeMethod(dynamic_cast<QObject *>(sheet), "OnStyleChanged", Q_ARG(QString, "Bold"));
  Choose(sheet, "Font", mono);
  EXPECT_EQ(qobject_cast<QComboBox *>(Field(sheet, "Style"))->currentText(), "Regular");
  EXPECT_EQ(Items(sheet, "Style"), (QStringList{"Bold", "Bold Italic", "Italic", "Regular"}));
  auto *edit = qobject_cast<QTextEdit *>(Field(sheet, "Text"));
  EXPECT_NE(QTextCursor(edit->document()).charFormat().fontWeight(), QFont::Bold);

  Choose(sheet, "Style", 0);
  sheet->Apply(0, 0);
  EXPECT_EQ(Pending(), 1) << "the font alone";
  ZnContext::GetHistory()->Commit(CEBString("Configure"));
  EXPECT_EQ(KeyTimes(m_pNode, kFont), std::vector<float>{0.0f});
  const PXWFONT *font = FontAt(m_pNode, 0.0f);
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->logFont.lfFaceName, "Liberation Mono");
  EXPECT_STREQ(font->styleName, "Bold");
  EXPECT_EQ(font->logFont.lfWeight, 700);
  EXPECT_EQ(font->logFont.lfItalic, 0);
  EXPECT_EQ(font->logFont.lfHeight, 10) << "as read";
  EXPECT_NE(font->listBase, 0u) << "the toolkit made the font";

  // The text at frame 12 is keyed there; the font stays at 0.
  edit->setPlainText("Hello <b>there</b>");
  sheet->Apply(1, 0);
  EXPECT_EQ(LastStep(), "Text");
  EXPECT_EQ(KeyTimes(m_pNode, kFont), std::vector<float>{0.0f});
  std::vector<float> textKeys = KeyTimes(m_pNode, kText);
  EXPECT_NE(std::find(textKeys.begin(), textKeys.end(), 12.0f), textKeys.end());
  CEBString text;
  Channel(m_pNode, kText)->EvaluateInput(12.0f, &text);
  EXPECT_EQ(std::string(text.GetView()), "Hello <b>there</b>");
  Close(sheet);
}

// Characters that the fonts cannot draw are taken out as they are typed or
// pasted, each named once in a box; the rest stays and is keyed as typed.
// Such characters that the node's text held already are shown and kept.
// Undo and redo go over the typing and pasting as if the refused characters
// had never been there.
TEST_F(TextSheet, RefusesTypedCharactersTheFontsCannotDrawWithABoxNamingThem) {
  const CEBString held("\xC5\x81\xC3\xB3" "d\xC5\xBA"); // Lodz with its stroke, accent and dot
  Channel(m_pNode, kText)->SetDefaultInputDataC(const_cast<CEBString *>(&held));
  CUIPropertySheet *sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  auto *edit = qobject_cast<QTextEdit *>(Field(sheet, "Text"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(held.GetText()));

  std::vector<QString> boxes;
  const auto record = [&boxes](QWidget *widget) {
    auto *box = qobject_cast<QMessageBox *>(widget);
    ASSERT_NE(box, nullptr);
    boxes.push_back(box->text());
    box->button(QMessageBox::Ok)->click();
  };
  zntest::ModalAnswer answer;
  answer.then(record).then(record).then(record);
  edit->moveCursor(QTextCursor::End);
  TypeCharacters(edit, QString::fromUtf8(" \xC3\xA4\xC5\x82\xE2\x82\xAC")); // a umlaut, l with stroke, euro
  ASSERT_TRUE(zntest::waitFor([&] { return boxes.size() == 1; }));
  EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(held.GetText()) + QString::fromUtf8(" \xC3\xA4\xE2\x82\xAC"));
  EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("\"\xC5\x82\" (U+0142)"))) << boxes[0].toStdString();

  // Pasted: each character named once, the line end kept.
  edit->insertPlainText(QString::fromUtf8("\n\xE4\xB8\xAD" "a\xE4\xB8\xAD\xF0\x9F\x98\x80"));
  ASSERT_TRUE(zntest::waitFor([&] { return boxes.size() == 2; }));
  EXPECT_EQ(boxes[1].count(QString::fromUtf8("\xE4\xB8\xAD")), 1) << boxes[1].toStdString();
  EXPECT_TRUE(boxes[1].contains("U+1F600")) << boxes[1].toStdString();
  // Shift+Enter's line break stays; the next refusal names only its own.
  QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
  TypeCharacters(edit, QString::fromUtf8("\xC5\x82"));
  ASSERT_TRUE(zntest::waitFor([&] { return boxes.size() == 3; }));
  EXPECT_FALSE(boxes[2].contains("U+2028")) << boxes[2].toStdString();
  const std::string kept = std::string(held.GetView()) + " \xC3\xA4\xE2\x82\xAC\na\n";
  EXPECT_EQ(edit->toPlainText().toStdString(), kept);

  sheet->Apply(1, 0);
  CEBString text;
  Channel(m_pNode, kText)->EvaluateInput(0.0f, &text);
  EXPECT_EQ(std::string(text.GetView()), kept);

  // Undo takes back the typing and the paste whole, refused characters and
  // all, down to the text as shown, without another box; redo brings back
  // what was kept.
  const QString shown = QString::fromUtf8(held.GetText());
  for (int step = 0; step < 10 && edit->document()->isUndoAvailable(); ++step)
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->toPlainText(), shown);
  EXPECT_FALSE(edit->document()->isUndoAvailable());
  for (int step = 0; step < 10 && edit->document()->isRedoAvailable(); ++step)
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit->toPlainText().toStdString(), kept);
  QCoreApplication::processEvents();
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_EQ(answer.unexpected(), 0);
  Close(sheet);
}

// The typing that a refusal makes again without the refused character
// keeps the preview's font, also in a field that was empty.
TEST_F(TextSheet, WhatARefusalKeepsHasThePreviewsFont) {
  CUIPropertySheet *sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  auto *edit = qobject_cast<QTextEdit *>(Field(sheet, "Text"));
  ASSERT_NE(edit, nullptr);
  zntest::ModalAnswer answer;
  answer.then(zntest::pressButton(QMessageBox::Ok));
  QMetaObject::invokeMethod(dynamic_cast<QObject *>(sheet), "OnStyleChanged", Q_ARG(QString, "Bold Italic"));
  TypeCharacters(edit, QString::fromUtf8("ab\xC5\x82"));
  ASSERT_TRUE(zntest::waitFor([&] { return answer.pending() == 0; }));
  EXPECT_EQ(edit->toPlainText(), "ab");
  QTextCursor end(edit->document());
  end.movePosition(QTextCursor::End);
  EXPECT_EQ(end.charFormat().fontFamilies().toStringList(),
            QStringList{qobject_cast<QComboBox *>(Field(sheet, "Font"))->currentText()});
  EXPECT_EQ(end.charFormat().fontWeight(), QFont::Bold);
  EXPECT_TRUE(end.charFormat().fontItalic());
  EXPECT_EQ(answer.unexpected(), 0);
  Close(sheet);
}

TEST_F(TextSheet, AlignmentsAndPlacementAreKeyedAtTheCurrentTime) {
  ZnContext::GetTimeMgr()->SetAbs(3.0f);
  CUIPropertySheet *sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  Field(sheet, "Right")->setProperty("checked", true);
  Field(sheet, "Bottom")->setProperty("checked", true);
  Type(sheet, "RotX", "45");
  sheet->Apply(1, 0);
  EXPECT_EQ(Value(m_pNode, 0x804, 3.0f), std::vector<double>{2});
  EXPECT_EQ(Value(m_pNode, 0x805, 3.0f), std::vector<double>{2});
  EXPECT_EQ(Value(m_pNode, 0x701, 3.0f)[1], 45.0);
  Close(sheet);
}

} // namespace
