#version 330 core
// The screen tint: the rendered picture drawn towards each of three colours in
// turn, yellow, then cyan, then magenta, each by its level (0 leaves the
// picture as it is, 1 is the colour alone). Alpha passes through.
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Yellow;
uniform vec4 _Cyan;
uniform vec4 _Magenta;
uniform float _YellowLevel;
uniform float _CyanLevel;
uniform float _MagentaLevel;
void main() {
  vec4 picture = texture(_MainTex, vUV);
  vec3 c = picture.rgb;
  c = mix(c, _Yellow.rgb, _YellowLevel);
  c = mix(c, _Cyan.rgb, _CyanLevel);
  c = mix(c, _Magenta.rgb, _MagentaLevel);
  fragColor = vec4(c, picture.a);
}
