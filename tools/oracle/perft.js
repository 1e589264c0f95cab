#!/usr/bin/env node
// Leaf counts of the legal move tree, computed with chess.js as an independent
// rules library, with promotions to a queen only (the engine generates no
// under-promotions). Castling rights change inside the tree as in a game.
//
// usage: node perft.js "FEN" MAXDEPTH
// prints one line for tests/data/perft.txt: FEN ;D1 n ;D2 n ...
'use strict';

const { Chess } = require('chess.js');

function perft(chess, depth) {
  const color = chess._turn;
  const moves = chess._moves({ legal: false });
  let nodes = 0;
  for (const move of moves) {
    if (move.promotion && move.promotion !== 'q') continue;
    chess._makeMove(move);
    if (!chess._isKingAttacked(color)) nodes += depth > 1 ? perft(chess, depth - 1) : 1;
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
  let line = fen;
  for (let depth = 1; depth <= Number(maxDepthText); depth++)
    line += ` ;D${depth} ${perft(chess, depth)}`;
  console.log(line);
}

main();
