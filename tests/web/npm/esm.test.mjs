// The package imported, as an ES module consumer has it: the checks of every entry point, and
// that import and require give the one module, so that a program using both has one copy.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import * as morvane from 'morvane';
import checks from './checks.cjs';

checks.conversions(morvane, 'import "morvane"');

test('import and require of "morvane" give the same functions', () => {
  const required = createRequire(import.meta.url)('morvane');
  assert.deepEqual(Object.keys(morvane).sort(), Object.keys(required).sort());
  for (const name of Object.keys(required)) assert.equal(morvane[name], required[name], name);
});
