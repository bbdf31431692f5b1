#pragma once
// The customisation screen's requests: each holds the spinner up while it runs and shows an
// "Error" popup when it fails.
//
// Rules:
// - The spinner's waiting count is raised by one before sending and lowered by one when the
//   request ends, in every case (answer, failure, no answer, superseded, component gone).
// - A callback runs only on success, on the main loop, while this component lives.
// - Only the answer to the latest catalogue, base and random-avatar request is applied: an
//   older one that ends later is dropped without popup.
// - A base answer without a complete base and a random-avatar answer without a complete
//   avatar are failures; a save is refused (false, nothing sent) for an incomplete avatar.
// - A failure without answer logs "no answer" with the request's error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/data/avatar.h"
#include "engine/scene/component.h"

class AvatarCustomizationRequests : public engine::Component {
  ENGINE_COMPONENT(AvatarCustomizationRequests)
 public:
  void RequestCustomizations(int _type, int _gender,
                             std::function<void(std::shared_ptr<CustomizationsGroup>)> _onCustomizationsGet);
  // _onFailed (optional) runs after the failure's popup, not for a superseded request.
  void RequestRandomAvatar(int _gender, std::function<void(std::shared_ptr<Avatar>)> _onAvatarGet,
                           std::function<void()> _onFailed = {});
  void RequestBase(const std::string& _color, int _gender, std::function<void(std::shared_ptr<Base>)> _onBaseGet);
  // Sends the avatar's ids and colours; _onAvatarSaved(true) once the server's version is in
  // the session. A null or incomplete avatar gives _onAvatarSaved(false) at once.
  void SaveAvatar(const Avatar* _avatarToSave, int64_t _playerId, std::function<void(bool)> _onAvatarSaved);

 private:
  uint64_t latestCustomizations_ = 0;
  uint64_t latestBase_ = 0;
  uint64_t latestRandom_ = 0;
};
