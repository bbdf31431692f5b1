/*
 * Fetches the theme list, then turns the chosen theme into the current skin through a chain of
 * three downloads. RefreshSkins leads to ReceiveThemes, which calls LoadSkin; both SwitchTheme
 * overloads enter at LoadSkin too. The steps of one load share a Chain, and latestChain_ tells
 * them whether a newer load has taken over. Finish alone replaces CurrentSkin, so a load that ends
 * earlier leaves the displayed skin as it was.
 */
#include "client/skin/skin_manager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "client/data/popup_port.h"
#include "client/media/url_to_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/scene/resources.h"
#include "engine/ui/color.h"

namespace {

// Destroys the texture itself, not just this reference, so other holders lose it too. Null is
// ignored.
void Free(const std::shared_ptr<engine::media::Texture>& texture) {
  if (texture) texture->Destroy();
}

// "#" + the six digits; anything that does not read as a colour is opaque white.
engine::ui::Color Tint(const std::string& color) {
  if (auto c = engine::ui::ParseHtmlColor("#" + color)) return *c;
  engine::Log::Warning("Theme colour not understood : " + color);
  return engine::ui::Color::White();
}

}  // namespace

// One LoadSkin: the theme it loads and what it fetched so far.
struct SkinManager::Chain {
  // Compared with latestChain_ at each step; a difference means a newer load has started.
  uint64_t serial = 0;
  Theme theme;
  std::string atlasText;
  std::shared_ptr<engine::media::Texture> sheet;
  std::optional<engine::media::Sprite> background;
  void FreeAll() {
    Free(sheet);
    sheet.reset();
    if (background) Free(background->GetTexture());
    background.reset();
  }
};

void SkinManager::OnStart() {
  if (!skinRequest) skinRequest = GetComponent<SkinRequests>();
  if (!skinRequest) skinRequest = Owner()->AddComponent<SkinRequests>();
  if (!settingManager) settingManager = SettingsManager::Instance();
  if (!dataHandler) dataHandler = DataHandler::Instance();
  CurrentTheme = settingManager ? settingManager->ThemeId() : 0;
  if (dataHandler) {
    loaded_ = dataHandler->OnAllDataLoaded.Connect([this] { RefreshSkins(); });
    // Already logged in (a manager made after the load): ask now.
    const auto& failures = dataHandler->LastLoadFailures();
    const auto& token = dataHandler->GameData().Token.token;
    // A finished load without failures plus a non-empty token counts as logged in. That load's
    // event has already passed, so waiting for it would leave the list unrequested.
    if (failures && failures->empty() && token && !token->empty()) RefreshSkins();
  }
}

void SkinManager::OnDestroyed() { loaded_.Disconnect(); }

void SkinManager::StoreTheme(int id) {
  CurrentTheme = id;
  if (settingManager) settingManager->SetThemeId(id);
}

void SkinManager::RefreshSkins() {
  if (!skinRequest || requesting_) return;
  // Set before the call because SkinRequests can call back at once, when there is no DataHandler.
  // Set afterwards, the flag would stay true and block later refreshes.
  requesting_ = true;
  engine::Ref<SkinManager> self(this);
  skinRequest->RequestThemes([self](std::shared_ptr<std::vector<Theme>> themes) {
    if (self) self->ReceiveThemes(std::move(themes));
  });
}

void SkinManager::ReceiveThemes(std::shared_ptr<std::vector<Theme>> themes) {
  requesting_ = false;
  if (!themes || themes->empty()) return;
  // Compares the lists as JSON text, so a changed field or order counts as new. An equal list
  // skips the event and the downloads.
  if (Themes && engine::json::Write(*Themes) == engine::json::Write(*themes)) return;
  Themes = std::move(themes);
  // Corrected before the event, so listeners see an index that fits the new list: a stored 5 with
  // 3 themes becomes 0.
  if (CurrentTheme < 0 || CurrentTheme >= int(Themes->size())) StoreTheme(0);
  onThemesReceived.Raise();
  LoadSkin();
}

void SkinManager::SwitchTheme(int _themeId) {
  if (!Themes || _themeId < 0 || _themeId >= int(Themes->size())) return;
  StoreTheme(_themeId);
  LoadSkin();
}

void SkinManager::SwitchTheme() {
  if (!Themes || Themes->empty()) return;
  int next = CurrentTheme + 1;
  // Wraps at the end: with 3 themes, index 2 gives 3, which is out of range, so 0 is stored.
  StoreTheme(next >= 0 && next < int(Themes->size()) ? next : 0);
  LoadSkin();
}

