#!/usr/bin/env node
// Timing figures of the UCI mode, printed, never judged (benchmarks print
// figures; tests do not time anything):
//
//   movetime   `go movetime T` on a few middle-game positions, RUNS times
//              each: the time from sending `go` to reading `bestmove`, less
//              T (negative: finished early), as median, lowest and highest.
//   multipv    the depth of the last completed iteration after
//              `go movetime MS` with MultiPV 1, 3 and 5 on a few positions,
//              the median of RUNS runs each.
//
// usage: node uci_timing.js ENGINE movetime [RUNS=9] [T_MS...=100 1000]
//        node uci_timing.js ENGINE multipv [RUNS=3] [MS=5000]
// ENGINE is started as `ENGINE --uci --seed 1`. Quote the figures with the
// machine's load: on a busy machine they measure the scheduler as well.
'use strict';

const { spawn } = require('child_process');

const [binary, what, runsText, ...rest] = process.argv.slice(2);
if (!binary || (what !== 'movetime' && what !== 'multipv')) {
  console.error('usage: node uci_timing.js ENGINE movetime [RUNS=9] [T_MS...] | multipv [RUNS=3] [MS=5000]');
  process.exit(2);
}
const RUNS = Number(runsText || (what === 'movetime' ? 9 : 3));

const POSITIONS = [
  'r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8',
  'r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8',
  'r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10',
];

// One engine process with a line reader.
function startEngine() {
  const proc = spawn(binary, ['--uci', '--seed', '1'], { stdio: ['pipe', 'pipe', 'inherit'] });
  let buffer = '';
  const waiting = [];
  const lines = [];
  proc.stdout.on('data', (data) => {
    buffer += data;
    for (let at = buffer.indexOf('\n'); at >= 0; at = buffer.indexOf('\n')) {
      const line = buffer.slice(0, at);
      buffer = buffer.slice(at + 1);
      lines.push(line);
      if (line.startsWith('bestmove') && waiting.length) waiting.shift()({ at: performance.now(), lines: lines.splice(0) });
    }
  });
  return {
    send: (line) => proc.stdin.write(`${line}\n`),
    bestmove: () => new Promise((resolve) => waiting.push(resolve)),
    quit: () => proc.stdin.end('quit\n'),
  };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function moveTime() {
  const targets = rest.length ? rest.map(Number) : [100, 1000];
  const engine = startEngine();
  engine.send('setoption name OwnBook value false');
  for (const target of targets) {
    const overs = [];
    for (let run = 0; run < RUNS; run++) {
      engine.send(`position fen ${POSITIONS[run % POSITIONS.length]}`);
      const answer = engine.bestmove();
      const sent = performance.now();
      engine.send(`go movetime ${target}`);
      const { at } = await answer;
      overs.push(at - sent - target);
    }
    console.log(`movetime ${target}: finished ${median(overs).toFixed(1)} ms from the target (median of ${RUNS}), ` +
      `lowest ${Math.min(...overs).toFixed(1)}, highest ${Math.max(...overs).toFixed(1)}`);
  }
  engine.quit();
}

async function multiPv() {
  const ms = Number(rest[0] || 5000);
  const engine = startEngine();
  for (const fen of POSITIONS) {
    const row = [];
    for (const lines of [1, 3, 5]) {
      const depths = [];
      for (let run = 0; run < RUNS; run++) {
        engine.send(`setoption name MultiPV value ${lines}`);
        engine.send('ucinewgame');
        engine.send(`position fen ${fen}`);
        const answer = engine.bestmove();
        engine.send(`go movetime ${ms}`);
        const { lines: printed } = await answer;
        // The last completed iteration: the deepest line 1 (multipv 1, or a plain line).
        let depth = 0;
        for (const line of printed) {
          const m = /^info depth (\d+) (multipv 1 )?score/.exec(line);
          if (m && (lines === 1 || m[2])) depth = Math.max(depth, Number(m[1]));
        }
        depths.push(depth);
      }
      row.push(`MultiPV ${lines}: depth ${median(depths)} (${depths.join(' ')})`);
    }
    console.log(`${fen}\n  ${row.join(', ')}`);
  }
  engine.quit();
}

(what === 'movetime' ? moveTime() : multiPv()).catch((e) => {
  console.error(e);
  process.exit(1);
});
