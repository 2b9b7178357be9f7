// A clean consumer of the npm package: a folder of its own in the temporary directory, into
// which npm installs the packed tarball offline (it depends on nothing), with the named files
// copied beside it; then the command runs there, and the folder goes.
// Usage: node consumer.mjs TARBALL FILE... -- COMMAND [ARGUMENT]...
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';

const args = process.argv.slice(2);
const split = args.indexOf('--');
if (split < 2 || split === args.length - 1) {
  console.error('usage: node consumer.mjs TARBALL FILE... -- COMMAND [ARGUMENT]...');
  process.exit(2);
}
const [tarball, ...files] = args.slice(0, split).map((path) => resolve(path));
const [command, ...commandArgs] = args.slice(split + 1);

const dir = mkdtempSync(join(tmpdir(), 'morvane-npm-consumer-'));
let status = 1;
try {
  writeFileSync(join(dir, 'package.json'), '{ "name": "consumer", "private": true }\n');
  // A cache of its own, so that consumers installing at once share nothing.
  const npm = spawnSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error',
                                '--cache', join(dir, '.npm-cache'), tarball], { cwd: dir, stdio: 'inherit' });
  if (npm.status !== 0) throw new Error(`npm install ${tarball} failed (status ${npm.status})`);
  for (const file of files) copyFileSync(file, join(dir, basename(file)));
  const run = spawnSync(command, commandArgs, { cwd: dir, stdio: 'inherit' });
  if (run.error) throw run.error;
  status = run.status ?? 1;
  if (run.signal) console.error(`${command} ended by ${run.signal}`);
} catch (error) {
  console.error(`consumer.mjs: ${error.message}`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
process.exit(status);
