// Shapes: every shape of the game as one instanced quad whose pixels evaluate the shape's exact signed
// distance, antialiased, coloured and lit.
//
// Form rules this module keeps: kinds are told apart with if/else chains (no switch: some GL ES
// translators mis-compile switches whose cases return); fs_main reads no texture (software renderers run
// every texture read for every pixel), so glyphs, sprites and the ground have entry points of their own;
// attribute 0 is per vertex; goo blobs come from a uniform buffer, not a float texture. Derivatives of the
// distance are taken after the whole kind chain so that they sit in uniform control flow.

struct Globals {
  world: vec4f,  // clip = p * world.xy + world.zw
  ui: vec4f,     // the same for interface units
  px: vec4f,     // world units per pixel, interface units per pixel, time, linear output flag
  light: vec4f,  // Hearth x, y, radius; night strength
}

struct GooBlobs {
  v: array<vec4f, 1024>,  // one page: 512 blobs of (x, y, radius, 0) then (r, g, b, 1)
}

@group(0) @binding(0) var<uniform> g: Globals;
@group(0) @binding(1) var atlas: texture_2d<f32>;
@group(0) @binding(2) var samp: sampler;
@group(0) @binding(3) var<uniform> goo: GooBlobs;
@group(0) @binding(4) var cache_tex: texture_2d<f32>;

override USE_SHADE: bool = true;
override USE_RIM: bool = true;
override USE_THIN: bool = true;
override USE_GOO: bool = true;
override USE_BEZIER: bool = true;
override USE_LIGHT: bool = true;

const SUN = vec3f(-0.42426, -0.70711, 0.56569);
const HALF_SUN = vec3f(-0.23976, -0.39959, 0.88478);
const RIM_SUN = vec2f(-0.55238, -0.83359);
const WARM = vec3f(1.0, 0.62, 0.3);
const NIGHT_AMBIENT = vec3f(0.3, 0.36, 0.62);

struct VIn {
  @location(0) corner: vec2f,
  @location(1) p0: vec4f,
  @location(2) p1: vec4f,
  @location(3) c0: vec4f,
  @location(4) c1: vec4f,
  @location(5) info: vec4f,
  @location(6) fx: vec4f,
  @location(7) va: vec4f,
  @location(8) vb: vec4f,
}

struct VOut {
  @builtin(position) pos: vec4f,
  @location(0) local: vec2f,
  @location(1) grad: f32,
  @location(2) @interpolate(flat) p0: vec4f,
  @location(3) @interpolate(flat) p1: vec4f,
  @location(4) @interpolate(flat) c0: vec4f,
  @location(5) @interpolate(flat) c1: vec4f,
  @location(6) @interpolate(flat) info: vec4f,
  @location(7) @interpolate(flat) aa: f32,
  @location(8) @interpolate(flat) fx: vec4f,
  @location(9) @interpolate(flat) va: vec4f,
  @location(10) @interpolate(flat) vb: vec4f,
}

// ---------------------------------------------------------------------------------------------------
// Geometry of the quad
// ---------------------------------------------------------------------------------------------------

// (lo.x, lo.y, hi.x, hi.y) of a shape by kind.
fn bounds(kind: i32, p0: vec4f, p1: vec4f, rotation: f32) -> vec4f {
  let cs = abs(cos(rotation));
  let sn = abs(sin(rotation));
  if (kind == 0) {
    let r = p0.zw;
    let e = vec2f(sqrt(r.x * r.x * cs * cs + r.y * r.y * sn * sn), sqrt(r.x * r.x * sn * sn + r.y * r.y * cs * cs));
    return vec4f(p0.xy - e, p0.xy + e);
  } else if (kind == 2) {
    let e = vec2f(p0.z * cs + p0.w * sn, p0.z * sn + p0.w * cs);
    return vec4f(p0.xy - e, p0.xy + e);
  } else if (kind == 1) {
    return vec4f(min(p0.xy - p1.x, p0.zw - p1.y), max(p0.xy + p1.x, p0.zw + p1.y));
  } else if (kind == 3) {
    let lo = min(min(p0.xy, p0.zw), p1.xy) - p1.z;
    let hi = max(max(p0.xy, p0.zw), p1.xy) + p1.z;
    return vec4f(lo, hi);
  } else if (kind == 4) {
    let r = max(p1.z, p1.w);
    let lo = min(min(p0.xy, p0.zw), p1.xy) - r;
    let hi = max(max(p0.xy, p0.zw), p1.xy) + r;
    return vec4f(lo, hi);
  } else if (kind == 5) {
    return vec4f(p0.xy, p0.xy + p0.zw);
  } else if (kind == 7 || kind == 8 || kind == 9) {
    return p0;
  }
  return arc_bounds(p0, p1);
}

