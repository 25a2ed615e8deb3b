#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.hpp"
#include "app/home_screen.hpp"
#include "app/selection_screen.hpp"
#include "app/tutorial_browser.hpp"
#include "platform/harness/harness.hpp"

namespace tarvels::app::testing {

// The app on the harness: recording backends, a fresh store, the real drawings.
class AppTest : public ::testing::Test {
 public:
  void SetUp() override { h = std::make_unique<platform::Harness>(); }
  void TearDown() override {
    app.reset();
    h.reset();
  }
  // A fresh app and store, for table-driven tests.
  void restart() {
    TearDown();
    SetUp();
  }

  // Starts the app; prepare() runs on the fresh store first.
  void start(std::function<void(platform::SettingsStore&)> prepare = {}, AppOptions options = {}) {
    if (prepare) {
      auto store = h->services().openStore("tarvels");
      prepare(*store);
      store->flush();
    }
    app = std::make_unique<App>(h->services(), std::move(options));
  }
  AppDocument& doc() { return app->document(); }
  platform::SettingsStore& store() { return *doc().mySharedObject; }
  std::string label() { return doc().currentFrameLabel(); }

  // From start to a settled home screen.
  void toHome(std::function<void(platform::SettingsStore&)> prepare = {}) {
    start(std::move(prepare));
    h->advanceTo(2500);
    h->advance(100);
    ASSERT_EQ(label(), "home");
    h->advance(2000);  // the entrance is over
  }
  void toSelection(std::function<void(platform::SettingsStore&)> prepare = {}) {
    toHome(std::move(prepare));
    h->tap("homeSelectTarvel");
    h->advance(500);
    ASSERT_EQ(label(), "weaponSelect");
    h->advance(1000);
  }
  SelectionScreen& sel() { return *doc().selectionScreen(); }
  HomeScreen& home() { return *doc().homeScreen(); }
  TutorialBrowser& tut() { return *doc().tutorialBrowser(); }

  std::unique_ptr<platform::Harness> h;
  std::unique_ptr<App> app;
};

}  // namespace tarvels::app::testing
