// The four preference pages: each key shown from whichever layer holds it,
// written back to its own layer with its conversion, and the pages' own
// showing and hiding.
#include "SheetKit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>

#include "CEBFactoryObject.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CUIPropertySheet.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "kit/TempDir.h"

#include <functional>

namespace {

using namespace sheettest;

// Class ids of the four preference pages, passed to NewPage.
constexpr uint32_t kVisualization = 2209, kTiming = 2210, kCompatibility = 2211, kFolders = 2212;

// A page as the preference dialog makes it: from its entry's default text.
CUIPropertySheet *NewPage(uint32_t classId) {
  // The repository returns a void pointer, hence the static_cast. The dynamic_cast then gives null
  // when the object made is not a sheet.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  return dynamic_cast<CUIPropertySheet *>(object);
}

// The text of one layer as its preference file holds it.
std::string LayerText(uint32_t layer) {
  // Writes the layer to a temporary file and reads the file back. If the write fails the result is
  // empty, so Holds returns false.
  zntest::TempDir dir;
  const std::string path = dir.file("layer.znp").string();
  if (!CEBRegistry::Write(CEBString(path.c_str()), layer))
    return {};
  return zntest::readFile(path);
}

// Whether the layer holds the key with that value written after it.
bool Holds(uint32_t layer, const std::string &key, const std::string &value) {
  const std::string text = LayerText(layer);
  const size_t at = text.find("\"" + key + "\"");
  if (at == std::string::npos)
    return false;
  const size_t data = text.find("Data {", at);
  const size_t end = text.find('}', data);
  return data != std::string::npos && end != std::string::npos &&
         text.substr(data, end - data).find(value) != std::string::npos;
}

// Returns the buttonId property of the checked button in the named button group, or -1 when none
// in that group is checked.
int SelectedId(CUIPropertySheet *page, const char *group) {
  const auto buttons = page->GetWidget()->findChildren<QAbstractButton *>();
  for (QAbstractButton *button : buttons)
    if (button->isChecked() && button->property("buttonId").isValid() && button->group() &&
        button->group()->objectName() == group)
      return button->property("buttonId").toInt();
  return -1;
}

// Clicks every button in the named group whose buttonId equals id. If none matches, nothing is
// clicked.
void Click(CUIPropertySheet *page, const char *group, int id) {
  for (QAbstractButton *button : page->GetWidget()->findChildren<QAbstractButton *>())
    if (button->group() && button->group()->objectName() == group && button->property("buttonId").toInt() == id)
      button->click();
}

// Lists the keys a test sets. On destruction, each one is cleared from layers 0, 3 and 4, the
// layers these tests write to.
struct Keys {
  explicit Keys(std::initializer_list<const char *> names) : names(names) {}
  // Nothing a test set stays for the next.
  ~Keys() {
    for (const char *name : names)
      for (uint32_t layer : {0u, 3u, 4u})
        CEBRegistry::Clear(CEBString(name), layer);
  }
  std::vector<const char *> names;
};

TEST(PreferencePages, CompatibilityConvertsMegabytesMinutesAndTheInterpolationId) {
  Keys keys{"DefaultInterpolationType", "FrameOperations", "SurfaceMemorySizeMax", "AutoSaveEnabled", "AutoSaveTime"};
  // 268435456 bytes is 256 × 2^20, which the page shows as 256 in the Size field.
  CEBRegistry::Setu32("SurfaceMemorySizeMax", 4, 268435456);
  // 90000 shows as 1 in the AutoSaveTime field, and writing 1 back stores 60000. So one unit of
  // the field is 60000 stored, and the extra 30000 is lost.
  CEBRegistry::Setu32("AutoSaveTime", 3, 90000);
  CEBRegistry::Setb("AutoSaveEnabled", 0, false);
  CUIPropertySheet *page = NewPage(kCompatibility);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetCaption(), CEBString("Compatibility"));
  // Button ids are not the stored values: the default 3 selects button 2, and clicking button 0
  // below writes 1.
  EXPECT_EQ(SelectedId(page, "BG1"), 2) << "the default 3";
  EXPECT_EQ(SelectedId(page, "BG2"), 0);
  EXPECT_EQ(Field(page, "Size")->property("value").toInt(), 256);
  EXPECT_EQ(Field(page, "AutoSaveTime")->property("value").toInt(), 1);
  EXPECT_FALSE(Field(page, "AutoSaveEnabled")->property("checked").toBool());

