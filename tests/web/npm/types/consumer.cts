// A CommonJS consumer: both entry points, required.
import morvane = require('morvane');
import inline = require('morvane/inline');
import { uses } from './uses.js';

export const all = Promise.all([uses(morvane), uses(inline)]);
