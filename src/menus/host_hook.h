// The host activity calls the menu windows make ("Rate", "MoreGames"). `call` is pointed at
// the host bridge when the scene sets it up; without one a call is only logged.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/log.h"

struct HostHook {
    static inline std::function<void(std::string_view method)> call;

    static void Call(std::string_view method) {
        if (call) {
            call(method);
            return;
        }
        eng::Log::Info("Host call \"{}\": no host", method);
    }
};
