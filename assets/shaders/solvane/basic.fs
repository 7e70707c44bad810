#version 330 core
in vec2 vTexture;
in vec3 vNormal;
in vec2 vLight;
in vec2 vPlace;

uniform sampler2D t;
uniform sampler2D t2;
uniform int usingSecondTexture;
uniform vec3 uColor;
uniform float uLightOverride;
uniform float uSkyFactor;
// The eye's x and z, where the fade into uFadeColour begins and where it is whole; no fade while w is 0.
uniform vec4 uFade;
uniform vec3 uFadeColour;

out vec4 fragColor;

// Night is dark but never pitch black: the world keeps a faint outline.
const float kMinimumLight = 0.06;

void main() {
    // Images are stored top row first while world quads run v upwards: flip so art stands upright.
    vec2 uv = vec2(vTexture.x, 1.0 - vTexture.y);
    vec4 texel = texture(t, uv);
    if (usingSecondTexture != 0) {
        vec4 overlay = texture(t2, uv);
        texel.rgb = mix(texel.rgb, overlay.rgb, overlay.a);
    }
    if (texel.a <= 0.0) discard;

    float light;
    if (uLightOverride >= 0.0) {
        light = uLightOverride;
    } else {
        light = max(vLight.y, vLight.x * uSkyFactor);
    }
    light = max(light, kMinimumLight);

    // A gentle shade per face direction so block edges read even under flat light.
    float shade = 1.0;
    vec3 n = normalize(vNormal + vec3(0.0, 0.0, 1e-6));
    if (abs(n.y) > 0.5) shade = n.y > 0.0 ? 1.0 : 0.6;
    else if (abs(n.x) > 0.5) shade = 0.85;
    else shade = 0.75;
    if (uLightOverride >= 0.0) shade = 1.0;

    fragColor = vec4(texel.rgb * uColor * light * shade, texel.a);
    if (uFade.w > 0.0) {
        float fade = clamp((distance(vPlace, uFade.xy) - uFade.z) / (uFade.w - uFade.z), 0.0, 1.0);
        fragColor.rgb = mix(fragColor.rgb, uFadeColour, fade);
    }
}
