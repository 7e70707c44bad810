#version 330 core
in vec2 vTexture;

uniform sampler2D t;
uniform vec4 uColor;

out vec4 fragColor;

void main() {
    vec4 texel = texture(t, vTexture) * uColor;
    if (texel.a <= 0.0) discard;
    fragColor = texel;
}
