#pragma once
// Groups of frame tasks that start together and report once when all have ended.
//
//   int id = CoroutineGroupHandler::Instance()->CreateNewGroup(std::move(tasks), [] { ... }, true);
//
// A group's id is its number of tasks; a newer group with the same id replaces the
// older one in the registry (the older one's tasks and callback still run). Stop(),
// which also runs when a scene is unloaded, stops every task and waiting group, so no
// callback fires afterwards. A group stopped by StopCoroutines still runs its callback
// once its waiting task sees the stopped tasks as ended (at the next frame).
#include <functional>
#include <memory>
#include <vector>

#include "client/core/global_singleton.h"
#include "engine/core/event.h"

class CoroutineGroupHandler;

class CoroutineList {
 public:
  CoroutineList(CoroutineGroupHandler* master, int id, std::vector<engine::FrameTask> tasks,
                std::function<void()> onAllComplete);

  // The group's own frame task: starts every task in order, waits for each, then calls back.
  engine::FrameTask StartEveryCoroutines();
  void StopEveryCoroutines();

  CoroutineGroupHandler* masterCoroutineGroup = nullptr;
  std::vector<engine::FrameTask> listCoroutine;
  std::vector<engine::TaskHandle> listRunningCoroutine;
  int Id = 0;
  std::function<void()> OnAllCoroutinesComplete;
};

class CoroutineGroupHandler : public Root::DesignPatterns::GlobalSingleton<CoroutineGroupHandler> {
  ENGINE_COMPONENT(CoroutineGroupHandler)
 public:
  CoroutineGroupHandler() = default;
  CoroutineGroupHandler(const CoroutineGroupHandler& other);

  int CreateNewGroup(std::vector<engine::FrameTask> _listCoroutines, std::function<void()> _onAllCoroutinesComplete,
                     bool _autoStart);
  void StartCoroutines(int _id);
  void StopCoroutines(int _id);
  void RemoveGroup(int _id);
  void Stop();

  const std::vector<std::shared_ptr<CoroutineList>>& Groups() const { return coroutineGroup; }

 protected:
  // Initialised by the first Instance read, not on creation.
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  std::shared_ptr<CoroutineList> FindGroup(int id) const;
  std::vector<std::shared_ptr<CoroutineList>> coroutineGroup;
  engine::ScopedConnection sceneUnloaded_;
};
