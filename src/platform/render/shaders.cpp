#include "platform/render/shaders.h"

namespace furrow::shaders {

// Soft light for a friendly look: diffuse wrapped a little past the terminator, ambient blended
// between sky and ground by the facing, and a faint sky-coloured rim that keeps silhouettes clear.
// Shapes are flat shaded (every face has its own vertices), so the light is worked out once a vertex
// and only the colour is interpolated: the fragment shader, which a software rasteriser runs for
// every pixel, does nothing but write it. Only the faint rim varies across a face, and it changes
// slowly enough there to interpolate.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmissionLit;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
out vec4 vColor;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vec3 color = iColor.rgb;
  if (iEmissionLit.a > 0.5) {
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    float diffuse = clamp((dot(n, -uLightDirection) + 0.25) / 1.25, 0.0, 1.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    float edge = 1.0 - clamp(dot(n, toEye), 0.0, 1.0);
    float rim = edge * edge * edge * 0.18;
    color = color * (ambient + uLightColor * diffuse) + uSkyAmbient * rim;
  }
  vColor = vec4(color + iEmissionLit.rgb, iColor.a);
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRadius;
layout(location = 2) in float iOpacity;
uniform mat4 uViewProjection;
uniform float uGroundHeight;
out vec2 vLocal;
out float vOpacity;
void main() {
  vLocal = aCorner;
  vOpacity = iOpacity;
  vec3 world = vec3(iCenterRadius.x + aCorner.x * iCenterRadius.z, uGroundHeight,
                    iCenterRadius.y + aCorner.y * iCenterRadius.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kShadowFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in float vOpacity;
out vec4 fragColor;
void main() {
  float r2 = dot(vLocal, vLocal);
  float a = vOpacity * exp(-2.5 * r2) * (1.0 - smoothstep(0.7, 1.0, sqrt(r2)));
  fragColor = vec4(0.12, 0.13, 0.22, a);
}
)";

const char* const kDecalVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iShape;
uniform mat4 uViewProjection;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
void main() {
  vLocal = aCorner;
  vColor = iColor;
  vShape = iShape;
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aCorner * 0.5, 0.0, 1.0);
  gl_Position = uViewProjection * world;
}
)";

// Shapes as signed distances on the decal's square [-1, 1]^2 (negative inside), edges softened by
// `softness` and antialiased by the screen-space rate of change.
const char* const kDecalFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
out vec4 fragColor;
float arrow(vec2 p) {
  float shaft = max(abs(p.x) - 0.22, max(-0.95 - p.y, p.y - 0.1));
  vec2 edgeNormal = normalize(vec2(0.9, 0.6));
  float head = max(0.05 - p.y, dot(edgeNormal, vec2(abs(p.x), p.y) - vec2(0.6, 0.05)));
  return min(shaft, head);
}
void main() {
  float r = length(vLocal);
  float d;
  int shape = int(vShape.x + 0.5);
  if (shape == 0) d = r - 1.0;
  else if (shape == 1) d = abs(r - (1.0 - vShape.y * 0.5)) - vShape.y * 0.5;
  else if (shape == 2) d = max(abs(vLocal.x), abs(vLocal.y)) - 1.0;
  else d = arrow(vLocal);
  float aa = fwidth(d);
  float a = 1.0 - smoothstep(-max(vShape.z, aa), aa, d);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec2 iLookFlat;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;
out vec4 vColor;
out float vLook;
void main() {
  vLocal = aCorner;
  vColor = iColor;
  vLook = iLookFlat.x;
  vec3 right = iLookFlat.y > 0.5 ? vec3(1.0, 0.0, 0.0) : uCameraRight;
  vec3 up = iLookFlat.y > 0.5 ? vec3(0.0, 0.0, 1.0) : uCameraUp;
  vec3 world = iPositionSize.xyz + (right * aCorner.x + up * aCorner.y) * (iPositionSize.w * 0.5);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec4 vColor;
in float vLook;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float aa = fwidth(r);
  float a;
  if (vLook < 0.5) a = pow(clamp(1.0 - r, 0.0, 1.0), 1.5);
  else if (vLook < 1.5) a = 1.0 - smoothstep(1.0 - aa * 2.0, 1.0, r);
  else a = 1.0 - smoothstep(0.0, aa * 2.0, abs(r - 0.86) - 0.1);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* const kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Colours are premultiplied by opacity; text is a distance field with its edge at 0.5.
const char* const kOverlayFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uAtlas;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  if (vMode < 0.5) {
    fragColor = vColor;
  } else if (vMode < 1.5) {
    fragColor = texture(uAtlas, vUv) * vColor;
  } else {
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.7, 0.004);
    fragColor = vColor * smoothstep(0.5 - w, 0.5 + w, d);
  }
}
)";

const char* const kOverlayColorFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

}  // namespace furrow::shaders
