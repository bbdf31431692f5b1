#pragma once
// One layer of a drawn avatar: its plain image and, for the coloured parts, a tinted copy
// drawn over it with the same picture.
//
// Rules:
// - Before its first frame the copy's object is shown exactly when `colorized`.
// - UpdateImage(url, loading) adds one to loading's CurrentLoads and downloads the picture
//   as a task of this element; when the download ends the count goes down by one, in every
//   case (superseded, failed, element gone, task stopped before it sent anything).
// - Only the answer to the latest UpdateImage (or a later Clear) is shown: an older answer
//   arriving later is freed unseen. An empty address clears the layer at once.
// - A picture that cannot be had hides the layer (an image without a picture would draw a
//   plain rectangle over the avatar).
// - The element owns the pictures it downloaded and frees each when it is replaced, cleared
//   or the element destroyed; an answer arriving after the element died is freed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/ui/ui_loading.h"
#include "engine/media/sprite.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

class ui_AvatarElement : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarElement)
 public:
  ui_AvatarElement() = default;
  // Copies the configuration, not the picture it owns.
  ui_AvatarElement(const ui_AvatarElement& other)
      : engine::Component(other), mainImage(other.mainImage), colorized(other.colorized), colorImage(other.colorImage) {}

  // Configured.
  engine::Ref<engine::ui::Image> mainImage;
  bool colorized = false;
  engine::Ref<engine::ui::Image> colorImage;  // optional

  void UpdateImage(const std::string& _imgUrl, ui_Loading* loadingPanel);
  // The copy takes "#" + the colour text (opaque white when it does not parse).
  void ChangeColor(const std::string& _hexaColor);
  void Clear();

  // The address last asked for, and the picture this element downloaded and shows.
  const std::string& Url() const { return url; }
  const std::shared_ptr<engine::media::Texture>& DownloadedTexture() const { return downloaded; }

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  void Show(uint64_t serial, std::optional<engine::media::Sprite> sprite);
  void FreeDownloaded();

  std::string url;
  uint64_t latest = 0;
  std::shared_ptr<engine::media::Texture> downloaded;
};
