// The sheets of the blend, mask and colour nodes, the cameras, the render
// camera and the scene: each field's channel, time and conversion, the
// aspect items and their hidden size fields, and the refused inputs.
#include "ClassIds.h"
#include "SheetKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "CEBData.h"
#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"
#include "kit/LogCapture.h"

namespace {

using namespace sheettest;

constexpr uint32_t kBlendNode = 1800, kMaskNode = 1851, kColorNode = 1794, kRenderCamera = 1813;
constexpr uint32_t kPerspective = 1792, kOrthographic = 1793, kEditPerspective = 1814, kEditOrthographic = 1815;
using z3test::kDummyId;
constexpr uint32_t kScene = 2048;

// A missing field counts as not shown. isHidden is used instead of isVisible, which would be false
// for every field of a sheet that is not on screen.
bool Shown(CUIPropertySheet *sheet, const char *name) {
  QWidget *widget = Field(sheet, name);
  return widget && !widget->isHidden();
}

TEST(ModeSheets, TheItemIsTheModeAndTheMaskModeLivesAtTimeZero) {
  struct Case {
    uint32_t nodeClass, sheetId, channel;
    const char *combo, *label;
    bool isStatic;
  };
  // The blend mode is keyed at the current time. The mask mode is marked static and is keyed only
  // at time 0.
  const Case cases[] = {
      {kBlendNode, 0x2000708, 0x711, "BlendMode", "Blend node", false},
      {kMaskNode, 0x200073B, 0x725, "MaskMode", "Mask node", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from a cleared state with the clock at 3 and its own holder for the node.
    Reset(3.0f);
    Holder held;
    ZnUnknown *node = held.add(NewObject(c.nodeClass, "Moded"));
    CUIPropertySheet *sheet = NewSheet(c.sheetId, "Node", "Moded");
    ASSERT_NE(sheet, nullptr);
    auto *box = qobject_cast<QComboBox *>(Field(sheet, c.combo));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), int(Value(node, c.channel, 0)[0]));
    Choose(sheet, c.combo, 2);
    sheet->Apply(1, 0);
    const float at = c.isStatic ? 0.0f : 3.0f;
    EXPECT_EQ(KeyTimes(node, c.channel), std::vector<float>{at});
    EXPECT_EQ(Value(node, c.channel, at), std::vector<double>{2});
    EXPECT_EQ(LastStep(), c.label);
    Close(sheet);

    // A stored mode past the items keeps the form's item; an item past them
    // is written as 0.
    uint8_t stored = 9;
    // The key is written directly, bypassing the sheet, with a value no item stands for.
    Channel(node, c.channel)->GetItem(at)->GetO()->SetDataC(&stored);
    sheet = NewSheet(c.sheetId, "Node", "Moded");
    box = qobject_cast<QComboBox *>(Field(sheet, c.combo));
    EXPECT_EQ(box->currentIndex(), 0);
    // The extra item gives index 4 in the box a row but no mode, and Apply writes it as 0.
    box->addItem("Extra");
    Choose(sheet, c.combo, 4);
    sheet->Apply(1, 0);
    EXPECT_EQ(Value(node, c.channel, at), std::vector<double>{0});
    Close(sheet);
  }
  Reset();
}

