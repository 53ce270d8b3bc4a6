// The player record as JSON, for the save tool and for looking at a record in tests and logs.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "src/save/player_data.h"

namespace player_data_json {

// Every member under its file name, in file order; absent strings and arrays are null.
nlohmann::ordered_json ToJson(const PlayerData& record);
// Overwrites the members named in `j` (a JSON object); members it leaves out keep their value
// in `record`. False with `error` set for unknown names, wrong kinds or out-of-range numbers;
// `record` is then unchanged. Short fixed-size arrays are filled up as when loading.
bool FromJson(const nlohmann::ordered_json& j, PlayerData& record, std::string& error);

}  // namespace player_data_json
