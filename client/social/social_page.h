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

ui_PanelSocial* BuildSocialPage(engine::SceneObject* page, PushSetUp* push);
