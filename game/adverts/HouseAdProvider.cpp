#include "game/adverts/HouseAdProvider.h"

#include <filesystem>

#include "game/adverts/AdvertSettings.h"
#include "host/assets/AssetDatabase.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

namespace vantor::game {
namespace {

constexpr int kOverlaySorting = 1000;

bool PictureExists(const std::string& path) {
    std::string error;
    std::string full = engine::AssetDatabase::Instance().Resolve(path, error);
    return !full.empty() && std::filesystem::exists(full);
}

// A picture is "loaded" from the frame after the request: callers must not rely on a same-frame answer.
struct PendingPicture {
    std::string picture;
    int readyFrame = 0;
    bool failed = true;

    void Request(const std::vector<std::string>& pictures, size_t& turn, const char* kind) {
        picture = HouseAdProvider::NextPicture(pictures, turn);
        failed = picture.empty() || !PictureExists(picture);
        if (failed) engine::Log::Warning(std::string("No house ") + kind + " advert to show" +
                                         (picture.empty() ? std::string() : ": missing " + picture));
        readyFrame = engine::Time::frameCount() + 1;
    }
    bool ready() const { return !failed && engine::Time::frameCount() >= readyFrame; }
};

size_t bannerTurn = 0;
size_t interstitialTurn = 0;

class HouseBanner final : public AdBanner {
public:
    HouseBanner(const AdvertSettings& settings, engine::GameObject& owner)
        : pictures_(settings.banners), size_(settings.bannerSize) {
        engine::Scene* scene = owner.scene();
        if (!scene) return;
        engine::GameObject* view = scene->CreateGameObject("House Banner", &owner.transform());
        view->SetActive(false);
        auto* canvas = view->AddComponent<engine::Canvas>();
        canvas->sortingOrder = kOverlaySorting - 1;
        auto* image = view->AddComponent<engine::Image>();
        image->anchorMin = image->anchorMax = {0.5f, 1};
        image->pivot = {0.5f, 1};
        image->sizeDelta = size_;
        view_ = view;
        image_ = image;
    }
    ~HouseBanner() override {
        if (engine::GameObject* v = view_.get(); v && v->scene()) v->scene()->Destroy(v);
    }
    void Load() override {
        pending_.Request(pictures_, bannerTurn, "banner");
        if (!pending_.failed && image_) image_->texture = pending_.picture;
        Apply();
    }
    void Show() override {
        hidden_ = false;
        Apply();
    }
    void Hide() override {
        hidden_ = true;
        Apply();
    }
    bool visible() const override { return view_ && view_->activeSelf(); }

private:
    // A failed load leaves the banner empty: nothing is shown rather than a blank strip.
    void Apply() {
        if (view_) view_->SetActive(!hidden_ && !pending_.failed);
    }
    std::vector<std::string> pictures_;
    engine::Vector2 size_;
    engine::Handle<engine::GameObject> view_;
    engine::Handle<engine::Image> image_;
    PendingPicture pending_;
    bool hidden_ = false;
};

// The one interstitial on screen. It belongs to no scene: it is rebuilt in every scene loaded while it
// shows, and its closing hands a copy of the handler over, so the handler may destroy its interstitial.
struct Overlay {
    bool showing = false;
    std::string picture;
    std::function<void()> onClosed;
    engine::Handle<engine::GameObject> view;
    bool hookAdded = false;
    float heldTimeScale = 1;
    // The run it shows in: a new runtime (a restart, another simulation in the process) starts without it.
    std::uint64_t runtime = 0;
};

std::uint64_t CurrentRun() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->serial() : 0;
}

Overlay& TheOverlay() {
    static Overlay o;
    return o;
}

void BuildOverlay(engine::Scene& scene) {
    Overlay& o = TheOverlay();
    engine::GameObject* root = scene.CreateGameObject("House Interstitial");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kOverlaySorting;
    // The backdrop is a button with no action: it catches every press so nothing below reacts.
    engine::GameObject* backdrop = scene.CreateGameObject("Backdrop", &root->transform());
    auto* shade = backdrop->AddComponent<engine::Button>();
    shade->anchorMin = {0, 0};
    shade->anchorMax = {1, 1};
    shade->sizeDelta = {0, 0};
    shade->color = {0, 0, 0, 0.85f};
    engine::GameObject* pictureObject = scene.CreateGameObject("Picture", &root->transform());
    auto* image = pictureObject->AddComponent<engine::Image>();
    image->texture = o.picture;
    image->sizeDelta = {960, 540};
    engine::GameObject* closeObject = scene.CreateGameObject("Close", &root->transform());
    auto* close = closeObject->AddComponent<engine::Button>();
    close->label = "X";
    close->anchoredPosition = {480 - 30, 270 - 30};
    close->sizeDelta = {48, 48};
    close->color = {0.1f, 0.1f, 0.1f, 0.9f};
    close->onClick.AddListener([](const engine::Value&) { HouseAdProvider::CloseInterstitial(); });
    o.view = root;
}

void Hold() {
    Overlay& o = TheOverlay();
    o.heldTimeScale = engine::Time::timeScale > 0 ? engine::Time::timeScale : 1.0f;
    engine::Time::timeScale = 0;
}

void ShowOverlay(const std::string& picture, std::function<void()> onClosed) {
    Overlay& o = TheOverlay();
    if (o.showing) return;
    if (!o.hookAdded) {
        o.hookAdded = true;
        engine::Runtime::AddSceneLoadedHook([](engine::Scene& scene) {
            Overlay& shown = TheOverlay();
            if (shown.showing && shown.runtime != CurrentRun()) {
                shown = Overlay{};
                shown.hookAdded = true;
            }
            if (!shown.showing) return;
            // A scene load sets the clock going again; the advert still covers the screen.
            BuildOverlay(scene);
            Hold();
        });
    }
    o.showing = true;
    o.runtime = CurrentRun();
    o.picture = picture;
    o.onClosed = std::move(onClosed);
    if (engine::Scene* scene = engine::SceneManager::GetActiveScene()) BuildOverlay(*scene);
    Hold();
}

class HouseInterstitial final : public AdInterstitial {
public:
    explicit HouseInterstitial(const AdvertSettings& settings) : pictures_(settings.interstitials) {}
    void Load() override { pending_.Request(pictures_, interstitialTurn, "interstitial"); }
    bool IsLoaded() const override { return !shown_ && pending_.ready(); }
    void Show() override {
        if (!IsLoaded()) return;
        shown_ = true;
        ShowOverlay(pending_.picture, onClosed_);
    }

private:
    std::vector<std::string> pictures_;
    PendingPicture pending_;
    bool shown_ = false;
};

}  // namespace

