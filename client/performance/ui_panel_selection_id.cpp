/*
 * Fills reusable UI panels from data and turns clicks into callbacks. Both pickers follow one
 * path: remove the previous lines, instantiate a template per entry, then let LineSelection bind
 * the entry's id to its button. A pick is reported first, and the panel is hidden after that.
 * Nothing here activates a picker's own object, so showing it is left to the caller.
 */
#include "client/performance/ui_panel_selection_id.h"

#include "client/data/data_handler.h"
#include "client/performance/ui_panel_performance.h"
#include "engine/scene/loop.h"

void LineSelection::UpdateInfos(int id, const std::string& title, std::function<void(int)> action) {
  if (TextTitle) TextTitle->SetText(title);
  if (!Button) return;
  // Listeners add up, so the old ones go first; otherwise a line updated twice would run both
  // actions on one click.
  Button->onClick.RemoveAllListeners();
  Button->onClick.AddListener([id, action] {
    if (action) action(id);
  });
}

// Rebuilds the list from scratch. Each line gets its own copy of pick, because UpdateInfos takes
// the function by value, so the caller's temporary lambda may die once this returns.
void ui_PanelSelectionID::Fill(const std::vector<Entry>& entries, const std::function<void(int)>& pick) {
  engine::Loop* loop = engine::Loop::Current();
  for (auto& line : LineList)
    if (line && loop) loop->DestroyNow(line.Get());
  LineList.clear();
  // Checked after the old lines are removed, so a missing template or container leaves an empty
  // list rather than stale entries.
  if (!LineTemplate.build || !Container) return;
  for (const auto& [id, title] : entries) {
    engine::SceneObject* line = engine::Instantiate(LineTemplate, Container.Get());
    if (!line) continue;
    line->SetName("LineSelection : " + title);
    // Recorded before the component lookup, so even a line without a LineSelection is destroyed by
    // the next fill.
    LineList.emplace_back(line);
    if (auto* l = line->GetComponent<LineSelection>()) l->UpdateInfos(id, title, pick);
  }
}

void ui_PanelSelectionID::DisplayList(const std::vector<Entry>& entries, e_ScopeEntity level) {
  if (TextTitle) {
    switch (level) {
      case e_ScopeEntity::player: TextTitle->SetText("Selectionnez le joueur : "); break;
      case e_ScopeEntity::team: TextTitle->SetText("Selectionnez l'équipe : "); break;
      case e_ScopeEntity::unit: TextTitle->SetText("Selectionnez l'unité : "); break;
      case e_ScopeEntity::center: TextTitle->SetText("Selectionnez le centre : "); break;
      // Other levels keep whatever title was set before, yet the list is still filled and level
      // still reaches SelectID.
      default: break;
    }
  }
  // The click happens long after this call returns, so the lambda holds a Ref it can test instead
  // of a bare this.
  engine::Ref<ui_PanelSelectionID> self(this);
  Fill(entries, [self, level](int id) {
    if (!self) return;
    if (self->panelPerformance) self->panelPerformance->SelectID(id, level);
    self->ClosePanelSelectionID();
  });
}

void ui_PanelSelectionID::DisplayList(const std::vector<Entry>& entries) {
  if (TextTitle) TextTitle->SetText("Selectionnez une jauge : ");
  engine::Ref<ui_PanelSelectionID> self(this);
  Fill(entries, [self](int id) {
    if (!self) return;
    if (self->panelPerformance) self->panelPerformance->SelectGaugeID(id);
    self->ClosePanelSelectionID();
  });
}

void ui_PanelSelectionID::ClosePanelSelectionID() { Owner()->SetActive(false); }

void ui_PerformanceInformations::UpdateInfos(const std::string& full, const std::string& second,
                                             const std::string& team, const std::string& unit,
                                             const std::string& center, const std::string& url, int64_t playerId) {
  if (fullName) fullName->SetText(full);
  if (pseudo) pseudo->SetText(second);
  if (teamName) teamName->SetText(team);
  if (unitName) unitName->SetText(unit);
  if (centerName) centerName->SetText(center);
  if (Thumbnail) {
    // An empty url restores the default sprite, so a reused block does not keep the previous
    // picture.
    if (url.empty()) Thumbnail->SetSprite(DefaultSprite);
    else UpdateAvatar(url);
  }
  if (!buttonProfil) return;
  buttonProfil->onClick.RemoveAllListeners();
  // -1 means no player. The test follows RemoveAllListeners so that the button cannot still open
  // the profile shown earlier.
  if (playerId == -1) return;
  engine::Ref<ui_PopupProfile> popup = popupProfil;
  buttonProfil->onClick.AddListener([popup, playerId] {
    if (!popup) return;
    // The popup's object is activated before Initialize runs on it; keep this order.
    popup->Owner()->SetActive(true);
    popup->Initialize(playerId);
  });
}

void ui_PerformanceInformations::UpdateAvatar(const std::string& url) {
  if (!Thumbnail) return;
  DataHandler* data = DataHandler::Instance();
  const bool absolute = url.rfind("http", 0) == 0;
  Thumbnail->LoadImage(absolute || !data || !data->Url ? url : data->Url->mediaUrl + url);
}

void ui_DataSelectorPopup::Clear() {
  if (!container) return;
  engine::Loop* loop = engine::Loop::Current();
  // Pointers are gathered first so that destruction cannot alter the child collection while it is
  // being walked.
  std::vector<engine::SceneObject*> children;
  for (auto& c : container->Children()) children.push_back(c.get());
  for (auto* c : children)
    if (loop) loop->DestroyNow(c);
}

void ui_DataSelectorPopup::DisplayGaugeList(std::function<void(int, const std::string&)> onGaugeSelected) {
  Clear();
  if (title) title->SetText("Selectionner une jauge");
  DataHandler* data = DataHandler::Instance();
  if (!data || !elementTemplate.build || !container) return;
  auto gauges = data->GetGaugeList();
  if (!gauges) return;
  engine::Ref<ui_DataSelectorPopup> self(this);
  for (const Gauge& g : *gauges) {
    engine::SceneObject* line = engine::Instantiate(elementTemplate, container.Get());
    if (!line) continue;
    // Copied for the lambda, since g refers into the gauge list and the click comes later.
    const std::string name = g.Name;
    if (auto* l = line->GetComponent<LineSelection>())
      l->UpdateInfos(static_cast<int>(g.Id), g.Name, [self, onGaugeSelected, name](int id) {
        if (onGaugeSelected) onGaugeSelected(id, name);
        // self is tested only after the callback, which may itself have destroyed the popup.
        if (self) self->Owner()->SetActive(false);
      });
  }
}
