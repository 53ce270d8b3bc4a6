// Pins every loaded shared library (RTLD_NODELETE) in address-sanitizer builds.
#include "engine/platform/driver_pin.h"

#if defined(__SANITIZE_ADDRESS__)
#define RUNNER_PIN_DRIVER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNNER_PIN_DRIVER 1
#endif
#endif

#ifdef RUNNER_PIN_DRIVER
#include <dlfcn.h>
#include <link.h>
#endif

namespace eng {

void KeepDriverLibrariesLoaded() {
#ifdef RUNNER_PIN_DRIVER
    // A driver unloaded at exit leaves its leaks as "<unknown module>", which no suppression
    // can name. The handles are kept on purpose: that is the point.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace eng
