// The one-file variant required.
'use strict';

require('./checks.cjs').conversions(require('morvane/inline'), 'require("morvane/inline")');
