#pragma once
// Marker of the footer.
#include "client/core/global_singleton.h"

class ui_FooterPanel : public Root::DesignPatterns::SceneSingleton<ui_FooterPanel> {
  ENGINE_COMPONENT(ui_FooterPanel)
};
