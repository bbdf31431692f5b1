#pragma once
// Builders of the two performance pages of the main window.
//
// Contract: `page` is a full-page UI object (a Transform under the main page view, 1080
// wide, the screen's height minus header and footer). Each builder adds its panel as
// children of `page`, configured and ready: components get their hooks when the page is
// active in a loaded scene (the panels start on their first frame, after login, when
// DataHandler holds the user). Needs the scene's singletons (DataHandler, loader,
// LoadingSpinHandler, PopupHandler) only when they run, never at build time.
//
// Home (page 1): object "PanelHome" with ui_PanelHome. Performance (page 2): object
// "PanelPerformance" with ui_PanelPerformance. BuildPerformancePage wires the home panel
// to it when the home page was built first (call BuildHomePage, then BuildPerformancePage,
// or ConnectPages afterwards).
#include <functional>

namespace engine {
class SceneObject;
}
class ui_PanelHome;
class ui_PanelPerformance;
class ui_SearchPopup;

void BuildHomePage(engine::SceneObject* page);
// The entity search popup (object "SearchPopup", created inactive) over `root`, a full page:
// level tabs TabPlayer…TabCenter, searchField, searchButton, the result list.
ui_SearchPopup* BuildEntitySearchPopup(engine::SceneObject* root);
void BuildPerformancePage(engine::SceneObject* page);

// Lets the home panel's buttons open the performance panel; `showPerformancePage` (may be
// empty) is how the main window shows page 2.
void ConnectPages(ui_PanelHome* home, ui_PanelPerformance* performance, std::function<void()> showPerformancePage);
