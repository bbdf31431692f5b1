/*
 * Ties a button to a scroll view: the content's offset decides whether the button shows, and a
 * click slides the content back. OnStart caches the components and wires both callbacks. Scroll
 * changes reach CheckDisplayButton, which calls Fade when the wanted state differs from shown_,
 * and clicks reach QuickUp. The callbacks hold a Ref and test it, so one that fires after the
 * component is gone does nothing.
 */
#include "client/ui/scroll_rect_quick_up.h"

#include "engine/core/log.h"

namespace Root::Modules::UI {

// Copies the configured fields and leaves the cached references, tweens and shown_ at their
// defaults, so a copy looks up its own components in OnStart.
ScrollRectQuickUp::ScrollRectQuickUp(const ScrollRectQuickUp& o)
    : Component(o),
      upButton(o.upButton),
      autoHideButton(o.autoHideButton),
      minScrollPositionToHide(o.minScrollPositionToHide),
      upDuration(o.upDuration),
      ease(o.ease) {}

void ScrollRectQuickUp::OnStart() {
  if (!upButton) {
    engine::Log::Warning("ScrollRectQuickUp : missing button reference !");
    return;
  }
  scrollRect_ = GetComponent<engine::ui::ScrollRect>();
  image_ = upButton->GetComponent<engine::ui::Image>();
  engine::Ref<ScrollRectQuickUp> self(this);
  if (autoHideButton) {
    if (scrollRect_)
      scrollRect_->onValueChanged.AddListener([self](engine::ui::Vector2 p) {
        if (self) self->CheckDisplayButton(p);
      });
    upButton->Owner()->SetActive(false);
    if (image_) image_->SetAlpha(0);
    // Must match the hidden button, or CheckDisplayButton would take the first crossing for no
    // change.
    shown_ = false;
  } else {
    upButton->Owner()->SetActive(true);
    shown_ = true;
  }
  // Drops click listeners added before this point; others meant to run beside QuickUp have to be
  // added after OnStart.
  upButton->onClick.RemoveAllListeners();
  upButton->onClick.AddListener([self] {
    if (self) self->QuickUp();
  });
}

void ScrollRectQuickUp::Fade(float target, bool hideAtEnd) {
  // One fade at a time: a fade-out that is overtaken by a fade-in must not hide the
  // button when it would have ended.
  fade_.Kill();
  engine::Ref<engine::ui::Image> image = image_;
  engine::Ref<engine::ui::Button> button = upButton;
  auto hide = [button] {
    if (button) button->Owner()->SetActive(false);
  };
  if (!image) {
    if (hideAtEnd) hide();
    return;
  }
  // Starts from the current alpha, so a fade overtaken at 0.4 continues from 0.4 without a jump.
  fade_ = engine::tween::To<float>([image] { return image ? image->color.a : 0.0f; },
                                   [image](float a) {
                                     if (image) image->SetAlpha(a);
                                   },
                                   target, FadeDuration)
              .BindTo(image.Get());
  if (hideAtEnd) fade_.OnComplete(hide);
}

void ScrollRectQuickUp::CheckDisplayButton(engine::ui::Vector2) {
  if (!upButton || !scrollRect_ || !scrollRect_->content) return;
  // Strict comparison: with a threshold of 100, y = 100 counts as hidden and y = 101 as shown.
  const bool above = scrollRect_->content->AnchoredPosition().y > minScrollPositionToHide;
  // Scrolling reports many changes in a row; without this test they would keep restarting the
  // fade.
  if (above == shown_) return;
  shown_ = above;
  if (above) {
    upButton->Owner()->SetActive(true);
    Fade(1, false);
  } else {
    Fade(0, true);
  }
}

void ScrollRectQuickUp::QuickUp() {
  engine::ui::ScrollRect* scroll = scrollRect_.Get();
  if (!scroll || !scroll->content) return;
  // Leftover scroll velocity would otherwise pull against the slide.
  scroll->StopMovement();
  engine::Ref<engine::ui::Transform> content = scroll->content;
  auto get = [content] { return content ? content->AnchoredPosition() : engine::ui::Vector2{}; };
  if (scroll->horizontal) {
    upX_.Kill();
    upX_ = engine::tween::To<float>([get] { return get().x; },
                                    [content](float x) {
                                      // Rereads y at this moment, so the horizontal and vertical
                                      // slides can run together without undoing each other.
                                      if (content) content->SetAnchoredPosition({x, content->AnchoredPosition().y});
                                    },
                                    0.0f, upDuration)
               .SetEase(ease)
               .BindTo(content.Get());
  }
  if (scroll->vertical) {
    upY_.Kill();
    upY_ = engine::tween::To<float>([get] { return get().y; },
                                    [content](float y) {
                                      if (content) content->SetAnchoredPosition({content->AnchoredPosition().x, y});
                                    },
                                    0.0f, upDuration)
               .SetEase(ease)
               .BindTo(content.Get());
  }
}

}  // namespace Root::Modules::UI
