#version 330 core
in vec2 vTexture;

uniform sampler2D t;
uniform vec4 uColor;

out vec4 fragColor;

// The glyph atlas is white with coverage in alpha; the colour comes from uColor.
void main() {
    float coverage = texture(t, vTexture).a;
    if (coverage <= 0.02) discard;
    fragColor = vec4(uColor.rgb, uColor.a * coverage);
}
