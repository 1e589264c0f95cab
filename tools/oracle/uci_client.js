#!/usr/bin/env node
// The engine driven by node-uci, a UCI client library written elsewhere, the
// way a chess interface drives it: the handshake and its options, a whole
// game against a random mover from a set-up position (the game sent from its
// FEN before every search, the clocks kept here and sent with every `go`),
// then analysis: `go depth` on a few positions, `go infinite` ended by
// `stop`, `searchmoves`, and MultiPV 3 (every line of every depth replayed by
// chess.js, numbered 1 to 3, best first, the bestmove the first line's). Last,
// clocked games of the engine against itself with pondering on in both
// processes: after each bestmove with a ponder move the engine ponders on it
// (`go ponder` with the clocks), and gets `ponderhit` when the other side
// plays that move, `stop` (its bestmove thrown away) and a new `go` when it
// does not. The clock of a side runs, as an interface runs it, from the
// ponderhit or the go to the bestmove. The ponder hit rate and the time losses are
// printed (PONDER_TRACE=1 in the environment prints every move of them with
// how it was found and the time it took). Every bestmove, ponder move and pv
// is checked by chess.js.
//
// The starts of all games are drawn from the seed alone before the first
// game, and none of them can end within two plies, so that a run fails only
// for the engine's faults: a start that mates at once leaves nothing to
// ponder. A clock that runs out by no more than the engine and this tool
// waited for a CPU meanwhile ran out for the machine's load: it is
// reported, not failed.
//
// usage: node uci_client.js ENGINE_UCI [SEED=1] [PONDER_GAMES=1] [PONDER_PLIES=60] [CLOCK_MS=10000]
// ENGINE_UCI is a command that starts the engine in its UCI mode with no
// arguments (node-uci passes none), such as rookery-uci. Exit status 0 when
// every check held.
'use strict';

const { Chess } = require('chess.js');
const { Engine } = require('node-uci');
const { generator, randomStart, waitingForCpuMs, playUci } = require('./engine');

const [enginePath, seedText = '1', ponderGamesText = '1', ponderPliesText = '60', clockText = '10000'] =
  process.argv.slice(2);
if (!enginePath) {
  console.error('usage: node uci_client.js ENGINE_UCI [SEED=1] [PONDER_GAMES=1] [PONDER_PLIES=60] [CLOCK_MS=10000]');
  process.exit(2);
}
const SEED = Number(seedText) >>> 0;
const PONDER_GAMES = Number(ponderGamesText);
const STEP_LIMIT_MS = 60000;

// Every start, drawn before any game is played: the games' own moves depend
// on timing and must not move a later start.
const startRandom = generator(SEED);
const drawStart = () => randomStart(startRandom, 6, 16).fen;
const gameStarts = { w: drawStart(), b: drawStart() };
const ponderStarts = Array.from({ length: PONDER_GAMES }, drawStart);
// The random mover of each game with a generator of its own.
const moverRandom = { w: generator(SEED * 1000 + 1), b: generator(SEED * 1000 + 2) };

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

// The time that an engine process and this tool have waited for a CPU so far.
const waitedMs = (engine) => waitingForCpuMs(engine.proc.pid) + waitingForCpuMs(process.pid);

// A side's clock after a move: below 0 fails, unless the overrun is within
// what the engine and this tool waited for a CPU during the move (`waited`,
// NaN where it cannot be read): then the machine's load is reported.
const loadOverruns = [];
function checkClock(left, waited, what) {
  if (left >= 0) return true;
  if (-left <= waited) {
    loadOverruns.push(what);
    console.log(`load: ${what}: the clock ran out by ${-left} ms, while the engine and this tool waited ${waited.toFixed(0)} ms for a CPU`);
    return true;
  }
  check(false, `${what}: the clock stays above 0 (${left} ms; ${waited.toFixed(0)} ms waiting for a CPU)`);
  return false;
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
  const startFen = gameStarts[engineSide];
  const random = moverRandom[engineSide];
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
    const waitedBefore = waitedMs(engine);
    const sentAt = performance.now();
    const result = await within(engine.go({ wtime: left.w, btime: left.b, winc: inc, binc: inc }), 'go with clocks');
    left[engineSide] -= Math.round(performance.now() - sentAt);
    checkResult(result, fen, `game move ${moves.length + 1}`);
    checkClock(left[engineSide], waitedMs(engine) - waitedBefore, `game move ${moves.length + 1}, the engine's clock`);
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
  const waitedBefore = waitedMs(engine);
  const stoppedAt = performance.now();
  const result = await within(engine.stop(), 'stop');
  const answeredMs = performance.now() - stoppedAt;
  const waited = waitedMs(engine) - waitedBefore;
  checkResult({ ...result, info: seen.filter((d) => d.pv) }, fen, 'go infinite + stop');
  const aside = Number.isNaN(waited) ? 0 : waited;
  check(answeredMs - aside < 2000, `bestmove within 2 s of stop, waits for a CPU aside (${answeredMs.toFixed(0)} ms, ${waited.toFixed(0)} ms of it waiting)`);
  await within(engine.isready(), 'isready after stop');
}

