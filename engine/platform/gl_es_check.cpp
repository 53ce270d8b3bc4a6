// Builds the shaders in a throwaway GLES 3.0 context, so the desktop build proves that the
// phone's dialect still compiles them.
#include <SDL2/SDL.h>

#include "engine/platform/driver_pin.h"
#include "engine/platform/gl_shaders.h"

namespace eng::gl {

// Two results: `available` stays false when no GLES context could be made, which tells that case
// from shaders that failed to build, where it is true and the return false.
bool CheckEsShaders(std::string& error, bool& available) {
    available = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL reads these when the window and context are made, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("shader check", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    bool ok = false;
    if (!ctx) {
        error = SDL_GetError();
    } else {
        KeepDriverLibrariesLoaded();
        available = true;
        Programs programs;
        ok = BuildPrograms(programs, error, Dialect::Es300);
        DeletePrograms(programs);
        SDL_GL_DeleteContext(ctx);
    }
    if (w) SDL_DestroyWindow(w);
    // Otherwise the next window of the process would ask for GLES too.
    SDL_GL_ResetAttributes();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

}  // namespace eng::gl
