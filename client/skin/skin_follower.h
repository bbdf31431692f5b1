#pragma once
// A component that follows the skin in use: the base of the themed images and texts.
//
// Rules:
// - Before the first frame (OnStart), and again on activation while it has no SkinManager yet,
//   it finds the SkinManager, calls Capture once (the subclass remembers what it was authored
//   with), subscribes to onSkinChanged and applies the current skin if there is one.
// - Each new skin reaches ApplySkin; it unsubscribes when destroyed.
// - A copy holds the configuration only and subscribes on its own.
#include "client/media/skin_creator.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

class SkinManager;

class SkinFollower : public engine::Component {
 public:
  SkinFollower() = default;
  SkinFollower(const SkinFollower& other) : engine::Component(other) {}

  engine::Ref<SkinManager> skinManager;

  void Initialize();
  virtual void ApplySkin(const Skin& skin) = 0;

 protected:
  virtual void Capture() {}
  void OnStart() override;
  void OnActivate() override;
  void OnDestroyed() override;

 private:
  bool started_ = false;
  bool captured_ = false;
  engine::Connection connection_;
};
