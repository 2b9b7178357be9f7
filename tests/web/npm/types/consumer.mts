// An ES module consumer: both entry points, imported, and held to the uses as an ES module
// reads them (uses.mts, a copy of uses.ts that the test makes), so that the declarations of
// import are checked as those of require are.
import * as morvane from 'morvane';
import * as inline from 'morvane/inline';
import { uses } from './uses.mjs';

export const all = Promise.all([uses(morvane), uses(inline)]);
