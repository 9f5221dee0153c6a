#pragma once
// A rectangle of the on-screen interface, placed relative to its parent widget (or its canvas) the way
// designers expect from anchored layouts:
//   anchorMin / anchorMax  fractions (0..1, from the bottom left) of the parent's rectangle that the
//                          widget's corners are tied to; equal anchors pin a point, different ones stretch
//   pivot                  the point of the widget (fractions of its size) that anchoredPosition moves
//   anchoredPosition       offset of the pivot from the anchor point, in reference pixels
//   sizeDelta              size beyond the anchors' span, in reference pixels (the plain size when the
//                          anchors coincide)
// Reference pixels are scaled by the canvas's scale factor. A widget without a canvas above it uses the
// whole screen at scale 1. Widgets draw and take pointer input only while active and enabled.
//
// Turning: the z angle of a widget's transform (its local Euler z, degrees, positive counter-clockwise
// on the screen) turns its picture about its pivot, and turns its child widgets with it about the same
// point, as a gauge needle or an attitude ball needs. Text stays upright (only its place turns), and
// pointer input ignores the turn: interactive widgets are not turned. The turn does not change
// ScreenRect, which stays the unturned layout.
#include "host/math/Quaternion.h"
#include "host/math/Vector2.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"
#include "host/ui/Rect.h"

namespace engine {

class Canvas;

class Widget : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 30};
    bool interactable = true;

    // Screen rectangle on a screen of the given size (or the current one).
    Rect ScreenRect(Vector2 screen) const;
    Rect ScreenRect() const;
    Canvas* canvas() const;
    // Whether it is shown: active in the hierarchy and enabled.
    bool visible() const { return isActiveAndEnabled(); }
    // Turn on the screen, degrees counter-clockwise: its own z angle plus those of the widgets above it
    // (up to its canvas). SetScreenAngle sets its own z angle so that the sum becomes `degrees`, keeping
    // its x and y angles.
    float ScreenAngle() const;
    void SetScreenAngle(float degrees);

    // Pointer handling for widgets that take input (buttons, sliders, toggles, lists, sticks). The
    // pointer router calls them with screen positions and the widget's rectangle.
    virtual bool takesPointer() const { return false; }
    // The area that catches pointers (an open list covers more than its rectangle).
    virtual Rect HitRect(Vector2 screen) const { return ScreenRect(screen); }
    virtual void OnPointerDown(Vector2, const Rect&) {}
    virtual void OnPointerDrag(Vector2, const Rect&) {}
    virtual void OnPointerUp(Vector2, const Rect&, bool /*inside*/) {}
    // A press that landed elsewhere (an open list closes).
    virtual void OnPointerElsewhere() {}

    static void Reflect(TypeBuilder<Widget>& t);

    // Its transform's local Euler angles (kept by the transform while its pose stays): a needle's screen
    // angle sums those of the widgets above it every step, and those rarely turn.
    Vector3 LocalEulerAngles() const;

private:
    float ParentAngle() const;

    // The widgets between this one and its canvas, nearest first, as a walk up the tree last found them
    // (in the GameObject::structureEpoch noted): needles turn every step, the tree above them stays.
    static constexpr int kKeptAbove = 4;
    mutable const Widget* above_[kKeptAbove] = {};
    mutable int aboveCount_ = 0;
    mutable uint64_t aboveEpoch_ = 0;  // 0: not found yet, or more widgets above than are kept
    // The local Euler angles SetScreenAngle last set and the rotation they made: a resting needle is
    // not turned again while its transform still holds that rotation.
    Vector3 turnAngles_{};
    Quaternion turnRotation_{};
    bool turnValid_ = false;
};

}  // namespace engine
