/*
 * Runs one dropdown as two controls, the original whose list opens downward and a clone whose list
 * opens upward, and shows the one that suits the control's height on the canvas. OnStart builds
 * the clone and links the two; the original then stays the master of options and value, and
 * OnFrame copies its state to the clone. OnFrame also detects lists appearing and disappearing,
 * which raises OnOpen and OnClose, and these drive the check mark's fades. Writes made through
 * this class go to both controls without raising OnValueChanged.
 */
#include "client/ui/dropdown_ex.h"

#include <algorithm>

#include "client/ui/pointer_click_event.h"
#include "engine/scene/loop.h"
#include "engine/ui/button.h"
#include "engine/ui/layout/vertical_layout_group.h"

namespace Root::Modules::UI {

using engine::ui::Dropdown;

// Only configured references and events are copied; the remaining members start at their defaults,
// so a copy does not share the source's upward clone, value or running fade.
DropdownEx::DropdownEx(const DropdownEx& o)
    : Component(o),
      openCheckMark(o.openCheckMark),
      OnValueChanged(o.OnValueChanged),
      OnOpen(o.OnOpen),
      OnClose(o.OnClose),
      _upwardTemplate(o._upwardTemplate),
      _upwardTemplateItemText(o._upwardTemplateItemText),
      _upwardTemplateItemImage(o._upwardTemplateItemImage) {}

// Finds the downward dropdown and subscribes the check mark to the events. The Ref is tested in
// each listener because copies of these events can outlive this object.
void DropdownEx::OnCreate() {
  downwardDropdown = GetComponent<Dropdown>();
  if (downwardDropdown) _interactable = downwardDropdown->Interactable();
  engine::Ref<DropdownEx> self(this);
  OnValueChanged.AddListener([self](int) {
    if (self) self->FadeOut();
  });
  OnClose.AddListener([self] {
    if (self) self->FadeOut();
  });
  OnOpen.AddListener([self] {
    if (!self) return;
    self->FadeIn();
    self->HookBlocker();
  });
}

void DropdownEx::OnStart() {
  _rectTransform = GetComponent<engine::ui::Transform>();
  _image = GetComponent<engine::ui::Image>();
  _canvas = engine::ui::Canvas::Of(Owner());
  _canvasRectTransform = _canvas ? _canvas->GetTransform() : nullptr;
  if (_canvasRectTransform) {
    auto corners = _canvasRectTransform->GetWorldCorners();
    // Corner 0 is the bottom and corner 2 the top, so this is the canvas height in world units,
    // the same units ControlHeight uses.
    _canvasHeight = corners[2].y - corners[0].y;
  }
  Dropdown* down = downwardDropdown.Get();
  if (!down) return;

  // The upward copy: same object, upward template, no DropdownEx of its own.
  engine::SceneObject* copy = engine::Instantiate(*Owner(), Owner()->Parent());
  Dropdown* up = copy ? copy->GetComponent<Dropdown>() : nullptr;
  if (!up) return;
  // The clone carries a DropdownEx too; its upward template fields are read first, then it is
  // destroyed at once. Left in place, its own OnStart would clone the control again.
  if (auto* copyEx = copy->GetComponent<DropdownEx>()) {
    up->listTemplate = copyEx->_upwardTemplate;
    up->itemText = copyEx->_upwardTemplateItemText;
    up->itemImage = copyEx->_upwardTemplateItemImage;
    engine::DestroyNow(copyEx);
  }
  upwardDropdown = up;
  engine::Ref<DropdownEx> self(this);
  // The clone has no DropdownEx any more to receive its clicks, so they are forwarded to this one.
  copy->AddComponent<PointerClickEvent>()->onClick.AddListener([self] {
    if (self) self->SetOpen(true);
  });

  // A pick in one list: the other copy follows silently, then OnValueChanged.
  down->onValueChanged.AddListener([self](int v) {
    if (!self) return;
    self->_value = v;
    if (self->upwardDropdown) self->upwardDropdown->SetValueWithoutNotify(v);
    self->OnValueChanged.Invoke(v);
  });
  // A pick in the upward list goes through the downward dropdown, the one screens listen
  // to: its listeners and the one above run once.
  up->onValueChanged.AddListener([self](int v) {
    if (!self) return;
    Dropdown* master = self->downwardDropdown.Get();
    // Picking 3 upward while the master holds 1 sets the master to 3; its listener stores the
    // value and raises OnValueChanged, so returning here avoids raising it twice.
    if (master && master->Value() != v) {
      master->SetValue(v);
      return;
    }
    self->_value = v;
    self->OnValueChanged.Invoke(v);
  });

  // Copied by value because options() returns a reference to the very vector assigned on the next
  // line.
  const std::vector<OptionData> list = options();
  down->options = list;
  up->options = down->options;
  down->SetInteractable(_interactable);
  up->SetInteractable(_interactable);
  // A value written on the control itself before the first frame is kept.
  if (!_valueWritten) _value = down->Value();
  down->SetValueWithoutNotify(_value);
  // Read back from the downward control rather than taken from _value, so both show whatever value
  // that control actually kept.
  up->SetValueWithoutNotify(down->Value());

  if (down->listTemplate) _scrollRectDownward = down->listTemplate->GetComponent<engine::ui::ScrollRect>();
  if (up->listTemplate) _scrollRectUpward = up->listTemplate->GetComponent<engine::ui::ScrollRect>();

  // On a canvas 1080 high, a control at 700 uses the downward list and one at 300 the upward list,
  // each opening towards the larger space.
  const float y = ControlHeight(), half = _canvasHeight / 2;
  if (y > half)
    ChooseCopy(true);
  else if (y < half)
    ChooseCopy(false);
}

void DropdownEx::OnFrame() {
  Dropdown* down = downwardDropdown.Get();
  Dropdown* up = upwardDropdown.Get();
  // Opening and closing are found by polling, before the null test below, so the events still work
  // without an upward clone. If SetOpen(true) was called but no list appeared, this closes the
  // state again and raises OnClose.
  const bool shown = HasShownList(down) || HasShownList(up);
  if (!_isOpen && shown) {
    _isOpen = true;
    OnOpen.Invoke();
  } else if (_isOpen && !shown) {
    _isOpen = false;
    OnClose.Invoke();
  }
  if (!down || !up) return;
  // The downward dropdown is the master of options and value (screens write to it).
  if (!SameOptions(up->options, down->options)) {
    up->options = down->options;
    up->RefreshShownValue();
  }
  if (up->Value() != down->Value()) up->SetValueWithoutNotify(down->Value());
  _value = down->Value();
  if (up->Interactable() != down->Interactable()) up->SetInteractable(down->Interactable());
  _interactable = down->Interactable();
  // Switches only when the control has crossed the middle; at exactly half the height the current
  // copy stays.
  const float y = ControlHeight(), half = _canvasHeight / 2;
  if (y > half && !_isDownwardActive)
    ChooseCopy(true);
  else if (y < half && _isDownwardActive)
    ChooseCopy(false);
  LimitListHeights();
}

// Lists match on size, texts and whether each option has an image; the images themselves are not
// compared.
bool DropdownEx::SameOptions(const std::vector<OptionData>& a, const std::vector<OptionData>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].text != b[i].text || a[i].image.has_value() != b[i].image.has_value()) return false;
  return true;
}

