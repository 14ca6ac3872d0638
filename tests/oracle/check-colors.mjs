// Reads the JSON lines color_oracle_cases prints and checks each against colorjs.io (the
// colour forms) and apca-w3 (APCA's Lc): the values within TOLERANCE, and each text read back
// by colorjs.io to the same 8-bit colour, its numbers within half a unit of their last decimal.
// Prints the largest differences found; exits 1 on the first few failures' report.
import { readFileSync } from "node:fs";
import { createInterface } from "node:readline";
import Color from "colorjs.io";
import { APCAcontrast, sRGBtoY } from "apca-w3";

// Absolute, in each component's own unit (percent for hsl, hwb and hsv; degrees for hues):
// both sides compute in doubles from the same published constants, and the largest difference
// measured is below 1e-11 (a hue near the grey axis), so anything above is a formula apart.
const TOLERANCE = {
  hsl: 1e-9, hwb: 1e-9, hsv: 1e-9,
  "xyz-d65": 1e-9, lab: 1e-9, lch: 1e-9, oklab: 1e-9, oklch: 1e-9,
  cmyk: 1e-9,
  luminance: 1e-9, ratio: 1e-9, lc: 1e-9,
};
// The decimals each text is written to, per component.
const DECIMALS = {
  hsl: [1, 1, 1], hwb: [1, 1, 1], hsv: [1, 1, 1], lab: [2, 2, 2], lch: [2, 2, 2],
  oklab: [5, 5, 5], oklch: [5, 5, 2], "xyz-d65": [5, 5, 5], cmyk: [1, 1, 1, 1],
};
const HUE_INDEX = { hsl: 0, hwb: 0, hsv: 0, lch: 2, oklch: 2 };
const TEXT_FORM = { hsl: "hsl", hwb: "hwb", hsv: "hsv", lab: "lab", lch: "lch", oklab: "oklab", oklch: "oklch", xyz: "xyz-d65" };

const largest = Object.fromEntries(Object.keys(TOLERANCE).map((key) => [key, 0]));
const failures = [];
let lines = 0;

function note(key, diff) {
  if (!(diff <= (largest[key] ?? 0))) largest[key] = diff;
}
function fail(line, what) {
  failures.push(line ? `${what} (from ${JSON.stringify(JSON.parse(line).rgb ?? [JSON.parse(line).sample, JSON.parse(line).reference])})` : what);
}
const isNone = (v) => v === null || v === undefined || Number.isNaN(v);
function difference(a, b, hue) {
  const d = Math.abs(a - b);
  return hue ? Math.min(d, 360 - d) : d;
}
const hex = ([r, g, b]) => "#" + [r, g, b].map((v) => v.toString(16).padStart(2, "0")).join("");
const to8bit = (color) => color.to("srgb").coords.map((v) => Math.round(v * 255));

// Naive CMYK read back as CSS Color 5 converts device-cmyk() without a profile.
function cmykToRgb([c, m, y, k]) {
  return [c, m, y].map((v) => 1 - Math.min(1, (v / 100) * (1 - k / 100) + k / 100));
}

// colorjs.io's value and ours, component by component.
function compareCoords(line, form, ours, theirs) {
  ours.forEach((v, i) => {
    const hue = HUE_INDEX[form] === i;
    if (hue && (isNone(v) || isNone(theirs[i]))) {
      if (isNone(v) !== isNone(theirs[i])) fail(line, `${form}: hue ${v} where colorjs.io has ${theirs[i]}`);
      return;
    }
    if (hue && !(v >= 0 && v < 360)) fail(line, `${form}: hue ${v} outside [0, 360)`);
    const d = difference(v, theirs[i], hue);
    note(form, d);
    if (!(d <= TOLERANCE[form])) fail(line, `${form}[${i}]: ${v} where colorjs.io has ${theirs[i]} (difference ${d})`);
  });
}

