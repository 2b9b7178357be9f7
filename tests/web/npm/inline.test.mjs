// The one-file variant imported: the same checks, and the version.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import * as inline from 'morvane/inline';
import checks from './checks.cjs';

checks.conversions(inline, 'import "morvane/inline"');

test('the version is the package\'s', () => {
  const manifest = JSON.parse(readFileSync(new URL('./node_modules/morvane/package.json', import.meta.url)));
  assert.match(inline.version, /^\d+\.\d+\.\d+$/);
  assert.equal(inline.version, manifest.version);
});
