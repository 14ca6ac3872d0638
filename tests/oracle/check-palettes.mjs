// Reads the palettes palette_oracle_cases wrote with independent readers and checks that each
// gives back what was kept: JSON through JSON.parse, the CSS through css-tree, the .ase through
// ase-utils and through a strict reading of its blocks here, and with --gimp the .gpl through
// GIMP itself (gimp-console, script-fu's palette calls). The cases come as JSON lines on stdin.
// Usage: node check-palettes.mjs FOLDER [--gimp]
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import * as csstree from "css-tree";

const require = createRequire(import.meta.url);
const decodeAse = require("ase-utils").decode;

const folder = process.argv[2];
const gimp = process.argv.includes("--gimp");
const cases = readFileSync(0, "utf8").split("\n").filter((l) => l).map((l) => JSON.parse(l));
const failures = [];
const fail = (c, what) => failures.push(`${c.file}: ${what}`);
const hex = ([r, g, b]) => "#" + [r, g, b].map((v) => v.toString(16).padStart(2, "0")).join("").toUpperCase();
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

function checkJson(c) {
  const palette = JSON.parse(readFileSync(join(folder, c.file + ".json"), "utf8"));
  if (palette.name !== c.name) fail(c, `JSON name ${JSON.stringify(palette.name)}`);
  if (palette.colors.length !== c.colors.length) return fail(c, `JSON has ${palette.colors.length} colours`);
  c.colors.forEach(([r, g, b, x, y, ms], i) => {
    const got = palette.colors[i];
    const want = { name: hex([r, g, b]), rgb: [r, g, b], x, y, time: new Date(ms).toISOString() };
    if (!same(got, want)) fail(c, `JSON colour ${i}: ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
    if (Date.parse(got.time) !== ms) fail(c, `JSON time ${got.time} reads ${Date.parse(got.time)}, not ${ms}`);
  });
}

function checkCss(c) {
  const text = readFileSync(join(folder, c.file + ".css"), "utf8");
  const errors = [];
  const comments = [];
  const ast = csstree.parse(text, {
    parseCustomProperty: true,
    onParseError: (e) => errors.push(e.formattedMessage ?? e.message),
    onComment: (value) => comments.push(value),
  });
  if (errors.length) return fail(c, `CSS does not parse: ${errors.join("; ")}`);
  if (comments.length !== 1) fail(c, `CSS has ${comments.length} comments`);
  else if (comments[0].trim().replaceAll("* /", "*/") !== c.name) fail(c, `CSS comment ${JSON.stringify(comments[0])}`);
  const rules = ast.children.toArray();
  if (rules.length !== 1 || rules[0].type !== "Rule" || csstree.generate(rules[0].prelude) !== ":root")
    return fail(c, `CSS is not one :root rule: ${rules.map((r) => r.type).join(", ")}`);
  const declarations = rules[0].block.children.toArray();
  if (declarations.length !== c.colors.length) return fail(c, `CSS has ${declarations.length} declarations`);
  const seen = new Set();
  c.colors.forEach(([r, g, b], i) => {
    const d = declarations[i];
    const tokens = [];
    csstree.tokenize(d.property, (type) => tokens.push(csstree.tokenNames[type]));
    if (!same(tokens, ["ident-token"])) fail(c, `CSS property ${d.property} tokenizes as ${tokens.join(" ")}`);
    if (!csstree.isCustomProperty(d.property)) fail(c, `CSS property ${d.property} is no custom property`);
    const name = csstree.ident.decode(d.property);
    if (name !== `--${c.prefix}-${i + 1}`) fail(c, `CSS property ${name}, not --${c.prefix}-${i + 1}`);
    if (seen.has(name)) fail(c, `CSS property ${name} twice`);
    seen.add(name);
    const value = d.value.children.toArray().filter((n) => n.type !== "WhiteSpace");
    if (value.length !== 1 || value[0].type !== "Hash" || value[0].value.toUpperCase() !== hex([r, g, b]).slice(1))
      fail(c, `CSS value of ${name}: ${csstree.generate(d.value)}`);
  });
}

// The blocks one by one by their own lengths: each must end where the next begins, the last
// at the file's end, and their number must be the header's.
function readAseStrictly(c, bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.subarray(0, 4).toString("latin1") !== "ASEF") return fail(c, "ASE: no ASEF signature");
  if (view.getUint16(4) !== 1 || view.getUint16(6) !== 0) fail(c, "ASE: not version 1.0");
  const count = view.getUint32(8);
  const blocks = [];
  let at = 12;
  while (at < bytes.length) {
    const type = view.getUint16(at);
    const length = view.getUint32(at + 2);
    const body = at + 6;
    const block = { type };
    if (type === 0xc001 || type === 0x0001) {
      const units = view.getUint16(body);
      const name = [];
      for (let k = 0; k < units; ++k) name.push(view.getUint16(body + 2 + 2 * k));
      if (name.pop() !== 0) fail(c, `ASE: block at ${at} has a name without its terminating zero`);
      block.name = String.fromCharCode(...name);
      let end = body + 2 + 2 * units;
      if (type === 0x0001) {
        block.model = bytes.subarray(end, end + 4).toString("latin1");
        block.rgb = [0, 1, 2].map((k) => view.getFloat32(end + 4 + 4 * k));
        block.kind = view.getUint16(end + 16);
        end += 18;
      }
      if (end !== body + length) fail(c, `ASE: block at ${at} says ${length} bytes, holds ${end - body}`);
    } else if (type !== 0xc002 || length !== 0) {
      fail(c, `ASE: block at ${at} of type ${type.toString(16)}, length ${length}`);
    }
    blocks.push(block);
    at = body + length;
  }
  if (at !== bytes.length) fail(c, `ASE: the last block ends at ${at}, the file at ${bytes.length}`);
  if (blocks.length !== count) fail(c, `ASE: ${blocks.length} blocks, the header says ${count}`);
  return blocks;
}

function checkAse(c) {
  const bytes = readFileSync(join(folder, c.file + ".ase"));
  const blocks = readAseStrictly(c, bytes) ?? [];
  const want = [{ type: 0xc001, name: c.name }];
  for (const [r, g, b] of c.colors) want.push({ type: 1, name: hex([r, g, b]), model: "RGB ", rgb: [r, g, b], kind: 2 });
  want.push({ type: 0xc002 });
  const got = blocks.map((b) => (b.rgb ? { ...b, rgb: b.rgb.map((v) => Math.round(v * 255)) } : b));
  if (!same(got, want)) fail(c, `ASE blocks read strictly: ${JSON.stringify(got).slice(0, 300)}`);
  for (const b of blocks)
    if (b.rgb?.some((v) => Math.abs(v * 255 - Math.round(v * 255)) > 1e-4)) fail(c, `ASE: ${b.rgb} is not n/255`);

  let read;
  try {
    read = decodeAse(bytes);
  } catch (e) {
    return fail(c, `ase-utils cannot read it: ${e.message}`);
  }
  if (read.version !== "1.0") fail(c, `ase-utils reads version ${read.version}`);
  if (read.groups.length !== 1 || read.groups[0].name !== c.name)
    return fail(c, `ase-utils reads the groups ${JSON.stringify(read.groups.map((g) => g.name))}`);
  const colours = read.colors.map((k) => ({ name: k.name, model: k.model, type: k.type, rgb: k.color.map((v) => Math.round(v * 255)) }));
  const wantColours = c.colors.map(([r, g, b]) => ({ name: hex([r, g, b]), model: "RGB", type: "normal", rgb: [r, g, b] }));
  if (!same(colours, wantColours) || !same(read.groups[0].colors.length, c.colors.length))
    fail(c, `ase-utils reads ${JSON.stringify(colours).slice(0, 300)}`);
}

// Script-fu's string syntax, as its write prints it.
function schemeString(text) {
  return text.replace(/\\(x[0-9a-fA-F]+;|.)/gu, (_, e) =>
    e[0] === "x" && e.length > 1 ? String.fromCodePoint(parseInt(e.slice(1, -1), 16)) : { n: "\n", t: "\t", r: "\r" }[e] ?? e);
}

// GIMP loads every .gpl in its palette folder; the script lists each palette's name and entries.
function checkGimp() {
  const home = mkdtempSync(join(tmpdir(), "tintscope-gimp-"));
  try {
    const palettes = join(home, "palettes");
    for (const sub of ["palettes", "brushes", "gradients", "patterns", "fonts"]) mkdirSync(join(home, sub));
    for (const c of cases) copyFileSync(join(folder, c.file + ".gpl"), join(palettes, c.file + ".gpl"));
    // Only these palettes: not GIMP's own.
    writeFileSync(join(home, "gimprc"), `(palette-path "${palettes}")\n(palette-path-writable "${palettes}")\n`);
    const out = join(home, "entries.txt");
    const script = `(let ((port (open-output-file "${out}")))
      (for-each (lambda (name)
          (let ((n (car (gimp-palette-get-info name))))
            (display "palette " port) (write name port) (newline port)
            (let loop ((i 0))
              (if (< i n)
                (let ((c (car (gimp-palette-entry-get-color name i))))
                  (display (car c) port) (display " " port) (display (cadr c) port) (display " " port)
                  (display (caddr c) port) (display " " port) (write (car (gimp-palette-entry-get-name name i)) port)
                  (newline port) (loop (+ i 1)))))))
        (cadr (gimp-palettes-get-list "")))
      (close-output-port port))`;
    const run = spawnSync("gimp-console", ["-i", "-f", "-n", "-c", "--no-shm", "-b", script, "-b", "(gimp-quit 0)"], {
      env: { ...process.env, GIMP2_DIRECTORY: home, LANG: "C.UTF-8" },
      encoding: "utf8",
      timeout: 120000,
    });
    if (run.error || run.status !== 0) return failures.push(`gimp-console: ${run.error ?? run.status} ${run.stderr}`);
    const read = new Map();
    let current = null;
    for (const line of readFileSync(out, "utf8").split("\n").filter((l) => l)) {
      const palette = line.match(/^palette "(.*)"$/u);
      if (palette) read.set((current = schemeString(palette[1])), []);
      else {
        const entry = line.match(/^(\d+) (\d+) (\d+) "(.*)"$/u);
        if (!entry || current === null) return failures.push(`GIMP's listing: ${line}`);
        read.get(current).push([+entry[1], +entry[2], +entry[3], schemeString(entry[4])]);
      }
    }
    for (const c of cases) {
      const entries = read.get(c.name);
      if (!entries) {
        fail(c, `GIMP has no palette named ${JSON.stringify(c.name)}; it has ${JSON.stringify([...read.keys()])}`);
        continue;
      }
      const want = c.colors.map(([r, g, b]) => [r, g, b, hex([r, g, b])]);
      if (!same(entries, want)) fail(c, `GIMP reads ${JSON.stringify(entries).slice(0, 300)}`);
    }
    // GIMP keeps its colour history as a palette of its own.
    read.delete("Color History");
    if (read.size !== cases.length) failures.push(`GIMP loaded ${read.size} palettes of ${cases.length}: ${[...read.keys()]}`);
    console.log(`GIMP read ${read.size} palettes, ${[...read.values()].reduce((n, e) => n + e.length, 0)} colours`);
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

if (gimp) {
  checkGimp();
} else {
  for (const c of cases) {
    checkJson(c);
    checkCss(c);
    checkAse(c);
  }
  console.log(`read ${cases.length} palettes back as JSON, CSS and ASE: ${cases.reduce((n, c) => n + c.colors.length, 0)} colours each`);
}
if (failures.length) {
  console.error(failures.slice(0, 20).join("\n"));
  process.exit(1);
}
