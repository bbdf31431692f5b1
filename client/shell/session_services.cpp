/*
 * Registers three object templates whose builders create a child object, add one service component
 * to it and hand it its settings. No service is built by the call itself. Each builder is a
 * closure with its own copies of the AppConfig members it needs, so the config reference is never
 * read after the function returns.
 */
#include "client/shell/session_services.h"

#include "client/core/coroutine_group_handler.h"
#include "client/core/data_loader_module.h"
#include "client/core/save_module.h"
#include "client/data/data_handler.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_object.h"

void InstallSessionServices(const AppConfig& config) {
  using Root::Modules::DataLoader::DataLoaderModule;
  using Root::Modules::Save::SaveModule;
  // A local copy lets the lambda capture this one member and not the config reference, which may
  // be gone when the template runs.
  auto save = config.Save;
  engine::Resources::AddTemplate({"Singleton/SaveModule", [save](engine::SceneObject* parent) {
                                    auto* o = parent->CreateChild("SaveModule");
                                    o->AddComponent<SaveModule>()->saveConf = save;
                                    return o;
                                  }});
  auto loader = config.DataLoader;
  engine::Resources::AddTemplate({"Singleton/DataLoaderModule", [loader](engine::SceneObject* parent) {
                                    auto* o = parent->CreateChild("DataLoaderModule");
                                    o->AddComponent<DataLoaderModule>()->dataLoaderConf = loader;
                                    return o;
                                  }});
  auto url = config.Url;
  auto saveKey = config.SaveKey;
  auto notifications = config.Notifications;
  // Url, SaveKey and Notifications are assigned after AddComponent returns, so code that runs
  // inside AddComponent cannot rely on them yet.
  engine::Resources::AddTemplate({"Singleton/DataHandler", [=](engine::SceneObject* parent) {
                                    auto* o = parent->CreateChild("DataHandler");
                                    auto* h = o->AddComponent<DataHandler>();
                                    h->Url = url;
                                    h->SaveKey = saveKey;
                                    h->Notifications = notifications;
                                    return o;
                                  }});
}