// A text's numbers against the exact values: rounded, so within half a unit of the last decimal.
function compareRounded(line, form, text, shown, exact) {
  shown.forEach((v, i) => {
    const hue = HUE_INDEX[form] === i;
    if (hue && (isNone(v) || isNone(exact[i]))) {
      if (isNone(v) !== isNone(exact[i])) fail(line, `${text}: hue ${v} where the value has ${exact[i]}`);
      return;
    }
    const d = difference(v, exact[i], hue);
    if (!(d <= 0.5 * 10 ** -DECIMALS[form][i] + 1e-9)) fail(line, `${text}: component ${i} is ${v}, the value ${exact[i]}`);
  });
}

function checkForm(line, c) {
  const rgb = c.rgb;
  const color = new Color("srgb", rgb.map((v) => v / 255));
  const exact = {};
  for (const form of ["hsl", "hwb", "hsv", "xyz-d65", "lab", "lch", "oklab", "oklch"]) {
    exact[form] = color.to(form).coords;
    compareCoords(line, form, c[form], exact[form]);
  }
  // No CMYK in colorjs.io: ours must read back to the colour through the inverse.
  const back = cmykToRgb(c.cmyk);
  back.forEach((v, i) => {
    const d = Math.abs(v - rgb[i] / 255);
    note("cmyk", d);
    if (!(d <= TOLERANCE.cmyk)) fail(line, `cmyk ${c.cmyk} reads back as ${back}`);
  });
  if (c.cmyk.some((v) => v < 0 || v > 100)) fail(line, `cmyk ${c.cmyk} out of 0..100`);

  const t = c.text;
  if (t.hex !== hex(rgb).toUpperCase()) fail(line, `hex ${t.hex}`);
  if (t.rgb !== `rgb(${rgb.join(", ")})`) fail(line, `rgb ${t.rgb}`);
  if (t.decimal !== String((rgb[0] << 16) | (rgb[1] << 8) | rgb[2])) fail(line, `decimal ${t.decimal}`);
  if (t.dollar !== "$00" + hex([rgb[2], rgb[1], rgb[0]]).slice(1).toUpperCase()) fail(line, `dollar ${t.dollar}`);
  for (const token of ["hex", "rgb"]) {
    const parsed = new Color(t[token]);
    if (to8bit(parsed).join() !== rgb.join()) fail(line, `${t[token]} reads back as ${to8bit(parsed)}`);
  }
  for (const [token, form] of Object.entries(TEXT_FORM)) {
    const text = t[token];
    let parsed;
    if (form === "hsv") {
      // No CSS form: read "hsv(H S% V%)" here and hand colorjs.io the numbers.
      const m = /^hsv\((none|-?\d+(?:\.\d+)?) (\d+(?:\.\d+)?)% (\d+(?:\.\d+)?)%\)$/.exec(text);
      if (!m) { fail(line, `hsv text ${text}`); continue; }
      parsed = new Color("hsv", [m[1] === "none" ? null : Number(m[1]), Number(m[2]), Number(m[3])]);
    } else {
      try {
        parsed = new Color(text);
      } catch (e) {
        fail(line, `colorjs.io cannot read ${text}: ${e.message}`);
        continue;
      }
      if (parsed.space.id !== form) { fail(line, `${text} read as ${parsed.space.id}`); continue; }
    }
    compareRounded(line, form, text, parsed.coords, exact[form]);
    if (to8bit(parsed).join() !== rgb.join()) fail(line, `${text} reads back as ${to8bit(parsed)}, not ${rgb}`);
  }
  const m = /^device-cmyk\((\d+(?:\.\d+)?)% (\d+(?:\.\d+)?)% (\d+(?:\.\d+)?)% (\d+(?:\.\d+)?)%\)$/.exec(t.cmyk);
  if (!m) {
    fail(line, `cmyk text ${t.cmyk}`);
  } else {
    const shown = m.slice(1).map(Number);
    compareRounded(line, "cmyk", t.cmyk, shown, c.cmyk);
    const back8 = cmykToRgb(shown).map((v) => Math.round(v * 255));
    if (back8.join() !== rgb.join()) fail(line, `${t.cmyk} reads back as ${back8}`);
  }
}

const LEVELS = { aaNormal: 4.5, aaLarge: 3, aaaNormal: 7, aaaLarge: 4.5, nonText: 3 };

