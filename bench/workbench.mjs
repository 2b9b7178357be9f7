// The workbench's rows of bench/run's table, in headless chromium:
// - its conversion of a 100,000-digit entry against native morvane-solve --any-size --digits on
//   the same entry, alternating sample by sample, each in CPU time: the worker thread's, read
//   from the kernel's schedstat over a batch of conversions, against the whole process's. The
//   worker is one of the page's own script started for the bench, as the page starts it, so
//   that the rows the page would make next are not counted with the conversion;
// - the longest task of the page's main thread (the Long Tasks API) while a 1,000,000-digit
//   entry, pasted, converts and its first rows are drawn.
// Usage: MORVANE_WEB_BUILD=build/web node bench/workbench.mjs MORVANE-SOLVE [SAMPLES]
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, serve } from '../tests/web/harness.mjs';
import { settled } from '../tests/web/workbench-page.mjs';

const [solve, samplesText = '15'] = process.argv.slice(2);
if (!solve) throw new Error('usage: workbench.mjs MORVANE-SOLVE [SAMPLES]');
const samples = Number(samplesText);
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const rows = [];
const row = (name, value, ratio, target, met) =>
  rows.push(`| ${name} | ${value} | ${ratio} | ${target} | ${met ? 'yes' : 'NO'} |`);

// Entries of n digits, from a fixed seed.
let seed = 20270103;
function digits(n) {
  const out = [String(1 + (seed % 9))];
  for (let i = 1; i < n; ++i) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    out.push(String(seed % 10));
  }
  return out.join('');
}

// The CPU time of a process, user and system, as the kernel counts it at its end: python's
// os.wait4 through bench/cputime.py.
const work = mkdtempSync(join(tmpdir(), 'morvane-bench-workbench-'));
function nativeMs(file) {
  const script = `import sys; sys.path.insert(0, 'bench'); from cputime import run
print(run([${JSON.stringify(solve)}, '--any-size', '--digits'], ${JSON.stringify(file)})[0])`;
  return Number(execFileSync('/usr/bin/python3', ['-c', script], { encoding: 'utf8' }));
}

// The time the page's dedicated workers have been on a CPU, in ns: each thread's first field of
// /proc/PID/task/TID/schedstat, over chromium's processes.
function workerNs(rootPid) {
  let total = 0;
  const processes = [rootPid];
  for (let i = 0; i < processes.length; ++i) {
    for (const task of readdirSync(`/proc/${processes[i]}/task`)) {
      const children = readFileSync(`/proc/${processes[i]}/task/${task}/children`, 'utf8').trim();
      if (children) processes.push(...children.split(' ').map(Number));
      let comm = '';
      try {
        comm = readFileSync(`/proc/${processes[i]}/task/${task}/comm`, 'utf8');
      } catch {
        continue;  // a thread that ended meanwhile
      }
      if (comm.startsWith('DedicatedWorker')) {
        total += Number(readFileSync(`/proc/${processes[i]}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      }
    }
  }
  return total;
}

const server = await serve();
const chromium = await launch('chromium');
try {
  const { page } = await openPage(chromium.browser, `${server.url}workbench.html`);
  await settled(page);
  const paste = (text) => page.evaluate((text) => {
    const entry = document.getElementById('entry');
    entry.value = text;
    entry.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);

  // Two entries, converted in turn, each checked against morvane-solve.
  const entries = [digits(100000), digits(100000)];
  const files = entries.map((text, i) => {
    const file = join(work, `${i}.txt`);
    writeFileSync(file, `${text}\n`);
    return file;
  });
  await page.evaluate(async () => {
    window.benchWorker = new Worker('workbench-worker.js');
    await new Promise((resolve, reject) => {
      window.benchWorker.onmessage = ({ data }) => (data.type === 'ready' ? resolve() : reject(new Error(data.type)));
    });
    let job = 0;
    // What the page sends for a conversion to balanced ternary, and the digits it gets back.
    window.benchConvert = (entry) => new Promise((resolve) => {
      const mine = ++job;
      window.benchWorker.onmessage = ({ data }) => {
        if (data.type === 'result' && data.job === mine) resolve(data.result.digits);
      };
      window.benchWorker.postMessage({ type: 'run', job: mine, mode: 0, entry, set: 0, width: 0 });
    });
  });
  for (const [i, text] of entries.entries()) {
    const shown = await page.evaluate((text) => window.benchConvert(text), text);
    const native = spawnSync(solve, ['--any-size', '--digits'], { input: `${text}\n`, encoding: 'utf8' }).stdout.trim();
    if (shown !== native) throw new Error(`entry ${i}: the workbench and morvane-solve disagree`);
  }
  const batch = 6;
  const convertBatch = () => page.evaluate(async (entries, batch) => {
    for (let i = 0; i < batch; ++i) await window.benchConvert(entries[i % 2]);
  }, entries, batch);
  await convertBatch();  // the module's code optimised, as a page in use has it
  const pagePer = [], nativePer = [], ratios = [];
  for (let s = 0; s < samples; ++s) {
    const before = workerNs(chromium.browser.process().pid);
    await convertBatch();
    pagePer.push((workerNs(chromium.browser.process().pid) - before) / 1e6 / batch);
    let ms = 0;
    for (let i = 0; i < batch; ++i) ms += nativeMs(files[i % 2]);
    nativePer.push(ms / batch);
    ratios.push(pagePer.at(-1) / nativePer.at(-1));
  }
  await page.evaluate(() => window.benchWorker.terminate());
  const ratio = median(ratios);
  row('Workbench: conversion of 100,000 digits, worker CPU / native morvane-solve --any-size --digits',
      `${median(pagePer).toFixed(1)} ms / ${median(nativePer).toFixed(1)} ms`, `${ratio.toFixed(2)}x`, '<= 3x',
      ratio <= 3);

  // A million digits, pasted: the main thread's tasks from the paste to the first rows drawn.
  await paste('1');
  await settled(page);
  const million = digits(1000000);
  const longest = await page.evaluate(async (text) => {
    const tasks = [];
    const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((e) => e.duration)));
    observer.observe({ type: 'longtask' });
    const entry = document.getElementById('entry');
    entry.value = text;
    entry.dispatchEvent(new Event('input', { bubbles: true }));
    const waitUntil = async (done) => {
      while (!done()) await new Promise((resolve) => setTimeout(resolve, 20));
    };
    await waitUntil(() => !('converting' in document.documentElement.dataset));
    await waitUntil(() => {
      const items = [...document.querySelectorAll('#working li')];
      return items.length > 10 && items.every((li) => !li.classList.contains('waiting'));
    });
    // Tasks are reported after they end; one more frame lets the last be.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    observer.disconnect();
    // The longest row drawn, a term of 1,000,000 digits and more, which the page shows in part.
    const lengths = [...document.querySelectorAll('#working li .c0')].map((c) => Number(c.dataset.length));
    return { longest: Math.max(0, ...tasks), count: tasks.length, row: Math.max(...lengths),
             digits: document.getElementById('digits').textContent.length };
  }, million);
  if (longest.row < 1000000 || longest.digits < 2000000) {
    throw new Error(`the million digits were not drawn: ${JSON.stringify(longest)}`);
  }
  row(`Workbench: longest main-thread task while 1,000,000 digits convert and their first rows draw (${longest.count} over 50 ms)`,
      `${Math.round(longest.longest)} ms`, '', '<= 50 ms', longest.longest <= 50);
} finally {
  await chromium.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(rows.join('\n'));