  Type(page, "Size", "512");
  Click(page, "BG1", 0);
  page->Apply(0, 0);
  // 512 × 1048576 = 536870912, written back to layer 4, the layer the value was read from.
  EXPECT_TRUE(Holds(4, "SurfaceMemorySizeMax", "536870912")) << LayerText(4);
  // AutoSaveTime and AutoSaveEnabled are written to layer 3 even though they were not changed.
  // AutoSaveEnabled goes to layer 3 although it was read from layer 0.
  EXPECT_TRUE(Holds(3, "AutoSaveTime", "60000")) << LayerText(3);
  EXPECT_TRUE(Holds(3, "DefaultInterpolationType", "1")) << LayerText(3);
  EXPECT_TRUE(Holds(3, "AutoSaveEnabled", "false")) << LayerText(3);

  // 4096 MB would wrap to 0 bytes: the field ends at 4095.
  Field(page, "Size")->setProperty("value", 4096);
  page->Apply(0, 0);
  // 4095 << 20 is 4293918720, the largest whole number of megabytes that fits in 32 bits.
  EXPECT_EQ(CEBRegistry::Getu32("SurfaceMemorySizeMax"), 4095u << 20);
  Close(page);
}

TEST(PreferencePages, TimingShowsPresetAndCustomRatesAndWritesTheLengthWithTheScene) {
  Keys keys{"AnimationLength", "NewSceneFrameRate"};
  struct Case {
    float rate;
    int item;
    bool custom;
  };
  // Rates 12 and 60 are presets, at items 0 and 5. Rates 24 and 0 show the custom item 6 with its
  // spin box.
  for (const Case &c : {Case{12, 0, false}, Case{60, 5, false}, Case{24, 6, true}, Case{0, 6, true}}) {
    SCOPED_TRACE(c.rate);
    CEBRegistry::Setf32("NewSceneFrameRate", 3, c.rate);
    CUIPropertySheet *page = NewPage(kTiming);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Field(page, "FPS")->property("currentIndex").toInt(), c.item);
    EXPECT_EQ(!Field(page, "CustomFPS")->isHidden(), c.custom);
    if (c.custom)
      EXPECT_EQ(Field(page, "CustomFPS")->property("value").toInt(), c.rate < 1 ? 1 : int(c.rate));
    Close(page);
  }
  CUIPropertySheet *page = NewPage(kTiming);
  // Item 3 is the preset that stores 30, as checked below. Choosing a preset hides the custom box.
  Choose(page, "FPS", 3);
  EXPECT_TRUE(Field(page, "CustomFPS")->isHidden());
  Type(page, "AnimationLength", "42.5");
  page->Apply(0, 0);
  EXPECT_EQ(CEBRegistry::Getf32("NewSceneFrameRate"), 30.0f);
  // AnimationLength goes to layer 0 only, never to layer 3.
  EXPECT_TRUE(Holds(0, "AnimationLength", "42.5")) << LayerText(0);
  EXPECT_FALSE(Holds(3, "AnimationLength", "42.5"));
  Choose(page, "FPS", 6);
  EXPECT_FALSE(Field(page, "CustomFPS")->isHidden());
  Field(page, "CustomFPS")->setProperty("value", 0);
  page->Apply(0, 0);
  EXPECT_EQ(CEBRegistry::Getf32("NewSceneFrameRate"), 1.0f) << "a rate of 0 would divide by zero";
  Close(page);
}

