#pragma once
// Reloads the reference data when the app comes back to the foreground.
//
// Rules: only an answer that refuses the session token (401) deletes the stored token. A
// refresh that got no answer (offline, server down) keeps it, tells the user in the message
// box and leaves the session as it was; every resume tries again. Other failures keep the
// token and are only logged. onDataRefresh is raised only after a load that fully succeeded.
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
