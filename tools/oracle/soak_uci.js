#!/usr/bin/env node
// UCI soak: many games through the real engine binary in its UCI mode (best
// built with -DROOKERY_SANITIZE=ON), driven the way a chess interface drives
// it, every line the engine prints checked by chess.js.
//
// Each game starts from a random position: a random number of random legal
// moves from the initial position. The tool sends the game as interfaces do,
// the whole of it before every search: `position fen START moves ...` in most
// games, `position startpos moves ...` (the opening moves included) in every
// fourth. The engine plays against a random mover that likes promotions
// (under-promotions included), or against itself in a second process.
//
// Time: `go movetime T` with a short T, or a clock kept by the tool for both
// sides: the tool sends wtime/btime/winc/binc, subtracts the real time from
// `go` to `bestmove` from the engine's side and adds the increment; the
// random mover thinks for no time. The mix is a cycle of 20 games:
//   15  movetime 10, 20, 40 or 80 ms, at most MAX_PLIES plies;
//    2  a clock of 10 s + 0.1 s, at most MAX_PLIES plies;
//    1  the end of a game at 10 s + 0.1 s: both clocks start at 1 s (where
//       such a game stands after about 80 moves, the increment carrying it),
//       the engine against itself, at most 2 * MAX_PLIES plies;
//    1  a clock of 1 min + 0, at most 24 plies (the engine spends a 36th of
//       what is left on each move; longer games would cost minutes each);
//    1  the end of a game at 1 min + 0: both clocks start at 5 s (where such
//       a game stands after about 90 moves), at most 2 * MAX_PLIES plies.
// The three kinds of opponent (itself, random mover with White, with Black)
// take turns within the first three kinds, the random mover's two colours
// within the last.
// On one search in ten the tool sends `isready` while the engine thinks, and
// on one movetime search in ten a `stop` at a random moment (before or after
// the engine has answered): an `isready` gets exactly one `readyok`, and a
// late `stop` nothing.
//
// Counted, each a fault that ends the game:
//   illegal moves  a bestmove or ponder move that is not legal (a promotion
//                  must name its piece), or a pv move that is not;
//   time losses    a side's clock below zero after the engine's move, by
//                  more than the engine and this tool waited for a CPU
//                  during the move (less is the machine's load: such a game
//                  ends, and is counted apart, not as a fault);
//   bad lines      a line of no known form, a second bestmove, a readyok
//                  not asked for;
//   crashes        the process dying, exiting with a status other than 0,
//                  or writing anything to standard error (sanitizer reports);
//   hangs          no bestmove within 15 s after the movetime or the time on
//                  the clock.
// A game ends when chess.js finds it over (mate, stalemate, the fifty-move
// rule, threefold repetition, insufficient material) or after its ply cap.
//
// A clock of 1 s + 0.01 s (`clock 1+0.01`, a whole game up to 4 * MAX_PLIES
// plies, the engine against itself) is not in the cycle; --kinds names it.
//
// usage: node soak_uci.js [--arg=WORD]... [--kinds=KIND,...] ENGINE [GAMES=500] [SEED=1] [JOBS=1] [MAX_PLIES=40] [FIRST=1]
// ENGINE is started as `ENGINE --uci --seed N`, followed by each --arg's word
// (`--arg=--search --arg=full` soaks the full search). --kinds replaces the
// cycle of kinds with the ones named, in turn (`--kinds="clock 1+0.01"`).
// Games FIRST to FIRST + GAMES - 1 are played; a game's number alone decides
// it, so one game can be replayed with GAMES=1 FIRST=N. Exit status 0 when
// no fault was counted.
// JOBS games at a time share this tool's event loop, and starting an engine
// for one of them can stall the clock of another by a few hundred
// milliseconds on a loaded machine; for the clock figures, run JOBS=1 in
// several processes with different FIRST instead.
'use strict';

const { monitorEventLoopDelay } = require('perf_hooks');
const { Chess } = require('chess.js');
const { generator, waitingForCpuMs, Engine, playUci } = require('./engine');