TEST(PreferencePages, VisualizationShowsEachLayerAndEnablesTheIconSizeForIcons) {
  Keys keys{"TimeVisualization", "ColorChannelVisualization", "ShaderChannelVisualization", "DummyVisualization",
            "ShaderQuality", "ShaderChannelIconSize", "CameraHUD"};
  // Each key is set in a different layer, so the page has to read whichever layer holds it.
  CEBRegistry::Setu8("TimeVisualization", 0, 1);
  CEBRegistry::Setu8("ColorChannelVisualization", 4, 1);
  CEBRegistry::Setu8("ShaderChannelVisualization", 3, 0);
  CEBRegistry::Setu8("ShaderQuality", 3, 3);
  CUIPropertySheet *page = NewPage(kVisualization);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(SelectedId(page, "BG1"), 1);
  EXPECT_EQ(SelectedId(page, "BG2"), 1);
  EXPECT_EQ(SelectedId(page, "BG3"), 0);
  // BG4's key is not set in any layer.
  EXPECT_EQ(SelectedId(page, "BG4"), 1) << "the default";
  EXPECT_EQ(SelectedId(page, "BG5"), 3);
  EXPECT_EQ(Field(page, "IconsType")->property("currentIndex").toInt(), 2);
  EXPECT_TRUE(Field(page, "Info")->property("checked").toBool());
  EXPECT_TRUE(Field(page, "NoMipmaps")->isHidden());
  // IconsType is disabled because ShaderChannelVisualization is 0; clicking button 2 in BG3
  // enables it.
  EXPECT_FALSE(Field(page, "IconsType")->isEnabled());
  Click(page, "BG3", 2);
  EXPECT_TRUE(Field(page, "IconsType")->isEnabled());
  Choose(page, "IconsType", 0);
  Click(page, "BG1", 0);
  page->Apply(0, 0);
  // Every value is written to layer 3, including TimeVisualization, which was read from layer 0.
  EXPECT_TRUE(Holds(3, "ShaderChannelVisualization", "2")) << LayerText(3);
  EXPECT_TRUE(Holds(3, "ShaderChannelIconSize", "0")) << LayerText(3);
  EXPECT_TRUE(Holds(3, "TimeVisualization", "0")) << LayerText(3);
  // The scene's own layer still rules until it is cleared.
  EXPECT_EQ(CEBRegistry::Getu8("TimeVisualization"), 1);
  Close(page);
}

// Folders are shown and stored absolute; relative ones stored by earlier
// runs are still read against their base; one that no longer resolves, and
// an empty one, show empty and stay so (the program's own choice).
TEST(PreferencePages, FoldersAreShownAndWrittenAbsoluteAndOldRelativeOnesStillRead) {
  Keys keys{"SceneOpenDirectory", "ShaderOpenDirectory", "SoundOpenDirectory", "RenderDirectory"};
  zntest::TempDir scene, user;
  std::filesystem::create_directories(scene.path() / "pictures");
  std::filesystem::create_directories(scene.path() / "noise");
  std::filesystem::create_directories(user.path() / "scenes");
  // The path converters' bases are process-wide, so both are saved here and restored at the end
  // for the tests that follow.
  const CEBString oldFragment = ebGetFragmentPath().GetBaseDirectory(), oldUser = ebGetUserPath().GetBaseDirectory();
  ebGetFragmentPath().SetBaseDirectory(CEBString(scene.dir().c_str()));
  ebGetUserPath().SetBaseDirectory(CEBString(user.dir().c_str()));
  CEBRegistry::Setstr("ShaderOpenDirectory", 0, CEBString("pictures"));
  CEBRegistry::Setstr("SceneOpenDirectory", 3, CEBString("scenes"));
  CEBRegistry::Setstr("RenderDirectory", 3, CEBString("../../../../../../../../../../../../../../../../home/me/art/"));
  CUIPropertySheet *page = NewPage(kFolders);
  ASSERT_NE(page, nullptr);
  const auto shown = [&](const char *field) { return Field(page, field)->property("fileName").toString().toStdString(); };
  // Relative folders are resolved against different bases: "pictures" from layer 0 against the
  // fragment base, and "scenes" from layer 3 against the user base.
  EXPECT_EQ(shown("ShadersFolder"), (scene.path() / "pictures").string());
  EXPECT_EQ(shown("ScenesFolder"), (user.path() / "scenes").string());
  EXPECT_EQ(shown("SoundsFolder"), "");
  EXPECT_EQ(shown("RenderFolder"), "");
  Field(page, "SoundsFolder")->setProperty("fileName", QString::fromStdString((scene.path() / "noise").string()));
  page->Apply(0, 0);
  const std::string noise = (scene.path() / "noise").string(), pictures = (scene.path() / "pictures").string();
  // The sound folder is written to layer 3 and layer 0. The scenes folder, checked below, goes to
  // layer 3 only.
  EXPECT_TRUE(Holds(3, "SoundOpenDirectory", noise)) << LayerText(3);
  EXPECT_TRUE(Holds(0, "SoundOpenDirectory", noise)) << LayerText(0);
  EXPECT_TRUE(Holds(3, "ShaderOpenDirectory", pictures)) << LayerText(3);
  EXPECT_TRUE(Holds(3, "SceneOpenDirectory", (user.path() / "scenes").string())) << LayerText(3);
  EXPECT_FALSE(Holds(0, "SceneOpenDirectory", "scenes")) << "the scenes' folder is the user's alone";
  // The render folder showed empty and stays empty, so nothing containing "art" is written.
  EXPECT_FALSE(Holds(3, "RenderDirectory", "art")) << LayerText(3);
  Close(page);
  ebGetFragmentPath().SetBaseDirectory(oldFragment);
  ebGetUserPath().SetBaseDirectory(oldUser);
}

