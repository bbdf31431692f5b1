#pragma once
// The skin in use: the player's theme list, the chosen theme, and the skin loaded from it.
//
// Rules:
// - Before its first frame it takes SettingsManager and the stored theme index. It asks for
//   the list once the session data has loaded (DataHandler::OnAllDataLoaded, or at once when
//   a player is already there); never before a login.
// - A list that is null, empty or equal to the one held changes nothing. A new list replaces
//   Themes (onThemesReceived); an index outside [0, count) becomes 0, stored, then LoadSkin.
// - SwitchTheme(i) with i outside [0, count) does nothing; SwitchTheme() moves to the next.
// - LoadSkin downloads the atlas data file, the sheet, then the background, of the theme
//   current when it starts, which the chain keeps (its tint too). Each step that gives
//   nothing (an atlas that reads as none too) ends the chain, freeing what it fetched; the
//   skin in use stays. A newer LoadSkin supersedes the older chains: they free their
//   downloads silently at their next step. The waiting count goes up once per chain and
//   down once at its end, whatever the end.
// - A finished chain replaces CurrentSkin, raises onSkinChanged, then frees the previous
//   skin's textures and asks the engine to unload what nothing references.
// - Completions that arrive after this object died free their downloads and touch nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "client/core/global_singleton.h"
#include "client/data/data_handler.h"
#include "client/data/theme.h"
#include "client/media/skin_creator.h"
#include "client/shell/settings_manager.h"
#include "client/skin/skin_requests.h"
#include "engine/core/event.h"

class SkinManager : public Root::DesignPatterns::SceneSingleton<SkinManager> {
  ENGINE_COMPONENT(SkinManager)
 public:
  // Configured (taken from this object / the services when not set).
  engine::Ref<SkinRequests> skinRequest;
  engine::Ref<SettingsManager> settingManager;
  engine::Ref<DataHandler> dataHandler;

  engine::Event<const Skin&> onSkinChanged;
  engine::Event<> onThemesReceived;  // Themes was replaced

  int CurrentTheme = 0;
  std::shared_ptr<const std::vector<Theme>> Themes;
  std::shared_ptr<Skin> CurrentSkin;

  void RefreshSkins();
  void SwitchTheme(int _themeId);
  void SwitchTheme();
  void LoadSkin();

  // Whether a theme list request is on its way.
  bool IsRequesting() const { return requesting_; }
  // Chains started and not ended yet.
  int LoadsInFlight() const { return loadsInFlight_; }

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  struct Chain;
  void ReceiveThemes(std::shared_ptr<std::vector<Theme>> themes);
  void StoreTheme(int id);
  void Finish(const std::shared_ptr<Chain>& chain);

  bool requesting_ = false;
  int loadsInFlight_ = 0;
  uint64_t latestChain_ = 0;
  engine::Connection loaded_;
};
