#!/usr/bin/env node
// How well each strength level plays, move by move: games of a level against
// itself (UCI_LimitStrength true, UCI_Elo N; "full" is the engine without a
// level), every move then judged by a second process of the engine at its
// full strength, searching to a fixed depth:
//
//   en prise   after the move the opponent can take a knight, bishop, rook
//              or queen of the mover that no piece defends, or take it with
//              a cheaper piece; a move that itself took a piece worth as much
//              (a trade under way) does not count
//   loss       the judge's score of its own best move less its score of the
//              played move (searchmoves), both clamped to +-1000 centipawns
//              (each search to JUDGE_DEPTH, or 3 seconds where the few-moves
//              extensions make that depth slow),
//              0 when the judge would play the same move; the average is the
//              centipawn loss, and "300+" counts the moves that lose 300 or
//              more (a piece)
//
// The games start from fixed opening lines with the book off, on a clock of
// 2 s + 0.02 s per side kept here, and end at mate, a draw by chess.js's
// rules, or after MAX_PLIES plies. Both colours are the level, so every move
// counts. Prints one row per level.
//
// usage: node level_quality.js ENGINE [GAMES=4] [JUDGE_DEPTH=5] [LEVELS=500,800,...,full]
// ENGINE is started as `ENGINE --uci --seed N`. Long: run it under the CPU lock.
'use strict';

const { Chess } = require('chess.js');
const { Engine, playUci } = require('./engine');

const [enginePath, gamesText = '4', depthText = '5', levelsText = '500,800,1100,1400,full'] = process.argv.slice(2);
if (!enginePath) {
  console.error('usage: node level_quality.js ENGINE [GAMES=4] [JUDGE_DEPTH=5] [LEVELS=500,800,...,full]');
  process.exit(2);
}
const GAMES = Number(gamesText);
const JUDGE_DEPTH = Number(depthText);
const LEVELS = levelsText.split(',');
const MAX_PLIES = 160;
const BASE_MS = 2000;
const INCREMENT_MS = 20;
const OPENINGS = [
  'e2e4 e7e5 g1f3 b8c6', 'd2d4 d7d5 c2c4 e7e6', 'e2e4 c7c5 g1f3 d7d6', 'd2d4 g8f6 c2c4 g7g6',
  'c2c4 e7e5 b1c3 g8f6', 'e2e4 e7e6 d2d4 d7d5', 'g1f3 d7d5 g2g3 g8f6', 'e2e4 c7c6 d2d4 d7d5',
];
const VALUE = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };

const failed = (engine, out, exit) => new Error(`${engine.name} ended: ${JSON.stringify(exit)} after ${out.slice(-3)}`);
function start(name, seed, options) {
  const engine = new Engine(enginePath, name, { args: ['--uci', '--seed', String(seed)], died: failed,
    hung: (e) => new Error(`${e.name} hung`) });
  engine.send(['uci', 'setoption name OwnBook value false', ...options]);
  return engine;
}
async function ready(engine) {
  engine.send(['isready']);
  await engine.readUntil((l) => l === 'readyok', 30000);
}
// "go ..." and the last score and the bestmove.
async function search(engine, position, go) {
  engine.send([position, go]);
  const out = await engine.readUntil((l) => l.startsWith('bestmove'), 60000);
  let score = 0;
  for (const line of out) {
    const m = /score (cp|mate) (-?\d+)/.exec(line);
    if (m) score = m[1] === 'cp' ? Number(m[2]) : (Number(m[2]) > 0 ? 1000 : -1000);
  }
  return { move: out[out.length - 1].split(' ')[1], score: Math.max(-1000, Math.min(1000, score)) };
}

// The value of the most valuable piece (knight or more) that the side to move
// in `chess` wins by taking it: undefended, or attacked by a cheaper piece;
// 0 for none.
function valueEnPrise(chess) {
  const found = [];
  for (const capture of chess.moves({ verbose: true })) {
    if (!capture.captured || capture.captured === 'p' || capture.flags.includes('e')) continue;
    const gain = VALUE[capture.captured];
    let wins = VALUE[capture.piece] < gain;
    if (!wins) {
      chess.move(capture);
      wins = !chess.moves({ verbose: true }).some((m) => m.to === capture.to);
      chess.undo();
    }
    if (wins) found.push(gain);
  }
  return found.length > 0 ? Math.max(...found) : 0;
}

async function playAndJudge(level, game) {
  const options = level === 'full' ? [] :
    ['setoption name UCI_LimitStrength value true', `setoption name UCI_Elo value ${level}`];
  const player = start(`level ${level}`, 100 + game, options);
  await ready(player);
  const chess = new Chess();
  const moves = OPENINGS[game % OPENINGS.length].split(' ');
  for (const m of moves) playUci(chess, m);
  const clock = { w: BASE_MS, b: BASE_MS };
  const played = [];
  while (!chess.isGameOver() && moves.length < MAX_PLIES) {
    const position = `position startpos moves ${moves.join(' ')}`;
    const side = chess.turn();
    const began = Date.now();
    const { move } = await search(player, position,
      `go wtime ${clock.w} btime ${clock.b} winc ${INCREMENT_MS} binc ${INCREMENT_MS}`);
    clock[side] += INCREMENT_MS - (Date.now() - began);
    if (clock[side] <= 0) clock[side] = 1;  // judged all the same; the tool keeps no score
    const before = chess.fen();
    if (!playUci(chess, move)) throw new Error(`level ${level}: illegal ${move} in ${before}`);
    played.push({ position, move, captured: chess.history({ verbose: true }).slice(-1)[0].captured });
    moves.push(move);
  }
  await player.close();

  const judge = start('judge', 1, []);
  await ready(judge);
  const results = [];
  const replay = new Chess();
  for (const m of OPENINGS[game % OPENINGS.length].split(' ')) playUci(replay, m);
  for (const p of played) {
    const best = await search(judge, p.position, `go depth ${JUDGE_DEPTH} movetime 3000`);
    let loss = 0;
    if (best.move !== p.move) {
      const own = await search(judge, p.position, `go depth ${JUDGE_DEPTH} movetime 3000 searchmoves ${p.move}`);
      loss = Math.max(0, best.score - own.score);
    }
    playUci(replay, p.move);
    const lost = replay.isGameOver() ? 0 : valueEnPrise(replay);
    const trade = p.captured && VALUE[p.captured] >= lost;
    results.push({ loss, enPrise: lost > 0 && !trade });
  }
  await judge.close();
  return results;
}

(async () => {
  console.log(`level  games  moves  en-prise  avg-loss  300+  (judge depth ${JUDGE_DEPTH}, ${BASE_MS / 1000} s + ${INCREMENT_MS / 1000} s)`);
  for (const level of LEVELS) {
    const all = [];
    for (let g = 0; g < GAMES; g++) all.push(...await playAndJudge(level, g));
    const n = all.length;
    const enPrise = all.filter((r) => r.enPrise).length;
    const average = all.reduce((s, r) => s + r.loss, 0) / n;
    const big = all.filter((r) => r.loss >= 300).length;
    console.log(`${level.padEnd(5)}  ${String(GAMES).padStart(5)}  ${String(n).padStart(5)}  ` +
      `${(100 * enPrise / n).toFixed(1).padStart(7)}%  ${average.toFixed(0).padStart(8)}  ` +
      `${(100 * big / n).toFixed(1).padStart(4)}%`);
  }
})().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
