#include "host/ui/Widget.h"

#include <cstring>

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

namespace {

// Sum of the z angles of the widgets above a widget, up to its canvas.
float ParentAngle(const GameObject* object) {
    float sum = 0;
    for (const GameObject* g = object ? object->parent() : nullptr; g; g = g->parent()) {
        if (g->GetComponent<Canvas>()) break;
        if (const Widget* w = g->GetComponent<Widget>()) sum += w->LocalEulerAngles().z;
    }
    return sum;
}

}  // namespace

float Widget::ScreenAngle() const {
    const GameObject* g = gameObject();
    return g ? LocalEulerAngles().z + ParentAngle(g) : 0.0f;
}

void Widget::SetScreenAngle(float degrees) {
    GameObject* g = gameObject();
    if (!g) return;
    Transform& t = g->transform();
    const Vector3 e = LocalEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, degrees - ParentAngle(g)});
}

Vector3 Widget::LocalEulerAngles() const {
    const GameObject* g = gameObject();
    if (!g) return {};
    const Quaternion q = g->transform().localRotation();
    // Bit for bit: +0 and -0 compare equal but may read back differently.
    if (!readValid_ || std::memcmp(&q, &readRotation_, sizeof q) != 0) {
        readRotation_ = q;
        readAngles_ = q.eulerAngles();
        readValid_ = true;
    }
    return readAngles_;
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
