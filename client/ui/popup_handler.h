#pragma once
// The one modal message box. DisplayPopup replaces whatever box is shown (the replaced
// box's actions are never called); every button runs its action first, then closes.
#include <functional>
#include <string>

#include "client/core/global_singleton.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

#include "client/ui/sounds_player.h"

enum class e_PopupType { ValidateCancel = 0, Ok = 1 };

class PopupHandler : public Root::DesignPatterns::SceneSingleton<PopupHandler> {
  ENGINE_COMPONENT(PopupHandler)
 public:
  using Action = std::function<void()>;

  // Configured.
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::SceneObject> popup;
  engine::Ref<engine::ui::Text> TextTitle;
  engine::Ref<engine::ui::Text> TexteInfos;
  engine::Ref<engine::ui::Button> ButtonValidate;
  engine::Ref<engine::ui::Button> ButtonCancel;
  engine::Ref<engine::ui::Button> ButtonOK;
  engine::Ref<engine::ui::Text> TextValidate;
  engine::Ref<engine::ui::Text> TextCancel;
  engine::Ref<engine::ui::Text> TextOK;
  // Taken when the object is created.
  engine::Ref<SoundsPlayer> soundsPlayer;

  void DisplayPopup(e_PopupType _ePopupType, const std::string& _title, const std::string& _infos,
                    Action _actionValidate = {}, Action _actionCancel = {});
  void ClosePopup();
  bool IsShown() const { return popup && popup->ActiveSelf(); }

 protected:
  void OnCreate() override;

 private:
  void OnButton(bool positive, const Action& action);
};
