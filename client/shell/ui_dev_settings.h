#pragma once
// The hidden tap sequence that wipes local data, and the server-environment switch of
// the developer panel.
#include <memory>
#include <vector>

#include "client/core/notification_parameters.h"
#include "client/core/url_data.h"
#include "engine/core/frame_task.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class ui_DevSettings : public engine::Component {
  ENGINE_COMPONENT(ui_DevSettings)
 public:
  engine::Ref<engine::SceneObject> panelDevSettings;  // configured, not driven
  float openingDelay = 1.0f;
  int tryToOpen = 7;
  std::vector<std::shared_ptr<const UrlData>> urls;
  std::vector<std::shared_ptr<const NotificationParameters>> notifications;

  void TryOpenDevPanel();
  void SwitchData(int _modeId);
  int OpeningTry() const { return openingTry; }

 private:
  engine::FrameTask ResetAfterDelay();
  int openingTry = 0;
  engine::TaskHandle resetTask;
};
