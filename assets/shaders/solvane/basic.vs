#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexture;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec2 aLight;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;

out vec2 vTexture;
out vec3 vNormal;
out vec2 vLight;
out vec2 vPlace;  // x and z in the world, for the fade at the draw distance

void main() {
    vTexture = aTexture;
    vNormal = mat3(uModel) * aNormal;
    vLight = aLight;
    vPlace = (uModel * vec4(aPosition, 1.0)).xz;
    gl_Position = uProjection * uView * uModel * vec4(aPosition, 1.0);
}
