/*
 * Each component here is driven by a call that passes in its content, and its widget references
 * are tested before use, so a partly wired panel still works with what it has. The two pickers
 * differ in how they report: ui_PanelSelectionID calls its linked performance panel, whereas
 * ui_DataSelectorPopup calls a function given by its caller.
 */
#pragma once
// The small panels around the performance page: the pick list (ui_PanelSelectionID and
// its LineSelection lines), the information block (ui_PerformanceInformations) and the
// gauge picker popup (ui_DataSelectorPopup).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/performance/performance_enums.h"
#include "client/media/ui_loading_image.h"
#include "client/performance/ui_popup_profile.h"
#include "engine/ui/image.h"
#include "engine/scene/component.h"
#include "engine/scene/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class ui_PanelPerformance;

// One clickable row, shared by both pickers. It keeps no id itself; the id lives in the listener
// attached to Button.
class LineSelection : public engine::Component {
  ENGINE_COMPONENT(LineSelection)
 public:
  engine::Ref<engine::ui::Text> TextTitle;
  engine::Ref<engine::ui::Button> Button;
  void UpdateInfos(int _id, const std::string& _title, std::function<void(int)> _action);
};

class ui_PanelSelectionID : public engine::Component {
  ENGINE_COMPONENT(ui_PanelSelectionID)
 public:
  using Entry = std::pair<int, std::string>;
  // Lines created by the last Fill, kept so the next one can destroy them. Other children of
  // Container are left alone.
  std::vector<engine::Ref<engine::SceneObject>> LineList;
  engine::Template LineTemplate;
  engine::Ref<engine::SceneObject> Container;
  // Receives the pick through SelectID or SelectGaugeID. When unset, a click merely closes the
  // panel.
  engine::Ref<ui_PanelPerformance> panelPerformance;
  engine::Ref<engine::ui::Text> TextTitle;

  void DisplayList(const std::vector<Entry>& ListTuple, e_ScopeEntity _scopeEntity);
  void DisplayList(const std::vector<Entry>& ListTuple);  // gauges
  void ClosePanelSelectionID();

 private:
  void Fill(const std::vector<Entry>& entries, const std::function<void(int)>& pick);
};

class ui_PerformanceInformations : public engine::Component {
  ENGINE_COMPONENT(ui_PerformanceInformations)
 public:
  engine::Ref<engine::ui::Text> fullName, pseudo, teamName, unitName, centerName;
  engine::Ref<engine::ui::Button> buttonProfil;
  engine::Ref<ui_PopupProfile> popupProfil;
  engine::Ref<ui_LoadingImage> Thumbnail;
  engine::media::Sprite DefaultSprite;

  void UpdateInfos(const std::string& _fullName, const std::string& _pseudo, const std::string& _teamName,
                   const std::string& _unitName, const std::string& _centerName, const std::string& _urlImage,
                   int64_t _playerId);
  // Takes a full address or a path relative to the media root. UpdateInfos handles the empty case
  // before calling it.
  void UpdateAvatar(const std::string& _url);
};

class ui_DataSelectorPopup : public engine::Component {
  ENGINE_COMPONENT(ui_DataSelectorPopup)
 public:
  engine::Ref<engine::ui::Text> title;
  engine::Template elementTemplate;
  engine::Ref<engine::SceneObject> container;
  void DisplayGaugeList(std::function<void(int, const std::string&)> _onGaugeSelected);
  // Destroys every child of container, not just gauge lines, so keep fixed decoration outside it.
  void Clear();
};