// The angle wrapped into [-pi, pi), as sd_arc measures a pixel against the middle of its span.
fn wrap_angle(a: f32) -> f32 {
  return a - 6.2831853 * floor((a + 3.14159265) / 6.2831853);
}

fn arc_point(c: vec2f, r: f32, angle: f32) -> vec2f {
  return c + r * vec2f(cos(angle), sin(angle));
}

// The box of what sd_arc covers, so that a short dash of a large circle does not fill the whole
// circle's box: both caps where sd_arc puts them, the ends of the ring, and each axis extreme that the
// ring passes. The ring is measured from the middle of the span, wrapped first so that the angles of
// turning dashes, far past 2 pi, keep their precision; the span is widened by two f32 steps of that
// middle, the rounding with which sd_arc places each pixel, worth a unit at a large radius and a late
// clock. A negative radius (a bubble's sheen while the bubble swells from nothing) draws no ring at |r|:
// within the span only the disc of radius r + w at the centre, and the caps at |r| opposite the span's
// ends, whose discs hold that central disc. A span of 2 pi or more keeps the whole circle's box, for a
// negative radius that central disc's, never turned inside out.
fn arc_bounds(p0: vec4f, p1: vec4f) -> vec4f {
  let c = p0.xy;
  let r = p0.z;
  let w = p0.w;
  let mid = (p1.x + p1.y) * 0.5;
  let half = (p1.y - p1.x) * 0.5;
  if (!(half < 3.14159265)) {
    let e = max(r + w, 0.0);
    return vec4f(c - e, c + e);
  }
  let caps_lo = min(arc_point(c, r, p1.x), arc_point(c, r, p1.y));
  let caps_hi = max(arc_point(c, r, p1.x), arc_point(c, r, p1.y));
  if (r < 0.0) {
    return vec4f(caps_lo - w, caps_hi + w);
  }
  let m = wrap_angle(mid);
  let span = half + 2.4e-7 * abs(mid);
  let ends_lo = min(arc_point(c, r, m - span), arc_point(c, r, m + span));
  let ends_hi = max(arc_point(c, r, m - span), arc_point(c, r, m + span));
  var lo = min(caps_lo, ends_lo);
  var hi = max(caps_hi, ends_hi);
  if (abs(wrap_angle(0.0 - m)) <= span) {
    hi.x = c.x + r;
  }
  if (abs(wrap_angle(1.57079633 - m)) <= span) {
    hi.y = c.y + r;
  }
  if (abs(wrap_angle(3.14159265 - m)) <= span) {
    lo.x = c.x - r;
  }
  if (abs(wrap_angle(-1.57079633 - m)) <= span) {
    lo.y = c.y - r;
  }
  return vec4f(lo - w, hi + w);
}

