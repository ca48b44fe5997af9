// The Node.js baseline: an EventSource client reads the same stream from the same local server
// and counts its events until the closing "done" event; with --memory, the event-stream parser that
// client is built on parses the file from memory in 64 KiB chunks instead (best of 5).
//
//   node node_baseline.mjs URL BYTES
//   node node_baseline.mjs --memory FILE
import { readFileSync } from 'node:fs';
import { EventSource } from 'eventsource';

const MB = 1000 * 1000;

// Same line as bench_sse: wall-clock rate, then the rate over the process's CPU time.
function report(mode, bytes, ms, cpuMicros, events) {
  const s = ms / 1000;
  const mb = bytes / MB;
  console.log(`${mode}: ${mb.toFixed(1)} MB in ${s.toFixed(3)} s = ${(mb / s).toFixed(1)} MB/s, cpu ${(mb / (cpuMicros / 1e6)).toFixed(1)} MB/s, ${events} events`);
}

function cpuMicros(since) {
  const u = process.cpuUsage(since);
  return u.user + u.system;
}

async function memory(file) {
  const { createParser } = await import('eventsource-parser');
  const bytes = readFileSync(file);
  let best = Infinity;
  let bestCpu = Infinity;
  let events = 0;
  for (let round = 0; round < 5; round++) {
    let count = 0;
    const t = performance.now();
    const cpu = process.cpuUsage();
    const decoder = new TextDecoder('utf-8', { fatal: true });
    const parser = createParser({ onEvent: () => { count++; } });
    for (let at = 0; at < bytes.length; at += 65536)
      parser.feed(decoder.decode(bytes.subarray(at, at + 65536), { stream: true }));
    decoder.decode();
    best = Math.min(best, performance.now() - t);
    bestCpu = Math.min(bestCpu, cpuMicros(cpu));
    events = count;
  }
  report('node-memory', bytes.length, best, bestCpu, events);
}

function http(url, bytes) {
  return new Promise((resolve, reject) => {
    let events = 0;
    const t = performance.now();
    const cpu = process.cpuUsage();
    const es = new EventSource(url);
    const count = () => { events++; };
    es.addEventListener('ready', count);
    es.addEventListener('comment', count);
    es.addEventListener('done', () => {
      const ms = performance.now() - t;
      const used = cpuMicros(cpu);
      es.close();
      report('node-http', bytes, ms, used, events + 1);
      resolve();
    });
    es.onerror = (e) => { es.close(); reject(new Error(`stream failed: ${e.message ?? e.type}`)); };
  });
}

const [, , a, b] = process.argv;
if (a === '--memory')
  await memory(b);
else
  await http(a, Number(b));
