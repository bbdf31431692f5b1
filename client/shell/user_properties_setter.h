#pragma once
// Attaches the user's centre, unit and team to the cloud analytics user: before its first
// frame when the session data is already loaded, then each time it loads again and after
// each data refresh. Nothing is set before a login (no placeholder names, no "-1 ").
#include "client/data/data_handler.h"
#include "engine/scene/component.h"

class DataRefresh;

class UserPropertiesSetter : public engine::Component {
  ENGINE_COMPONENT(UserPropertiesSetter)
 public:
  engine::Ref<DataHandler> dataHandler;

  void SetUserProperties();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnStart() override { SetUserProperties(); }

 private:
  engine::ScopedConnection loaded_, refreshed_;
};
