#pragma once
// Dropdown: a caption showing the chosen option, and a list shown on demand.
// - options: text and optional image. value is clamped to the options (0 when there
//   are none, showing an empty caption). SetValue raises onValueChanged(value) only
//   when the stored value changes; SetValueWithoutNotify is silent; both refresh the
//   caption. RefreshShownValue re-reads options[value] into captionText / captionImage
//   (call it after editing options in place).
// - Per instance: captionText, captionImage, listTemplate (an inactive object under
//   the dropdown), itemText and itemImage (a label and an image inside the template's
//   item: the item is the nearest ancestor of itemText (else itemImage) that is a direct
//   child of its parent's content, i.e. the template object's descendant holding them).
// - Show (a click on the dropdown, when interactable): copies the template as a child
//   of the dropdown named "Dropdown List" (active, on its own canvas layer above the
//   rest), with one item per option named "Item <i>: <text>" (a Toggle in it shows the
//   chosen one), and puts a full-screen "Blocker" under the list, above everything
//   else, as the last child of the root canvas. Choosing an item sets the value
//   (notifying on change) and hides; a tap on the blocker hides. Hide destroys both at
//   once. No template, or no options: Show does nothing. Return while the dropdown is
//   selected shows the list (hides it when shown).
// - Scrolling: when the items reach past the list's viewport (the parent of the items'
//   container), a vertical drag on the list moves the container, clamped so the first
//   item's top and the last item's bottom stop at the viewport's edges (no elastic, no
//   inertia); the viewport then clips its items (a RectMask is added to it when the list
//   has no mask of its own). The list opens scrolled so the chosen item is in view. A
//   drag on an item chooses nothing (a drag cancels the click).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "engine/ui/selectable.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  ENGINE_COMPONENT(Dropdown)
 public:
  struct OptionData {
    std::string text;
    std::optional<media::Sprite> image;
  };

  std::vector<OptionData> options;
  Ref<Text> captionText;
  Ref<Image> captionImage;
  Ref<Transform> listTemplate;
  Ref<Text> itemText;
  Ref<Image> itemImage;
  UiEvent<int> onValueChanged;
  static constexpr int ListSortOrder = 30000;

  int Value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& more);
  void ClearOptions();
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }
  SceneObject* ListObject() const { return list_.Get(); }
  SceneObject* BlockerObject() const { return blocker_.Get(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override;
  // An item of the shown list was chosen.
  void OnSelectItem(int index);

 protected:
  void OnActivate() override;
  void OnStart() override;
  void OnDeactivate() override;

 private:
  void Set(int v, bool notify);
  int Clamp(int v) const;
  Ref<SceneObject> list_;
  Ref<SceneObject> blocker_;
  int value_ = 0;
};

}  // namespace engine::ui
