// Sanitizer builds only: keeps the libraries the GL driver loaded in memory to the end of the
// process, so that a leak report of the driver names its library and the asan preset's
// suppression file can skip it. Other builds do nothing.
#pragma once

namespace eng {
// Call once a GL context exists (the driver's libraries are loaded by then).
void KeepDriverLibrariesLoaded();
}  // namespace eng
