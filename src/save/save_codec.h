// The player record as the bytes of the save file (MS-NRBF, root class "PlayerData").
#pragma once

#include <string>
#include <string_view>

#include "src/save/player_data.h"

namespace save_codec {

// Class and library names written into the file. The library is the one a .NET build gives
// the assembly of the game's scripts; any library name is accepted when reading.
inline constexpr const char* kClassName = "PlayerData";
inline constexpr const char* kLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The complete save file for a record.
std::string Encode(const PlayerData& record);
// Reads a save file into `out`; false with `error` set when the bytes are not a player record.
// Members the file lacks keep their new-record values; short fixed-size arrays are filled up.
bool Decode(std::string_view bytes, PlayerData& out, std::string& error);

}  // namespace save_codec
