/*
 * Holds three version numbers that start at zero and cannot be set below it, and joins them with
 * dots on request. The notes version is a separate string that ToText does not use.
 */
#pragma once
// Configuration asset: the app's version, shown on the login form.
#include <string>

class VersionData {
 public:
  std::string notesVersion;

  const std::string& NotesVersion() const { return notesVersion; }
  int Major() const { return major; }
  int Minor() const { return minor; }
  int Patch() const { return patch; }
  // A negative part is stored as 0, so SetMajor(-2) reads back as 0.
  void SetMajor(int v) { major = v < 0 ? 0 : v; }
  void SetMinor(int v) { minor = v < 0 ? 0 : v; }
  void SetPatch(int v) { patch = v < 0 ? 0 : v; }
  // "major.minor.patch", e.g. "2.4.0".
  std::string ToText() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  }

 private:
  int major = 0;
  int minor = 0;
  int patch = 0;
};
