#!/usr/bin/env node
// Soak: many fast games through the real engine binary (best built with
// -DROOKERY_SANITIZE=ON), every line the engine prints checked by chess.js.
//
// Three kinds of game take turns: the engine against itself (two processes,
// each move relayed from one to the other), and the engine as White and as
// Black against a random mover that likes promotions (under-promotions and
// letterless queen promotions included). Every third game runs with "post",
// so thinking lines are checked too.
//
// After each line sent, a sync line follows; the engine answers it with
// "Illegal move: " only once its own turn is over, so everything before that
// answer is the whole output of the turn.
//
// Counted, each a fault that ends the game:
//   illegal moves    a "move " line whose move is not legal, or whose "q"
//                    suffix does not match a promotion;
//   false results    a result line whose rule does not hold (mate only on a
//                    real mate, stalemate only on stalemate, repetition only
//                    when the board after the engine's move equals the board
//                    after two of its earlier moves among its last 52, fifty
//                    moves only at a halfmove clock of 100 or more after the
//                    engine's move, material only on bare kings or a lone
//                    bishop or knight against a bare king), or a resignation
//                    for the wrong side or with the clock at 70 or more;
//   missed results   a rule that holds with no line for it;
//   bad lines        a line of no known form, or no output on the turn;
//   crashes          a process dying, exiting with a status other than 0, or
//                    writing anything to standard error (sanitizer reports);
//   hangs            a turn that takes longer than the turn limit.
// A game ends with a result line, with the random mover stalemated, or after
// MAX_PLIES plies.
//
// usage: node soak.js ENGINE [GAMES=500] [SEED=1] [SETTING="sd 3"] [MAX_PLIES=200] [JOBS=1]
// Exit status 0 when no fault was counted.
'use strict';

const { Chess } = require('chess.js');
const { generator, Engine, placement, halfmoves, mateLine, owedDraw, GameOver, readMoveLine } = require('./engine');

const args = process.argv.slice(2);
if (args.length < 1) {
  console.error('usage: node soak.js ENGINE [GAMES=500] [SEED=1] [SETTING="sd 3"] [MAX_PLIES=200] [JOBS=1]');
  process.exit(2);
}
const [binary, gamesText = '500', seedText = '1', SETTING = 'sd 3', maxPliesText = '200', jobsText = '1'] = args;
const GAMES = Number(gamesText);
const SEED = Number(seedText) >>> 0;
const MAX_PLIES = Number(maxPliesText);
const JOBS = Math.max(1, Number(jobsText));
const TURN_LIMIT_MS = 120000;

class Fault extends Error {
  constructor(kind, message) {
    super(message);
    this.kind = kind;
  }
}

const THINKING = /^\d+ -?\d+ -?\d+ \d+( [a-h][1-8][a-h][1-8])*$/;
const RESULT_LINES = new Set([
  '1/2-1/2 {Stalemate}', '1-0 {White mates}', '0-1 {Black mates}', '1-0 {Black resigns}',
  '0-1 {White resigns}', '1/2-1/2 {draw 3 rep.}', '1/2-1/2 {50 moves rule}', '1/2-1/2 {material}',
]);

// One engine process; standard error is collected.
const startEngine = (name) => new Engine(binary, name, {
  stderr: 'pipe',
  turnLimitMs: TURN_LIMIT_MS,
  died: (engine, out, { code, signal }) => new Fault('crashes', `${name} died during a turn (status ${code}, signal ${signal}): ${engine.stderr.slice(0, 2000)}`),
  hung: () => new Fault('hangs', `${name} took more than ${TURN_LIMIT_MS} ms for a turn`),
});

// "quit" and end of input; the exit must be clean and silent.
async function quit(engine) {
  const { code, signal } = await engine.close();
  if (code !== 0) throw new Fault('crashes', `${engine.name} exit status ${code} signal ${signal}: ${engine.stderr.slice(0, 2000)}`);
  if (engine.stderr) throw new Fault('crashes', `${engine.name} wrote to standard error: ${engine.stderr.slice(0, 2000)}`);
  if (engine.printedMore()) throw new Fault('bad lines', `${engine.name} printed after its last turn`);
}

