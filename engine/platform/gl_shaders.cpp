// Shader sources and their compilation. Written in the common subset of GLSL 3.30 core and
// GLSL ES 3.00 (explicit attribute locations, in/out, texture()), so a phone build only swaps
// the version line.
#include "engine/platform/gl_shaders.h"

#include <vector>

namespace eng::gl {
namespace {
// The only difference between the dialects; the precision line means the same to both.
const char* Header(Dialect d) {
    return d == Dialect::Es300 ? "#version 300 es\nprecision highp float;\n"
                               : "#version 330 core\nprecision highp float;\n";
}

// Light is worked out per vertex: the meshes are flat-shaded, so a face's vertices share its
// normal and the light is the same at every pixel of it; a software rasteriser then shades a
// pixel with a texture look-up and the fog alone.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProj;
uniform float uBend;
uniform float uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
out vec2 vUv;
out vec3 vView;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 view = uView * (model * vec4(aPos, 1.0));
    vView = view.xyz;  // distance is taken per fragment: long ground boxes fog correctly
    // Curved world: the street drops away with the square of the distance ahead.
    float ahead = max(-view.z, 0.0);
    view.y -= uBend * ahead * ahead;
    gl_Position = uProj * view;
    vec4 c = aColor * iColor;
    if (uUnlit < 0.5) {
        // Inverse-transpose for rotation and per-axis scale without a matrix inverse.
        vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
        vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
        float sun = max(dot(n, -uLightDir), 0.0);
        // Sky light from above: faces turned from the sun stay readable, tops stay brightest.
        float sky = 0.8 + 0.2 * n.y;
        c.rgb *= uAmbient * sky + uLightColor * sun;
    }
    vColor = c;
    vUv = aUv;
}
)";

// Built twice: with TEXTURED for meshes with a texture, without it for the rest. A software
// driver compiles the texture look-up into every shader it makes from the program, whether a
// texture is drawn or not, so the untextured one (every mesh the game draws) compiles in
// much less time and draws the same (its colour was multiplied by a white texel, exactly 1).
constexpr const char* kTexturedDefine = "#define TEXTURED 1\n";
constexpr const char* kLitFragment = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vView;
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
uniform vec3 uFogColor;
uniform vec2 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTex, vUv);
#endif
    float dist = length(vView);
    if (uFog.y > uFog.x) c.rgb = mix(c.rgb, uFogColor, clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0));
    fragColor = c;
}
)";

// The same placement as the lit mesh, bend included, so the cast lands on the drawn surface;
// the picture is looked up from the unbent world point, where the projector aims.
constexpr const char* kProjectorVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uView;
uniform mat4 uProj;
uniform float uBend;
uniform mat4 uProjector;
uniform vec3 uProjDir;
out vec4 vCast;
out float vFacing;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vec4 view = uView * world;
    float ahead = max(-view.z, 0.0);
    view.y -= uBend * ahead * ahead;
    gl_Position = uProj * view;
    vCast = uProjector * world;
    vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vFacing = -dot(normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8)))), uProjDir);
}
)";

constexpr const char* kProjectorFragment = R"(
in vec4 vCast;
in float vFacing;
uniform sampler2D uShadowTex;
uniform float uLightness;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 p = vCast.xyz / vCast.w;
    if (vFacing <= 0.0 || any(greaterThan(abs(p), vec3(1.0)))) discard;
    vec2 uv = p.xy * 0.5 + 0.5;
    // Five taps: a soft edge without a blur pass.
    float lit = 0.4 * texture(uShadowTex, uv).r;
    lit += 0.15 * texture(uShadowTex, uv + vec2(uTexel.x, 0.0)).r;
    lit += 0.15 * texture(uShadowTex, uv - vec2(uTexel.x, 0.0)).r;
    lit += 0.15 * texture(uShadowTex, uv + vec2(0.0, uTexel.y)).r;
    lit += 0.15 * texture(uShadowTex, uv - vec2(0.0, uTexel.y)).r;
    // Walls along the cast get little of it; the far end fades instead of cutting off.
    float cover = (1.0 - lit) * smoothstep(0.0, 0.35, vFacing) * (1.0 - smoothstep(0.6, 1.0, p.z));
    fragColor = vec4(vec3(mix(1.0, uLightness, cover)), 1.0);
}
)";

constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = w.xyz / w.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    float up = normalize(vDir).y;
    fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 0.55, up)), 1.0);
}
)";

constexpr const char* kCanvasVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kCanvasFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

GLuint Compile(GLenum type, const char* body, const char* what, Dialect d, std::string& error,
               const char* defines = "") {
    GLuint s = glCreateShader(type);
    const char* parts[3] = {Header(d), defines, body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(what) + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
}

GLuint Link(const char* vs, const char* fs, const char* what, Dialect d, std::string& error,
            const char* fsDefines = "") {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what, d, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what, d, error, fsDefines);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    char log[512] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string(what) + " program: " + log;
    glDeleteProgram(p);
    return 0;
}
}  // namespace

bool BuildPrograms(Programs& all, std::string& error, Dialect d) {
    LitProgram& lit = all.lit;
    ProjectorProgram& pr = all.projector;
    SkyProgram& sky = all.sky;
    CanvasProgram& canvas = all.canvas;
    LitProgram& litTex = all.litTextured;
    lit.id = Link(kLitVertex, kLitFragment, "mesh", d, error);
    litTex.id = lit.id ? Link(kLitVertex, kLitFragment, "textured mesh", d, error, kTexturedDefine) : 0;
    pr.id = litTex.id ? Link(kProjectorVertex, kProjectorFragment, "projector", d, error) : 0;
    sky.id = pr.id ? Link(kSkyVertex, kSkyFragment, "sky", d, error) : 0;
    canvas.id = sky.id ? Link(kCanvasVertex, kCanvasFragment, "canvas", d, error) : 0;
    if (!canvas.id) {
        DeletePrograms(all);
        return false;
    }
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    pr.view = u(pr.id, "uView");
    pr.proj = u(pr.id, "uProj");
    pr.bend = u(pr.id, "uBend");
    pr.projector = u(pr.id, "uProjector");
    pr.projDir = u(pr.id, "uProjDir");
    pr.tex = u(pr.id, "uShadowTex");
    pr.lightness = u(pr.id, "uLightness");
    pr.texel = u(pr.id, "uTexel");
    for (LitProgram* l : {&lit, &litTex}) {
        l->view = u(l->id, "uView");
        l->proj = u(l->id, "uProj");
        l->bend = u(l->id, "uBend");
        l->tex = u(l->id, "uTex");  // -1 in the untextured one
        l->unlit = u(l->id, "uUnlit");
        l->lightDir = u(l->id, "uLightDir");
        l->lightColor = u(l->id, "uLightColor");
        l->ambient = u(l->id, "uAmbient");
        l->fogColor = u(l->id, "uFogColor");
        l->fog = u(l->id, "uFog");
    }
    sky.invViewProj = u(sky.id, "uInvViewProj");
    sky.top = u(sky.id, "uTop");
    sky.horizon = u(sky.id, "uHorizon");
    canvas.screen = u(canvas.id, "uScreen");
    canvas.tex = u(canvas.id, "uTex");
    return true;
}

void DeletePrograms(Programs& all) {
    for (GLuint* p : {&all.lit.id, &all.litTextured.id, &all.projector.id, &all.sky.id, &all.canvas.id}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
}

}  // namespace eng::gl