// The clone is a sibling, not a child, so it does not follow this object's activation by itself;
// this hook and OnDeactivate carry it along. Before OnStart there is no clone and nothing happens.
void DropdownEx::OnActivate() {
  if (Dropdown* up = upwardDropdown.Get()) up->Owner()->SetActive(!_isDownwardActive);
}

void DropdownEx::OnDeactivate() {
  if (Dropdown* up = upwardDropdown.Get(); up && up->Owner()->IsLive()) up->Owner()->SetActive(false);
}

// An open list is recognised as a live direct child with exactly this name, so renaming it would
// stop OnOpen and OnClose from being raised by OnFrame.
bool DropdownEx::HasShownList(const Dropdown* d) {
  if (!d) return false;
  for (auto& child : d->Owner()->Children())
    if (child->IsLive() && child->Name() == "Dropdown List") return true;
  return false;
}

// Measured from the canvas's bottom edge, not the world origin: with the bottom at -540 and the
// control at 160, the result is 700.
float DropdownEx::ControlHeight() const {
  if (!_rectTransform) return 0;
  float bottom = 0;
  if (_canvasRectTransform) bottom = _canvasRectTransform->GetWorldCorners()[0].y;
  return _rectTransform->WorldPosition().y - bottom;
}

// The downward copy is this very object and must stay active for OnFrame to keep running, so only
// its dropdown and graphics are disabled. The upward clone can be switched off whole.
void DropdownEx::ChooseCopy(bool downward) {
  _isDownwardActive = downward;
  if (Dropdown* down = downwardDropdown.Get()) {
    down->SetEnabled(downward);
    if (down->targetGraphic) down->targetGraphic->SetEnabled(downward);
  }
  if (_image) _image->SetEnabled(downward);
  if (Dropdown* up = upwardDropdown.Get()) {
    up->Owner()->SetActive(!downward);
    if (up->targetGraphic) up->targetGraphic->SetEnabled(!downward);
  }
}

