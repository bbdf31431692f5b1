#pragma once
// Pushed plain notifications ("title : body"), shown as a banner under the header for the
// number of seconds they come with (3), the newest replacing the one shown. While active
// it listens to PushSetUp's notification event; inactive, it hears nothing.
#include <string>

#include "client/shell/push_set_up.h"
#include "engine/core/frame_task.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"

class ui_NotificationBanner : public engine::Component {
  ENGINE_COMPONENT(ui_NotificationBanner)
 public:
  engine::Ref<PushSetUp> pushSetUp;            // configured
  engine::Ref<engine::SceneObject> banner;     // hidden until a notification comes
  engine::Ref<engine::ui::Text> bannerText;

  void Show(const std::string& text, int seconds);

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  engine::FrameTask HideAfter(double seconds);
  engine::ScopedConnection notification_;
  engine::TaskHandle hide_;
};
