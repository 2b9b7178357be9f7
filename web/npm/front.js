// The package's face, the same in every entry point: MorvaneError, init() and the functions,
// which call the module that init() loads. The entry point brings `loadModule(options)`, which
// starts the module's factory `createMorvaneWasm` with its WebAssembly, and its own exports.

/** A failure the library reports: `message` is morvane-solve's text, `code` its kind. */
class MorvaneError extends Error {
  constructor(message, code) {
    super(message);
    this.name = 'MorvaneError';
    this.code = code;
  }
}

const version = '@VERSION@';

let api = null;
let loading = null;

/** Loads the module once; every call after the first gives the same promise. */
function init() {
  if (loading === null) {
    loading = loadModule({ MorvaneError }).then((module) => {
      api = module.api;
    }, (error) => {
      loading = null;  // a later call tries again
      throw error;
    });
  }
  return loading;
}

function ready(name) {
  if (api === null) throw new Error(`morvane.${name}() was called before init() was done: await init() first`);
  return api;
}

function toTernary(n, options) {
  return (api || ready('toTernary')).toTernary(n, options);
}

function fromTernary(digits, options) {
  return (api || ready('fromTernary')).fromTernary(digits, options);
}

function working(n, options) {
  return (api || ready('working')).working(n, options);
}

function calculate(expression, options) {
  return (api || ready('calculate')).calculate(expression, options);
}

function solve(entry, options) {
  return (api || ready('solve')).solve(entry, options);
}
