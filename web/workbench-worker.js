// The workbench's worker: the module, after whose script this one is joined, and one session.
// A call into the module cannot be interrupted, so the page ends a worker whose work has gone
// stale and starts another. Each reply names the job it answers.
//   { type: 'run', job, mode, entry, set, width, previous } -> progress..., { type: 'result', job, result }
//   { type: 'rows', job, first, count, from, to, offset1 } -> { type: 'rows', job, first, rows }
//   { type: 'explain', job, step } -> { type: 'explain', job, rows }
//   { type: 'solve', job, args, bound } -> output..., { type: 'solved', job, status }
// and first { type: 'ready' } or { type: 'failed', message }; { type: 'stopped', job, message }
// when a call throws (out of memory).
'use strict';

(() => {
  let job = 0;
  const loaded = createMorvaneWorkbench({
    onProgress: (stage) => postMessage({ type: 'progress', job, stage }),
    onOutput: (fd, bytes) => postMessage({ type: 'output', job, fd, bytes }, [bytes.buffer]),
  });
  loaded.then(() => postMessage({ type: 'ready' }),
              (error) => postMessage({ type: 'failed', message: String(error) }));

  // Texts longer than this come in parts; shorter ones whole.
  const kWhole = 5000;

  self.onmessage = async ({ data }) => {
    const module = await loaded.catch(() => null);
    if (module === null) return;
    job = data.job;
    try {
      switch (data.type) {
        case 'run': {
          const start = performance.now();
          const result = module.run(data.mode, data.entry, data.set, data.width, data.previous ?? '');
          postMessage({ type: 'result', job, result, ms: performance.now() - start });
          break;
        }
        case 'rows':
          postMessage({ type: 'rows', job, first: data.first,
                        rows: module.rows(data.first, data.count, data.from, data.to, kWhole,
                                          data.offset1) });
          break;
        case 'explain':
          postMessage({ type: 'explain', job, rows: module.explain(data.step) });
          break;
        case 'solve':
          postMessage({ type: 'solved', job, status: module.solve(data.args, data.bound) });
          break;
      }
    } catch (error) {
      // The module is left in no state to go on from.
      const text = String(error?.message ?? error);
      postMessage({ type: 'stopped', job, message: /memory|alloc/i.test(text) ? 'out of memory' : text });
      self.onmessage = null;
    }
  };
})();