const totals = {
  games: 0, plies: 0, engineMoves: 0, thinkingLines: 0,
  faults: { 'illegal moves': 0, 'false results': 0, 'missed results': 0, 'bad lines': 0, crashes: 0, hangs: 0 },
  endings: {},
};

// Checks one turn of the engine playing `side`, applies its move to `chess`
// and returns the move text; throws GameOver when a result ends the game.
function checkTurn(raw, chess, side, images, post) {
  const fen = chess.fen();
  const fault = (kind, why) => new Fault(kind, `${why}; output ${JSON.stringify(raw)}; position ${fen}`);
  const output = [];
  for (const line of raw) {
    if (THINKING.test(line)) {
      if (!post) throw fault('bad lines', 'thinking line without "post"');
      totals.thinkingLines++;
    } else {
      output.push(line);
    }
  }
  for (const line of output) {
    if (!RESULT_LINES.has(line) && !/^move [a-h][1-8][a-h][1-8]q?$/.test(line)) throw fault('bad lines', `line of no known form ${JSON.stringify(line)}`);
  }
  const legal = chess.moves({ verbose: true });
  if (legal.length === 0) {
    const want = chess.isCheckmate() ? mateLine(side === 'b') : '1/2-1/2 {Stalemate}';
    if (output.some((l) => l.startsWith('move '))) throw fault('illegal moves', 'a move with no legal move');
    if (output.length === 1 && output[0] === want) throw new GameOver(want);
    if (output.length === 0 || !output.includes(want)) throw fault(output.length ? 'false results' : 'missed results', `expected only ${want}`);
    throw fault('false results', `expected only ${want}`);
  }
  if (output.length === 0) throw fault('bad lines', 'no output on the engine\'s turn');
  const first = output[0];
  if (/resigns}$/.test(first)) {
    const want = side === 'w' ? '0-1 {White resigns}' : '1-0 {Black resigns}';
    if (first !== want) throw fault('false results', `resignation for the wrong side, expected ${want}`);
    // The resigning move is not shown; the clock after it is below 70 only if
    // it was below 69 before, or the move can reset it.
    const canReset = legal.some((m) => m.piece === 'p' || m.captured);
    if (halfmoves(chess) >= 69 && !canReset) throw fault('false results', 'resignation with the halfmove clock at 70 or more');
    if (output.length > 1) throw fault('false results', 'lines after a resignation');
    throw new GameOver(want);
  }
  const read = readMoveLine(first, legal);
  if (read.bad === 'form') throw fault(RESULT_LINES.has(first) ? 'false results' : 'bad lines', `first line is no move: ${JSON.stringify(first)}`);
  if (read.bad) throw fault('illegal moves', read.bad);
  const { from, to, suffix, promotes } = read;
  chess.move({ from, to, promotion: promotes ? 'q' : undefined });
  totals.engineMoves++;
  images.push(placement(chess));
  const want = [];
  if (chess.isCheckmate()) want.push(mateLine(side === 'w'));
  const draw = owedDraw(chess, images);
  if (draw) want.push(draw);
  const got = output.slice(1);
  for (const line of got) if (!want.includes(line)) throw fault('false results', `${line} after ${from}${to}${suffix}`);
  for (const line of want) if (!got.includes(line)) throw fault('missed results', `no ${line} after ${from}${to}${suffix}`);
  if (JSON.stringify(got) !== JSON.stringify(want)) throw fault('false results', `result lines out of order, expected ${JSON.stringify(want)}`);
  const text = from + to + suffix;
  if (want.length > 0) {
    const over = new GameOver(want[want.length - 1]);
    over.move = text;
    throw over;
  }
  return text;
}

