// The renderer's shader programs: lit meshes (instanced, curved world, fog; with and without a
// texture), the projector cast, the sky gradient and the 2D canvas. Sources compile as GLSL
// 3.30 core and as GLSL ES 3.00; only the version line differs.
#pragma once

#include <string>

#include "engine/platform/gl_api.h"

namespace eng::gl {

// Vertex attribute slots shared by the mesh buffers and the lit program.
enum Attrib : GLuint {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kUv = 3,
    kModel0 = 4,  // four columns: 4..7
    kInstanceColor = 8,
};

struct LitProgram {
    GLuint id = 0;
    GLint view = -1, proj = -1, bend = -1, tex = -1, unlit = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
};

// Casts a projector's picture onto the receivers it reaches, multiplying what is drawn.
struct ProjectorProgram {
    GLuint id = 0;
    GLint view = -1, proj = -1, bend = -1, projector = -1, projDir = -1, tex = -1, lightness = -1, texel = -1;
};

struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj = -1, top = -1, horizon = -1;
};

struct CanvasProgram {
    GLuint id = 0;
    GLint screen = -1, tex = -1;
};

// Which GLSL the sources are compiled as: desktop GL 3.3 core, or GLES 3.0 (phones).
enum class Dialect { Core330, Es300 };

struct Programs {
    LitProgram lit;          // meshes without a texture
    LitProgram litTextured;  // meshes with one
    ProjectorProgram projector;
    SkyProgram sky;
    CanvasProgram canvas;
};

// Compiles and links them all; false with the compiler's first complaint.
bool BuildPrograms(Programs& p, std::string& error, Dialect dialect = Dialect::Core330);
void DeletePrograms(Programs& p);

// The phone check: makes a hidden GLES 3.0 context and builds every program as GLSL ES 3.00.
// `available` is false when no such context can be made here (nothing was checked).
bool CheckEsShaders(std::string& error, bool& available);

}  // namespace eng::gl