const USAGE = 'usage: node soak_uci.js [--arg=WORD]... [--kinds=KIND,...] ENGINE [GAMES=500] [SEED=1] [JOBS=1] [MAX_PLIES=40] [FIRST=1]';
const args = process.argv.slice(2);
const engineArgs = [];
let kindsText = null;
while (args.length > 0 && args[0].startsWith('--')) {
  const flag = args.shift();
  if (flag.startsWith('--arg=')) engineArgs.push(flag.slice('--arg='.length));
  else if (flag.startsWith('--kinds=')) kindsText = flag.slice('--kinds='.length);
  else {
    console.error(`soak_uci.js: unknown flag ${flag}\n${USAGE}`);
    process.exit(2);
  }
}
if (args.length < 1) {
  console.error(USAGE);
  process.exit(2);
}
const [binary, gamesText = '500', seedText = '1', jobsText = '1', maxPliesText = '40', firstText = '1'] = args;
const GAMES = Number(gamesText);
const SEED = Number(seedText) >>> 0;
const JOBS = Math.max(1, Number(jobsText));
const MAX_PLIES = Number(maxPliesText);
const FIRST = Math.max(1, Number(firstText));
const HANG_MARGIN_MS = 15000;
const HANDSHAKE_LIMIT_MS = 20000;

class Fault extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

const startEngine = (name, seed) => new Engine(binary, name, {
  args: ['--uci', '--seed', String(seed), ...engineArgs],
  stderr: 'pipe',
  died: (engine, out, { code, signal }) => new Fault('crashes', `${name} died (status ${code}, signal ${signal}) after ${JSON.stringify(out.slice(-5))}: ${engine.stderr.slice(0, 2000)}`),
  hung: (engine, out) => new Fault('hangs', `${name} gave no answer in time; last lines ${JSON.stringify((out || []).slice(-5))}`),
});

const totals = {
  games: 0, plies: 0, searches: 0, infoLines: 0, isreadyDuringSearch: 0, stops: 0,
  faults: { 'illegal moves': 0, 'time losses': 0, 'bad lines': 0, crashes: 0, hangs: 0 },
  loadOverruns: 0,
  endings: {},
  kinds: {},
  // Per time kind: the least time left on a clock after the engine's move,
  // in ms, and the largest overrun of a movetime.
  leastLeftMs: {},
  movetimeOverrunMs: 0,
};

const MOVE = '[a-h][1-8][a-h][1-8][qrbn]?';
const BESTMOVE = new RegExp(`^bestmove (${MOVE}|0000)(?: ponder (${MOVE}))?$`);
const INFO_SEARCH = new RegExp(
  `^info depth \\d+(?: seldepth \\d+)? score (?:cp -?\\d+|mate -?\\d+)(?: (?:lowerbound|upperbound))?`
  + ` time \\d+ nodes \\d+ nps \\d+(?: pv((?: ${MOVE})+))?$`);

// The lines of one search, up to and including its bestmove, checked against
// the position in `chess`: returns the best move's text.
function checkSearch(lines, chess, label) {
  const fen = chess.fen();
  const fault = (kind, why) => new Fault(kind, `${label}: ${why}; position ${fen}; output ${JSON.stringify(lines.slice(-8))}`);
  let best = null;
  for (const line of lines) {
    if (line === 'readyok') continue;  // counted by the caller
    if (line.startsWith('info string ')) continue;
    const info = INFO_SEARCH.exec(line);
    if (info) {
      totals.infoLines++;
      if (info[1]) {
        const probe = new Chess(fen);
        for (const move of info[1].trim().split(' ')) {
          if (!playUci(probe, move)) throw fault('illegal moves', `pv move ${move} in ${JSON.stringify(line)}`);
        }
      }
      continue;
    }
    const bm = BESTMOVE.exec(line);
    if (!bm) throw fault('bad lines', `line of no known form ${JSON.stringify(line)}`);
    best = bm;
  }
  const [, move, ponder] = best;
  const probe = new Chess(fen);
  if (move === '0000') {
    if (probe.moves().length !== 0) throw fault('illegal moves', 'bestmove 0000 with legal moves');
    return move;
  }
  if (!playUci(probe, move)) throw fault('illegal moves', `bestmove ${move}`);
  if (ponder && !playUci(probe, ponder)) throw fault('illegal moves', `ponder move ${ponder} after ${move}`);
  return move;
}

