// The configure sheets as the property dialog first shows them, at their
// forms' own size: every number field shows its whole value, and every label
// that shows stands beside a field that shows; a dialog of several sheets
// shows every tab's title whole, each naming what its sheet edits.
#include "ClassIds.h"
#include "SheetKit.h"
#include "kit/WindowWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

#include "CEBFactoryObject.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CUIPropertySheet.h"
#include "ZnUnknown.h"

namespace {

using namespace sheettest;

// Whether the line edit shows its text whole: the text's width within the
// room the edit gives text (its contents less two pixels each side and one
// for the cursor), so that it need not scroll.
bool ShowsWhole(QLineEdit *edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  const QRect room =
      edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
  return edit->fontMetrics().horizontalAdvance(edit->text()) <= room.width() - 5;
}

// A shown widget of the layout that is not a label, in the grid's row or
// column of the label when the layout is a grid.
bool HasFieldBeside(QLayout *layout, QLabel *label, QWidget *form) {
  int row = -1, column = -1, rows = 0, columns = 0;
  auto *grid = qobject_cast<QGridLayout *>(layout);
  if (grid)
    grid->getItemPosition(layout->indexOf(label), &row, &column, &rows, &columns);
  for (int i = 0; i < layout->count(); ++i) {
    QWidget *widget = layout->itemAt(i)->widget();
    if (!widget || qobject_cast<QLabel *>(widget) || !widget->isVisibleTo(form))
      continue;
    if (!grid)
      return true;
    int r = -1, c = -1;
    grid->getItemPosition(i, &r, &c, &rows, &columns);
    if (r == row || c == column)
      return true;
  }
  return false;
}

TEST(SheetLayout, FieldsShowWholeValuesAndLabelsStandBesideFields) {
  struct Case {
    uint32_t objectClass, sheetId;
  };
  const Case cases[] = {
      {1792, 0x2000700},             // perspective camera
      {1793, 0x2000701},             // orthographic camera
      {z3test::kSceneId, 0x2000800}, // scene
      {z3test::kDummyId, 0x2000808}, // dummy
      {z3test::kCellId, 0x2000805},  // animation cell
  };
  // Values as long as six digits write them.
  const double values[] = {0.158593, -1234.57, -0.000123457, -1.23457e+30};
  Reset();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sheetId);
    Holder held;
    held.add(NewObject(c.objectClass, "Laid"));
    CUIPropertySheet *sheet = NewSheet(c.sheetId, "Node", "Laid");
    ASSERT_NE(sheet, nullptr);
    QWidget *form = sheet->GetWidget();
    ASSERT_NE(form, nullptr);
    form->show();
    ASSERT_TRUE(zntest::waitExposed(form));

    for (QWidget *box : form->findChildren<QWidget *>()) {
      if (qstrcmp(box->metaObject()->className(), "ZnxSpinBoxEx") != 0 || !box->isVisibleTo(form))
        continue;
      auto *edit = box->findChild<QLineEdit *>();
      ASSERT_NE(edit, nullptr);
      QStringList cut;
      for (const double value : values) {
        box->setProperty("value", value);
        if (!ShowsWhole(edit))
          cut << edit->text();
      }
      EXPECT_TRUE(cut.isEmpty()) << box->objectName().toStdString() << " cuts " << cut.join(", ").toStdString()
                                 << " in " << edit->width() << " pixels";
    }
    for (QLabel *label : form->findChildren<QLabel *>()) {
      if (!label->isVisibleTo(form) || label->text().isEmpty())
        continue;
      QLayout *layout = nullptr;
      for (QLayout *candidate : form->findChildren<QLayout *>())
        if (candidate->indexOf(label) >= 0)
          layout = candidate;
      ASSERT_NE(layout, nullptr) << label->objectName().toStdString();
      EXPECT_TRUE(HasFieldBeside(layout, label, form))
          << "\"" << label->text().toStdString() << "\" stands without a field";
    }
    Close(sheet);
  }
  Reset();
}

// The property dialog as the main window opens it, from a description
// naming its sheets; its window (null when refused).
QWidget *OpenDialog(const std::string &caption, const std::string &sheets) {
  const std::string text =
      "Name { \"Dialog\" } Caption { \"" + caption + "\" } Flags { 1 } UIComponents { " + sheets + " }";
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  auto *dialog =
      dynamic_cast<CUIComponent *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(216, &parser, 0)));
  return dialog ? dialog->GetWidget() : nullptr;
}

TEST(SheetLayout, DialogTabsShowTheirWholeTitlesAndNameWhatTheyEdit) {
  Reset();
  Holder held;
  ZnUnknown *cell = held.add(NewObject(z3test::kCellId, "good"));
  ZnUnknown *shader = held.add(NewObject(z3test::kTextureId, "good"));
  ASSERT_TRUE(cell && shader);
  const std::string shaderName(shader->GetName().GetView());
  struct Case {
    std::string caption, sheets;
    QStringList titles;
  };
  const Case cases[] = {
      {"Preferences",
       "ZnxVisualizationPrefSheet {Name { \"\" } } ZnxTimingPrefSheet {Name { \"\" } } "
       "ZnxCompatibilityPrefSheet {Name { \"\" } } ZnxFoldersPrefSheet {Name { \"\" } }",
       {"Visualization", "Timing", "Compatibility", "Folders"}},
      // A picture's cell and its shader, named alike.
      {"Configure",
       "ZnxAnimationCellSheet {Name { \"\" } Node { \"good\" } } ZnxTextureCellShaderSheet {Name { \"\" } Shader { \"" +
           shaderName + "\" } }",
       {"good", QString::fromStdString(shaderName) + " (Texture shader)"}},
  };
  // A desktop whose tabs take more room than the forms (here: a larger
  // font for tabs alone).
  struct TabFont {
    const QFont old = QApplication::font("QTabBar");
    TabFont() {
      QFont large = old;
      large.setPointSizeF(old.pointSizeF() * 2);
      QApplication::setFont(large, "QTabBar");
    }
    ~TabFont() { QApplication::setFont(old, "QTabBar"); }
  } larger;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<QWidget> window(OpenDialog(c.caption, c.sheets));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(zntest::waitExposed(window.get()));
    auto *tabs = window->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    QTabBar *bar = tabs->tabBar();
    // However the sheets' forms are laid out and whatever the font, the
    // dialog is never narrower than its whole tab titles.
    EXPECT_GE(tabs->minimumSizeHint().width(), bar->sizeHint().width());
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) {
      titles << bar->tabText(i);
      const QRect tab = bar->tabRect(i);
      EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
          << bar->tabText(i).toStdString() << " is cut";
      EXPECT_LE(tab.right(), bar->width()) << bar->tabText(i).toStdString() << " is out of sight";
    }
    EXPECT_EQ(titles.join(" | ").toStdString(), c.titles.join(" | ").toStdString());
  }
  Reset();
}

} // namespace
