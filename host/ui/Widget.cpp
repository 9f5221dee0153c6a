#include "host/ui/Widget.h"


#include "host/math/SameBits.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/Canvas.h"

namespace engine {

void Widget::Reflect(TypeBuilder<Widget>& t) {
    t.Field("anchorMin", &Widget::anchorMin);
    t.Field("anchorMax", &Widget::anchorMax);
    t.Field("pivot", &Widget::pivot);
    t.Field("anchoredPosition", &Widget::anchoredPosition);
    t.Field("sizeDelta", &Widget::sizeDelta);
    t.Field("interactable", &Widget::interactable);
}

VANTOR_REGISTER_COMPONENT(Widget)

Canvas* Widget::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

// Sum of the z angles of the widgets above this one, up to its canvas, nearest first.
float Widget::ParentAngle() const {
    const uint64_t epoch = GameObject::structureEpoch();
    float sum = 0;
    if (aboveEpoch_ == epoch) {
        for (int i = 0; i < aboveCount_; ++i) sum += above_[i]->LocalEulerAngles().z;
        return sum;
    }
    int count = 0;
    for (const GameObject* g = gameObject()->parent(); g; g = g->parent()) {
        if (g->GetComponent<Canvas>()) break;
        if (const Widget* w = g->GetComponent<Widget>()) {
            sum += w->LocalEulerAngles().z;
            if (count < kKeptAbove) above_[count] = w;
            ++count;
        }
    }
    aboveCount_ = count;
    aboveEpoch_ = count <= kKeptAbove ? epoch : 0;
    return sum;
}

float Widget::ScreenAngle() const {
    const GameObject* g = gameObject();
    return g ? LocalEulerAngles().z + ParentAngle() : 0.0f;
}

void Widget::SetScreenAngle(float degrees) {
    GameObject* g = gameObject();
    if (!g) return;
    Transform& t = g->transform();
    const Vector3 e = LocalEulerAngles();
    const Vector3 angles{e.x, e.y, degrees - ParentAngle()};
    const Quaternion held = t.localRotation();
    if (turnValid_ && SameBits(angles, turnAngles_) && SameBits(held, turnRotation_))
        return;
    t.SetLocalEulerAngles(angles);
    turnAngles_ = angles;
    turnRotation_ = t.localRotation();
    turnValid_ = true;
}

Vector3 Widget::LocalEulerAngles() const {
    const GameObject* g = gameObject();
    return g ? g->transform().localEulerAngles() : Vector3{};
}

Rect Widget::ScreenRect() const { return ScreenRect(Canvas::ScreenSize()); }

Rect Widget::ScreenRect(Vector2 screen) const {
    Canvas* c = canvas();
    float s = c ? c->ScaleFactor(screen) : 1.0f;
    // The parent rectangle: the nearest widget above this one, else the screen.
    Rect parent{0, 0, screen.x, screen.y};
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent()) {
        if (Widget* w = g->GetComponent<Widget>()) {
            parent = w->ScreenRect(screen);
            break;
        }
        if (g->GetComponent<Canvas>()) break;
    }
    Vector2 amin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 amax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vector2 size = (amax - amin) + sizeDelta * s;
    Vector2 at = amin + Vector2{(amax.x - amin.x) * pivot.x, (amax.y - amin.y) * pivot.y} + anchoredPosition * s;
    return {at.x - size.x * pivot.x, at.y - size.y * pivot.y, size.x, size.y};
}

}  // namespace engine