// The scene's file holds its own settings: a page that changes one marks the
// scene changed, so that a close asks; OK with nothing of the scene's changed
// (or only the user's settings) leaves it unchanged.
TEST(PreferencePages, AChangeOfTheScenesOwnSettingsMarksTheSceneChanged) {
  Keys keys{"AnimationLength", "NewSceneFrameRate", "SceneOpenDirectory", "ShaderOpenDirectory",
            "SoundOpenDirectory", "RenderDirectory"};
  zntest::TempDir folders;
  const CEBString oldFragment = ebGetFragmentPath().GetBaseDirectory();
  ebGetFragmentPath().SetBaseDirectory(CEBString(folders.dir().c_str()));
  // Gives layer 0 a length, so the unchanged Timing page has a stored value to show and store
  // again.
  CEBRegistry::Setf32("AnimationLength", 0, 10.0f);
  ZnHistory *history = ZnContext::GetHistory();
  // Clears the dirty flag, opens the page, applies the change and closes the page. It then reports
  // whether the history became dirty.
  const auto marks = [&](uint32_t pageId, const std::function<void(CUIPropertySheet *)> &change) {
    history->ClearDirty();
    CUIPropertySheet *page = NewPage(pageId);
    EXPECT_NE(page, nullptr);
    // A null page has already failed the EXPECT above, so returning false here never hides a
    // failure.
    if (!page)
      return false;
    change(page);
    page->Apply(0, 0);
    Close(page);
    return history->IsDirty();
  };
  const auto nothing = [](CUIPropertySheet *) {};
  // Makes a change that sets the field's fileName to the temporary folder. The folder is captured
  // by reference and outlives every call.
  const auto folder = [&](const char *field) {
    return [&folders, field](CUIPropertySheet *page) {
      Field(page, field)->setProperty("fileName", QString::fromStdString(folders.dir()));
    };
  };
  EXPECT_FALSE(marks(kTiming, nothing));
  // The frame rate is the user's setting, not the scene's, so choosing one does not mark the
  // scene.
  EXPECT_FALSE(marks(kTiming, [](CUIPropertySheet *page) { Choose(page, "FPS", 0); })) << "the user's rate";
  EXPECT_TRUE(marks(kTiming, [](CUIPropertySheet *page) { Type(page, "AnimationLength", "42.5"); }));
  // The page shows the stored 42.5, and applying it again unchanged does not mark the scene.
  EXPECT_FALSE(marks(kTiming, nothing)) << "the length stored is shown and stored again";
  EXPECT_EQ(CEBRegistry::Getf32("AnimationLength"), 42.5f);
  EXPECT_FALSE(marks(kFolders, nothing));
  EXPECT_FALSE(marks(kFolders, folder("ScenesFolder"))) << "the user's folder";
  // Each of these folders marks the scene when changed. An unchanged apply right after does not.
  for (const char *field : {"ShadersFolder", "SoundsFolder", "RenderFolder"}) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(marks(kFolders, folder(field)));
    EXPECT_FALSE(marks(kFolders, nothing));
  }
  // Leaves the history clean for the tests that follow.
  history->ClearDirty();
  ebGetFragmentPath().SetBaseDirectory(oldFragment);
}

} // namespace
