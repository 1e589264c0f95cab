#!/usr/bin/env node
// Leaf counts of the legal move tree, computed with chess.js as an independent
// rules library, under the two rules in which the engine's generator differs
// from standard perft:
//   - a pawn reaching the last rank becomes a queen only (the engine generates
//     no under-promotions);
//   - castling rights do not change inside the tree: the rights of the root
//     position hold wherever king and rook stand on their start squares (the
//     engine sets its castling flags only when a game move is applied).
//
// usage: node perft.js "FEN" MAXDEPTH
// prints one line for tests/data/perft.txt: FEN ;D1 n ;D2 n ...
'use strict';

const { Chess } = require('chess.js');

function perft(chess, rights, depth) {
  // Root rights again, minus those whose king or rook has left its square.
  chess.setCastlingRights('w', rights.w);
  chess.setCastlingRights('b', rights.b);
  const color = chess._turn;
  const moves = chess._moves({ legal: false });
  let nodes = 0;
  for (const move of moves) {
    if (move.promotion && move.promotion !== 'q') continue;
    chess._makeMove(move);
    if (!chess._isKingAttacked(color)) nodes += depth > 1 ? perft(chess, rights, depth - 1) : 1;
    chess._undoMove();
  }
  return nodes;
}

function main() {
  const [fen, maxDepthText] = process.argv.slice(2);
  if (!fen || !maxDepthText) {
    console.error('usage: node perft.js "FEN" MAXDEPTH');
    process.exit(2);
  }
  const chess = new Chess(fen);
  const rights = { w: chess.getCastlingRights('w'), b: chess.getCastlingRights('b') };
  let line = fen;
  for (let depth = 1; depth <= Number(maxDepthText); depth++)
    line += ` ;D${depth} ${perft(chess, rights, depth)}`;
  console.log(line);
}

main();
