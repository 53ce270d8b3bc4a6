// The OpenGL headers, in one place: core 3.3 entry points straight from Mesa's libGL on the
// desktop, OpenGL ES 3.0 (WebGL 2) in a browser build.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