// The engine against itself.
async function selfGame(chess, engines, post) {
  const white = startEngine('white engine');
  const black = startEngine('black engine');
  engines.push(white, black);
  const setup = ['new', SETTING].concat(post ? ['post'] : []);
  const images = { w: [], b: [] };
  await black.turn(...setup);
  let output = await white.turn(...setup, 'go');
  try {
    while (chess.history().length < MAX_PLIES) {
      const side = chess.turn();
      const move = checkTurn(output, chess, side, images[side], post);
      output = await (side === 'w' ? black : white).turn(move);
    }
  } catch (e) {
    if (!(e instanceof GameOver)) throw e;
    // After a mate the mated engine, given the move, announces it too.
    if (e.move && chess.isCheckmate()) {
      const side = chess.turn();
      const last = await (side === 'w' ? white : black).turn(e.move);
      try {
        checkTurn(last, chess, side, images[side], post);
      } catch (again) {
        if (!(again instanceof GameOver)) throw again;
      }
    }
    return e.message;
  }
  return 'ply limit';
}

// The engine playing `engineSide` against a random mover.
async function randomGame(chess, engines, engineSide, post, random) {
  const engine = startEngine('engine');
  engines.push(engine);
  const setup = ['new', SETTING].concat(post ? ['post'] : []);
  const images = [];
  const randomMove = () => {
    const moves = chess.moves({ verbose: true });
    const promotions = moves.filter((m) => m.promotion);
    const list = promotions.length > 0 && random() < 0.8 ? promotions : moves;
    const m = list[Math.floor(random() * list.length)];
    chess.move({ from: m.from, to: m.to, promotion: m.promotion });
    if (!m.promotion) return m.from + m.to;
    return m.from + m.to + (m.promotion === 'q' && random() < 0.5 ? '' : (random() < 0.5 ? m.promotion : m.promotion.toUpperCase()));
  };
  let output = engineSide === 'w' ? await engine.turn(...setup, 'go') : await engine.turn(...setup, randomMove());
  try {
    for (;;) {
      checkTurn(output, chess, engineSide, images, post);
      if (chess.history().length >= MAX_PLIES) return 'ply limit';
      if (chess.moves().length === 0) return 'random mover stalemated';
      output = await engine.turn(randomMove());
    }
  } catch (e) {
    if (!(e instanceof GameOver)) throw e;
    return e.message;
  }
}

async function playGame(index) {
  const random = generator(SEED * 100003 + index);  // one per game, so that a game can be replayed alone
  const kind = index % 3;
  const post = index % 9 >= 6;  // every third game of each kind shows thinking lines
  const chess = new Chess();
  const engines = [];
  const label = ['self-play', 'engine White v random', 'engine Black v random'][kind] + (post ? ', post' : '');
  let ending;
  try {
    ending = kind === 0 ? await selfGame(chess, engines, post)
      : await randomGame(chess, engines, kind === 1 ? 'w' : 'b', post, random);
    for (const e of engines) await quit(e);
    totals.endings[ending] = (totals.endings[ending] || 0) + 1;
  } catch (e) {
    for (const engine of engines) engine.kill();
    const kind = e instanceof Fault ? e.kind : 'crashes';
    totals.faults[kind]++;
    ending = `FAULT (${kind}): ${e.message}`;
    console.log(`game ${index}: moves ${chess.history().join(' ')}`);
  }
  totals.games++;
  totals.plies += chess.history().length;
  console.log(`game ${index} (${label}): ${chess.history().length} plies, ${ending}`);
}

(async () => {
  const started = Date.now();
  let next = 1;
  const worker = async () => {
    while (next <= GAMES) await playGame(next++);
  };
  await Promise.all(Array.from({ length: JOBS }, worker));
  const seconds = ((Date.now() - started) / 1000).toFixed(0);
  const faults = Object.values(totals.faults).reduce((a, b) => a + b, 0);
  console.log(`games ${totals.games}, plies ${totals.plies}, engine moves ${totals.engineMoves}, thinking lines ${totals.thinkingLines}, ${seconds} s`);
  console.log(`endings ${JSON.stringify(totals.endings)}`);
  console.log(Object.entries(totals.faults).map(([k, v]) => `${k} ${v}`).join(', '));
  process.exit(faults === 0 ? 0 : 1);
})();
