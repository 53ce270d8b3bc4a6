// The host activity calls the menu windows make ("Rate", "MoreGames"). They go to the host
// bridge; tests may point `call` elsewhere to see them.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/log.h"
#include "src/host/android_controller.h"

struct HostHook {
    static inline std::function<void(std::string_view method)> call;

    static void Call(std::string_view method) {
        if (call) {
            call(method);
            return;
        }
        if (method == "Rate")
            AndroidController::Rating();
        else if (method == "MoreGames")
            AndroidController::showMoreGames();
        else
            eng::Log::Error("Host call \"{}\": not a call of the game", method);
    }
};