// A random legal move that likes promotions; returns its UCI text.
function randomMove(chess, random) {
  const moves = chess.moves({ verbose: true });
  const promotions = moves.filter((m) => m.promotion);
  const list = promotions.length > 0 && random() < 0.8 ? promotions : moves;
  const m = list[Math.floor(random() * list.length)];
  chess.move({ from: m.from, to: m.to, promotion: m.promotion });
  return m.from + m.to + (m.promotion || '');
}

// A start position a random 2..24 plies from the initial one, not over.
function randomStart(random) {
  for (;;) {
    const chess = new Chess();
    const opening = [];
    const plies = 2 + Math.floor(random() * 23);
    while (opening.length < plies && !chess.isGameOver()) opening.push(randomMove(chess, random));
    if (!chess.isGameOver()) return { fen: chess.fen(), opening };
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How late this tool itself notices what arrives: the event loop's delays,
// overall and, from a 5 ms ticker, the longest stall within a given time.
const loopDelay = monitorEventLoopDelay({ resolution: 10 });
loopDelay.enable();
const ticks = [];
let lastTick = performance.now();
setInterval(() => {
  const now = performance.now();
  ticks.push([now, now - lastTick]);
  lastTick = now;
  while (ticks.length > 0 && ticks[0][0] < now - 60000) ticks.shift();
}, 5).unref();
const longestStallMs = (since) => Math.max(0, performance.now() - lastTick,
  ...ticks.filter(([at]) => at > since).map(([, gap]) => gap)) - 5;

// One process under the tool's control: handshake, then searches.
class Player {
  constructor(name, seed) {
    this.engine = startEngine(name, seed);
    this.name = name;
    this.readyAsked = 0;
    this.readySeen = 0;
  }
  async handshake() {
    this.engine.send(['uci']);
    const lines = await this.engine.readUntil((l) => l === 'uciok', HANDSHAKE_LIMIT_MS);
    if (!lines.some((l) => /^id name rookery\b/.test(l))) throw new Fault('bad lines', `${this.name}: no "id name rookery" in ${JSON.stringify(lines)}`);
    await this.sync();
    this.engine.send(['ucinewgame']);
    await this.sync();
  }
  // isready and its readyok; every line before it must be a readyok asked for earlier.
  async sync() {
    this.engine.send(['isready']);
    this.readyAsked++;
    for (;;) {
      const [line] = await this.engine.readUntil(() => true, HANDSHAKE_LIMIT_MS);
      if (line === 'readyok') {
        this.readySeen++;
        if (this.readySeen === this.readyAsked) return;
      } else if (!line.startsWith('info string ')) {
        throw new Fault('bad lines', `${this.name}: ${JSON.stringify(line)} where only readyok was due`);
      }
    }
  }
  async quit() {
    await this.sync();
    if (this.engine.printedMore()) throw new Fault('bad lines', `${this.name} printed more than its answers`);
    const { code, signal } = await this.engine.close();
    if (code !== 0) throw new Fault('crashes', `${this.name} exit status ${code} signal ${signal}: ${this.engine.stderr.slice(0, 2000)}`);
    if (this.engine.stderr) throw new Fault('crashes', `${this.name} wrote to standard error: ${this.engine.stderr.slice(0, 2000)}`);
  }
}

const CYCLE = [
  ...Array(15).fill('movetime'),
  'clock 10+0.1', 'clock 10+0.1', 'clock 10+0.1 late', 'clock 60+0', 'clock 60+0 late',
];
// Each clock kind: the time control, the time on both clocks at the start,
// and the ply cap as a multiple of MAX_PLIES (or a fixed number of plies).
const CLOCKS = {
  'clock 10+0.1': { inc: 100, start: 10000, plies: () => MAX_PLIES },
  'clock 10+0.1 late': { inc: 100, start: 1000, plies: () => 2 * MAX_PLIES },
  'clock 60+0': { inc: 0, start: 60000, plies: () => 24 },
  'clock 60+0 late': { inc: 0, start: 5000, plies: () => 2 * MAX_PLIES },
  'clock 1+0.01': { inc: 10, start: 1000, plies: () => 4 * MAX_PLIES },
};
const KINDS = kindsText === null ? CYCLE : kindsText.split(',');
for (const kind of KINDS) {
  if (kind !== 'movetime' && !CLOCKS[kind]) {
    console.error(`soak_uci.js: no kind ${JSON.stringify(kind)}; the kinds: movetime, ${Object.keys(CLOCKS).join(', ')}`);
    process.exit(2);
  }
}

async function playGame(index) {
  const random = generator(SEED * 100003 + index);  // one per game, so that a game can be replayed alone
  const cycle = Math.floor((index - 1) / KINDS.length);
  const kind = KINDS[(index - 1) % KINDS.length];
  const opponent = kind === 'clock 10+0.1 late' || kind === 'clock 1+0.01' ? 'self'
    : kind.startsWith('clock 60') ? ['random v White', 'random v Black'][cycle % 2]
      : ['self', 'random v White', 'random v Black'][(index - 1 + cycle) % 3];
  const movetime = [10, 20, 40, 80][Math.floor(random() * 4)];
  const clock = CLOCKS[kind] || null;
  const maxPlies = clock ? clock.plies() : MAX_PLIES;
  const fromStartpos = index % 4 === 0;
  const { fen, opening } = randomStart(random);
  const chess = new Chess(fen);
  const played = [];
  const left = { w: clock ? clock.start : 0, b: clock ? clock.start : 0 };
  const label = `${kind}${clock ? '' : ` ${movetime} ms`}, ${opponent}, ${fromStartpos ? 'startpos' : 'fen'}`;
  const players = [];
  let ending;
  try {
    const engineSides = opponent === 'self' ? ['w', 'b'] : [opponent.endsWith('White') ? 'w' : 'b'];
    const bySide = {};
    for (const side of engineSides) {
      const player = new Player(`${side === 'w' ? 'White' : 'Black'} engine`, SEED * 1000 + index * 2 + players.length);
      players.push(player);
      bySide[side] = player;
      await player.handshake();
    }
    for (;;) {
      if (chess.isGameOver()) {
        ending = chess.isCheckmate() ? 'mate' : chess.isStalemate() ? 'stalemate'
          : chess.isThreefoldRepetition() ? 'repetition' : chess.isInsufficientMaterial() ? 'material' : 'fifty moves';
        break;
      }
      if (played.length >= maxPlies) {
        ending = 'ply cap';
        break;
      }
      const side = chess.turn();
      const player = bySide[side];
      if (!player) {
        played.push(randomMove(chess, random));
        if (clock) left[side] += clock.inc;
        continue;
      }
      const position = fromStartpos ? ['position startpos moves', ...opening, ...played].join(' ')
        : (played.length ? `position fen ${fen} moves ${played.join(' ')}` : `position fen ${fen}`);
      const go = clock ? `go wtime ${left.w} btime ${left.b} winc ${clock.inc} binc ${clock.inc}` : `go movetime ${movetime}`;
      const waitedBefore = waitingForCpuMs(player.engine.child.pid);
      const toolWaitedBefore = waitingForCpuMs(process.pid);
      player.engine.send([position, go]);
      const sentAt = performance.now();
      totals.searches++;
      const budgetMs = clock ? left[side] : movetime;
      // Lines sent while the engine thinks.
      const extra = [];
      if (random() < 0.1) extra.push(['isready', random() * budgetMs / 30]);
      if (!clock && random() < 0.1) extra.push(['stop', random() * movetime * 1.5]);
      const sending = Promise.all(extra.map(async ([line, delay]) => {
        await sleep(delay);
        player.engine.send([line]);
        if (line === 'isready') { player.readyAsked++; totals.isreadyDuringSearch++; } else totals.stops++;
      }));
      const lines = await player.engine.readUntil((l) => l.startsWith('bestmove'), budgetMs + HANG_MARGIN_MS);
      const spent = performance.now() - sentAt;
      const waited = waitingForCpuMs(player.engine.child.pid) - waitedBefore;
      const toolWaited = waitingForCpuMs(process.pid) - toolWaitedBefore;
      await sending;
      player.readySeen += lines.filter((l) => l === 'readyok').length;
      const move = checkSearch(lines, chess, `${player.name}, ply ${played.length + 1}`);
      if (clock) {
        const before = left[side];
        left[side] = Math.floor(left[side] - spent);
        totals.leastLeftMs[kind] = Math.min(totals.leastLeftMs[kind] ?? Infinity, left[side]);
        if (left[side] < 0) {
          const reported = lines.filter((l) => l.startsWith('info depth ')).map((l) => / time (\d+)/.exec(l)[1]).pop();
          const kind = -left[side] <= waited + toolWaited ? 'load' : 'time losses';
          throw new Fault(kind, `${player.name} overstepped its clock by ${-left[side]} ms at ply ${played.length + 1}: `
            + `${before} ms left, ${spent.toFixed(0)} ms from go to bestmove, ${reported ?? '?'} ms by the engine's last info line, `
            + `${waited.toFixed(0)} ms of it waiting for a CPU (this tool ${toolWaited.toFixed(0)} ms), `
            + `this tool's event loop stalled up to ${longestStallMs(sentAt).toFixed(0)} ms meanwhile`);
        }
        left[side] += clock.inc;
      } else {
        totals.movetimeOverrunMs = Math.max(totals.movetimeOverrunMs, spent - movetime);
      }
      if (!playUci(chess, move)) throw new Fault('illegal moves', `bestmove ${move} (checked, yet refused)`);
      played.push(move);
    }
    for (const player of players) await player.quit();
    totals.endings[ending] = (totals.endings[ending] || 0) + 1;
  } catch (e) {
    for (const player of players) player.engine.kill();
    const faultKind = e instanceof Fault ? e.kind : 'crashes';
    if (faultKind === 'load') {
      totals.loadOverruns++;
      ending = `clock run out for the machine's load (not a fault): ${e.message}`;
    } else {
      totals.faults[faultKind]++;
      ending = `FAULT (${faultKind}): ${e.message}`;
    }
    console.log(`game ${index}: start ${fen}, moves ${played.join(' ')}`);
  }
  totals.games++;
  totals.kinds[kind] = (totals.kinds[kind] || 0) + 1;
  totals.plies += played.length;
  console.log(`game ${index} (${label}): ${played.length} plies, ${ending}`);
}

(async () => {
  const started = Date.now();
  let next = FIRST;
  const worker = async () => {
    while (next < FIRST + GAMES) await playGame(next++);
  };
  await Promise.all(Array.from({ length: JOBS }, worker));
  const seconds = ((Date.now() - started) / 1000).toFixed(0);
  const faults = Object.values(totals.faults).reduce((a, b) => a + b, 0);
  console.log(`games ${totals.games}, plies ${totals.plies}, searches ${totals.searches}, info lines ${totals.infoLines}, `
    + `isready during a search ${totals.isreadyDuringSearch}, stops ${totals.stops}, ${seconds} s`);
  console.log(`kinds ${JSON.stringify(totals.kinds)}`);
  console.log(`endings ${JSON.stringify(totals.endings)}`);
  console.log(`least time left after an engine move (ms) ${JSON.stringify(totals.leastLeftMs)}, largest movetime overrun ${totals.movetimeOverrunMs.toFixed(0)} ms, `
    + `this tool's event loop delayed by up to ${(loopDelay.max / 1e6).toFixed(0)} ms`);
  console.log(Object.entries(totals.faults).map(([k, v]) => `${k} ${v}`).join(', ')
    + `; clocks run out for the machine's load ${totals.loadOverruns}`);
  process.exit(faults === 0 ? 0 : 1);
})();