HouseAdProvider& HouseAdProvider::Instance() {
    static HouseAdProvider p;
    return p;
}

std::unique_ptr<AdBanner> HouseAdProvider::CreateBanner(const AdvertSettings& settings, engine::GameObject& owner) {
    return std::make_unique<HouseBanner>(settings, owner);
}

std::unique_ptr<AdInterstitial> HouseAdProvider::CreateInterstitial(const AdvertSettings& settings) {
    return std::make_unique<HouseInterstitial>(settings);
}

bool HouseAdProvider::interstitialShowing() { return TheOverlay().showing; }
std::string HouseAdProvider::interstitialPicture() { return TheOverlay().showing ? TheOverlay().picture : ""; }

void HouseAdProvider::CloseInterstitial() {
    Overlay& o = TheOverlay();
    if (!o.showing) return;
    o.showing = false;
    if (engine::GameObject* v = o.view.get(); v && v->scene()) v->scene()->Destroy(v);
    o.view.reset();
    engine::Time::timeScale = o.heldTimeScale;
    std::function<void()> handler = std::move(o.onClosed);
    o.onClosed = nullptr;
    if (handler) handler();
}

std::string HouseAdProvider::NextPicture(const std::vector<std::string>& pictures, size_t& turn) {
    if (pictures.empty()) return {};
    return pictures[turn++ % pictures.size()];
}

}  // namespace vantor::game
