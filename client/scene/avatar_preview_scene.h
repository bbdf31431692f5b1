#pragma once
// `palmares --scene avatar-preview`: the avatar preview on its own. The session services are
// installed by the caller; the scene logs in with the stored token of its data folder and
// shows the preview once the session data has loaded (or failed to).
#include "engine/scene/loop.h"

class ui_AvatarPreview;

ui_AvatarPreview* BuildAvatarPreviewScene(engine::Loop& loop);
