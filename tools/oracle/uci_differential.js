#!/usr/bin/env node
// Differential run of two engine builds: the same command scripts through
// both, every line compared, with the times and speeds masked. Used to show
// that a change leaves the default search as it was (MultiPV 1, no
// searchmoves): run it with the build before the change and the build after.
//
// UCI: POSITIONS random positions (a random number of random moves from the
// initial position, checked over by chess.js), sent as `position fen` or, in
// every fourth, as `position startpos moves ...` (the book then answers while
// it can), each searched with `go depth 3`, `go depth 4`, `go nodes 20000`
// and `go mate 2` in turn, in one process per build (killers and the
// predicted move carry over alike). xboard: the same positions' move lists
// entered in force mode, then `sd 3`, `post` and `go`, one process per game;
// the thinking lines' centiseconds are masked.
//
// --except-pv: for a change that touches only the printed lines. The UCI
// lines are compared up to their ` pv` (the bestmove line whole, ponder
// included); every position is also searched with MultiPV 3 (`go depth 4`,
// then MultiPV 1 again); and every pv that ENGINE_B prints is replayed with
// chess.js from its position: each move must be legal. The lengths of both
// builds' lines are summed up at the end.
//
// --gos "go depth 3,go mate 2": the go lines to take in turn instead (for a
// change to one kind of limit, the others alone show that nothing else moved).
//
// usage: node uci_differential.js [--except-pv] [--gos LIST] ENGINE_A ENGINE_B [POSITIONS=200] [SEED=1] [LINE_B...]
// Both are started as `ENGINE --seed 1` (with --uci for the UCI part). The
// LINE_B arguments are sent to B's UCI process before the scripts (options
// that must leave the search as it was, such as `setoption name Search value
// classic`); their output is left out of the comparison. Exit status 0 when
// every line is the same (and, with --except-pv, every line of B legal); the
// first differences are printed.
'use strict';

const { spawn, spawnSync } = require('child_process');
const { Chess } = require('chess.js');
const { generator } = require('./engine');

const argv = process.argv.slice(2);
let exceptPv = false;
let gos = ['go depth 3', 'go depth 4', 'go nodes 20000', 'go mate 2'];
while (argv.length > 0 && argv[0].startsWith('--')) {
  const flag = argv.shift();
  if (flag === '--except-pv') exceptPv = true;
  else if (flag === '--gos') gos = argv.shift().split(',').map((g) => g.trim());
  else argv.length = 0;
}
const [engineA, engineB, positionsText = '200', seedText = '1', ...setupB] = argv;
if (!engineA || !engineB) {
  console.error('usage: node uci_differential.js [--except-pv] [--gos LIST] ENGINE_A ENGINE_B [POSITIONS=200] [SEED=1] [LINE_B...]');
  process.exit(2);
}
const random = generator(Number(seedText) >>> 0);

function randomGame() {
  for (;;) {
    const chess = new Chess();
    const plies = 2 + Math.floor(random() * 60);
    const moves = [];
    for (let i = 0; i < plies && !chess.isGameOver(); i++) {
      const legal = chess.moves({ verbose: true });
      const m = legal[Math.floor(random() * legal.length)];
      chess.move(m);
      moves.push(m.from + m.to + (m.promotion || ''));
    }
    if (!chess.isGameOver()) return { fen: chess.fen(), moves };
  }
}

const games = [];
for (let i = 0; i < Number(positionsText); i++) games.push(randomGame());

// The xboard mode reads nothing while it thinks: a whole script at once.
function run(binary, args, script) {
  const r = spawnSync(binary, args, { input: script, maxBuffer: 1 << 28 });
  return r.stdout.toString();
}

