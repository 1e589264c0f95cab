#!/usr/bin/env node
// The engine driven by node-uci, a UCI client library written elsewhere, the
// way a chess interface drives it: the handshake and its options, a whole
// game against a random mover from a set-up position (the game sent from its
// FEN before every search, the clocks kept here and sent with every `go`),
// then analysis: `go depth` on a few positions, and `go infinite` ended by
// `stop`. Every bestmove, ponder move and pv is checked by chess.js.
//
// usage: node uci_client.js ENGINE_UCI [SEED=1]
// ENGINE_UCI is a command that starts the engine in its UCI mode with no
// arguments (node-uci passes none), such as rookery-uci. Exit status 0 when
// every check held.
'use strict';

const { Chess } = require('chess.js');
const { Engine } = require('node-uci');
const { generator, playUci } = require('./engine');

const [enginePath, seedText = '1'] = process.argv.slice(2);
if (!enginePath) {
  console.error('usage: node uci_client.js ENGINE_UCI [SEED=1]');
  process.exit(2);
}
const random = generator(Number(seedText) >>> 0);
const STEP_LIMIT_MS = 60000;

let failures = 0;
function check(condition, what) {
  if (condition) return;
  failures++;
  console.log(`FAIL: ${what}`);
}

// A step of the client that must finish within STEP_LIMIT_MS.
function within(promise, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer within ${STEP_LIMIT_MS} ms: ${what}`)), STEP_LIMIT_MS);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// A search result from node-uci ({ bestmove, ponder, info }) checked against
// the position `fen`: the best move and its ponder move legal, every pv legal.
function checkResult(result, fen, what) {
  const probe = new Chess(fen);
  check(playUci(probe, result.bestmove), `${what}: bestmove ${result.bestmove} is legal in ${fen}`);
  if (result.ponder) check(playUci(probe, result.ponder), `${what}: ponder ${result.ponder} after ${result.bestmove}`);
  for (const info of result.info) {
    if (!info.pv) continue;
    const line = new Chess(fen);
    const moves = info.pv.split(' ');
    check(moves.every((m) => playUci(line, m)), `${what}: pv ${info.pv} is legal in ${fen}`);
  }
}

// A start 6..16 random plies from the initial position, not over.
function randomStartFen() {
  for (;;) {
    const chess = new Chess();
    const plies = 6 + Math.floor(random() * 11);
    for (let i = 0; i < plies && !chess.isGameOver(); i++) {
      const moves = chess.moves();
      chess.move(moves[Math.floor(random() * moves.length)]);
    }
    if (!chess.isGameOver()) return chess.fen();
  }
}

async function handshake(engine) {
  await within(engine.init(), 'uci');
  check(/^rookery\b/.test(engine.id.name || ''), `id name is rookery's: ${JSON.stringify(engine.id)}`);
  check(!!engine.id.author, `id author given: ${JSON.stringify(engine.id)}`);
  const ownBook = engine.options.get('OwnBook');
  check(ownBook && ownBook.type === 'check' && String(ownBook.default) === 'true',
    `option OwnBook, a check defaulting to true: ${JSON.stringify(ownBook)}`);
  await within(engine.isready(), 'isready');
  // An option the engine does not have is ignored; the engine stays ready.
  await within(engine.setoption('Hash', '16'), 'setoption Hash');
  await within(engine.setoption('OwnBook', 'true'), 'setoption OwnBook');
  await within(engine.ucinewgame(), 'ucinewgame');
}

// The engine with `engineSide` against a random mover, clocks of 10 s + 0.1 s
// kept here, until chess.js finds the game over.
async function playGame(engine, engineSide) {
  const startFen = randomStartFen();
  const chess = new Chess(startFen);
  const moves = [];
  const left = { w: 10000, b: 10000 };
  const inc = 100;
  while (!chess.isGameOver() && moves.length < 600) {
    if (chess.turn() !== engineSide) {
      const legal = chess.moves({ verbose: true });
      const m = legal[Math.floor(random() * legal.length)];
      chess.move(m);
      moves.push(m.from + m.to + (m.promotion || ''));
      left[m.color] += inc;
      continue;
    }
    const fen = chess.fen();
    await within(engine.position(startFen, moves), 'position');
    const sentAt = performance.now();
    const result = await within(engine.go({ wtime: left.w, btime: left.b, winc: inc, binc: inc }), 'go with clocks');
    left[engineSide] -= Math.round(performance.now() - sentAt);
    checkResult(result, fen, `game move ${moves.length + 1}`);
    check(left[engineSide] >= 0, `game move ${moves.length + 1}: the engine's clock stays above 0 (${left[engineSide]} ms)`);
    left[engineSide] += inc;
    if (!playUci(chess, result.bestmove)) break;
    moves.push(result.bestmove);
  }
  const ending = chess.isCheckmate() ? `mate, ${chess.turn() === engineSide ? 'engine mated' : 'engine mates'}`
    : chess.isGameOver() ? 'draw' : 'unfinished';
  check(chess.isGameOver(), `the game from ${startFen} ends (${moves.length} plies)`);
  console.log(`game, engine ${engineSide === 'w' ? 'White' : 'Black'}, from ${startFen}: ${moves.length} plies, ${ending}`);
}

