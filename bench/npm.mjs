// The npm package's toTernary against BigInt.prototype.toString(3) on the same 100,000 BigInts,
// in one node process, in alternating rounds, each side in the process's CPU time: half of the
// values within 64 bits (bit lengths 1 to 64, evenly), half of 65 to 1,000 bits (up to 302
// decimal digits, evenly), each sign as often. toString(3) writes plain base 3, the floor of a
// conversion that must also carry each digit 2 into a -1.
// Usage: node bench/npm.mjs PACKAGE-DIR [ROUNDS] > npm.json
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { xorshift64 } from '../tests/web/xorshift.mjs';

const [packageDir, roundsText = '21'] = process.argv.slice(2);
const { init, toTernary } = await import(pathToFileURL(join(packageDir, 'node.mjs')).href);
await init();

// A fixed seed, so that every run converts the same values.
const next64 = xorshift64(0x2545f4914f6cdd1dn);
function random(bits) {
  let v = 0n;
  for (let b = 0; b < bits; b += 64) v = (v << 64n) | next64();
  v = BigInt.asUintN(bits, v) | (1n << BigInt(bits - 1));
  return next64() & 1n ? -v : v;
}
const count = 100000;
const values = [];
for (let i = 0; i < count / 2; ++i) values.push(random(1 + (i % 64)));
for (let i = 0; i < count / 2; ++i) values.push(random(65 + (i % 936)));

let sink = 0;
const cpuMs = () => {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
};
const sides = {
  ours() {
    for (const v of values) sink += toTernary(v).length;
  },
  floor() {
    for (const v of values) sink += v.toString(3).length;
  },
};
const timed = (side) => {
  const start = cpuMs();
  sides[side]();
  return cpuMs() - start;
};
// Both sides' code optimised first, as a program in use has it.
for (let i = 0; i < 3; ++i) timed('ours'), timed('floor');

const spread = (list) => {
  const v = [...list].sort((a, b) => a - b);
  return [v[v.length >> 1], v[v.length >> 2], v[(3 * v.length) >> 2]];
};
const ours = [], floor = [], ratio = [];
for (let round = 0; round < Number(roundsText); ++round) {
  // Each side first in every other round.
  const [a, b] = round % 2 ? ['floor', 'ours'] : ['ours', 'floor'];
  const times = { [a]: timed(a), [b]: timed(b) };
  ours.push(times.ours);
  floor.push(times.floor);
  ratio.push(times.ours / times.floor);
}
if (sink === 0) throw new Error('nothing converted');
console.log(JSON.stringify({ values: count, ours_ms: spread(ours), floor_ms: spread(floor), ratio: spread(ratio) }));
