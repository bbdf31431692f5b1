/*
 * Turns the hooks a component receives into lines such as "a.create", so that tests can compare
 * their order. A hook writes its line before it calls its optional callback, so whatever the
 * callback sets off is logged after it. The journal is not owned and must outlive the component.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/loop.h"

// A component that writes each hook it receives into a shared journal.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  std::vector<std::string> Take() {
    auto out = std::move(lines);
    // A moved-from vector has no specified content, so clearing it makes the next Take start
    // empty.
    lines.clear();
    return out;
  }
};

class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)
 public:
  Recorder() = default;
  // Frame logging is off by default here but on in a default-constructed Recorder.
  Recorder(Journal* j, std::string t, bool frames = false) : journal(j), tag(std::move(t)), logFrames(frames) {}
  Journal* journal = nullptr;
  std::string tag;
  bool logFrames = true;
  std::function<void(Recorder&)> onCreate, onActivate, onStart, onFrame, onDeactivate, onDestroyed;

 protected:
  void Put(const char* hook) {
    // The journal may still be null, as it can be set after the component is added.
    if (journal) journal->Add(tag + "." + hook);
  }
  void OnCreate() override {
    Put("create");
    if (onCreate) onCreate(*this);
  }
  void OnActivate() override {
    Put("activate");
    if (onActivate) onActivate(*this);
  }
  void OnStart() override {
    Put("start");
    if (onStart) onStart(*this);
  }
  void OnFrame() override {
    if (logFrames) Put("frame");
    if (onFrame) onFrame(*this);
  }
  void OnLateFrame() override {
    if (logFrames) Put("late");
  }
  void OnDeactivate() override {
    Put("deactivate");
    if (onDeactivate) onDeactivate(*this);
  }
  void OnDestroyed() override {
    Put("destroyed");
    if (onDestroyed) onDestroyed(*this);
  }
  void OnAppPause(bool paused) override { Put(paused ? "pause" : "resume"); }
};

inline Recorder* AddRecorder(engine::SceneObject* o, Journal& j, std::string tag, bool frames = false) {
  return o->AddComponent<Recorder>(&j, std::move(tag), frames);
}
