// Pieces shared by the oracle scripts: a seeded random generator, an engine
// process read line by line and driven turn by turn, and the result lines the
// engine owes after a move.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const { Chess } = require('chess.js');

// mulberry32: a small seeded generator, so that a failure can be replayed.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// True when the game in `chess` (a chess.js game) goes on for at least
// `plies` more plies whatever is played: no move of the side to move, and no
// reply to one, ends it (mate, stalemate, a draw) while fewer are played. A
// start that passes with 2 cannot end the game by chance before both sides
// have moved from it and the first side is to move again.
function lastsPlies(chess, plies) {
  if (chess.isGameOver()) return false;
  if (plies === 0) return true;
  for (const m of chess.moves({ verbose: true })) {
    chess.move({ from: m.from, to: m.to, promotion: m.promotion });
    const lasts = lastsPlies(chess, plies - 1);
    chess.undo();
    if (!lasts) return false;
  }
  return true;
}

// A start some random plies from the initial position (between `fewest` and
// `most`, moves chosen by `random`) that lasts two plies as lastsPlies
// says; the position as a FEN and the moves that lead to it. Only `random`
// decides it, so a seed gives the same starts whatever happens in games.
function randomStart(random, fewest, most, choose = (moves) => moves[Math.floor(random() * moves.length)]) {
  for (;;) {
    const chess = new Chess();
    const opening = [];
    const plies = fewest + Math.floor(random() * (most - fewest + 1));
    while (opening.length < plies && !chess.isGameOver()) {
      const m = choose(chess.moves({ verbose: true }));
      chess.move({ from: m.from, to: m.to, promotion: m.promotion });
      opening.push(m.from + m.to + (m.promotion || ''));
    }
    if (lastsPlies(chess, 2)) return { fen: chess.fen(), opening };
  }
}

// Milliseconds that process `pid` has spent ready to run but waiting for a
// CPU (Linux's /proc/PID/schedstat), or NaN where that cannot be read. A
// search that overruns its time by no more than it waited for a CPU
// overran for the machine's load, not for the engine's time keeping.
function waitingForCpuMs(pid) {
  try {
    return Number(fs.readFileSync(`/proc/${pid}/schedstat`, 'utf8').split(' ')[1]) / 1e6;
  } catch {
    return NaN;
  }
}

// One engine process, read line by line. Options:
//   args         command-line arguments (none by default);
//   stderr       'inherit' (passed through, the default) or 'pipe' (collected
//                in `stderr`);
//   turnLimitMs  how long a turn may take (no limit by default);
//   died(engine, out, exit)  the error thrown when the process ends during a
//                turn, given the turn's output so far and { code, signal };
//   hung(engine) the error thrown when a turn runs out of time (the process
//                has been killed).
class Engine {
  constructor(binary, name, options) {
    this.name = name;
    this.options = options;
    const piped = options.stderr === 'pipe';
    this.child = spawn(binary, options.args || [], { stdio: ['pipe', 'pipe', piped ? 'pipe' : 'inherit'] });
    this.buffer = '';
    this.lines = [];
    this.stderr = '';
    this.waiting = null;
    this.syncs = 0;
    this.closed = false;
    this.child.stdout.setEncoding('latin1');
    this.child.stdout.on('data', (data) => {
      this.buffer += data;
      let end;
      while ((end = this.buffer.indexOf('\n')) >= 0) {
        this.lines.push(this.buffer.slice(0, end));
        this.buffer = this.buffer.slice(end + 1);
      }
      this.wake();
    });
    if (piped) {
      this.child.stderr.setEncoding('latin1');
      this.child.stderr.on('data', (data) => { this.stderr += data; });
    }
    this.child.stdin.on('error', () => {});  // a dead engine is reported by its exit
    this.exited = new Promise((resolve) => this.child.on('exit', (code, signal) => {
      this.closed = true;
      this.wake();
      resolve({ code, signal });
    }));
  }
  wake() {
    if (this.waiting) {
      const w = this.waiting;
      this.waiting = null;
      w();
    }
  }
  send(lines) {
    if (!this.closed) this.child.stdin.write(lines.map((l) => l + '\n').join(''));
  }
  // Sends the lines and a sync line; resolves with every line printed before
  // the sync line's answer, which the engine gives only once its turn is over.
  async turn(...lines) {
    const sync = `sync${++this.syncs}`;
    this.send([...lines, sync]);
    const answer = `Illegal move: ${sync}`;
    const out = await this.readUntil((line) => line === answer, this.options.turnLimitMs);
    out.pop();
    return out;
  }
  // Resolves with the lines printed up to and including the first one that
  // passes `test`; throws as a turn does when the process ends first or when
  // `limitMs` runs out (the process is then killed).
  async readUntil(test, limitMs) {
    const deadline = limitMs === undefined ? Infinity : Date.now() + limitMs;
    const out = [];
    for (;;) {
      while (this.lines.length > 0) {
        const line = this.lines.shift();
        out.push(line);
        if (test(line)) return out;
      }
      if (this.closed) throw this.options.died(this, out, await this.exited);
      const left = deadline - Date.now();
      if (left <= 0) {
        this.child.kill('SIGKILL');
        throw this.options.hung(this, out);
      }
      await new Promise((resolve) => {
        const timer = left === Infinity ? null : setTimeout(resolve, left);
        this.waiting = () => { clearTimeout(timer); resolve(); };
      });
    }
  }
  // "quit" and end of input; resolves with the exit's { code, signal }.
  close() {
    this.send(['quit']);
    this.child.stdin.end();
    return this.exited;
  }
  // Whether anything was printed that no turn took.
  printedMore() {
    return this.lines.length > 0 || this.buffer !== '';
  }
  kill() {
    if (!this.closed) this.child.kill('SIGKILL');
  }
}