// A quad turned along the shape, so that a diagonal limb does not fill a mostly empty box.
fn fitted_corner(kind: i32, p0: vec4f, p1: vec4f, rotation: f32, m: f32, c: vec2f) -> vec2f {
  var o: vec2f;
  var u: vec2f;
  var lo: vec2f;
  var hi: vec2f;
  if (kind == 0 || kind == 2) {
    o = p0.xy;
    u = vec2f(cos(rotation), sin(rotation));
    // sd_ellipse draws a negative radius as its size, as bounds measures it.
    let e = select(p0.zw, abs(p0.zw), kind == 0);
    lo = -e;
    hi = e;
  } else {
    o = p0.xy;
    var e = p0.zw - o;
    var r = max(p1.x, p1.y);
    if (kind == 4) {
      e = p1.xy - o;
      r = max(p1.z, p1.w);
    } else if (kind == 3) {
      r = p1.z;
    }
    u = vec2f(1.0, 0.0);
    if (dot(e, e) > 1e-8) {
      u = normalize(e);
    }
    let w = vec2f(-u.y, u.x);
    let q1 = vec2f(dot(p0.zw - o, u), dot(p0.zw - o, w));
    lo = min(vec2f(0.0), q1);
    hi = max(vec2f(0.0), q1);
    if (kind == 3 || kind == 4) {
      let q2 = vec2f(dot(p1.xy - o, u), dot(p1.xy - o, w));
      lo = min(lo, q2);
      hi = max(hi, q2);
    }
    lo -= vec2f(r);
    hi += vec2f(r);
  }
  let n = vec2f(-u.y, u.x);
  let l = mix(lo - m, hi + m, c);
  return o + u * l.x + n * l.y;
}

