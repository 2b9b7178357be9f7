// The package required, as a CommonJS consumer has it.
'use strict';

require('./checks.cjs').conversions(require('morvane'), 'require("morvane")');
