#pragma once
// The options, value and interactable flag of a dropdown, with the extended dropdown's
// rules (clearing leaves the value at -1, adding options brings it back inside the list,
// writing the value never notifies). Panels keep their choices here and mirror them to the
// scene's control, so the selection rules run (and are tested) without a screen.
#include <string>
#include <vector>

struct DropdownModel {
  std::vector<std::string> options;
  int value = 0;
  bool interactable = true;

  void ClearOptions() {
    options.clear();
    value = 0;
    UpdateValue();
  }
  void AddOptions(const std::vector<std::string>& texts) {
    options.insert(options.end(), texts.begin(), texts.end());
    UpdateValue();
  }
  void UpdateValue() {
    if (value > static_cast<int>(options.size()) - 1) value = static_cast<int>(options.size()) - 1;
    else if (value < 0) value = 0;
  }
  // The shown caption ("" when the value is outside the options).
  std::string Caption() const {
    return value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string();
  }
};