@vertex
fn vs_main(in: VIn) -> VOut {
  let kind = i32(in.info.x + 0.5);
  let flags = i32(in.info.y + 0.5);
  var xf = g.world;
  var aa = g.px.x;
  if ((flags & 1) != 0) {
    xf = g.ui;
    aa = g.px.y;
  }
  var b = bounds(kind, in.p0, in.p1, in.info.z);
  let grad_lo = b.y;
  let grad_hi = b.w;
  let m = 1.5 * aa + in.info.w + 1.5 * in.fx.x;
  if (kind != 5 && kind != 8 && kind != 9) {
    b += vec4f(-m, -m, m, m);
  }
  var p = mix(b.xy, b.zw, in.corner);
  if (kind <= 4) {
    p = fitted_corner(kind, in.p0, in.p1, in.info.z, m, in.corner);
  }
  var out: VOut;
  out.pos = vec4f(p * xf.xy + xf.zw, 0.0, 1.0);
  out.local = p;
  // Not clamped: a turned quad's corners lie past the shape's top and bottom.
  out.grad = (p.y - grad_lo) / max(grad_hi - grad_lo, 0.0001);
  out.p0 = in.p0;
  out.p1 = in.p1;
  out.c0 = in.c0;
  out.c1 = in.c1;
  out.info = in.info;
  out.aa = aa;
  out.fx = in.fx;
  out.va = in.va;
  out.vb = in.vb;
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Distances (negative inside)
// ---------------------------------------------------------------------------------------------------

// Rotates p by minus the angle.
fn rot2(p: vec2f, angle: f32) -> vec2f {
  let c = cos(angle);
  let s = sin(angle);
  return vec2f(p.x * c + p.y * s, -p.x * s + p.y * c);
}

fn sd_ellipse(p: vec2f, r: vec2f) -> f32 {
  let k0 = length(p / r);
  let k1 = max(length(p / (r * r)), 1e-6);
  var d = k0 * (k0 - 1.0) / k1;
  if (k0 < 0.5) {
    // The approximation falls apart deep inside.
    d = min(d, -0.25 * min(r.x, r.y));
  }
  return d;
}

// The hull of the circles (a, ra) and (b, rb).
fn sd_capsule(p: vec2f, a: vec2f, b: vec2f, ra: f32, rb: f32) -> f32 {
  let ba = b - a;
  let l2 = dot(ba, ba);
  let rr = ra - rb;
  let a2 = l2 - rr * rr;
  if (l2 < 1e-8 || a2 <= 1e-8) {
    // One end swallows the other.
    return min(length(p - a) - ra, length(p - b) - rb);
  }
  let pa = p - a;
  let y = dot(pa, ba);
  let z = y - l2;
  let xv = pa * l2 - ba * y;
  let x2 = dot(xv, xv);
  let y2 = y * y * l2;
  let z2 = z * z * l2;
  let k = sign(rr) * rr * rr * x2;
  if (sign(z) * a2 * z2 > k) {
    return sqrt(x2 + z2) / l2 - rb;
  }
  if (sign(y) * a2 * y2 < k) {
    return sqrt(x2 + y2) / l2 - ra;
  }
  return (sqrt(x2 * a2 / l2) + y * rr) / l2 - ra;
}

fn sd_rbox(p: vec2f, half: vec2f, corner: f32) -> f32 {
  let r = min(corner, min(half.x, half.y));
  let q = abs(p) - half + r;
  return length(max(q, vec2f(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

fn sd_tri(p: vec2f, p0: vec2f, p1: vec2f, p2: vec2f) -> f32 {
  let e0 = p1 - p0;
  let e1 = p2 - p1;
  let e2 = p0 - p2;
  let v0 = p - p0;
  let v1 = p - p1;
  let v2 = p - p2;
  let q0 = v0 - e0 * clamp(dot(v0, e0) / max(dot(e0, e0), 1e-8), 0.0, 1.0);
  let q1 = v1 - e1 * clamp(dot(v1, e1) / max(dot(e1, e1), 1e-8), 0.0, 1.0);
  let q2 = v2 - e2 * clamp(dot(v2, e2) / max(dot(e2, e2), 1e-8), 0.0, 1.0);
  let s = sign(e0.x * e2.y - e0.y * e2.x);
  let dmin = min(min(dot(q0, q0), dot(q1, q1)), dot(q2, q2));
  let cmin = min(min(s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x)),
                 s * (v2.x * e2.y - v2.y * e2.x));
  return -sqrt(dmin) * sign(cmin);
}

// (distance to the quadratic curve A-B-C, parameter of the nearest point).
fn sd_bezier(pos: vec2f, A: vec2f, B: vec2f, C: vec2f) -> vec2f {
  let a = B - A;
  let b = A - 2.0 * B + C;
  let c = a * 2.0;
  let d = A - pos;
  let kk = 1.0 / max(dot(b, b), 1e-8);
  let kx = kk * dot(a, b);
  let ky = kk * (2.0 * dot(a, a) + dot(d, b)) / 3.0;
  let kz = kk * dot(d, a);
  let pp = ky - kx * kx;
  let q = kx * (2.0 * kx * kx - 3.0 * ky) + kz;
  var h = q * q + 4.0 * pp * pp * pp;
  var dist: f32;
  var t: f32;
  if (h >= 0.0) {
    h = sqrt(h);
    let x = (vec2f(h, -h) - q) / 2.0;
    let uv = sign(x) * pow(abs(x), vec2f(1.0 / 3.0));
    t = clamp(uv.x + uv.y - kx, 0.0, 1.0);
    dist = length(d + (c + b * t) * t);
  } else {
    let z = sqrt(-pp);
    let v = acos(clamp(q / (2.0 * pp * z), -1.0, 1.0)) / 3.0;
    let m = cos(v);
    let n = sin(v) * 1.732050808;
    let tt = clamp(vec2f(m + m, -n - m) * z - kx, vec2f(0.0), vec2f(1.0));
    let d0 = length(d + (c + b * tt.x) * tt.x);
    let d1 = length(d + (c + b * tt.y) * tt.y);
    // A tie takes the second candidate.
    if (d0 < d1) {
      dist = d0;
      t = tt.x;
    } else {
      dist = d1;
      t = tt.y;
    }
  }
  return vec2f(dist, t);
}

fn sd_arc(p: vec2f, centre: vec2f, radius: f32, half_w: f32, a0: f32, a1: f32) -> f32 {
  let q = p - centre;
  let ang = atan2(q.y, q.x);
  let mid = (a0 + a1) * 0.5;
  let half = (a1 - a0) * 0.5;
  let rel = wrap_angle(ang - mid);
  if (abs(rel) <= half) {
    return abs(length(q) - radius) - half_w;
  }
  let e0 = radius * vec2f(cos(a0), sin(a0));
  let e1 = radius * vec2f(cos(a1), sin(a1));
  return min(length(q - e0), length(q - e1)) - half_w;
}

fn goo_weight(di: f32, cw: f32) -> f32 {
  return exp(-0.12 * clamp(di, -30.0, 60.0)) * (1.0 - smoothstep(cw * 0.5, cw, di));
}

fn goo_blob(i: i32) -> vec4f {
  return goo.v[min(i * 2, 1022)];
}

fn goo_colour(i: i32) -> vec3f {
  return goo.v[min(i * 2 + 1, 1023)].rgb;
}

// ---------------------------------------------------------------------------------------------------
// Lighting
// ---------------------------------------------------------------------------------------------------

fn pow24(x: f32) -> f32 {
  let x2 = x * x;
  let x4 = x2 * x2;
  let x8 = x4 * x4;
  return x8 * x8 * x8;
}

fn wrap_diffuse(n: vec3f, l: vec3f) -> f32 {
  return clamp((dot(n, l) + 0.4) / 1.4, 0.0, 1.0);
}

// A monster seen as two low domes over its body and head ellipses, blended so that every fill of one
// monster shades continuously across its overlapping parts.
fn vol_normal(p: vec2f, va: vec4f, vb: vec4f) -> vec3f {
  let qa = (p - va.xy) / va.zw;
  let qb = (p - vb.xy) / vb.zw;
  let wb = smoothstep(-1.0, 1.0, length(qa) - length(qb));
  let na = normalize(vec3f(qa, 0.9));
  let nb = normalize(vec3f(qb, 0.9));
  return normalize(mix(na, nb, wb));
}

fn ambient_now() -> vec3f {
  return mix(vec3f(1.0), NIGHT_AMBIENT, g.light.w);
}

fn pool_at(local: vec2f) -> f32 {
  return (1.0 - smoothstep(0.0, g.light.z, length(g.light.xy - local))) * g.light.w;
}

// Night, Hearth light and the optional shading, glow-through and rim of a world shape.
fn light_shape(col: vec3f, local: vec2f, d: f32, grad_d: vec2f, aa: f32, flags: i32, va: vec4f, vb: vec4f) -> vec3f {
  let night = g.light.w;
  let ambient = ambient_now();
  let to_light = g.light.xy - local;
  let dist = length(to_light);
  let pool = (1.0 - smoothstep(0.0, g.light.z, dist)) * night;
  let near_fire = (1.0 - smoothstep(0.0, 1.8 * g.light.z, dist)) * night;
  var add = vec3f(0.0);
  var key = 1.0;
  var fire = 1.0;
  if (USE_SHADE && (flags & 8) != 0) {
    let n = vol_normal(local, va, vb);
    let ds = wrap_diffuse(n, SUN);
    key = mix(mix(0.74, 1.09, ds), mix(0.88, 1.03, ds), night);
    add += vec3f(1.0, 0.98, 0.92) * pow24(max(dot(n, HALF_SUN), 0.0)) * 0.14 * (1.0 - night);
    if (pool > 0.0) {
      let lf = normalize(vec3f(to_light, 0.6 * max(dist, 1.0)));
      fire = 0.3 + wrap_diffuse(n, lf);
      let hf = normalize(lf + vec3f(0.0, 0.0, 1.0));
      add += WARM * pow24(max(dot(n, hf), 0.0)) * 0.3 * pool;
    }
  }
  if (USE_THIN && (flags & 16) != 0) {
    let through = exp(-0.25 * max(-d, 0.0));
    add += mix(col, WARM, 0.25) * WARM * near_fire * mix(0.15, 0.35, through);
    add += col * 0.06 * (1.0 - night);
  }
  if (USE_RIM && (flags & 4) != 0) {
    let edge = 1.0 - smoothstep(0.0, max(4.0 * aa, 3.0), -d);
    if (edge > 0.0) {
      let n = grad_d / max(length(grad_d), 1e-6);
      let l = to_light / max(dist, 0.001);
      let rim_fire = max(dot(n, l), 0.0) * near_fire;
      let sun = max(dot(n, RIM_SUN), 0.0) * (1.0 - night);
      add += edge * (WARM * rim_fire * 1.5 + vec3f(1.0, 0.97, 0.88) * sun * 0.35);
    }
  }
  return clamp(col * (ambient * key + WARM * pool * 0.7 * fire) + add, vec3f(0.0), vec3f(1.0));
}

fn to_output(rgb: vec3f) -> vec3f {
  if (g.px.w > 0.5) {
    return pow(rgb, vec3f(2.2));
  }
  return rgb;
}

// ---------------------------------------------------------------------------------------------------
// Fragment entry points
// ---------------------------------------------------------------------------------------------------

@fragment
fn fs_main(in: VOut) -> @location(0) vec4f {
  let kind = i32(in.info.x + 0.5);
  let flags = i32(in.info.y + 0.5);
  let ui = (flags & 1) != 0;
  let additive = (flags & 2) != 0;

  var p = in.local;
  let amp = in.fx.x;
  if (amp > 0.0) {
    let f = in.fx.z;
    let ph = in.fx.y;
    p += amp * vec2f(sin(in.local.y * f + ph), sin(1.3 * in.local.x * f - 0.9 * ph));
  }

  var d: f32;
  var goo_rgb = vec3f(1.0);
  if (kind == 0) {
    d = sd_ellipse(rot2(p - in.p0.xy, in.info.z), in.p0.zw);
  } else if (kind == 1) {
    d = sd_capsule(p, in.p0.xy, in.p0.zw, in.p1.x, in.p1.y);
  } else if (kind == 2) {
    d = sd_rbox(rot2(p - in.p0.xy, in.info.z), in.p0.zw, in.p1.x);
  } else if (kind == 3) {
    d = sd_tri(p, in.p0.xy, in.p0.zw, in.p1.xy) - in.p1.z;
  } else if (kind == 4 && USE_BEZIER) {
    let bz = sd_bezier(p, in.p0.xy, in.p0.zw, in.p1.xy);
    d = bz.x - mix(in.p1.z, in.p1.w, bz.y);
  } else if (kind == 7 && USE_GOO) {
    let start = i32(in.p1.x + 0.5) % 512;
    let count = min(i32(in.p1.y + 0.5), 72);
    let k = max(in.p1.z, 0.01);
    let want_colour = in.fx.w > 0.5;
    let cw = 40.0 + 2.0 * k;
    let b0 = goo_blob(start);
    var dd = length(p - b0.xy) - b0.z;
    var wsum = 0.0;
    var csum = vec3f(0.0);
    if (want_colour) {
      let w0 = goo_weight(dd, cw);
      wsum = w0;
      csum = w0 * goo_colour(start);
    }
    for (var i = 1; i < count; i++) {
      let bi = goo_blob(start + i);
      let di = length(p - bi.xy) - bi.z;
      let h = clamp(0.5 + 0.5 * (dd - di) / k, 0.0, 1.0);
      dd = mix(dd, di, h) - k * h * (1.0 - h);
      if (want_colour) {
        let wi = goo_weight(di, cw);
        wsum += wi;
        csum += wi * goo_colour(start + i);
      }
    }
    d = dd - in.p1.w;
    if (want_colour) {
      goo_rgb = csum / max(wsum, 0.00001) * mix(1.08, 0.82, clamp(in.grad, 0.0, 1.0));
    }
  } else {
    d = sd_arc(p, in.p0.xy, in.p0.z, in.p0.w, in.p1.x, in.p1.y);
  }

  let grad_d = vec2f(dpdx(d), dpdy(d));
  let aa_w = clamp(length(grad_d), 0.5 * in.aa, 2.0 * in.aa);
  let alpha = clamp(0.5 - d / max(aa_w, in.info.w), 0.0, 1.0);
  var col = mix(in.c0, in.c1, clamp(in.grad, 0.0, 1.0));
  if (kind == 7 && in.fx.w > 0.5) {
    col = vec4f(goo_rgb, 1.0);
  }
  let a = col.a * alpha;
  if (a <= 0.002) {
    discard;
  }
  // The opaque fill drawn after this outline covers its inside.
  if (kind != 7 && in.fx.w > 0.0 && d < -(in.fx.w + 2.0 * aa_w)) {
    discard;
  }
  var rgb = col.rgb;
  if (USE_LIGHT && !ui && !additive) {
    rgb = light_shape(col.rgb, in.local, d, grad_d, in.aa, flags, in.va, in.vb);
  }
  rgb = to_output(rgb);
  if (additive) {
    return vec4f(rgb * a, 0.0);
  }
  return vec4f(rgb * a, a);
}

@fragment
fn fs_glyph(in: VOut) -> @location(0) vec4f {
  let flags = i32(in.info.y + 0.5);
  let uv = mix(in.p1.xy, in.p1.zw, (in.local - in.p0.xy) / max(in.p0.zw, vec2f(1e-6)));
  let uv_px = fwidth(uv) * vec2f(1024.0, 512.0);
  let s = textureSampleLevel(atlas, samp, uv, 0.0).r;
  // The field spans about 11 atlas texels from 0 to 1.
  let sw = max(0.09 * length(uv_px), 0.0001);
  let col = mix(in.c0, in.c1, clamp(in.grad, 0.0, 1.0));
  let a = col.a * clamp((s - 0.5) / sw + 0.5, 0.0, 1.0);
  if (a <= 0.002) {
    discard;
  }
  var rgb = col.rgb;
  if ((flags & 3) == 0) {
    rgb = clamp(col.rgb * (ambient_now() + WARM * pool_at(in.local) * 0.7), vec3f(0.0), vec3f(1.0));
  }
  rgb = to_output(rgb);
  if ((flags & 2) != 0) {
    return vec4f(rgb * a, 0.0);
  }
  return vec4f(rgb * a, a);
}

@fragment
fn fs_sprite(in: VOut) -> @location(0) vec4f {
  let uv = mix(in.p1.xy, in.p1.zw, (in.local - in.p0.xy) / max(in.p0.zw - in.p0.xy, vec2f(1e-6)));
  let c = textureSampleLevel(cache_tex, samp, uv, 0.0);
  if (c.a <= 0.002) {
    discard;
  }
  // Premultiplied and unlit in the cache: lit here, and kept within the texel's alpha.
  let lit = clamp(c.rgb * (ambient_now() + WARM * pool_at(in.local) * 0.7), vec3f(0.0), vec3f(c.a));
  return vec4f(to_output(lit), c.a);
}

fn meadow(p: vec2f, p1: vec4f, grass: vec3f, light: vec3f) -> vec3f {
  var c = mix(0.94 * grass, light, 0.34);
  let q = p / max(p1.zw, vec2f(1.0));
  let clearing = 1.0 - smoothstep(0.55, 1.15, length(q));
  c = mix(c, vec3f(0.73, 0.70, 0.42), 0.45 * clearing);
  let edge = max(abs(p.x) - p1.x, abs(p.y) - p1.y);
  c = mix(c, vec3f(0.37, 0.6, 0.3), smoothstep(0.0, 40.0, edge));
  return c;
}

@fragment
fn fs_ground(in: VOut) -> @location(0) vec4f {
  let base = meadow(in.local, in.p1, in.c0.rgb, in.c1.rgb);
  let lit = clamp(base * (ambient_now() + WARM * pool_at(in.local) * 0.7), vec3f(0.0), vec3f(1.0));
  return vec4f(to_output(lit), 1.0);
}

// Profiling: the cost of covering and blending the quads alone.
@fragment
fn fs_flat(in: VOut) -> @location(0) vec4f {
  let a = 0.5 * in.c0.a;
  return vec4f(in.c0.rgb * a, a);
}

// Profiling: the cost of rasterizing alone.
@fragment
fn fs_discard(in: VOut) -> @location(0) vec4f {
  if (in.c0.a > -1.0) {
    discard;
  }
  return in.c0;
}