// searchmoves: the bestmove and the first move of every pv among the moves
// listed (node-uci puts searchmoves first on the go line).
async function analyseSearchMoves(engine) {
  const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3';
  const listed = ['a2a3', 'h2h3', 'd2d3'];
  await within(engine.ucinewgame(), 'ucinewgame');
  await within(engine.position(fen), 'position');
  const result = await within(engine.go({ searchmoves: listed, depth: 4 }), 'go searchmoves');
  checkResult(result, fen, 'go searchmoves');
  check(listed.includes(result.bestmove), `searchmoves: bestmove ${result.bestmove} among ${listed}`);
  for (const info of result.info) {
    if (info.pv) check(listed.includes(info.pv.split(' ')[0]), `searchmoves: pv ${info.pv} starts with a listed move`);
  }
}

// MultiPV 3: at every depth three lines numbered 1, 2, 3 with different first
// moves, scores best first, every pv legal; the bestmove is line 1's first
// move at the last depth.
async function analyseMultiPv(engine) {
  const cases = [
    'r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8',
    '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1',
    'r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1',
  ];
  const value = (score) => (score.unit === 'mate' ? (score.value > 0 ? 100000 - score.value : -100000 - score.value) : score.value);
  await within(engine.setoption('MultiPV', 3), 'setoption MultiPV 3');
  for (const fen of cases) {
    await within(engine.ucinewgame(), 'ucinewgame');
    await within(engine.position(fen), 'position');
    const result = await within(engine.go({ depth: 4 }), 'go depth 4, MultiPV 3');
    checkResult(result, fen, 'MultiPV 3');
    const lines = result.info.filter((i) => i.pv);
    check(lines.length > 0 && lines.every((i) => i.multipv >= 1 && i.multipv <= 3), `MultiPV 3 on ${fen}: every line numbered 1..3`);
    const depths = [...new Set(lines.map((i) => i.depth))];
    for (const depth of depths) {
      const atDepth = lines.filter((i) => i.depth === depth);
      check(atDepth.map((i) => i.multipv).join() === '1,2,3', `MultiPV 3 on ${fen}, depth ${depth}: lines 1, 2, 3 in order (${atDepth.map((i) => i.multipv)})`);
      const firsts = atDepth.map((i) => i.pv.split(' ')[0]);
      check(new Set(firsts).size === firsts.length, `MultiPV 3 on ${fen}, depth ${depth}: different first moves ${firsts}`);
      for (let k = 1; k < atDepth.length; k++) {
        check(value(atDepth[k].score) <= value(atDepth[k - 1].score), `MultiPV 3 on ${fen}, depth ${depth}: best first (${JSON.stringify(atDepth.map((i) => i.score))})`);
      }
    }
    const lastFirst = lines.filter((i) => i.depth === depths[depths.length - 1] && i.multipv === 1)[0];
    check(lastFirst && lastFirst.pv.split(' ')[0] === result.bestmove, `MultiPV 3 on ${fen}: bestmove ${result.bestmove} is line 1's`);
  }
  await within(engine.setoption('MultiPV', 1), 'setoption MultiPV 1');
}