TEST(ColorNodeSheet, ColourAndOpacityAreKeyedApartWithTruncatedBytes) {
  Reset(1.0f);
  Holder held;
  ZnUnknown *node = held.add(NewObject(kColorNode, "Tint"));
  CUIPropertySheet *sheet = NewSheet(0x2000702, "Node", "Tint");
  ASSERT_NE(sheet, nullptr);
  QWidget *picker = Field(sheet, "ColorPicker");
  ASSERT_NE(picker, nullptr);
  const std::vector<double> rgb = Value(node, 0x704, 1.0f);
  EXPECT_EQ(picker->property("color").value<QColor>(), QColor(int(rgb[0]), int(rgb[1]), int(rgb[2])));
  // Opacity is stored as a byte and shown as byte / 255.
  EXPECT_DOUBLE_EQ(picker->property("alpha").toDouble(), Value(node, 0x705, 1.0f)[0] / 255.0);

  struct Case {
    double alpha;
    double byte;
  };
  // Bytes are truncated, not rounded: 0.999 × 255 = 254.745 becomes 254, and 0.5 × 255 = 127.5
  // becomes 127.
  for (const Case &c : {Case{1.0, 255}, Case{0.999, 254}, Case{0.5, 127}}) {
    picker->setProperty("alpha", c.alpha);
    sheet->Apply(1, 0);
    EXPECT_EQ(Value(node, 0x705, 1.0f), std::vector<double>{c.byte}) << c.alpha;
  }
  // Only opacity changed, so the colour channel got no key.
  EXPECT_TRUE(KeyTimes(node, 0x704).empty()) << "the colour was not touched";
  picker->setProperty("color", QColor(10, 20, 30));
  picker->setProperty("alpha", 0.25);
  // A first argument of 0 stages the colour and opacity writes without committing. Pending counts
  // them, and the values take effect once Commit makes them a named step.
  sheet->Apply(0, 0);
  EXPECT_EQ(Pending(), 2);
  ZnContext::GetHistory()->Commit(CEBString("Configure"));
  EXPECT_EQ(Value(node, 0x704, 1.0f), (std::vector<double>{10, 20, 30}));
  Close(sheet);
  Reset();
}

TEST(CameraSheet, AspectItemsSizeFieldsAndTheTimeOfEachChannel) {
  for (const auto &[cameraClass, sheetId] : {std::pair{kPerspective, 0x2000700u}, std::pair{kOrthographic, 0x2000701u},
                                             std::pair{kEditPerspective, 0x2000716u},
                                             std::pair{kEditOrthographic, 0x2000717u}}) {
    SCOPED_TRACE(cameraClass);
    Reset(0.0f);
    Holder held;
    ZnUnknown *camera = held.add(NewObject(cameraClass, "Eye"));
    ASSERT_NE(camera, nullptr);
    uint32_t size[2] = {768, 576};
    // A size key of 768 × 576 at time 0 makes the sheet open on aspect item 0, with the size
    // fields hidden.
    Channel(camera, 0x707)->AddC(size, 0.0f);
    CUIPropertySheet *sheet = NewSheet(sheetId, "Node", "Eye");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetClassId(), sheetId);
    EXPECT_EQ(Field(sheet, "AspectRatio")->property("currentIndex").toInt(), 0);
    EXPECT_FALSE(Shown(sheet, "Width") || Shown(sheet, "Height") || Shown(sheet, "L"));
    // Item 6 is the custom size. It shows Width, Height and L filled from the stored size, and
    // choosing another item hides them again.
    Choose(sheet, "AspectRatio", 6);
    EXPECT_TRUE(Shown(sheet, "Width") && Shown(sheet, "Height") && Shown(sheet, "L"));
    EXPECT_EQ(Field(sheet, "Width")->property("value").toInt(), 768);
    EXPECT_EQ(Field(sheet, "Height")->property("value").toInt(), 576);
    Choose(sheet, "AspectRatio", 2);
    EXPECT_FALSE(Shown(sheet, "Width"));
    Close(sheet);
  }

  // 32 x 18 is custom, not 16:9; the field of view at frame 10 leaves the
  // size and clipping alone; near and far go together at time 0.
  Reset(0.0f);
  Holder held;
  ZnUnknown *camera = held.add(NewObject(kPerspective, "Wide"));
  uint32_t size[2] = {32, 18};
  Channel(camera, 0x707)->AddC(size, 0.0f);
  // The key times are recorded before the edit so the test can check that only the field of view
  // gains a key, at the current time 10.
  const std::vector<float> sizeKeys = KeyTimes(camera, 0x707), clipKeys = KeyTimes(camera, 0x709);
  std::vector<float> fovKeys = KeyTimes(camera, 0x708);
  fovKeys.push_back(10.0f);
  ZnContext::GetTimeMgr()->SetAbs(10.0f);
  CUIPropertySheet *sheet = NewSheet(0x2000700, "Node", "Wide");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(Field(sheet, "AspectRatio")->property("currentIndex").toInt(), 6);
  EXPECT_TRUE(Shown(sheet, "Width"));
  Type(sheet, "FOV", "33");
  sheet->Apply(1, 0);
  EXPECT_EQ(KeyTimes(camera, 0x708), fovKeys);
  EXPECT_EQ(Value(camera, 0x708, 10.0f), std::vector<double>{33});
  EXPECT_EQ(KeyTimes(camera, 0x707), sizeKeys);
  EXPECT_EQ(KeyTimes(camera, 0x709), clipKeys);

  const std::vector<double> clipping = Value(camera, 0x709, 0.0f);
  // Far is written together with the unchanged near value at time 0. The rotation is keyed at the
  // current time, 10.
  Type(sheet, "Far", "5000");
  Type(sheet, "RotY", "12");
  sheet->Apply(1, 0);
  EXPECT_EQ(Value(camera, 0x709, 0.0f), (std::vector<double>{clipping[0], 5000}));
  EXPECT_EQ(Value(camera, 0x701, 10.0f)[0], 12.0);
  EXPECT_EQ(LastStep(), "Camera");

  // A custom size of 0 is written as 1.
  Field(sheet, "Width")->setProperty("value", 0);
  Field(sheet, "Height")->setProperty("value", 0);
  sheet->Apply(1, 0);
  EXPECT_EQ(Value(camera, 0x707, 0.0f), (std::vector<double>{1, 1}));
  Close(sheet);
  Reset();
}

