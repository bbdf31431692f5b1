#pragma once
// The builder of the social page (page 4 of the main window).
//
// Contract: `page` is a full-page UI object under the main page view (1080 wide, the
// screen's height minus header and footer). BuildSocialPage adds the object "PanelSocial"
// with ui_PanelSocial and its tabs (TabMessages, TabDuels, TabDefis), lists, the thread
// ("Thread"), the two forms ("BattleForm", "ChallengeForm") and the entity search popup
// ("SearchPopup"), configured. The caller hands page changes to ui_PanelSocial::OnPageChanged
// and sets footerSocial. Needs the scene's singletons only when the page runs.
namespace engine {
class SceneObject;
}
class PushSetUp;
class ui_PanelSocial;
class ui_PopupProfile;

ui_PanelSocial* BuildSocialPage(engine::SceneObject* page, PushSetUp* push);

// « Écrire » and « Lancer un duel » in a profile card's actions row (another player's card
// only): each closes the card and opens the social page on that player.
void AddProfileActions(ui_PopupProfile* card, ui_PanelSocial* panel);