// The UCI mode reads while it thinks: each go waits for its bestmove before
// the next line is sent, as an interface does.
function runUci(binary, commands, setup = []) {
  return new Promise((resolve) => {
    const proc = spawn(binary, ['--uci', '--seed', '1']);
    // The set-up lines, then isready: what comes before readyok is not compared.
    for (const line of setup) proc.stdin.write(`${line}\n`);
    if (setup.length > 0) proc.stdin.write('isready\n');
    let skipping = setup.length > 0;
    let out = '';
    let next = 0;
    const sendUntilGo = () => {
      while (next < commands.length) {
        const line = commands[next++];
        proc.stdin.write(`${line}\n`);
        if (line.startsWith('go')) return;
      }
      proc.stdin.end('quit\n');
    };
    let pending = '';
    proc.stdout.on('data', (data) => {
      out += data;
      pending += data;
      for (let at = pending.indexOf('\n'); at >= 0; at = pending.indexOf('\n')) {
        const line = pending.slice(0, at);
        pending = pending.slice(at + 1);
        if (skipping) {
          if (line === 'readyok') {
            skipping = false;
            out = pending;
          }
          continue;
        }
        if (line.startsWith('bestmove')) sendUntilGo();
      }
    });
    proc.on('close', () => resolve(out));
    if (!skipping) sendUntilGo();
    else {
      const waitReady = setInterval(() => {
        if (skipping) return;
        clearInterval(waitReady);
        sendUntilGo();
      }, 5);
    }
  });
}

const uciCommands = [];
// The position of each go, in order: the FEN its lines start from.
const goFens = [];
games.forEach((g, i) => {
  uciCommands.push(i % 4 === 3 ? `position startpos moves ${g.moves.join(' ')}` : `position fen ${g.fen}`);
  uciCommands.push(gos[i % gos.length]);
  goFens.push(g.fen);
  if (exceptPv) {
    uciCommands.push('setoption name MultiPV value 3', 'go depth 4', 'setoption name MultiPV value 1');
    goFens.push(g.fen);
  }
});

function masked(text) {
  const timed = text.replace(/time \d+ nodes (\d+) nps \d+/g, 'time T nodes $1 nps N');
  return exceptPv ? timed.replace(/^(info .*?) pv( .*)?$/gm, '$1 pv ...') : timed;
}

// Replays every pv of a session's output from the position of its go; counts
// the lines and their moves, and reports each move that is not legal.
function checkLines(what, output) {
  let go = 0;
  let lines = 0;
  let moves = 0;
  let longest = 0;
  let illegal = 0;
  for (const line of output.split('\n')) {
    if (line.startsWith('bestmove')) {
      go++;
      continue;
    }
    const at = line.indexOf(' pv ');
    if (!line.startsWith('info') || at < 0) continue;
    const pv = line.slice(at + 4).trim().split(/\s+/);
    const chess = new Chess(goFens[go]);
    for (const m of pv) {
      let made = null;
      try {
        made = chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
      } catch (e) {
        made = null;
      }
      if (!made) {
        if (illegal++ < 5) console.log(`${what}: ${m} is not legal in ${chess.fen()}\n  ${line}`);
        break;
      }
    }
    lines++;
    moves += pv.length;
    longest = Math.max(longest, pv.length);
  }
  console.log(`${what}: ${go} searches, ${lines} lines, ${(moves / Math.max(lines, 1)).toFixed(2)} moves a line ` +
              `on average, ${longest} at most, ${illegal} with a move that is not legal`);
  return illegal;
}

function compare(what, a, b) {
  const la = a.split('\n');
  const lb = b.split('\n');
  let differences = 0;
  for (let i = 0; i < Math.max(la.length, lb.length); i++) {
    if (la[i] === lb[i]) continue;
    if (differences++ < 5) console.log(`${what}, line ${i + 1}:\n  A: ${la[i]}\n  B: ${lb[i]}`);
  }
  console.log(`${what}: ${la.length} lines, ${differences} different`);
  return differences;
}

(async () => {
const uciA = await runUci(engineA, uciCommands);
const uciB = await runUci(engineB, uciCommands, setupB);
let differences = compare('UCI', masked(uciA), masked(uciB));
if (exceptPv) {
  checkLines('UCI lines of A', uciA);
  differences += checkLines('UCI lines of B', uciB);
}

let xboardA = '';
let xboardB = '';
games.forEach((g) => {
  const script = `new\nforce\n${g.moves.join('\n')}\nsd 3\npost\ngo\nquit\n`;
  const mask = (text) => text.replace(/^(\d+ -?\d+ )\d+ /gm, '$1T ');
  xboardA += mask(run(engineA, ['--seed', '1'], script));
  xboardB += mask(run(engineB, ['--seed', '1'], script));
});
differences += compare('xboard', xboardA, xboardB);
process.exit(differences === 0 ? 0 : 1);
})();
