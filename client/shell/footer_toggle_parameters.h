#pragma once
// Configuration asset of the footer buttons' animation.
struct FooterToggleParameters {
  float SelectedPreferedWidthSize = 60;
  float SelectedIconWidthSize = 120;
  float SelectedAnchoredPosition = 30;
  float AnimationDuration = 0.2f;
};
