#!/usr/bin/env node
// Cross-check of the engine's move input against chess.js, an independent
// rules library. Random legal games (castling, en passant and under-
// promotions whenever they come up) are sent to the engine in force mode, with
// random lines that are no legal move in between. Every legal move must be
// taken silently and every other line answered with exactly
// "Illegal move: " and the line; a game's later moves only pass if the engine
// applied the earlier ones as chess.js did.
//
// usage: node crosscheck.js ENGINE_BINARY [GAMES] [SEED]
'use strict';

const { spawnSync } = require('child_process');
const { Chess } = require('chess.js');
const { generator } = require('./engine');

const [binary, gamesText = '40', seedText = '1'] = process.argv.slice(2);
if (!binary) {
  console.error('usage: node crosscheck.js ENGINE_BINARY [GAMES] [SEED]');
  process.exit(2);
}

const random = generator(Number(seedText));
const pick = (items) => items[Math.floor(random() * items.length)];

const FILES = 'abcdefgh';
const RANKS = '12345678';
const randomSquare = () => pick(FILES) + pick(RANKS);

// The text sent for a legal move. A promotion carries its piece letter in
// either case; a queen may also come without a letter, with an unknown one,
// or with a six-character "=Q"-style suffix, which all make a queen.
function moveLine(move) {
  const squares = move.from + move.to;
  if (move.promotion) {
    if (move.promotion !== 'q') return squares + (random() < 0.5 ? move.promotion : move.promotion.toUpperCase());
    return squares + pick(['', 'q', 'Q', 'x', '=N', ' ']);
  }
  return squares + pick(['', '', '', '', ' ', 'q', 'xyz']);
}

// A line that is no legal move: random squares, a legal move's start square
// with another target, a legal move in capitals, or something shorter than a
// move. Each is checked against the legal moves before it is used.
function illegalLine(legal) {
  const isLegal = (line) => line.length >= 4 && legal.some((m) => m.from + m.to === line.slice(0, 4));
  for (;;) {
    let line;
    const kind = random();
    if (kind < 0.4) line = randomSquare() + randomSquare();
    else if (kind < 0.7 && legal.length > 0) line = pick(legal).from + randomSquare();
    else if (kind < 0.8 && legal.length > 0) line = (pick(legal).from + pick(legal).to).toUpperCase();
    else if (kind < 0.9) line = pick(['', 'e2', 'e2e', 'O-O', 'O-O-O', '0000', 'a9a1', 'i2i4', 'e2-e4']);
    else line = randomSquare() + randomSquare() + pick(['q', 'n', '=R', ' ']);
    if (!isLegal(line)) return line;
  }
}

// Among the legal moves, the rarer kinds are taken more often than chance
// would take them.
function chooseMove(moves) {
  const special = moves.filter((m) => m.promotion || m.flags.includes('e') || m.flags.includes('k') || m.flags.includes('q'));
  if (special.length > 0 && random() < 0.7) return pick(special);
  const captures = moves.filter((m) => m.captured);
  if (captures.length > 0 && random() < 0.3) return pick(captures);
  return pick(moves);
}

const stats = { games: 0, moves: 0, illegal: 0, promotions: 0, under: 0, castles: 0, enPassant: 0, mates: 0, stalemates: 0 };
let failures = 0;

for (let game = 1; game <= Number(gamesText); game++) {
  const chess = new Chess();
  const lines = ['force'];
  let expected = '';
  const maxPlies = 60 + Math.floor(random() * 200);
  for (let ply = 0; ply < maxPlies; ply++) {
    const moves = chess.moves({ verbose: true });
    const probes = random() < 0.3 ? 1 + Math.floor(random() * 2) : 0;
    for (let i = 0; i < probes; i++) {
      const line = illegalLine(moves);
      lines.push(line);
      expected += `Illegal move: ${line}\n`;
      stats.illegal++;
    }
    if (moves.length === 0) break;
    const move = chooseMove(moves);
    lines.push(moveLine(move));
    chess.move({ from: move.from, to: move.to, promotion: move.promotion });
    stats.moves++;
    if (move.promotion) stats.promotions++;
    if (move.promotion && move.promotion !== 'q') stats.under++;
    if (move.flags.includes('k') || move.flags.includes('q')) stats.castles++;
    if (move.flags.includes('e')) stats.enPassant++;
  }
  if (chess.isCheckmate()) stats.mates++;
  if (chess.isStalemate()) stats.stalemates++;
  // After the last move: a mated or stalemated side refuses everything.
  if (chess.moves().length === 0) {
    for (const from of ['e1', 'e8', 'a2', 'h7']) {
      const line = from + randomSquare();
      lines.push(line);
      expected += `Illegal move: ${line}\n`;
      stats.illegal++;
    }
  }
  lines.push('quit');
  const result = spawnSync(binary, [], { input: lines.join('\n') + '\n', encoding: 'latin1' });
  stats.games++;
  if (result.status !== 0 || result.stdout !== expected) {
    failures++;
    console.log(`game ${game} differs (exit ${result.status}${result.signal ? ' ' + result.signal : ''})`);
    const got = result.stdout.split('\n');
    const want = expected.split('\n');
    for (let i = 0; i < Math.max(got.length, want.length); i++) {
      if (got[i] !== want[i]) {
        console.log(`  first difference at output line ${i + 1}: got ${JSON.stringify(got[i])}, expected ${JSON.stringify(want[i])}`);
        break;
      }
    }
    console.log(`  input: ${JSON.stringify(lines.join('\n'))}`);
    if (result.stderr) console.log(`  stderr: ${result.stderr.slice(0, 2000)}`);
    if (failures >= 3) break;
  }
}

console.log(`games ${stats.games}, legal moves ${stats.moves}, illegal lines ${stats.illegal}, promotions ${stats.promotions} ` +
  `(${stats.under} under), castlings ${stats.castles}, en passant ${stats.enPassant}, mates ${stats.mates}, stalemates ${stats.stalemates}`);
if (failures > 0) {
  console.log(`FAILED: ${failures} game(s) differ`);
  process.exit(1);
}
console.log('all games agree');
