// A consumer under the resolution of older TypeScript set-ups, which reads no "exports": the
// top-level "types" and "typesVersions" lead it to the same declarations.
import * as morvane from 'morvane';
import * as inline from 'morvane/inline';
import { uses } from './uses';

export const all = Promise.all([uses(morvane), uses(inline)]);
