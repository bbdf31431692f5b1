/*
 * Runs batches of frame tasks, with a registry that maps each batch's task count to its group.
 * Starting a group launches one waiting task on the handler, which starts the members, awaits them
 * in turn and then runs the callback. Replacing or removing a registry entry leaves running work
 * alone, while a scene unload ends it through Stop.
 */
#include "client/core/coroutine_group_handler.h"

#include <string>

CoroutineList::CoroutineList(CoroutineGroupHandler* master, int id, std::vector<engine::FrameTask> tasks,
                             std::function<void()> onAllComplete)
    : masterCoroutineGroup(master),
      listCoroutine(std::move(tasks)),
      Id(id),
      OnAllCoroutinesComplete(std::move(onAllComplete)) {}

engine::FrameTask CoroutineList::StartEveryCoroutines() {
  // The list keeps its tasks until now; each is started (and runs to its first wait)
  // before the next one.
  auto tasks = std::move(listCoroutine);
  listCoroutine.clear();
  for (auto& t : tasks) listRunningCoroutine.push_back(masterCoroutineGroup->StartTask(std::move(t)));
  // Awaits go over a copy, since the task is suspended inside the loop and a push_back into the
  // member meanwhile would invalidate its iterators.
  auto handles = listRunningCoroutine;
  for (auto& h : handles) co_await h;
  if (OnAllCoroutinesComplete) OnAllCoroutinesComplete();
}

void CoroutineList::StopEveryCoroutines() {
  for (auto& h : listRunningCoroutine) masterCoroutineGroup->StopTask(h);
}

CoroutineGroupHandler::CoroutineGroupHandler(const CoroutineGroupHandler& other) : GlobalSingleton(other) {}

void CoroutineGroupHandler::OnCreate() {
  sceneUnloaded_ = engine::Loop::Current()->onSceneUnloaded.Connect([this] { Stop(); });
}

void CoroutineGroupHandler::OnDestroyed() {
  sceneUnloaded_.Disconnect();
  GlobalSingleton::OnDestroyed();
}

std::shared_ptr<CoroutineList> CoroutineGroupHandler::FindGroup(int id) const {
  for (auto& g : coroutineGroup)
    if (g->Id == id) return g;
  return nullptr;
}

int CoroutineGroupHandler::CreateNewGroup(std::vector<engine::FrameTask> _listCoroutines,
                                          std::function<void()> _onAllCoroutinesComplete, bool _autoStart) {
  // Read before the list is moved below. Two tasks give id 2, so a second pair takes over that id.
  int id = static_cast<int>(_listCoroutines.size());
  if (auto old = FindGroup(id)) std::erase(coroutineGroup, old);
  coroutineGroup.push_back(
      std::make_shared<CoroutineList>(this, id, std::move(_listCoroutines), std::move(_onAllCoroutinesComplete)));
  if (_autoStart) StartCoroutines(id);
  return id;
}

void CoroutineGroupHandler::StartCoroutines(int _id) {
  auto group = FindGroup(_id);
  if (!group) return;
  // The group object lives as long as its frame task (the task holds it).
  auto run = [](std::shared_ptr<CoroutineList> g) -> engine::FrameTask { co_await g->StartEveryCoroutines(); };
  // The lambda captures nothing: its closure is gone once this function returns, whereas the
  // parameter g stays in the coroutine frame.
  StartTask(run(group));
}

void CoroutineGroupHandler::StopCoroutines(int _id) {
  if (auto group = FindGroup(_id)) group->StopEveryCoroutines();
}

void CoroutineGroupHandler::RemoveGroup(int _id) {
  auto group = FindGroup(_id);
  if (!group) {
    engine::Log::Error("[DEBUG] Unable to find this id : " + std::to_string(_id));
    return;
  }
  std::erase(coroutineGroup, group);
}

void CoroutineGroupHandler::Stop() {
  for (auto& g : coroutineGroup) g->StopEveryCoroutines();
  coroutineGroup.clear();
  // Also ends the waiting tasks, including those of groups no longer in the registry.
  StopAllTasks();
}
