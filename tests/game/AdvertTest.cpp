// Adverts through the house provider: when an interstitial shows, what closing it does, the banner's
// life, the switch that turns adverts off, and pictures that are missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <new>

#include "game/adverts/HouseAdProvider.h"
#include "game/adverts/ReklamInterstitial.h"
#include "game/adverts/banner.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiInput.h"

using namespace engine;
using namespace vantor::game;

namespace {

struct AdvertFixture : ::testing::Test {
    std::string dir = ::testing::TempDir() + "vantor-adverts-" + std::to_string(::getpid());
    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<AdvertSettings> settings = std::make_shared<AdvertSettings>();

    void SetUp() override {
        std::filesystem::create_directories(dir);
        setenv("VANTOR_PREFS", (dir + "/prefs.json").c_str(), 1);
        Prefs::Reload();
        settings->banners = {"adverts/banner-rooftops.png", "adverts/banner-night.png"};
        settings->interstitials = {"adverts/interstitial-rooftops.png", "adverts/interstitial-night.png"};
        runtime = std::make_unique<Runtime>();
        NewScene("menu");
    }
    void TearDown() override {
        HouseAdProvider::CloseInterstitial();
        runtime.reset();
        Prefs::Reload();
        std::filesystem::remove_all(dir);
    }
    void NewScene(const std::string& name) { runtime->SetScene(std::make_unique<Scene>(name)); }
    ReklamInterstitial* AddInterstitial() {
        auto* ads = runtime->scene()->CreateGameObject("Adverts")->AddComponent<ReklamInterstitial>();
        ads->settings = settings;
        return ads;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame(1.0f / 60.0f);
    }
    int Count(const std::string& rootName) const {
        int n = 0;
        for (const auto& r : runtime->scene()->roots())
            if (r->name == rootName && !r->destroyRequested()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(AdvertFixture, ALoadedInterstitialShowsAtOnceAndClosingLoadsTheNextOne) {
    ReklamInterstitial* ads = AddInterstitial();
    Frames(1);  // start-up prepares the first advert
    ASSERT_EQ(ReklamInterstitial::instance, ads);
    ASSERT_TRUE(ads->reklamObjesi()->IsLoaded());

    ads->calistir();
    EXPECT_TRUE(HouseAdProvider::interstitialShowing());  // in the same frame
    EXPECT_FALSE(ads->showPending());
    EXPECT_EQ(HouseAdProvider::interstitialPicture(), "adverts/interstitial-rooftops.png");
    EXPECT_EQ(Time::timeScale, 0.0f);  // the game waits behind the advert
    AdInterstitial* shown = ads->reklamObjesi();

    HouseAdProvider::CloseInterstitial();
    EXPECT_FALSE(HouseAdProvider::interstitialShowing());
    EXPECT_EQ(Time::timeScale, 1.0f);
    // A fresh advert is already loading.
    EXPECT_NE(ads->reklamObjesi(), shown);
    EXPECT_FALSE(ads->reklamObjesi()->IsLoaded());
    ads->calistir();  // the next level start waits for it ...
    EXPECT_FALSE(HouseAdProvider::interstitialShowing());
    EXPECT_TRUE(ads->showPending());
    Frames(1);  // ... and shows it in the frame it has loaded
    EXPECT_TRUE(HouseAdProvider::interstitialShowing());
    EXPECT_EQ(HouseAdProvider::interstitialPicture(), "adverts/interstitial-night.png");
}

TEST_F(AdvertFixture, RequestsWhileOneWaitsShowOneAdvertAndFalseAsksForNone) {
    ReklamInterstitial* ads = AddInterstitial();
    Frames(1);
    ads->calistir();
    HouseAdProvider::CloseInterstitial();  // the next advert is loading now
    ASSERT_FALSE(ads->reklamObjesi()->IsLoaded());
    LogCapture log;
    ads->ReklamAc(false);
    EXPECT_FALSE(ads->showPending());
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Çalıştı"));
    ads->ReklamAc(true);
    ads->calistir();
    ads->calistir();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Çalıştı"));
    EXPECT_FALSE(HouseAdProvider::interstitialShowing());
    Frames(1);
    ASSERT_TRUE(HouseAdProvider::interstitialShowing());
    HouseAdProvider::CloseInterstitial();
    Frames(3);
    // The three requests were one: nothing more comes up once the following advert has loaded.
    EXPECT_TRUE(ads->reklamObjesi()->IsLoaded());
    EXPECT_FALSE(HouseAdProvider::interstitialShowing());
}

TEST_F(AdvertFixture, AnAdvertShownAsALevelStartsStaysOverTheLevelUntilClosed) {
    ReklamInterstitial* ads = AddInterstitial();
    Frames(2);
    ads->calistir();
    ASSERT_TRUE(HouseAdProvider::interstitialShowing());
    NewScene("city");  // the menu and its advert component are gone
    EXPECT_EQ(ReklamInterstitial::instance, nullptr);
    EXPECT_EQ(Count("House Interstitial"), 1);
    EXPECT_EQ(Time::timeScale, 0.0f);  // the level's clock waits too
    Frames(2);
    EXPECT_EQ(Time::timeScale, 0.0f);

    // Pressing the backdrop does nothing; the close button closes, with the mouse as with a finger.
    Vector2 screen = Canvas::ScreenSize();
    UiInput::PointerDown(UiInput::kMouse, {10, 10});
    UiInput::PointerUp(UiInput::kMouse, {10, 10});
    EXPECT_TRUE(HouseAdProvider::interstitialShowing());
    GameObject* close = runtime->scene()->Find("House Interstitial/Close");
    ASSERT_NE(close, nullptr);
    Vector2 at = close->GetComponent<Button>()->ScreenRect(screen).center();
    UiInput::PointerDown(7, at);
    UiInput::PointerUp(7, at);
    EXPECT_FALSE(HouseAdProvider::interstitialShowing());
    EXPECT_EQ(Time::timeScale, 1.0f);
    Frames(1);
    EXPECT_EQ(Count("House Interstitial"), 0);
}

TEST_F(AdvertFixture, TheBannerShowsHidesAndLeavesWithItsComponent) {
    GameObject* holder = runtime->scene()->CreateGameObject("Adverts");
    auto* top = holder->AddComponent<banner>();
    top->settings = settings;
    Frames(1);
    ASSERT_EQ(banner::instance, top);
    ASSERT_TRUE(top->reklamObjesi());
    EXPECT_TRUE(top->reklamObjesi()->visible());
    top->bannerkapat();
    EXPECT_FALSE(top->reklamObjesi()->visible());
    top->bannerac();
    EXPECT_TRUE(top->reklamObjesi()->visible());
    EXPECT_NE(holder->FindChild("House Banner"), nullptr);
    runtime->scene()->Destroy(top);
    Frames(1);
    EXPECT_EQ(banner::instance, nullptr);
    EXPECT_EQ(holder->FindChild("House Banner"), nullptr);  // no banner views pile up
}

TEST_F(AdvertFixture, TurnedOffNothingLoadsOrShows) {
    Prefs::SetInt("NoAdverts", 1);
    ReklamInterstitial* ads = AddInterstitial();
    GameObject* holder = runtime->scene()->CreateGameObject("Banner");
    holder->AddComponent<banner>()->settings = settings;
    Frames(3);
    ads->calistir();
    Frames(3);
    EXPECT_FALSE(HouseAdProvider::interstitialShowing());
    EXPECT_FALSE(banner::instance->reklamObjesi()->visible());
    EXPECT_EQ(holder->FindChild("House Banner"), nullptr);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(AdvertFixture, AMissingPictureFailsTheLoadAndTheShowKeepsWaiting) {
    settings->interstitials = {"adverts/no-such-advert.png"};
    settings->banners = {"adverts/no-such-banner.png"};
    LogCapture log;
    ReklamInterstitial* ads = AddInterstitial();
    GameObject* holder = runtime->scene()->CreateGameObject("Banner");
    holder->AddComponent<banner>()->settings = settings;
    Frames(2);
    ads->calistir();
    Frames(5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing adverts/no-such-advert.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing adverts/no-such-banner.png"));
    EXPECT_FALSE(HouseAdProvider::interstitialShowing());
    EXPECT_TRUE(ads->showPending());
    EXPECT_FALSE(banner::instance->reklamObjesi()->visible());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AdvertFixture, ANewRunStartsWithoutTheAdvertOfTheLastOne) {
    // The new runtime elsewhere in memory, and in the very memory the old one had (an allocator may
    // well hand the same block back): both are new runs.
    for (bool sameAddress : {false, true}) {
        SCOPED_TRACE(sameAddress ? "same address" : "new allocation");
        ReklamInterstitial* ads = AddInterstitial();
        Frames(1);
        ads->calistir();
        ASSERT_TRUE(HouseAdProvider::interstitialShowing());
        if (sameAddress) {
            Runtime* block = runtime.release();
            block->~Runtime();
            runtime.reset(new (block) Runtime());
        } else {
            runtime.reset();
            runtime = std::make_unique<Runtime>();
        }
        NewScene("menu");
        EXPECT_FALSE(HouseAdProvider::interstitialShowing());
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_EQ(Count("House Interstitial"), 0);
    }
}
