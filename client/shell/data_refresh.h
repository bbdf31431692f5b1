#pragma once
// Reloads the reference data when the app comes back to the foreground.
#include "client/data/data_handler.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

class DataRefresh : public engine::Component {
  ENGINE_COMPONENT(DataRefresh)
 public:
  bool autoRefresh = true;
  engine::Ref<DataHandler> dataHandler;  // configured
  engine::Event<> onDataRefresh;

  void RefreshData();

 protected:
  void OnAppPause(bool paused) override;
};