// Other cameras follow "None" in byte order: 'A' (65) before 'N' (78) before 'b' (98). The render
// camera itself and nodes that are not cameras are left out.
TEST(RenderCameraSheet, ListsOtherCamerasAfterNoneAndNoneIsNeverANode) {
  Reset(2.0f);
  Holder held;
  ZnUnknown *render = held.add(NewObject(kRenderCamera, "Render"));
  held.add(NewObject(kPerspective, "b-cam"));
  ZnUnknown *first = held.add(NewObject(kOrthographic, "A-cam"));
  held.add(NewObject(kDummyId, "Not a camera"));
  // A node that bears the name of the first item.
  held.add(NewObject(kPerspective, "None"));
  CUIPropertySheet *sheet = NewSheet(0x2000715, "Node", "Render");
  ASSERT_NE(sheet, nullptr);
  auto *box = qobject_cast<QComboBox *>(Field(sheet, "Camera"));
  ASSERT_NE(box, nullptr);
  QStringList items;
  for (int i = 0; i < box->count(); ++i)
    items << box->itemText(i);
  // Other tests' cameras may live on; these are in order and Render is not.
  EXPECT_EQ(items.value(0), "None");
  EXPECT_FALSE(items.contains("Render"));
  EXPECT_FALSE(items.contains("Not a camera"));
  // Searching from 1 skips item 0 and finds the node actually named None.
  EXPECT_LT(items.indexOf("A-cam"), items.indexOf("None", 1));
  EXPECT_LT(items.indexOf("None", 1), items.indexOf("b-cam"));

  Choose(sheet, "Camera", int(items.indexOf("A-cam")));
  sheet->Apply(1, 0);
  EXPECT_EQ(LastStep(), "Render camera");
  CEBFactoryObject *chosen = nullptr;
  // The channel's input at time 2 is the chosen node pointer.
  Channel(render, 0x70B)->EvaluateInput(2.0f, &chosen);
  EXPECT_EQ(chosen, static_cast<CEBFactoryObject *>(first));
  Close(sheet);

  sheet = NewSheet(0x2000715, "Node", "Render");
  box = qobject_cast<QComboBox *>(Field(sheet, "Camera"));
  EXPECT_EQ(box->currentText(), "A-cam");
  // Item 0 writes a null camera, even though a node named None exists.
  Choose(sheet, "Camera", 0);
  sheet->Apply(1, 0);
  Channel(render, 0x70B)->EvaluateInput(2.0f, &chosen);
  EXPECT_EQ(chosen, nullptr) << "item 0 is no camera, not the node named None";
  Close(sheet);
  Reset();
}