// The height is clamped to the rows' total, so a short list leaves no blank area: room for 350
// with 200 of rows gives 200.
void DropdownEx::LimitViewport(engine::ui::ScrollRect* scroll, float height, float full) {
  if (!scroll) return;
  engine::ui::Transform* viewport = scroll->ViewTransform();
  if (!viewport) return;
  viewport->SetSizeDelta({0, viewport->SizeDelta().y});
  viewport->SetSizeWithCurrentAnchors(engine::ui::Transform::Axis::Vertical, std::clamp(height, 0.0f, full));
}

void DropdownEx::LimitListHeights() {
  if (_canvasHeight <= 0 || !downwardDropdown) return;
  float item = 0;
  if (_scrollRectDownward && _scrollRectDownward->content) {
    engine::ui::Transform* content = _scrollRectDownward->content.Get();
    // The content's height plus the spacing counts as one row: 40 + 5 with 6 options gives a full
    // height of 270.
    item = content->Size().y;
    if (auto* group = content->GetComponent<engine::ui::VerticalLayoutGroup>()) item += group->spacing;
  }
  const float full = item * static_cast<float>(downwardDropdown->options.size());
  float bottom = 0;
  if (_canvasRectTransform) bottom = _canvasRectTransform->GetWorldCorners()[0].y;
  // Room grows with the viewport's position on the canvas. Three quarters of the way up, the
  // downward list gets 0.75 of ListRoom and the upward one the remaining 0.25.
  auto heightOf = [&](engine::ui::ScrollRect* s) {
    engine::ui::Transform* v = s ? s->ViewTransform() : nullptr;
    return v ? (v->WorldPosition().y - bottom) / _canvasHeight * ListRoom : 0.0f;
  };
  if (_scrollRectDownward) LimitViewport(_scrollRectDownward.Get(), heightOf(_scrollRectDownward.Get()), full);
  if (_scrollRectUpward) LimitViewport(_scrollRectUpward.Get(), ListRoom - heightOf(_scrollRectUpward.Get()), full);
}

// ---- value and options -----------------------------------------------------------

void DropdownEx::SetValue(int v) {
  _value = v;
  // Tells OnStart to keep this value instead of taking the control's own, for writes made before
  // the first frame.
  _valueWritten = true;
  if (downwardDropdown) downwardDropdown->SetValueWithoutNotify(v);
  if (upwardDropdown) upwardDropdown->SetValueWithoutNotify(v);
}

void DropdownEx::SetValueWithoutNotify(int value) {
  _valueWritten = true;
  if (downwardDropdown) downwardDropdown->SetValueWithoutNotify(value);
  if (upwardDropdown) upwardDropdown->SetValueWithoutNotify(value);
  _value = value;
}

const std::vector<DropdownEx::OptionData>& DropdownEx::options() {
  // The downward dropdown is the master: a cached copy would miss AddOptions.
  if (downwardDropdown) return downwardDropdown->options;
  return _options;
}

void DropdownEx::SetOptions(const std::vector<OptionData>& list) {
  _options = list;
  if (downwardDropdown) downwardDropdown->options = list;
  if (upwardDropdown) upwardDropdown->options = list;
  RefreshShownValue();
}

