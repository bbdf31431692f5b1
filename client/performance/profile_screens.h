#pragma once
// Builders of the profile screens: the profile card (over `root`, hidden) and the profile
// editor (inside the home panel's edition popup).
#include "engine/scene/scene_object.h"

class AvatarManager;
class ui_PanelHome;
class ui_PopupProfile;
class ui_ProfilEdition;

// "PopupProfile": a scrim and its card "Card" with the title, the close button
// "ButtonCloseOverlay", the avatar, the labels named after the card's fields, "Unavailable"
// and the empty "Actions" row (a horizontal layout at the card's foot).
ui_PopupProfile* BuildPopupProfile(engine::SceneObject* root, AvatarManager* avatarManager);

// The editor's card inside `popup` (the home panel's PopupEditProfile).
ui_ProfilEdition* BuildProfilEdition(engine::SceneObject* popup, ui_PanelHome* home);
