#pragma once
// DropdownEx: a dropdown whose list always opens towards the larger free part of the
// screen. It sits on the configured (downward-opening) Dropdown and, before its first
// frame, makes an upward-opening copy of it beside it (same parent) with the upward list
// template; exactly one of the two is shown, chosen every frame by the control's world
// height against half its canvas. Both copies keep the same options (the downward list is
// the master) and value.
//
// Properties read value() / SetValue(v), options() / SetOptions(list), interactable() /
// SetInteractable(v), Open() / SetOpen(v).
// - SetValue and SetValueWithoutNotify never raise OnValueChanged; a pick in either
//   list raises it once. A pick in the upward list is set on the downward dropdown with
//   notification (screens listen to that one), the other copy follows silently.
// - The downward dropdown is the master: options, value and interactable flag written on
//   it directly (the value before the first frame too) reach the upward copy by the next
//   frame.
// - The upward copy is shown and hidden with the control's own object (OnActivate /
//   OnDeactivate), only while it is the chosen copy.
// - options: the downward dropdown's list (the cached list only before it exists).
// - Open state: a tap on either control, or a "Dropdown List" child of either dropdown,
//   opens (OnOpen); the list disappearing closes (OnClose). openCheckMark fades in over
//   0.1 s when opened and out over 0.2 s when closed or when a value is picked.
// - Each frame the two templates' viewports are limited to the room on their side:
//   downward clamp(y / H * 700, 0, full), upward clamp(700 - y / H * 700, 0, full), y the
//   viewport's world height, H the canvas height, full = option count * item height.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_events.h"

namespace Root::Modules::UI {

class DropdownEx : public engine::Component, public engine::ui::IPointerClickHandler {
  ENGINE_COMPONENT(DropdownEx)
 public:
  using OptionData = engine::ui::Dropdown::OptionData;
  static constexpr float ListRoom = 700;  // canvas units shared by the two sides
  static constexpr float FadeInDuration = 0.1f;
  static constexpr float FadeOutDuration = 0.2f;

  DropdownEx() = default;
  // Copies the configured fields only.
  DropdownEx(const DropdownEx& o);

  engine::Ref<engine::ui::Dropdown> downwardDropdown;
  engine::Ref<engine::ui::Dropdown> upwardDropdown;
  engine::Ref<engine::ui::Image> openCheckMark;  // configured
  engine::ui::UiEvent<int> OnValueChanged;
  engine::ui::UiEvent<> OnOpen;
  engine::ui::UiEvent<> OnClose;
  engine::Ref<engine::ui::Transform> _upwardTemplate;       // configured
  engine::Ref<engine::ui::Text> _upwardTemplateItemText;    // configured
  engine::Ref<engine::ui::Image> _upwardTemplateItemImage;  // configured

  int value() const { return _value; }
  void SetValue(int v);
  void SetValueWithoutNotify(int value);
  const std::vector<OptionData>& options();
  void SetOptions(const std::vector<OptionData>& list);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // Brings the value back into the options (-1 when there are none).
  void UpdateValue();
  void RefreshShownValue();
  bool interactable() const;
  void SetInteractable(bool v);
  bool Open() const { return _isOpen; }
  void SetOpen(bool v);
  // Shows or hides the control; shown, only the chosen copy is visible.
  void SetActive(bool value);

  // Which copy is shown (true: the downward one).
  bool IsDownwardActive() const { return _isDownwardActive; }
  float CanvasHeight() const { return _canvasHeight; }

  void OnPointerClick(engine::ui::PointerEventData& e) override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  static bool SameOptions(const std::vector<OptionData>& a, const std::vector<OptionData>& b);
  void FadeOut();
  void FadeIn();
  void HookBlocker();
  void ChooseCopy(bool downward);
  float ControlHeight() const;
  void LimitListHeights();
  static bool HasShownList(const engine::ui::Dropdown* d);
  static void LimitViewport(engine::ui::ScrollRect* scroll, float height, float full);

  engine::Ref<engine::ui::Transform> _rectTransform;
  engine::Ref<engine::ui::Image> _image;
  engine::tween::Tween _tweener;
  int _value = 0;
  std::vector<OptionData> _options;
  bool _interactable = true;
  bool _isDownwardActive = true;
  bool _isOpen = false;
  bool _valueWritten = false;  // value set through this component (else the control's is kept)
  engine::Ref<engine::ui::Canvas> _canvas;
  engine::Ref<engine::ui::Transform> _canvasRectTransform;
  float _canvasHeight = 0;
  engine::Ref<engine::ui::ScrollRect> _scrollRectUpward;
  engine::Ref<engine::ui::ScrollRect> _scrollRectDownward;
};

}  // namespace Root::Modules::UI