void DropdownEx::AddOptions(const std::vector<std::string>& texts) {
  if (downwardDropdown) downwardDropdown->AddOptions(texts);
  if (upwardDropdown) upwardDropdown->AddOptions(texts);
  // _options holds the texts only while there is no downward dropdown; otherwise options() reads
  // from that control.
  if (!downwardDropdown)
    for (auto& t : texts) _options.push_back({t, std::nullopt});
  UpdateValue();
}

void DropdownEx::ClearOptions() {
  if (downwardDropdown) downwardDropdown->ClearOptions();
  if (upwardDropdown) upwardDropdown->ClearOptions();
  _options.clear();
  _value = 0;
  UpdateValue();
}

// Brings the value back into range after the options change: 5 with 3 options becomes 2. An empty
// list gives -1, and the next AddOptions lifts it to 0 through the second branch.
void DropdownEx::UpdateValue() {
  const int count = static_cast<int>(options().size());
  if (_value > count - 1)
    SetValue(count - 1);
  else if (_value < 0)
    SetValue(0);
  RefreshShownValue();
}

void DropdownEx::RefreshShownValue() {
  if (downwardDropdown) downwardDropdown->RefreshShownValue();
  if (upwardDropdown) upwardDropdown->RefreshShownValue();
}

bool DropdownEx::interactable() const {
  if (upwardDropdown) return upwardDropdown->Interactable();
  if (downwardDropdown) return downwardDropdown->Interactable();
  return _interactable;
}

void DropdownEx::SetInteractable(bool v) {
  _interactable = v;
  if (downwardDropdown) downwardDropdown->SetInteractable(v);
  if (upwardDropdown) upwardDropdown->SetInteractable(v);
}

// Records the state and raises the event but does not open or close a list itself. Because _isOpen
// is already set after a click, OnFrame does not raise OnOpen again when the list appears.
void DropdownEx::SetOpen(bool v) {
  _isOpen = v;
  if (v)
    OnOpen.Invoke();
  else
    OnClose.Invoke();
}

void DropdownEx::SetActive(bool value) {
  if (!value) {
    if (upwardDropdown) upwardDropdown->Owner()->SetActive(false);
    Owner()->SetActive(false);
    return;
  }
  // Shown again: only the chosen copy, never both.
  Owner()->SetActive(true);
  if (upwardDropdown) upwardDropdown->Owner()->SetActive(!_isDownwardActive);
}

void DropdownEx::OnPointerClick(engine::ui::PointerEventData&) { SetOpen(true); }

// ---- check mark ------------------------------------------------------------------

void DropdownEx::FadeOut() {
  // Stops a running fade first so two tweens do not fight over the alpha. The new one starts from
  // the current alpha, so an interrupted fade-in turns back without a jump.
  _tweener.Kill();
  engine::Ref<engine::ui::Image> mark = openCheckMark;
  if (!mark) return;
  _tweener = engine::tween::To<float>([mark] { return mark ? mark->color.a : 0.0f; },
                                      [mark](float a) {
                                        if (mark) mark->SetAlpha(a);
                                      },
                                      0.0f, FadeOutDuration)
                 .BindTo(mark.Get())
                 .OnComplete([mark] {
                   if (mark) mark->SetEnabled(false);
                 });
}

void DropdownEx::FadeIn() {
  _tweener.Kill();
  engine::Ref<engine::ui::Image> mark = openCheckMark;
  if (!mark) return;
  // Made transparent before being enabled, so the mark does not flash at its old alpha.
  mark->SetAlpha(0);
  mark->SetEnabled(true);
  _tweener = engine::tween::To<float>([mark] { return mark ? mark->color.a : 0.0f; },
                                      [mark](float a) {
                                        if (mark) mark->SetAlpha(a);
                                      },
                                      1.0f, FadeInDuration)
                 .BindTo(mark.Get());
}

// A click on the object named "Blocker" fades the mark at once, without waiting for OnFrame to
// notice the closed list. If none is found, the fade comes with OnClose.
void DropdownEx::HookBlocker() {
  engine::SceneObject* blocker = engine::Scene::Find("Blocker", true);
  if (!blocker) return;
  if (auto* button = blocker->GetComponent<engine::ui::Button>()) {
    engine::Ref<DropdownEx> self(this);
    button->onClick.AddListener([self] {
      if (self) self->FadeOut();
    });
  }
}

}  // namespace Root::Modules::UI