// The board part of a FEN: what the engine's board image holds.
const placement = (chess) => chess.fen().split(' ')[0];
const halfmoves = (chess) => Number(chess.fen().split(' ')[4]);
const mateLine = (whiteWins) => (whiteWins ? '1-0 {White mates}' : '0-1 {Black mates}');

// The draw line owed after the engine's move, the first rule that holds, or
// null. `images` holds the placements after this engine's own moves, newest
// last.
function owedDraw(chess, images) {
  const recent = images.slice(-52);
  const now = recent[recent.length - 1];
  if (recent.filter((p) => p === now).length >= 3) return '1/2-1/2 {draw 3 rep.}';
  if (halfmoves(chess) >= 100) return '1/2-1/2 {50 moves rule}';
  const value = { q: 900, r: 500, b: 300, n: 300, p: 100, k: 0 };
  let white = 0;
  let black = 0;
  let minor = false;
  for (const row of chess.board()) {
    for (const square of row) {
      if (!square) continue;
      if (square.color === 'w') white += value[square.type]; else black += value[square.type];
      if (square.type === 'b' || square.type === 'n') minor = true;
    }
  }
  if (white === 0 && black === 0) return '1/2-1/2 {material}';
  if (((white === 300 && black === 0) || (white === 0 && black === 300)) && minor) return '1/2-1/2 {material}';
  return null;
}

// Thrown by a turn check when a result line ends the game; `move` is set when
// the line follows a move.
class GameOver extends Error {}

// The engine's "move " line `line` read against chess.js's `legal` moves:
// { from, to, suffix, promotes }, or { bad } naming what is wrong with it.
function readMoveLine(line, legal) {
  const match = /^move ([a-h][1-8])([a-h][1-8])(q?)$/.exec(line);
  if (!match) return { bad: 'form' };
  const [, from, to, suffix] = match;
  const candidates = legal.filter((m) => m.from === from && m.to === to);
  if (candidates.length === 0) return { bad: `illegal move ${from}${to}` };
  const promotes = candidates.some((m) => m.promotion);
  if (promotes !== (suffix === 'q')) return { bad: `promotion suffix ${JSON.stringify(suffix)} on ${from}${to}` };
  return { from, to, suffix, promotes };
}

// Plays a UCI move text on `chess` (a chess.js game); false when it is not
// legal there.
function playUci(chess, text) {
  if (typeof text !== 'string') return false;
  const from = text.slice(0, 2);
  const to = text.slice(2, 4);
  const promotion = text[4];
  const legal = chess.moves({ verbose: true }).find((m) => m.from === from && m.to === to
    && (m.promotion || undefined) === (promotion || undefined));
  if (!legal) return false;
  chess.move({ from, to, promotion });
  return true;
}

module.exports = {
  generator, lastsPlies, randomStart, waitingForCpuMs, Engine, placement, halfmoves, mateLine, owedDraw, GameOver,
  readMoveLine, playUci,
};
