// Reads the JSON lines profile_oracle_cases prints and checks each against colorjs.io's own
// conversion of the display's value to sRGB (CSS Color 4's: Bradford between D50 and D65, the
// transfer curves mirrored below 0): the 8-bit values within one step, the unclamped values
// within TOLERANCE, and out of gamut exactly where colorjs.io's value rounds outside 0..255
// (values within TOLERANCE of that edge may go either way). Prints the largest differences.
import { createInterface } from "node:readline";
import Color from "colorjs.io";

// Half a step: the profiles hold their primaries as 16.16 fixed-point XYZ, and colorjs.io
// derives its matrices from the chromaticities (and its own D50); the rest is rounding.
const TOLERANCE = 0.5 / 255;

const largest = {};
const failures = [];
let lines = 0;

const input = createInterface({ input: process.stdin });
for await (const line of input) {
  if (!line.trim()) continue;
  lines++;
  const c = JSON.parse(line);
  const theirs = new Color(c.space, c.display.map((v) => v / 255)).to("srgb").coords;
  const fail = (what) => failures.push(`${c.space} ${JSON.stringify(c.display)}: ${what}`);
  let edge = false;
  let outside = false;
  theirs.forEach((v, i) => {
    const d = Math.abs(c.srgb[i] - v);
    largest[c.space] = Math.max(largest[c.space] ?? 0, d);
    if (!(d <= TOLERANCE)) fail(`sRGB[${i}] ${c.srgb[i]} where colorjs.io has ${v}`);
    const eight = Math.min(255, Math.max(0, Math.round(v * 255)));
    if (!(Math.abs(c.rgb8[i] - eight) <= 1)) fail(`8-bit [${i}] ${c.rgb8[i]} where colorjs.io rounds to ${eight}`);
    const scaled = v * 255;
    if (scaled < -0.5 || scaled > 255.5) outside = true;
    if (Math.abs(scaled + 0.5) <= TOLERANCE * 255 || Math.abs(scaled - 255.5) <= TOLERANCE * 255) edge = true;
  });
  if (!edge && c.outOfGamut !== outside) fail(`out of gamut ${c.outOfGamut} where colorjs.io's value says ${outside}`);
}

for (const [space, d] of Object.entries(largest))
  console.log(`${space} to srgb: largest difference from colorjs.io ${d.toExponential(2)} (${(d * 255).toFixed(4)} of a step)`);
console.log(`${lines} values checked`);
if (lines === 0) failures.push("no values to check");
if (failures.length) {
  console.error(failures.slice(0, 20).join("\n"));
  console.error(`${failures.length} failures`);
  process.exit(1);
}
