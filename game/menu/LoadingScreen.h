#pragma once
// The loading screen: a panel shown while the next scene loads, with a bar and a percentage that follow
// the load operation, which runs in the background over a few frames. The panel is drawn once before the
// load starts, so it is on screen from the load's first frame.
//
//   - name: Loading
//     active: false
//     components:
//       - {type: LoadingScreen, progressBar: Loading/Bar, progressText: Loading/Percent}
#include <memory>
#include <string>

#include "host/reflect/Reflect.h"
#include "host/runtime/Routine.h"
#include "host/scene/Component.h"

namespace engine {
class Slider;
class Text;
struct SceneLoadOperation;
}  // namespace engine

namespace vantor::game {

class LoadingScreen : public engine::Component {
public:
    engine::Handle<engine::Slider> progressBar;
    engine::Handle<engine::Text> progressText;

    // Shows `panel` and loads the scene `sceneName` after the panel has been drawn. Through the loading
    // screen on the panel when it has one; without a panel the load starts at once.
    static void ShowAndLoad(engine::GameObject* panel, const std::string& sceneName);

    void Begin(const std::string& sceneName);
    const engine::SceneLoadOperation* operation() const { return operation_.get(); }
    void Update() override;

    static void Reflect(engine::TypeBuilder<LoadingScreen>& t);

private:
    engine::Routine LoadAfterDraw(std::string sceneName);
    void Show(float progress);
    std::shared_ptr<engine::SceneLoadOperation> operation_;
};

}  // namespace vantor::game
