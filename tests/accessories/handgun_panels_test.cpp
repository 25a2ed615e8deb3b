// The Glock 23's and the Kimber 1911's accessory panels on their screens,
// entered from the carousel and worked by taps on the drawn buttons.
#include <cmath>

#include "accessories/glock23_panel.hpp"
#include "accessories/kimber1911_panel.hpp"
#include "panel_fixture.hpp"
#include "platform/device/device_services.hpp"
#include "weapons/handguns/glock23_all.hpp"
#include "weapons/handguns/kimber_1911.hpp"
#ifdef TARVELS_HAVE_RENDER
#include "platform/core/runtime.hpp"
#include "render/renderer.hpp"
#endif

namespace tarvels::accessories::testing {
namespace {

using weapons::Glock23All;
using weapons::Kimber1911;

struct GlockPanel : PanelTest {
  Screen<Glock23Panel, Glock23All> enterGlock(std::function<void(platform::SettingsStore&)> prepare = {},
                                              double settle = 1500) {
    return enter<Glock23Panel, Glock23All>("weapon12", "acc_Menu_All", "stage_Glock23", std::move(prepare), settle);
  }
  Screen<Glock23Panel, Glock23All> reenterGlock() {
    return again<Glock23Panel, Glock23All>("weapon12", "acc_Menu_All", "stage_Glock23");
  }
  void tapPanel(const std::string& button) { h->tap("acc_Menu_All." + button); }
};

// ---------------------------------------------------------------- Glock 23

// Whatever the store holds, a key reads 2 only when it holds 2; the set-up
// then shows each part at once, silently, and writes nothing.
TEST_F(GlockPanel, StoredCodesReadTypedAndTheSetUpMovesPlaysAndStoresNothing) {
  struct Case {
    const char* what;
    std::function<void(platform::SettingsStore&, const std::string&)> put;
    bool fitted;
  };
  const std::vector<Case> cases = {
      {"missing", [](auto&, auto&) {}, false},
      {"0", [](auto& s, auto& k) { s.setInt(k, 0); }, false},
      {"1", [](auto& s, auto& k) { s.setInt(k, 1); }, false},
      {"2", [](auto& s, auto& k) { s.setInt(k, 2); }, true},
      {"2.0", [](auto& s, auto& k) { s.setNumber(k, 2.0); }, true},
      {"3", [](auto& s, auto& k) { s.setInt(k, 3); }, false},
      {"-1", [](auto& s, auto& k) { s.setInt(k, -1); }, false},
      {"2.5", [](auto& s, auto& k) { s.setNumber(k, 2.5); }, false},
      {"text", [](auto& s, auto& k) { s.setText(k, "2"); }, false},
  };
  const std::vector<std::string> keys = {"optic01EquipedGlock23Data", "laser01EquipedGlock23Data",
                                         "light01EquipedGlock23Data", "silencer01EquipedGlock23Data",
                                         "extendedMagEquipedGlock23Data"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = enterGlock([&](platform::SettingsStore& st) {
      for (const auto& k : keys) c.put(st, k);
    });
    auto& g = *s.gun;
    for (const auto& part : {g.acc_Optic01_All, std::static_pointer_cast<platform::MovieClip>(g.acc_Laser01_All),
                             std::static_pointer_cast<platform::MovieClip>(g.acc_Flashlight01_All), g.acc_Silencer01})
      EXPECT_EQ(part->visible, c.fitted) << part->name;
    EXPECT_EQ(g.silencerEquiped, c.fitted);
    EXPECT_EQ(g.holdingGrip, c.fitted);
    EXPECT_EQ(s.panel->extendedMagEquiped(), c.fitted ? 2 : 1);
    EXPECT_EQ(g.mc_MagazineCase_Extended->visible, c.fitted);
    EXPECT_EQ(g.mc_MagazineCase->visible, !c.fitted);
    EXPECT_EQ(frameOf(*s.panel->fitted("Silencer").button), c.fitted ? "active" : "deactive");
    EXPECT_FALSE(anyPanelSound());
    for (const auto& k : keys) EXPECT_EQ(writesOf(k), 0) << k;
  }
}

// The staging places: silencer and light 600 ahead, laser and optic 400 behind;
// parts slide on x alone, never fading.
TEST_F(GlockPanel, EachPartSlidesOnFromItsStagingPlace) {
  auto s = enterGlock();
  struct Case {
    const char* slot;
    double offset;
  };
  for (auto [slot, offset] : {Case{"Optic", -400}, Case{"Laser", -400}, Case{"Light", 600}, Case{"Silencer", 600}}) {
    SCOPED_TRACE(slot);
    auto& f = s.panel->fitted(slot);
    EXPECT_DOUBLE_EQ(f.part->x, f.equipedX + offset);
    EXPECT_FALSE(f.part->visible);
    tapPanel(f.row->button);
    EXPECT_TRUE(f.part->visible);
    EXPECT_EQ(store().getInt(f.row->storeKey), 2) << "stored at the tap";
    EXPECT_FALSE(store().hasUnflushedChanges());
    h->advance(500);
    EXPECT_GT(std::abs(f.part->x - (f.equipedX + offset)), 1);
    EXPECT_EQ(frameOf(*f.button), "deactive");
    h->advance(600);
    EXPECT_DOUBLE_EQ(f.part->x, f.equipedX);
    EXPECT_DOUBLE_EQ(f.part->alpha, 1);
    EXPECT_EQ(frameOf(*f.button), "active");
  }
  EXPECT_EQ(count(AccessoryPanel::kSlideOn), 3);
  EXPECT_EQ(count(AccessoryPanel::kScrewOn), 1);
}

// The silencer suppresses and steadies only once its slide has ended; a tap
// during the slide is ignored, and the next one takes it off again.
TEST_F(GlockPanel, SilencerActsAtTheEndOfItsSlide) {
  auto s = enterGlock();
  auto& g = *s.gun;
  h->clearRecords();
  tapPanel("acc_Btn_Silencer");
  EXPECT_EQ(h->soundsPlayed(), std::vector<std::string>{AccessoryPanel::kScrewOn});
  h->advance(900);
  tapPanel("acc_Btn_Silencer");
  EXPECT_FALSE(g.silencerEquiped);
  EXPECT_FALSE(g.holdingGrip);
  EXPECT_EQ(count(AccessoryPanel::kScrewOff), 0) << "busy: ignored";
  h->advance(200);
  EXPECT_TRUE(g.silencerEquiped);
  EXPECT_TRUE(g.holdingGrip);
  tapPanel("acc_Btn_Silencer");
  EXPECT_EQ(count(AccessoryPanel::kScrewOff), 1);
  EXPECT_EQ(store().getInt("silencer01EquipedGlock23Data"), 1);
  h->advance(500);
  EXPECT_TRUE(g.silencerEquiped) << "still on while it goes";
  h->advance(600);
  EXPECT_FALSE(g.silencerEquiped);
  EXPECT_FALSE(g.acc_Silencer01->visible);
}

// A beam that is on goes off as its light or laser starts to slide away.
TEST_F(GlockPanel, LightAndLaserGoDarkAsTheyAreTakenOff) {
  auto s = enterGlock([](platform::SettingsStore& st) {
    st.setInt("light01EquipedGlock23Data", 2);
    st.setInt("laser01EquipedGlock23Data", 2);
  });
  auto& g = *s.gun;
  for (const auto& [button, widget] :
       {std::pair{"acc_Btn_Light", g.acc_Flashlight01_All}, std::pair{"acc_Btn_Laser", g.acc_Laser01_All}}) {
    SCOPED_TRACE(button);
    h->tap("stage_Glock23." + widget->name + ".hitbox_Light_Switch");
    ASSERT_TRUE(widget->lightOn);
    h->clearRecords();
    tapPanel(button);
    EXPECT_FALSE(widget->lightOn);
    EXPECT_FALSE(widget->acc_Flashlight01_Glow->visible);
    EXPECT_EQ(h->soundsPlayed(), std::vector<std::string>{AccessoryPanel::kSlideOff}) << "no switch sound";
  }
}

// The swap: the magazine drops when seated, the cases cross-fade, and the new
// magazine locks with the capacity of the screen's rule at about 1.35 s.
TEST_F(GlockPanel, MagazineSwapGivesTheNewCapacity) {
  struct Case {
    bool seated, unlimited, autoReload;
    double rounds;
  };
  const Case cases[] = {
      {true, false, false, 31},     {true, false, true, 31},      {false, false, false, 31},
      {false, false, true, 31},     {true, true, false, 100000},  {false, true, false, 100000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "seated " << c.seated << " unlimited " << c.unlimited << " auto "
                                      << c.autoReload);
    auto s = enterGlock([&](platform::SettingsStore& st) {
      st.setInt("unlimitedAmmoGlock23Data", c.unlimited ? 1 : 2);
      st.setInt("autoReloadGlock23Data", c.autoReload ? 1 : 2);
    });
    auto& g = *s.gun;
    if (c.seated) {
      if (!g.magazineInGun) h->tap("stage_Glock23.mc_hitbox_Reload");
      h->advance(600);
      ASSERT_TRUE(g.magazineInGun);
    } else {
      ASSERT_FALSE(g.magazineInGun);
    }
    g.bulletCount = 0;
    tapPanel("acc_Btn_Extd_Mag");
    EXPECT_EQ(g.magazineCapacity, c.unlimited ? 100000 : 31) << "the new capacity from the tap on";
    EXPECT_EQ(count(AccessoryPanel::kShuffle), 1);
    EXPECT_EQ(writesOf("extendedMagEquipedGlock23Data"), 0) << "stored when the swap ends";
    h->advance(1000);
    EXPECT_EQ(store().getInt("extendedMagEquipedGlock23Data"), 2);
    h->advance(400);
    EXPECT_TRUE(g.magazineInGun);
    EXPECT_FALSE(g.magazineIsAnimating);
    EXPECT_EQ(g.bulletCount, c.rounds);
    EXPECT_TRUE(g.mc_MagazineCase_Extended->visible);
    EXPECT_FALSE(g.mc_MagazineCase->visible);
    EXPECT_EQ(frameOf(*s.panel->acc_Btn_Extd_Mag), "active");
  }
}

// During a swap the magazine button is deaf and the others answer; leaving
// before the swap ends keeps the old magazine, and nothing of the panel lives on.
TEST_F(GlockPanel, LeavingMidSwapKeepsTheOldMagazine) {
  auto s = enterGlock();
  tapPanel("acc_Btn_Extd_Mag");
  h->advance(300);
  tapPanel("acc_Btn_Extd_Mag");
  EXPECT_EQ(count(AccessoryPanel::kShuffle), 1);
  tapPanel("acc_Btn_Optic");
  EXPECT_EQ(count(AccessoryPanel::kSlideOn), 1);
  h->advance(300);
  auto owner = std::weak_ptr<const void>(s.panel);
  leave();
  EXPECT_EQ(label(), "weaponSelect");
  EXPECT_EQ(h->runtime().tweens.countOf(owner), 0u);
  s.panel->killAllEventsOfAccys();  // a second cleanup is harmless
  h->advance(2000);
  EXPECT_EQ(store().getInt("extendedMagEquipedGlock23Data").value_or(1), 1);
  EXPECT_EQ(store().getInt("optic01EquipedGlock23Data"), 2);
  auto next = reenterGlock();
  EXPECT_EQ(next.panel->extendedMagEquiped(), 1);
  EXPECT_TRUE(next.gun->mc_MagazineCase->visible);
  EXPECT_TRUE(next.gun->acc_Optic01_All->visible);
}

// ---------------------------------------------------------------- Kimber 1911

struct KimberPanel : PanelTest {
  Screen<Kimber1911Panel, Kimber1911> enterKimber(std::function<void(platform::SettingsStore&)> prepare = {},
                                                  double settle = 1500) {
    return enter<Kimber1911Panel, Kimber1911>("weapon14", "acc_Menu_Kim1911_All", "stage_1911Kimber",
                                              std::move(prepare), settle);
  }
  Screen<Kimber1911Panel, Kimber1911> reenterKimber() {
    return again<Kimber1911Panel, Kimber1911>("weapon14", "acc_Menu_Kim1911_All", "stage_1911Kimber");
  }
  void tapPanel(const std::string& path) { h->tap("acc_Menu_Kim1911_All." + path); }
  platform::DeviceServices& device() { return h->services().device; }
  // A finger on the text field, the text typed, the keyboard closed.
  void engrave(const std::string& text) {
    tapPanel("enter_Slide_txt");
    h->advance(100);
    auto* f = dynamic_cast<platform::TextField*>(h->stage().focus().get());
    ASSERT_TRUE(f && f->input) << "the field takes typing";
    if (!text.empty()) f->typeText(text);
    device().softKeyboardClosed();
  }
};

// An empty store: grip 1, nothing fitted, hint in the field, no engraving, no
// sound; the grip and the two colours are written at once, the compensator by
// its silent re-run at 0.1 s, the light not at all.
TEST_F(KimberPanel, EmptyStoreOpensPlainAndSilent) {
  auto s = enterKimber({}, 50);
  auto& g = *s.gun;
  auto& p = *s.panel;
  EXPECT_EQ(store().getInt("gripEquipedKim1911Data"), 1);
  EXPECT_EQ(store().getInt("compensatorColorEquipedKim1911Data"), 1);
  EXPECT_EQ(store().getInt("engravingColorEquipedKim1911Data"), 1);
  EXPECT_FALSE(store().has("compensatorEquipedKim1911Data"));
  h->advance(150);
  EXPECT_EQ(store().getInt("compensatorEquipedKim1911Data"), 1);
  h->advance(1500);
  EXPECT_FALSE(store().has("light01EquipedKim1911Data"));
  EXPECT_FALSE(anyPanelSound());
  EXPECT_FALSE(g.holdingGrip);
  EXPECT_FALSE(g.acc_Compensator->visible);
  EXPECT_FALSE(g.acc_Flashlight01_All->visible);
  EXPECT_EQ(p.enter_Slide_txt->text(), "ENTER TEXT");
  EXPECT_FALSE(g.mc_Slide_Text_All->visible);
  EXPECT_EQ(g.pistol1911LowerSeeThrough->currentFrame(), 1);
}

// Typed text is engraved in all three fields and stored; the panel rises
// while the text is edited and is back at rest 0.85 s after the keyboard closes.
TEST_F(KimberPanel, TypedTextIsEngravedAndStored) {
  auto s = enterKimber();
  auto& g = *s.gun;
  auto& p = *s.panel;
  const double rest = p.y;
  tapPanel("enter_Slide_txt");
  h->advance(600);
  EXPECT_DOUBLE_EQ(p.y, h->stage().stageHeight / 2);
  EXPECT_TRUE(device().softKeyboardOpen());
  EXPECT_TRUE(p.acc_ColorBoxes_Engraving->visible);
  auto* f = dynamic_cast<platform::TextField*>(h->stage().focus().get());
  ASSERT_EQ(f, p.enter_Slide_txt.get());
  f->typeText("Tarvel One");
  device().softKeyboardClosed();
  for (auto* t : {g.txt_Slide_Engraving_Main.get(), g.txt_Slide_Engraving_Highlight.get(),
                  g.txt_Slide_Engraving_Shadow.get()})
    EXPECT_EQ(t->text(), "Tarvel One");
  EXPECT_TRUE(g.mc_Slide_Text_All->visible);
  EXPECT_EQ(store().getText("slideTextInputKim1911Data"), "Tarvel One");
  h->advance(300);
  EXPECT_DOUBLE_EQ(p.y, h->stage().stageHeight / 2) << "still raised before 0.35 s";
  h->advance(600);
  EXPECT_DOUBLE_EQ(p.y, rest);
  EXPECT_TRUE(p.acc_ColorBoxes_Engraving->visible) << "its colours stay out with a text";
  leave();
  auto next = reenterKimber();
  EXPECT_EQ(next.gun->txt_Slide_Engraving_Main->text(), "Tarvel One");
  EXPECT_EQ(next.panel->enter_Slide_txt->text(), "Tarvel One");
}

#ifdef TARVELS_HAVE_RENDER
// How far right the field's text reaches when drawn with room to spare: the
// same text and format in a box as wide as the stage.
double inkRight(const platform::TextField& f) {
  platform::Runtime rt;
  auto copy = std::make_shared<platform::TextField>();
  copy->format = f.format;
  copy->format.color = {0, 0, 0, 1};
  copy->boxWidth = 1000;
  copy->boxHeight = f.boxHeight;
  copy->setText(f.text());
  rt.stage->addChild(copy);
  auto picture = render::Renderer().renderStage(*rt.stage);
  const auto background = picture.pixel(1023, 599);
  int right = -1;
  for (int y = 0; y < static_cast<int>(f.boxHeight); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != background) right = std::max(right, x);
  return right + 1;
}

// The most the field takes, in capitals of every width, shows whole in the
// field while typed and on the slide once engraved.
TEST_F(KimberPanel, TheLongestEngravingShowsWhole) {
  const std::string longest = "WMQGOHDABCKNRUVXSZEFJLPT";
  ASSERT_EQ(longest.size(), static_cast<std::size_t>(Kimber1911Panel::kMaxTextChars));
  auto s = enterKimber();
  tapPanel("enter_Slide_txt");
  h->advance(100);
  auto* f = dynamic_cast<platform::TextField*>(h->stage().focus().get());
  ASSERT_TRUE(f);
  f->typeText(longest);
  EXPECT_EQ(f->text(), longest);
  EXPECT_LE(inkRight(*f), f->boxWidth) << "the field cuts what is typed";
  device().softKeyboardClosed();
  for (auto* t : {s.gun->txt_Slide_Engraving_Main.get(), s.gun->txt_Slide_Engraving_Highlight.get(),
                  s.gun->txt_Slide_Engraving_Shadow.get()}) {
    EXPECT_EQ(t->text(), longest) << t->name;
    EXPECT_LE(inkRight(*t), t->boxWidth) << t->name << " cuts the engraving";
  }
}
#endif

// The hint is never engraved; the empty text hides the engraving and its colours.
TEST_F(KimberPanel, HintAndEmptyTextEngraveNothing) {
  auto s = enterKimber([](platform::SettingsStore& st) { st.setText("slideTextInputKim1911Data", "OLD"); });
  auto& g = *s.gun;
  EXPECT_TRUE(g.mc_Slide_Text_All->visible);
  engrave("");  // the field selected whole: closing without typing keeps OLD
  EXPECT_EQ(g.txt_Slide_Engraving_Main->text(), "OLD");
  tapPanel("enter_Slide_txt");
  h->advance(100);
  s.panel->enter_Slide_txt->setText("");
  device().softKeyboardClosed();
  EXPECT_FALSE(g.mc_Slide_Text_All->visible);
  EXPECT_EQ(s.panel->enter_Slide_txt->text(), "ENTER TEXT");
  h->advance(1100);
  EXPECT_FALSE(s.panel->acc_ColorBoxes_Engraving->visible);
  engrave("");  // the hint committed as it stands
  EXPECT_FALSE(g.mc_Slide_Text_All->visible);
  EXPECT_EQ(g.txt_Slide_Engraving_Main->text(), "");
  EXPECT_EQ(store().getText("slideTextInputKim1911Data").value_or(""), "");
}

// Stored text is kept within what the field takes.
TEST_F(KimberPanel, StoredTextIsCutToWhatTheFieldTakes) {
  struct Case {
    const char* what;
    std::function<void(platform::SettingsStore&)> put;
    std::string engraved;
  };
  const std::string k = "slideTextInputKim1911Data";
  const std::vector<Case> cases = {
      {"plain", [&](auto& st) { st.setText(k, "Hello"); }, "Hello"},
      {"long", [&](auto& st) { st.setText(k, std::string(40, 'W')); }, std::string(24, 'W')},
      {"line breaks", [&](auto& st) { st.setText(k, "two\nlines\t!"); }, "twolines!"},
      {"accents count as one", [&](auto& st) { st.setText(k, "\xc3\xa9t\xc3\xa9"); }, "\xc3\xa9t\xc3\xa9"},
      {"a number", [&](auto& st) { st.setInt(k, 42); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = enterKimber(c.put);
    EXPECT_EQ(s.gun->txt_Slide_Engraving_Main->text(), c.engraved);
    EXPECT_EQ(s.gun->mc_Slide_Text_All->visible, !c.engraved.empty());
  }
}

// Colour 5 turns the main text 900A73; highlight and shadow keep their own.
TEST_F(KimberPanel, EngravingColourSetsTheMainTextOnly) {
  auto s = enterKimber();
  auto& g = *s.gun;
  auto highlight = g.txt_Slide_Engraving_Highlight->format.color;
  tapPanel("enter_Slide_txt");
  h->advance(1100);
  tapPanel("acc_ColorBoxes_Engraving.acc_Btn_Pink");
  const auto& c = g.txt_Slide_Engraving_Main->format.color;
  EXPECT_NEAR(c.r * 255, 0x90, 0.5);
  EXPECT_NEAR(c.g * 255, 0x0A, 0.5);
  EXPECT_NEAR(c.b * 255, 0x73, 0.5);
  EXPECT_EQ(g.txt_Slide_Engraving_Highlight->format.color, highlight);
  EXPECT_EQ(store().getInt("engravingColorEquipedKim1911Data"), 5);
}

// The compensator: screw-on, a 1 s slide, then the steadier recoil; taps while
// it slides, and between 0.1 s and 1.1 s after entering, are ignored.
TEST_F(KimberPanel, CompensatorSteadiesFromTheEndOfItsSlide) {
  {
  auto s = enterKimber();
  auto& g = *s.gun;
  h->clearRecords();
  tapPanel("acc_Btn_Compensator");
  EXPECT_EQ(h->soundsPlayed(), std::vector<std::string>{AccessoryPanel::kScrewOn});
  h->advance(500);
  tapPanel("acc_Btn_Compensator");
  EXPECT_EQ(count(AccessoryPanel::kScrewOff), 0);
  EXPECT_FALSE(g.holdingGrip);
  h->advance(600);
  EXPECT_TRUE(g.holdingGrip);
  EXPECT_EQ(frameOf(*s.panel->fitted("Compensator").button), "active");
  const auto& board = s.panel->fitted("Compensator").board;
  EXPECT_DOUBLE_EQ(board->x, s.panel->sideBoardOutX(*board));
  }

  // Entering with it fitted: silent, and busy from 0.1 s to 1.1 s, while the light answers.
  auto fitted = enterKimber([](platform::SettingsStore& st) { st.setInt("compensatorEquipedKim1911Data", 2); }, 500);
  EXPECT_TRUE(fitted.gun->holdingGrip);
  EXPECT_TRUE(fitted.gun->acc_Compensator->visible);
  EXPECT_FALSE(anyPanelSound());
  h->clearRecords();
  tapPanel("acc_Btn_Compensator");
  tapPanel("acc_Btn_Light");
  EXPECT_EQ(h->soundsPlayed(), std::vector<std::string>{AccessoryPanel::kSlideOn});
  h->advance(700);
  tapPanel("acc_Btn_Compensator");
  EXPECT_EQ(count(AccessoryPanel::kScrewOff), 1);
}

// Left-handed, the swatch boards come out on the right; a board that is out
// when the hand changes moves to the new side.
TEST_F(KimberPanel, SwatchBoardsFollowTheHand) {
  {
  auto s = enterKimber([](platform::SettingsStore& st) { st.setInt("compensatorEquipedKim1911Data", 2); });
  auto& p = *s.panel;
  auto board = p.fitted("Compensator").board;
  EXPECT_LT(board->x, 0) << "right-handed: to the left of the board";
  p.setLeftyFlip(true);
  EXPECT_GT(board->x, 0);
  EXPECT_DOUBLE_EQ(board->x, p.sideBoardOutX(*board));
  }
  auto left = enterKimber([](platform::SettingsStore& st) { st.setInt("leftyFlipData", 1); });
  EXPECT_TRUE(left.panel->leftyFlip);
  tapPanel("enter_Slide_txt");
  h->advance(1100);
  EXPECT_GT(left.panel->acc_ColorBoxes_Engraving->x, 0);
}

// Leaving mid-edit puts the keyboard away uncommitted; the last committed text stays.
TEST_F(KimberPanel, LeavingWhileEditingCommitsNothing) {
  auto s = enterKimber();
  engrave("Kept");
  h->advance(1000);
  tapPanel("enter_Slide_txt");
  h->advance(20);
  s.panel->enter_Slide_txt->typeText("Lost");
  auto owner = std::weak_ptr<const void>(s.panel);
  leave();
  EXPECT_FALSE(device().softKeyboardOpen());
  EXPECT_EQ(store().getText("slideTextInputKim1911Data"), "Kept");
  EXPECT_EQ(h->runtime().tweens.countOf(owner), 0u);
}

}  // namespace
}  // namespace tarvels::accessories::testing
