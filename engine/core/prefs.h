// Preferences: a small persistent key-value store (ints, floats, strings) kept as one JSON
// file in the config folder. Values are written through at once, so a crash loses nothing.
//
//   eng::PlayerPrefs::SetInt("FirstEnter", 1);
//   int v = eng::PlayerPrefs::GetInt("FirstEnter", 0);
#pragma once

#include <string>

namespace eng {

namespace PlayerPrefs {
int GetInt(const std::string& key, int def = 0);
float GetFloat(const std::string& key, float def = 0.0f);
std::string GetString(const std::string& key, const std::string& def = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
// Writes the store now (it is also written after every change).
void Save();
// Drops the in-memory copy so that the next access reads the file again (a "restart").
void Reload();
}  // namespace PlayerPrefs

}  // namespace eng
