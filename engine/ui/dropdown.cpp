/*
 * Runs a dropdown whose popup list is copied from a template each time it opens. Show builds a
 * full-screen blocker and the list, makes one item per option and gives each a DropdownClick; a
 * click comes back through OnSelectItem, which closes the popup and then sets the value. The Refs
 * list_ and blocker_ tie the open popup to its owner, and both Hide and OnDeactivate destroy the
 * objects and reset them. DropdownListScroll is added to the viewport above the items and moves
 * them when they don't fit.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/transform.h"

namespace engine::ui {

namespace {

// A tap on the blocker hides the list; an item's click chooses it.
class DropdownClick : public Component, public IPointerClickHandler {
  ENGINE_COMPONENT(DropdownClick)
 public:
  Ref<Dropdown> dropdown;
  int index = -1;  // -1: the blocker
  // Both calls can destroy the object that carries this component, because Hide removes the list
  // and the blocker at once. Nothing here may touch members after them.
  void OnPointerClick(PointerEventData&) override {
    Dropdown* d = dropdown.Get();
    if (!d) return;
    if (index < 0)
      d->Hide();
    else
      d->OnSelectItem(index);
  }
};

// Vertical scrolling of the shown list: moves the items' container inside its viewport.
class DropdownListScroll : public Component, public IDragHandler {
  ENGINE_COMPONENT(DropdownListScroll)
 public:
  Ref<Transform> content;
  Vector2 basePosition;  // the container's anchored position at offset 0
  float offset = 0;      // viewport-local units, up

  bool CanDragHorizontally() const override { return false; }
  // Dividing by the scale turns the pointer's movement into viewport-local units: a delta of 30 at
  // scale 2 moves the offset by 15.
  void OnDrag(PointerEventData& e) override { SetOffset(offset + e.canvasDelta.y / ScaleY()); }

  // The result is greater than zero even without a transform or with a flattened one, since the
  // callers divide by it.
  float ScaleY() const {
    auto* v = GetComponent<Transform>();
    float s = v ? std::fabs(v->WorldMatrix().LossyScale().y) : 1.0f;
    return s > 0 ? s : 1.0f;
  }
  // Offsets that keep the items against the viewport's edges; {0, 0} when they fit.
  std::pair<float, float> Range() const {
    auto* v = GetComponent<Transform>();
    Transform* c = content.Get();
    if (!v || !c) return {0, 0};
    float top = -INFINITY, bottom = INFINITY;
    for (auto* item : c->ChildTransforms()) {
      if (!item->Owner()->ActiveSelf()) continue;  // the list is still inactive while it is built
      Rect r = item->WorldRect();
      top = std::max(top, r.YMax());
      bottom = std::min(bottom, r.YMin());
    }
    // With no active item the infinities are left in place and top stays below bottom.
    if (top < bottom) return {0, 0};
    float sy = ScaleY();
    Rect view = v->WorldRect();
    float baseTop = top - offset * sy, baseBottom = bottom - offset * sy;
    float lo = std::min(0.0f, (view.YMax() - baseTop) / sy);
    float hi = std::max(0.0f, (view.YMin() - baseBottom) / sy);
    return {lo, std::max(lo, hi)};
  }
  bool Overflows() const {
    auto [lo, hi] = Range();
    return lo < 0 || hi > 0;
  }
  void SetOffset(float v) {
    Transform* c = content.Get();
    if (!c) return;
    auto [lo, hi] = Range();
    offset = std::clamp(v, lo, hi);
    // The position is worked out from basePosition each time instead of being added to, so clamped
    // or repeated drags leave no drift.
    c->SetAnchoredPosition(basePosition + Vector2(0, offset));
  }
  // The smallest move that brings the item's rectangle inside the viewport.
  void Reveal(const Transform& item) {
    auto* v = GetComponent<Transform>();
    if (!v) return;
    Rect view = v->WorldRect(), r = item.WorldRect();
    float sy = ScaleY();
    // The bottom edge is tested first. With the view's bottom at 0 and the item's at -50, scale 1
    // and offset 0, the offset becomes 50; SetOffset still clamps it to the range.
    if (r.YMin() < view.YMin())
      SetOffset(offset + (view.YMin() - r.YMin()) / sy);
    else if (r.YMax() > view.YMax())
      SetOffset(offset - (r.YMax() - view.YMax()) / sy);
  }
};

// Both ends count: a mask on from or on top itself gives true.
bool HasMaskBetween(const SceneObject* from, const SceneObject* top) {
  for (const SceneObject* o = from; o; o = o->Parent()) {
    if (o->GetComponent<Mask>() || o->GetComponent<RectMask>()) return true;
    if (o == top) break;
  }
  return false;
}

// Child indices from root down to o; empty when o is not under root.
std::vector<int> PathFrom(const SceneObject* root, const SceneObject* o) {
  std::vector<int> path;
  for (; o && o != root; o = o->Parent()) path.push_back(o->SiblingIndex());
  if (o != root) return {};
  std::reverse(path.begin(), path.end());
  return path;
}

// Replays a path from PathFrom on another copy of the same hierarchy, so the copy must keep the
// child order. Once a step yields null, the result is null.
SceneObject* Follow(SceneObject* root, const std::vector<int>& path) {
  SceneObject* o = root;
  for (int i : path) {
    o = o ? o->Child(static_cast<size_t>(i)) : nullptr;
  }
  return o;
}

}  // namespace

int Dropdown::Clamp(int v) const {
  // Without options the upper bound would be -1, below the lower one, which std::clamp doesn't
  // allow.
  if (options.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

// An index out of range is pulled to the nearest option before the comparison, so asking for 9
// when the last of three is selected changes nothing and sends no event. The caption is refreshed
// before listeners run, so they find the new state in place.
void Dropdown::Set(int v, bool notify) {
  v = Clamp(v);
  if (v == value_) {
    RefreshShownValue();
    return;
  }
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options.push_back({t, std::nullopt});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

// Clamps again because the options may have changed since the value was stored: value 4 with three
// options becomes 2, without onValueChanged being invoked.
void Dropdown::RefreshShownValue() {
  value_ = Clamp(value_);
  const OptionData* o = options.empty() ? nullptr : &options[value_];
  if (auto* t = captionText.Get()) t->SetText(o ? o->text : std::string());
  if (auto* img = captionImage.Get()) {
    if (o && o->image) {
      img->sprite = *o->image;
      img->SetEnabled(true);
    } else {
      img->SetEnabled(false);
    }
  }
}

void Dropdown::OnActivate() {
  Selectable::OnActivate();
  if (auto* t = listTemplate.Get()) t->Owner()->SetActive(false);
  RefreshShownValue();
}

void Dropdown::OnStart() {
  if (auto* t = listTemplate.Get()) t->Owner()->SetActive(false);
  RefreshShownValue();
}

void Dropdown::OnDeactivate() {
  // Deferred: this runs while the loop walks the deactivated subtree (the list is in it).
  if (auto* l = list_.Get()) Owner()->OwnerLoop().Destroy(l);
  if (auto* b = blocker_.Get()) Owner()->OwnerLoop().Destroy(b);
  list_.Reset();
  blocker_.Reset();
  Selectable::OnDeactivate();
}

// A click only opens, as Show does nothing while the list is expanded; OnSubmit toggles.
void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  Show();
}

void Dropdown::OnSubmit() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::OnSelectItem(int index) {
  // Hide destroys objects at once, so the Ref is checked before this dropdown is used again.
  Ref<Dropdown> self(this);
  Hide();
  if (self) SetValue(index);
}

void Dropdown::Show() {
  if (IsExpanded() || !IsActiveAndEnabled() || options.empty()) return;
  Transform* tmpl = listTemplate.Get();
  if (!tmpl) {
    Log::Warning("Dropdown: no list template on " + Owner()->Path());
    return;
  }
  Canvas* canvas = Canvas::Of(Owner());
  Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
  Loop& loop = Owner()->OwnerLoop();
  SceneObject* src = tmpl->Owner();

  // Where the item and its label/image sit inside the template.
  const SceneObject* labelObj = itemText ? itemText->Owner() : nullptr;
  const SceneObject* imageObj = itemImage ? itemImage->Owner() : nullptr;
  const SceneObject* anyPart = labelObj ? labelObj : imageObj;
  std::vector<int> itemPath;
  if (anyPart) {
    // The item: the part's ancestor whose parent is the template's deepest container
    // (the first ancestor of the part, from the template down, with a Toggle, else
    // the part's top-most ancestor below the template's content).
    const SceneObject* item = anyPart;
    // The loop doesn't stop at the first match, so the outermost Toggle below the template wins.
    for (const SceneObject* o = anyPart; o && o != src; o = o->Parent())
      if (o->GetComponent<Toggle>()) item = o;
    // Moving up to the parent leaves a non-empty path from the item to the part; an empty path is
    // read below as having no label or image.
    if (item == anyPart && anyPart->Parent() && anyPart->Parent() != src) item = anyPart->Parent();
    itemPath = PathFrom(src, item);
  }
  std::vector<int> labelPath, imagePath;
  SceneObject* itemInTemplate = itemPath.empty() ? nullptr : Follow(src, itemPath);
  if (itemInTemplate) {
    if (labelObj) labelPath = PathFrom(itemInTemplate, labelObj);
    if (imageObj) imagePath = PathFrom(itemInTemplate, imageObj);
  }

  // Blocker first, so that the list is above it.
  if (root) {
    Transform* b = CreateUiObject("Blocker", root->Owner());
    b->StretchToParent();
    auto* bc = b->Owner()->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortOrder = ListSortOrder - 1;
    // The graphic is fully transparent and is there to be hit, so a tap outside the list reaches
    // the blocker's click handler.
    auto* g = b->Owner()->AddComponent<Graphic>();
    g->SetColor(Color::Clear());
    b->Owner()->AddComponent<DropdownClick>()->dropdown = this;
    blocker_ = b->Owner();
  }

  SceneObject* list = loop.Instantiate(*src, Owner());
  list->SetName("Dropdown List");
  if (!list->GetComponent<Canvas>()) list->AddComponent<Canvas>();
  auto* lc = list->GetComponent<Canvas>();
  // The draw walk of an enclosing canvas skips a nested canvas that overrides sorting, so masks
  // around the dropdown don't clip the list.
  lc->overrideSorting = true;
  lc->sortOrder = ListSortOrder;
  list_ = list;

  // The paths were taken in the template and are followed here in its copy, which leaves the
  // template unchanged for the next opening.
  SceneObject* itemProto = itemPath.empty() ? nullptr : Follow(list, itemPath);
  if (itemProto) {
    SceneObject* content = itemProto->Parent();
    // Items stack downwards from the prototype's place, one item height apart (a layout
    // group on the content, if any, places them again in the layout pass).
    auto* protoT = itemProto->GetComponent<Transform>();
    float itemHeight = protoT ? protoT->Size().y : 0;
    if (auto* ct = content->GetComponent<Transform>())
      if (ct->AnchorMin().y == ct->AnchorMax().y)
        ct->SetSizeWithCurrentAnchors(Transform::Axis::Vertical, itemHeight * static_cast<float>(options.size()));
    Ref<Transform> chosenItem;
    for (size_t i = 0; i < options.size(); ++i) {
      SceneObject* item = loop.Instantiate(*itemProto, content);
      if (static_cast<int>(i) == value_) chosenItem = item->GetComponent<Transform>();
      if (auto* it = item->GetComponent<Transform>(); it && protoT)
        it->SetAnchoredPosition(protoT->AnchoredPosition() - Vector2(0, itemHeight * static_cast<float>(i)));
      item->SetName("Item " + std::to_string(i) + ": " + options[i].text);
      item->SetActive(true);
      if (auto* label = labelPath.empty() ? nullptr : Follow(item, labelPath))
        if (auto* t = label->GetComponent<Text>()) t->SetText(options[i].text);
      if (auto* io = imagePath.empty() ? nullptr : Follow(item, imagePath))
        if (auto* img = io->GetComponent<Image>()) {
          if (options[i].image) img->sprite = *options[i].image;
          img->SetEnabled(options[i].image.has_value());
        }
      // Set without notifying, since showing the current choice isn't a new selection.
      if (auto* toggle = item->GetComponent<Toggle>()) toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
      auto* click = item->AddComponent<DropdownClick>();
      click->dropdown = this;
      click->index = static_cast<int>(i);
    }
    // The prototype must go before Overflows runs, or Range could count its rectangle among the
    // items.
    DestroyNow(itemProto);
    // When the items sit directly under the list there is no viewport between them, and no
    // scrolling is set up.
    SceneObject* viewport = content != list ? content->Parent() : nullptr;
    auto* ct = content->GetComponent<Transform>();
    if (viewport && ct && viewport->GetComponent<Transform>()) {
      auto* scroll = viewport->AddComponent<DropdownListScroll>();
      scroll->content = ct;
      // Taken while offset is still 0, before Reveal can move the content.
      scroll->basePosition = ct->AnchoredPosition();
      if (scroll->Overflows()) {
        if (!HasMaskBetween(viewport, list)) viewport->AddComponent<RectMask>();
        if (auto* chosenT = chosenItem.Get()) scroll->Reveal(*chosenT);
      }
    }
  }
  // Activated last, once items, click handlers and scrolling are all in place.
  list->SetActive(true);
}

// Destroys at once, unlike OnDeactivate, and does nothing when no list is open.
void Dropdown::Hide() {
  if (auto* l = list_.Get()) Owner()->OwnerLoop().DestroyNow(l);
  if (auto* b = blocker_.Get()) Owner()->OwnerLoop().DestroyNow(b);
  list_.Reset();
  blocker_.Reset();
}

}  // namespace engine::ui
