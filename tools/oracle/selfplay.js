#!/usr/bin/env node
// Complete games through the engine binary, every line checked by chess.js,
// an independent rules library.
//
// Two kinds of game alternate: the engine against itself (two engine
// processes, each move relayed from one to the other) and the engine against
// a random mover (seeded, fond of promotions, under-promotions included).
// After each move sent to an engine process a sync line follows; the engine
// answers it with "Illegal move: " only after its own turn, so everything
// before that answer is the whole output of the turn.
//
// Checked on every engine turn:
// - a "move " line carries a legal move, with the suffix "q" exactly when it
//   promotes (always to a queen);
// - the engine announces "mates" right after its move exactly when the move
//   mates; it announces its own mate or stalemate, with no move line, exactly
//   when its side has no legal move;
// - after its move exactly the first draw rule that holds is announced:
//   the same board after three of its own moves within its last 52, the
//   fifty-move count at 100 or more, bare kings, or a lone bishop or knight
//   against a bare king;
// - nothing else is printed, and every process exits with status 0.
// A resignation ends the game (the resigning move is not shown).
// Every engine process is started with a seed made from SEED and its game's
// number, so that a game repeats as a whole (unless a search at DEPTH is cut
// by the engine's time limit on a loaded machine).
//
// usage: node selfplay.js ENGINE_BINARY [GAMES] [SEED] [DEPTH] [MAX_PLIES]
'use strict';

const { Chess } = require('chess.js');
const { generator, Engine, placement, mateLine, owedDraw, GameOver, readMoveLine } = require('./engine');

const [binary, gamesText = '6', seedText = '1', depthText = '2', maxPliesText = '300'] = process.argv.slice(2);
if (!binary) {
  console.error('usage: node selfplay.js ENGINE_BINARY [GAMES] [SEED] [DEPTH] [MAX_PLIES]');
  process.exit(2);
}
const GAMES = Number(gamesText);
const DEPTH = Number(depthText);
const MAX_PLIES = Number(maxPliesText);

const random = generator(Number(seedText));
const pick = (items) => items[Math.floor(random() * items.length)];

// One engine process, seeded; its standard error passes through.
const startEngine = (name, seed) => new Engine(binary, name, {
  args: ['--seed', String(seed)],
  died: (engine, out) => new Error(`${name} exited during a turn (output so far: ${JSON.stringify(out)})`),
});

// "quit"; the exit must be clean and nothing printed after the last turn.
async function quit(engine) {
  const { code, signal } = await engine.close();
  if (code !== 0) throw new Error(`${engine.name} exit status ${code} ${signal || ''}`);
  if (engine.printedMore()) throw new Error(`${engine.name} printed after its last turn: ${JSON.stringify(engine.lines)}`);
}

const stats = { games: 0, engineMoves: 0, bookLike: 0, results: {}, promotions: 0, plies: 0 };
const count = (key) => { stats.results[key] = (stats.results[key] || 0) + 1; };

// Checks the output of one turn of `side` ('w' or 'b'); applies its move to
// `chess`. Throws GameOver when the game has ended.
function checkTurn(output, chess, side, images, where) {
  const fail = (why) => { throw new Error(`${where}: ${why}; output ${JSON.stringify(output)}; position ${chess.fen()}`); };
  if (chess.turn() !== side) fail('the engine moved out of turn');
  const legal = chess.moves({ verbose: true });
  if (legal.length === 0) {
    // The engine's side has no move: the one line, nothing else.
    const want = chess.isCheckmate() ? mateLine(side === 'b') : '1/2-1/2 {Stalemate}';
    if (output.length !== 1 || output[0] !== want) fail(`expected only ${JSON.stringify(want)}`);
    count(want);
    throw new GameOver(want);
  }
  if (output.length === 0) fail('no output on the engine\'s turn');
  const first = output[0];
  if (/resigns}$/.test(first)) {
    const want = side === 'w' ? '0-1 {White resigns}' : '1-0 {Black resigns}';
    if (first !== want) fail(`resignation line for the wrong side, expected ${want}`);
    count(want);
    throw new GameOver(want);
  }
  const read = readMoveLine(first, legal);
  if (read.bad === 'form') fail(`not a move line: ${JSON.stringify(first)}`);
  if (read.bad) fail(read.bad);
  const { from, to, suffix, promotes } = read;
  if (promotes) stats.promotions++;
  chess.move({ from, to, promotion: promotes ? 'q' : undefined });
  stats.engineMoves++;
  images.push(placement(chess));
  const want = ['move ' + from + to + suffix];
  if (chess.isCheckmate()) want.push(mateLine(side === 'w'));
  const draw = owedDraw(chess, images);
  if (draw) want.push(draw);
  if (JSON.stringify(output) !== JSON.stringify(want)) fail(`expected ${JSON.stringify(want)}`);
  if (want.length > 1) {
    count(want[want.length - 1]);
    const over = new GameOver(want[want.length - 1]);
    over.move = from + to + suffix;
    throw over;
  }
  return from + to + suffix;
}