TEST(SceneSheet, ADefaultSceneOpensOnItemZeroAndWritesNothingUnchanged) {
  Reset(4.0f);
  Holder held;
  ZnUnknown *scene = held.add(NewObject(kScene, "Stage"));
  CUIPropertySheet *sheet = NewSheet(0x2000800, "Node", "Stage");
  ASSERT_NE(sheet, nullptr);
  for (const char *combo : {"AspectRatio", "Antialiasing", "DepthOfField"})
    EXPECT_EQ(Field(sheet, combo)->property("currentIndex").toInt(), 0) << combo;
  QWidget *button = Field(sheet, "BgColor");
  ASSERT_NE(button, nullptr);
  for (const char *component : {"currentRedValue", "previoustGreenValue", "previousBlueValue"})
    EXPECT_FLOAT_EQ(float(button->property(component).toDouble()), 127.0f / 255.0f) << component;
  EXPECT_EQ(button->property("currentAlphaValue").toDouble(), 1.0);
  const std::vector<float> backgroundKeys = KeyTimes(scene, 0x704);
  // With nothing changed, Apply stages no write at all.
  sheet->Apply(0, 0);
  EXPECT_EQ(Pending(), 0);

  // 16 depth-of-field passes, a custom size and a colour from the dialog.
  Choose(sheet, "DepthOfField", 9);
  Choose(sheet, "AspectRatio", 6);
  Type(sheet, "Width", "640");
  // The click opens the colour dialog modally and blocks. The zero-delay timer fires inside the
  // dialog's own event loop, so it can check the dialog, set a colour and accept it. ASSERT there
  // only returns from the lambda.
  QTimer::singleShot(0, [] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QWidget *picker = dialog->findChild<QWidget *>("ColorPicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->property("color").value<QColor>(), QColor(127, 127, 127));
    EXPECT_TRUE(dialog->findChild<QWidget *>("AlphaSlider")->isHidden());
    picker->setProperty("color", QColor(200, 100, 50));
    dialog->accept();
  });
  QMetaObject::invokeMethod(button, "clicked");
  EXPECT_DOUBLE_EQ(button->property("previousRedValue").toDouble(), 200 / 255.0);
  sheet->Apply(1, 0);
  EXPECT_EQ(LastStep(), "Scene");
  EXPECT_EQ(Value(scene, 0x801, 0.0f), std::vector<double>{16});
  EXPECT_EQ(Value(scene, 0x707, 0.0f), (std::vector<double>{640, 576}));
  // The background is keyed at the current time 4, while passes and size live at time 0.
  EXPECT_EQ(Value(scene, 0x704, 4.0f), (std::vector<double>{200, 100, 50}));
  // One undo reverts the whole "Scene" step: passes return to 1 and the background keys are back
  // as they were.
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Value(scene, 0x801, 0.0f), std::vector<double>{1});
  EXPECT_EQ(KeyTimes(scene, 0x704), backgroundKeys);
  Close(sheet);

  // A count of no item keeps the form's item, whose count is then written.
  uint8_t seven = 7;
  // 7 in the antialiasing channel matches no item. The form opens on item 0, and applying writes
  // item 0's count, 1.
  Channel(scene, 0x800)->GetItem(0.0f)->GetO()->SetDataC(&seven);
  sheet = NewSheet(0x2000800, "Node", "Stage");
  EXPECT_EQ(Field(sheet, "Antialiasing")->property("currentIndex").toInt(), 0);
  sheet->Apply(1, 0);
  EXPECT_EQ(Value(scene, 0x800, 0.0f), std::vector<double>{1});
  Close(sheet);
  Reset();
}

TEST(SceneSheet, ACancelledColourDialogChangesNothing) {
  Reset(0.0f);
  Holder held;
  held.add(NewObject(kScene, "Kept"));
  CUIPropertySheet *sheet = NewSheet(0x2000800, "Node", "Kept");
  ASSERT_NE(sheet, nullptr);
  QWidget *button = Field(sheet, "BgColor");
  // The lambda checks for the dialog instead of asserting on it. It changes the colour and then
  // rejects, so the button must keep its old values and Apply must stage nothing.
  QTimer::singleShot(0, [] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      dialog->findChild<QWidget *>("ColorPicker")->setProperty("color", QColor(1, 2, 3));
      dialog->reject();
    }
  });
  QMetaObject::invokeMethod(button, "clicked");
  sheet->Apply(0, 0);
  EXPECT_EQ(Pending(), 0);
  Close(sheet);
  Reset();
}

} // namespace
