#pragma once
// Attaches the user's centre, unit and team to the cloud analytics user, before its
// first frame (placed on the main window, so it runs once the reference data is loaded).
#include "client/data/data_handler.h"
#include "engine/scene/component.h"

class UserPropertiesSetter : public engine::Component {
  ENGINE_COMPONENT(UserPropertiesSetter)
 public:
  engine::Ref<DataHandler> dataHandler;

  void SetUserProperties();

 protected:
  void OnStart() override { SetUserProperties(); }
};