function checkContrast(line, c) {
  const sample = new Color(hex(c.sample)), reference = new Color(hex(c.reference));
  // WCAG's own coefficients (0.2126, 0.7152, 0.0722) differ from the sRGB matrix's row that
  // colorjs.io's luminance takes (0.2126729, ...) in the fifth decimal: compare with the
  // matrix row rescaled to WCAG's rounding of it.
  const wcagY = (color) => {
    const [r, g, b] = color.to("srgb-linear").coords;
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  [sample, reference].forEach((color, i) => {
    const y = wcagY(color);
    const d = Math.abs(c.luminance[i] - y);
    note("luminance", d);
    if (!(d <= TOLERANCE.luminance)) fail(line, `luminance ${c.luminance[i]} where colorjs.io gives ${y}`);
  });
  const ys = [wcagY(sample), wcagY(reference)].sort((a, b) => b - a);
  const ratio = (ys[0] + 0.05) / (ys[1] + 0.05);
  const d = Math.abs(ratio - c.ratio);
  note("ratio", d);
  if (!(d <= TOLERANCE.ratio)) fail(line, `ratio ${c.ratio} where colorjs.io's linear sRGB gives ${ratio}`);
  // colorjs.io's own WCAG contrast, on its luminance: a looser check that the sides agree.
  const theirs = Color.contrastWCAG21(sample, reference);
  note("ratio (colorjs.io WCAG21)", Math.abs(theirs - c.ratio));
  if (!(Math.abs(theirs - c.ratio) <= 2e-3)) fail(line, `ratio ${c.ratio} where colorjs.io's WCAG21 gives ${theirs}`);
  for (const [name, level] of Object.entries(LEVELS)) {
    if (Math.abs(ratio - level) > 1e-9 && c.levels[name] !== ratio >= level) fail(line, `${name} is ${c.levels[name]} at ${ratio}`);
  }
  const m = /^(\d+\.\d\d):1$/.exec(c.ratioText);
  if (!m) {
    fail(line, `ratio text ${c.ratioText}`);
  } else {
    const shown = Number(m[1]);
    if (!(shown <= ratio + 0.005 + 1e-9 && shown >= ratio - 0.01 - 1e-9)) fail(line, `${c.ratioText} for ${ratio}`);
    for (const level of [3, 4.5, 7]) if ((shown >= level) !== (ratio >= level)) fail(line, `${c.ratioText} for ${ratio}: level ${level}`);
  }
  const lc = APCAcontrast(sRGBtoY(c.sample), sRGBtoY(c.reference));
  const lcReverse = APCAcontrast(sRGBtoY(c.reference), sRGBtoY(c.sample));
  for (const [ours, apca] of [[c.lcSampleOnReference, lc], [c.lcReferenceOnSample, lcReverse]]) {
    const dl = Math.abs(ours - apca);
    note("lc", dl);
    if (!(dl <= TOLERANCE.lc)) fail(line, `Lc ${ours} where apca-w3 gives ${apca}`);
  }
  const t = /^Lc (-?\d+\.\d)$/.exec(c.lcText);
  if (!t || !(Math.abs(Number(t[1]) - lc) <= 0.05 + 1e-9)) fail(line, `${c.lcText} for Lc ${lc}`);
}

const input = createInterface({ input: process.stdin });
for await (const line of input) {
  if (!line.trim()) continue;
  ++lines;
  const c = JSON.parse(line);
  if (c.kind === "form") checkForm(line, c);
  else if (c.kind === "contrast") checkContrast(line, c);
  else fail(line, `unknown kind ${c.kind}`);
}

const version = (name) => JSON.parse(readFileSync(new URL(`node_modules/${name}/package.json`, import.meta.url))).version;
console.log(`${lines} lines checked against colorjs.io ${version("colorjs.io")} and apca-w3 ${version("apca-w3")}`);
for (const [key, d] of Object.entries(largest)) console.log(`  largest difference, ${key}: ${d.toExponential(2)}`);
if (lines < 1000) fail("", `only ${lines} lines: the cases program stopped early`);
if (failures.length) {
  console.log(`${failures.length} failures; the first:`);
  for (const f of failures.slice(0, 20)) console.log("  " + f);
  process.exit(1);
}
