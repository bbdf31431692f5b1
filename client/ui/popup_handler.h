#pragma once
// The one modal message box. DisplayPopup replaces whatever box is shown (the replaced
// box's actions are never called); every button runs its action first, then closes.
//
// A question the user asked for (the back key's quit question) goes over the box on screen
// without dropping it: DisplayQuestion keeps the covered box (text, buttons and actions),
// and when the question closes, by either of its buttons or CancelQuestion, the covered
// box is shown again. While a question is up, DisplayPopup does not hide it: the new box
// takes the covered one's place under it (replacing it) and shows when the question closes.
// Screens whose only way on is their popup's button (the splash, the login form) never
// lose it that way.
#include <functional>
#include <optional>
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

  // Shows a box above the one on screen; see the header comment.
  void DisplayQuestion(e_PopupType _ePopupType, const std::string& _title, const std::string& _infos,
                       Action _actionValidate = {}, Action _actionCancel = {});
  bool IsQuestionShown() const { return questionShown_ && IsShown(); }
  // Answers the question as « Annuler » would (negative sound, cancel action), then shows
  // the covered box again. Nothing without a question.
  void CancelQuestion();

 protected:
  void OnCreate() override;

 private:
  struct Content {
    e_PopupType type = e_PopupType::Ok;
    std::string title, infos;
    Action validate, cancel;
  };
  void Show(const Content& content);
  void OnButton(bool positive, const Action& action);

  Content current_;                // the box on screen (while shown)
  bool questionShown_ = false;     // current_ is a question over covered_
  std::optional<Content> covered_;  // the box waiting under the question
};
