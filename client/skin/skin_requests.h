#pragma once
// The theme list request as the screens make it: the spinner while it runs and the "Error"
// popup when it fails.
#include <functional>
#include <memory>
#include <vector>

#include "client/data/theme.h"
#include "engine/scene/component.h"

class SkinRequests : public engine::Component {
  ENGINE_COMPONENT(SkinRequests)
 public:
  // Raises the waiting count, asks DataHandler::RequestThemes, lowers the count when it
  // ends; a failure shows "Impossible de charger les thèmes" and calls back with null.
  // An answer arriving after this object died lowers the count and calls nothing.
  void RequestThemes(std::function<void(std::shared_ptr<std::vector<Theme>>)> _onThemesGet);
};