// The engine against itself: `white` starts with "go" from the start position.
async function selfGame(where, seed) {
  const white = startEngine('white engine', seed);
  const black = startEngine('black engine', seed + 1);
  const chess = new Chess();
  const images = { w: [], b: [] };
  let result = 'unfinished';
  try {
    await black.turn('new', `sd ${DEPTH}`);
    let output = await white.turn('new', `sd ${DEPTH}`, 'go');
    for (let ply = 1; ply <= MAX_PLIES; ply++) {
      const side = chess.turn();
      const move = checkTurn(output, chess, side, images[side], `${where} ply ${ply}`);
      output = await (side === 'w' ? black : white).turn(move);
    }
  } catch (e) {
    if (!(e instanceof GameOver)) throw e;
    result = e.message;
    // A mate: the mated engine, given the move, announces it in turn.
    if (e.move && chess.isCheckmate()) {
      const side = chess.turn();
      const output = await (side === 'w' ? white : black).turn(e.move);
      try {
        checkTurn(output, chess, side, images[side], `${where} the mated side`);
      } catch (again) {
        if (!(again instanceof GameOver)) throw again;
      }
    }
  }
  stats.plies += chess.history().length;
  await quit(white);
  await quit(black);
  return result;
}

// The engine against a random mover, the engine playing `engineSide`.
async function randomGame(engineSide, where, seed) {
  const engine = startEngine('engine', seed);
  const chess = new Chess();
  const images = [];
  let result = 'unfinished';
  // A promotion is sent with its letter, or without one for a queen.
  const moveText = (m) => m.from + m.to + (m.promotion ? (m.promotion === 'q' && random() < 0.5 ? '' : m.promotion) : '');
  const randomMove = () => {
    const moves = chess.moves({ verbose: true });
    const promotions = moves.filter((m) => m.promotion);
    const m = promotions.length > 0 && random() < 0.8 ? pick(promotions) : pick(moves);
    chess.move({ from: m.from, to: m.to, promotion: m.promotion });
    return moveText(m);
  };
  try {
    let output;
    if (engineSide === 'w') {
      output = await engine.turn('new', `sd ${DEPTH}`, 'go');
    } else {
      output = await engine.turn('new', `sd ${DEPTH}`, randomMove());
    }
    for (let ply = 1; ply <= MAX_PLIES; ply++) {
      checkTurn(output, chess, engineSide, images, `${where} ply ${ply}`);
      if (chess.moves().length === 0) {
        // The random side is stalemated (a mate would have been announced):
        // the engine announces nothing for the opponent's position.
        result = 'random side stalemated';
        count(result);
        break;
      }
      output = await engine.turn(randomMove());
    }
  } catch (e) {
    if (!(e instanceof GameOver)) throw e;
    result = e.message;
  }
  stats.plies += chess.history().length;
  await quit(engine);
  return result;
}

(async () => {
  let failures = 0;
  for (let game = 1; game <= GAMES; game++) {
    const kind = game % 3;
    const where = `game ${game} (seed ${seedText})`;
    try {
      const seed = (Number(seedText) >>> 0) * 1000 + game * 2;
      const result = kind === 1 ? await selfGame(where, seed)
        : await randomGame(kind === 2 ? 'w' : 'b', where, seed);
      stats.games++;
      console.log(`${where}: ${kind === 1 ? 'self-play' : 'against the random mover, engine ' + (kind === 2 ? 'White' : 'Black')}: ${result}`);
    } catch (e) {
      failures++;
      console.log(`FAIL ${e.message}`);
    }
  }
  console.log(`games ${stats.games}, plies ${stats.plies}, engine moves ${stats.engineMoves}, engine promotions ${stats.promotions}, results ${JSON.stringify(stats.results)}`);
  if (failures > 0) {
    console.log(`FAILED: ${failures} game(s)`);
    process.exit(1);
  }
  console.log('every line agrees');
})();
