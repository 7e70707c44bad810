#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexture;

uniform mat4 uModel;
uniform mat4 uProjection;

out vec2 vTexture;

void main() {
    vTexture = aTexture;
    gl_Position = uProjection * uModel * vec4(aPosition, 1.0);
}