// Games of the engine against itself, both processes pondering. Returns the
// counts for the summary.
async function playPonderGames(games, maxPlies, clockMs) {
  const totals = { predictions: 0, hits: 0, timeLosses: 0, moves: 0 };
  for (let g = 0; g < games; g++) {
    const sides = { w: new Engine(enginePath), b: new Engine(enginePath) };
    try {
      for (const side of ['w', 'b']) {
        await within(sides[side].init(), 'uci');
        const ponder = sides[side].options.get('Ponder');
        check(ponder && ponder.type === 'check' && ponder.default === false, `option Ponder, a check defaulting to false: ${JSON.stringify(ponder)}`);
        await within(sides[side].setoption('Ponder', 'true'), 'setoption Ponder');
        await within(sides[side].setoption('OwnBook', 'false'), 'setoption OwnBook');
        await within(sides[side].ucinewgame(), 'ucinewgame');
      }
      const startFen = ponderStarts[g];
      const chess = new Chess(startFen);
      const moves = [];
      const left = { w: clockMs, b: clockMs };
      const inc = 100;
      const pending = { w: null, b: null };  // { move, promise } of a ponder search
      while (!chess.isGameOver() && moves.length < maxPlies) {
        const side = chess.turn();
        const engine = sides[side];
        const fen = chess.fen();
        let result = null;
        let how = 'searched';
        let clockFrom = 0;
        let waitedFrom = 0;
        const last = moves[moves.length - 1];
        if (pending[side]) {
          totals.predictions++;
          how = 'miss';
          if (pending[side].move === last) {
            how = 'hit';
            totals.hits++;
            waitedFrom = waitedMs(engine);
            clockFrom = performance.now();
            engine.write('ponderhit');
            result = await within(pending[side].promise, 'bestmove after ponderhit');
          } else {
            engine.write('stop');
            const thrown = await within(pending[side].promise, 'bestmove after stop');
            const ponderedFen = pending[side].fen;
            checkResult(thrown, ponderedFen, `stopped ponder search, move ${moves.length + 1}`);
          }
          pending[side] = null;
        }
        if (!result) {
          await within(engine.position(startFen, moves), 'position');
          waitedFrom = waitedMs(engine);
          clockFrom = performance.now();
          result = await within(engine.go({ wtime: Math.max(left.w, 0), btime: Math.max(left.b, 0), winc: inc, binc: inc }), 'go with clocks');
        }
        const used = Math.round(performance.now() - clockFrom);
        const waited = waitedMs(engine) - waitedFrom;
        if (process.env.PONDER_TRACE) console.log(`${moves.length + 1} ${side} ${how} ${used} ms, left ${left[side]}`);
        left[side] -= used;
        checkResult(result, fen, `ponder game move ${moves.length + 1}`);
        if (!checkClock(left[side], waited, `ponder game move ${moves.length + 1}, the clock of ${side}`)) totals.timeLosses++;
        left[side] += inc;
        totals.moves++;
        if (!playUci(chess, result.bestmove)) break;
        moves.push(result.bestmove);
        // Ponder on the expected reply, on the clocks as they stand.
        if (result.ponder && !chess.isGameOver()) {
          const probe = new Chess(chess.fen());
          if (playUci(probe, result.ponder) && !probe.isGameOver()) {
            await within(engine.position(startFen, [...moves, result.ponder]), 'position to ponder on');
            pending[side] = {
              move: result.ponder,
              fen: probe.fen(),
              promise: engine.go({ ponder: true, wtime: Math.max(left.w, 0), btime: Math.max(left.b, 0), winc: inc, binc: inc }),
            };
          }
        }
      }
      for (const side of ['w', 'b']) {
        if (pending[side]) {
          sides[side].write('stop');
          await within(pending[side].promise, 'bestmove after the last stop');
        }
      }
      console.log(`ponder game ${g + 1} from ${startFen}: ${moves.length} plies, clocks ${left.w} / ${left.b} ms`);
    } finally {
      for (const side of ['w', 'b']) {
        if (sides[side].proc) await within(sides[side].quit(), 'quit');
      }
    }
  }
  return totals;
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
    await analyseSearchMoves(engine);
    await analyseMultiPv(engine);
    const exited = new Promise((resolve) => engine.proc.once('exit', (code, signal) => resolve({ code, signal })));
    await within(engine.quit(), 'quit');
    const { code, signal } = await exited;
    check(code === 0, `exit status 0 after quit (status ${code}, signal ${signal})`);
    if (PONDER_GAMES > 0) {
      const t = await playPonderGames(PONDER_GAMES, Number(ponderPliesText), Number(clockText));
      const rate = t.predictions ? ((100 * t.hits) / t.predictions).toFixed(1) : '0.0';
      console.log(`pondering: ${t.hits} ponder hits of ${t.predictions} predictions (${rate} %), ${t.timeLosses} time losses in ${t.moves} moves`);
      check(t.predictions > 0, 'the engines pondered');
    }
  } catch (e) {
    failures++;
    console.log(`FAIL: ${e.stack || e}`);
    if (engine.proc) engine.proc.kill('SIGKILL');
  }
  if (loadOverruns.length > 0) console.log(`clocks run out for the machine's load (not failed): ${loadOverruns.length}`);
  console.log(failures === 0 ? 'node-uci: every check held' : `node-uci: ${failures} checks failed`);
  process.exit(failures === 0 ? 0 : 1);
})();
