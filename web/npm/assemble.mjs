// Puts the npm package together in one folder, for `npm pack`: the module's WebAssembly, and
// each entry point as one file of its own, made of the package's face (front.js), the module's
// script and the entry's way of loading the WebAssembly:
//   node.cjs     Node, CommonJS: reads morvane.wasm from beside itself
//   node.mjs     Node, ES module: node.cjs's own functions, so that import and require share
//                one module
//   browser.mjs  browsers and bundlers, ES module: fetches morvane.wasm beside itself
//   inline.mjs   anywhere, ES module, one file: the WebAssembly inlined (base64)
//   inline.cjs   the same as CommonJS, also what a browser bundler's require() is given
// Usage: node assemble.mjs SOURCE-DIR MODULE-JS MODULE-WASM VERSION LICENCE GMP-LICENCES OUT
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, moduleJs, moduleWasm, version, licence, gmpLicences, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node assemble.mjs SOURCE-DIR MODULE-JS MODULE-WASM VERSION LICENCE GMP-LICENCES OUT');
  process.exit(2);
}
const read = (path) => readFileSync(path, 'utf8');
const fail = (message) => {
  console.error(`assemble.mjs: ${message}`);
  process.exit(1);
};

// The module's script as a declaration alone: the lines after the factory that hand it to
// CommonJS or AMD loaders are cut, since each entry point exports it in its own way.
const moduleScript = (() => {
  const text = read(moduleJs);
  if (!text.startsWith('\nvar createMorvaneWasm = ') && !text.startsWith('var createMorvaneWasm = ')) {
    fail(`${moduleJs} does not begin with the factory createMorvaneWasm`);
  }
  const tail = text.indexOf("if (typeof exports === 'object' && typeof module === 'object')");
  if (tail < 0) fail(`${moduleJs} has no CommonJS lines after its factory to cut`);
  return text.slice(0, tail).trim();
})();
const front = read(join(source, 'front.js')).replaceAll('@VERSION@', version);

const names = 'MorvaneError, init, toTernary, fromTernary, working, calculate, solve, version';
const wasm = readFileSync(moduleWasm);

function entry(heading, parts) {
  return [`// morvane ${version}: ${heading}`, ...parts].join('\n\n') + '\n';
}

// The WebAssembly decoded from base64 without a Node API: atob is in browsers and Node 16 on.
const inlineLoader = `const wasmBase64 = '${wasm.toString('base64')}';

function loadModule(options) {
  return Promise.resolve().then(() => {
    const text = atob(wasmBase64);
    const wasmBinary = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) wasmBinary[i] = text.charCodeAt(i);
    return createMorvaneWasm({ ...options, wasmBinary });
  });
}`;

const files = {
  'node.cjs': entry('Node, CommonJS; the WebAssembly is morvane.wasm beside this file.', [
    "'use strict';\n\nconst { readFile } = require('node:fs/promises');\nconst { join } = require('node:path');",
    front, moduleScript,
    `function loadModule(options) {
  return readFile(join(__dirname, 'morvane.wasm'))
    .then((wasmBinary) => createMorvaneWasm({ ...options, wasmBinary }));
}`,
    `module.exports = { ${names} };`]),
  'node.mjs': entry('Node, ES module: the CommonJS entry point\'s own functions, so that import and require share one module.', [
    "import morvane from './node.cjs';",
    `export const { ${names} } = morvane;`]),
  // A bundler finds the WebAssembly by the literal new URL('./morvane.wasm', import.meta.url).
  'browser.mjs': entry('browsers and bundlers, ES module; the WebAssembly is fetched from beside this file.', [
    front, moduleScript,
    `function loadModule(options) {
  return createMorvaneWasm({ ...options, locateFile: () => new URL('./morvane.wasm', import.meta.url).href });
}`,
    `export { ${names} };`]),
  'inline.mjs': entry('one file, ES module, with its WebAssembly inlined.', [
    front, moduleScript, inlineLoader, `export { ${names} };`]),
  'inline.cjs': entry('one file, CommonJS, with its WebAssembly inlined.', [
    "'use strict';", front, moduleScript, inlineLoader, `module.exports = { ${names} };`]),
};

// Emptied, not removed: npm packs it from within.
mkdirSync(out, { recursive: true });
for (const name of readdirSync(out)) rmSync(join(out, name), { recursive: true, force: true });
mkdirSync(join(out, 'licences', 'gmp'), { recursive: true });
for (const [name, text] of Object.entries(files)) writeFileSync(join(out, name), text);
writeFileSync(join(out, 'morvane.wasm'), wasm);
const declarations = read(join(source, 'index.d.ts'));
writeFileSync(join(out, 'index.d.ts'), declarations);
writeFileSync(join(out, 'index.d.mts'), declarations);  // the same, read as an ES module's
writeFileSync(join(out, 'package.json'), read(join(source, 'package.json')).replaceAll('@VERSION@', version));
writeFileSync(join(out, 'README.md'), read(join(source, 'README.md')).replaceAll('@VERSION@', version));
copyFileSync(licence, join(out, 'LICENSE'));
for (const name of readdirSync(gmpLicences)) copyFileSync(join(gmpLicences, name), join(out, 'licences', 'gmp', name));