void SkinManager::LoadSkin() {
  if (!Themes || CurrentTheme < 0 || CurrentTheme >= int(Themes->size())) return;
  auto chain = std::make_shared<Chain>();
  // Taking a new serial is what makes the older chains stop at their next step.
  chain->serial = ++latestChain_;
  chain->theme = (*Themes)[size_t(CurrentTheme)];
  // This raise and the increment below are undone once per chain, by goesOn, fail or Finish; a new
  // way to end a chain must undo both.
  PopupPort::RaiseWaiting();
  ++loadsInFlight_;
  engine::Ref<SkinManager> self(this);
  // Whether the chain goes on: its manager alive and no newer chain started. Otherwise it
  // frees what it holds and ends.
  auto goesOn = [self, chain] {
    // The manager is tested first because latestChain_ lives in it.
    if (self && chain->serial == self->latestChain_) return true;
    chain->FreeAll();
    if (self) --self->loadsInFlight_;
    PopupPort::LowerWaiting();
    return false;
  };
  auto fail = [self, chain](const std::string& what) {
    engine::Log::Warning("Theme " + chain->theme.Name + " not loaded : " + what);
    chain->FreeAll();
    if (self) --self->loadsInFlight_;
    PopupPort::LowerWaiting();
  };
  // The callbacks are built in reverse order of use, since each captures a copy of the next:
  // atlas, then sheet, then background.
  UrlToObject::SpriteCallback onBackground = [self, chain, goesOn, fail](std::optional<engine::media::Sprite> sprite) {
    // Stored before the check, so that FreeAll also reaches a download that arrives for a
    // superseded chain.
    chain->background = std::move(sprite);
    if (!goesOn()) return;
    if (!chain->background) return fail("no background");
    self->Finish(chain);
  };
  UrlToObject::TextureCallback onSheet = [self, chain, goesOn, fail, onBackground](
                                             std::shared_ptr<engine::media::Texture> texture) {
    chain->sheet = std::move(texture);
    if (!goesOn()) return;
    if (!chain->sheet) return fail("no sprite sheet");
    self->StartTask(UrlToObject::GetSprite(chain->theme.Background, onBackground));
  };
  UrlToObject::TextCallback onAtlas = [self, chain, goesOn, fail, onSheet](const std::string& text) {
    if (!goesOn()) return;
    if (text.empty()) return fail("no atlas data");
    chain->atlasText = text;
    self->StartTask(UrlToObject::GetTexture2D(chain->theme.Spritesheet, onSheet));
  };
  StartTask(UrlToObject::ConvertJsonToText(chain->theme.Datafile, onAtlas));
}

// Expects a chain that passed goesOn with its sheet and background present; the background is
// dereferenced without a test.
void SkinManager::Finish(const std::shared_ptr<Chain>& chain) {
  std::string why;
  auto atlas = engine::json::Read<AtlasData>(chain->atlasText, &why);
  if (!atlas) {
    engine::Log::Warning("Theme " + chain->theme.Name + " not loaded : the atlas data does not read (" + why + ")");
    UrlToObject::ForgetCached(chain->theme.Datafile);  // asked again in full next time
    chain->FreeAll();
    --loadsInFlight_;
    PopupPort::LowerWaiting();
    return;
  }
  std::shared_ptr<Skin> skin = SkinCreator::CreateSkinFromAtlas(chain->sheet, *atlas);
  skin->colorTint = Tint(chain->theme.Color);
  // An atlas Background frame wins over the downloaded background, which would then only be
  // held (its pixels never drawn, so never uploaded: a whole screen of CPU pixels kept).
  if (skin->Find(SkinElementType::Background)) Free(chain->background->GetTexture());
  else skin->AddBackground(std::move(*chain->background));
  // Only the chain's references are dropped here. FreeAll would destroy textures the new skin now
  // uses.
  chain->background.reset();
  chain->sheet.reset();
  // Kept until onSkinChanged has run, so that followers move to the new sprites before the old
  // textures are destroyed.
  std::shared_ptr<Skin> previous = std::move(CurrentSkin);
  CurrentSkin = skin;
  onSkinChanged.Raise(*CurrentSkin);
  --loadsInFlight_;
  PopupPort::LowerWaiting();
  // A texture shared by both skins must survive: with A and B before and B and C now, only A is
  // destroyed.
  if (previous) {
    const auto kept = CurrentSkin->Textures();
    for (const auto& texture : previous->Textures())
      if (std::find(kept.begin(), kept.end(), texture) == kept.end()) texture->Destroy();
  }
  // Released before the unload, so this last reference does not keep the old skin's assets in use.
  previous.reset();
  engine::Resources::UnloadUnusedAssets();
}