// Fixed depth on a few positions: the thinking lines go exactly to the depth
// asked for (or stop at an announced mate), and the forced mates come with
// their score.
async function analyseToDepth(engine) {
  const cases = [
    { fen: 'r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3', depth: 4 },
    { fen: '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1', depth: 3, best: 'a1a8', mate: 1 },
    { fen: '1r5k/P7/8/8/8/8/8/K7 w - - 0 1', depth: 4, best: 'a7b8q' },
    { fen: 'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1', depth: 3 },
  ];
  for (const c of cases) {
    await within(engine.ucinewgame(), 'ucinewgame');
    await within(engine.position(c.fen), 'position');
    const result = await within(engine.go({ depth: c.depth }), `go depth ${c.depth}`);
    checkResult(result, c.fen, `go depth ${c.depth}`);
    const scored = result.info.filter((i) => i.score);
    const last = scored[scored.length - 1];
    check(!!last, `go depth ${c.depth} on ${c.fen}: thinking lines with a score`);
    if (!last) continue;
    if (c.mate) {
      check(last.score.unit === 'mate' && last.score.value === c.mate, `mate in ${c.mate} announced on ${c.fen}: ${JSON.stringify(last)}`);
    } else {
      const deepest = Math.max(...scored.map((i) => i.depth));
      check(last.depth === c.depth && deepest === c.depth, `depth ${c.depth} reached and not passed on ${c.fen}: last ${JSON.stringify(last)}, deepest ${deepest}`);
    }
    if (c.best) check(result.bestmove === c.best, `bestmove ${c.best} on ${c.fen}, got ${result.bestmove}`);
  }
}

// `go infinite` holds bestmove back until `stop`, however long the search.
async function analyseUntilStopped(engine) {
  const fen = 'r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8';
  await within(engine.ucinewgame(), 'ucinewgame');
  await within(engine.position(fen), 'position');
  const seen = [];
  const emitter = engine.goInfinite();
  emitter.on('data', (data) => seen.push(data));
  await new Promise((resolve) => setTimeout(resolve, 1500));
  check(!seen.some((d) => d.bestmove), `go infinite: no bestmove before stop (${JSON.stringify(seen.filter((d) => d.bestmove))})`);
  check(seen.some((d) => d.depth && d.pv), 'go infinite: thinking lines before stop');
  const stoppedAt = performance.now();
  const result = await within(engine.stop(), 'stop');
  const answeredMs = performance.now() - stoppedAt;
  checkResult({ ...result, info: seen.filter((d) => d.pv) }, fen, 'go infinite + stop');
  check(answeredMs < 2000, `bestmove within 2 s of stop (${answeredMs.toFixed(0)} ms)`);
  await within(engine.isready(), 'isready after stop');
}

(async () => {
  const engine = new Engine(enginePath);
  try {
    await handshake(engine);
    await playGame(engine, 'w');
    await within(engine.ucinewgame(), 'ucinewgame');
    await playGame(engine, 'b');
    await analyseToDepth(engine);
    await analyseUntilStopped(engine);
    const exited = new Promise((resolve) => engine.proc.once('exit', (code, signal) => resolve({ code, signal })));
    await within(engine.quit(), 'quit');
    const { code, signal } = await exited;
    check(code === 0, `exit status 0 after quit (status ${code}, signal ${signal})`);
  } catch (e) {
    failures++;
    console.log(`FAIL: ${e.stack || e}`);
    if (engine.proc) engine.proc.kill('SIGKILL');
  }
  console.log(failures === 0 ? 'node-uci: every check held' : `node-uci: ${failures} checks failed`);
  process.exit(failures === 0 ? 0 : 1);
})();
