// The game's sounds, synthesised in code at start-up (mono, 44100 Hz) and registered as
// "AudioClip/<Name>" so the sound manager loads them by name.
//
//   RegisterSoundClips();                                   // once, before the first scene
//   auto clip = eng::AudioClip::Load("AudioClip/JumpDown");
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"

// Every clip name the bank makes: the effects the sound manager loads by name, the clips a
// scene assigns itself ("ButtonClick", "GetCoin", "Star0".."Star2") and the "Music" loop.
const std::vector<std::string>& SoundClipNames();
// Synthesises one clip by name; null for a name the bank does not know.
std::shared_ptr<eng::AudioClip> SynthesizeClip(std::string_view name);
// Synthesises every clip, in SoundClipNames() order; safe on any thread (nothing is registered).
std::vector<std::shared_ptr<eng::AudioClip>> SynthesizeAllClips();
// Registers every clip: those given (as SynthesizeAllClips made them), else synthesised now
// (later calls do nothing).
void RegisterSoundClips(std::vector<std::shared_ptr<eng::AudioClip>> clips = {});
// Registers them the first time any "AudioClip/" is asked for, from `pending` (which gives
// them as SynthesizeAllClips made them): they may still be in the making while a scene is built.
void RegisterSoundClipsWhenAsked(std::function<std::vector<std::shared_ptr<eng::AudioClip>>()> pending);
