// Checks the built-in opening book against an independent rules library:
// every line legal from the start position, and the figures the book is
// built to (distinct lines, first moves, lengths, castlings, en passant).
//
//   bash tools/oracle/install.sh        (once: chess.js for the oracle tools)
//   node tools/book_check.cjs [book_lines.cpp]
//
// Prints the figures and exits 1 on an illegal move or a wrong figure.
'use strict';
const fs = require('fs');
const path = require('path');
const { Chess } = require(require.resolve('chess.js', { paths: [path.join(__dirname, 'oracle'), __dirname] }));

const file = process.argv[2] || path.join(__dirname, '..', 'src', 'driver', 'book_lines.cpp');
const lines = [...fs.readFileSync(file, 'utf8').matchAll(/^\s*"([a-h1-8]*)",?\s*(?:\/\/.*)?$/gm)].map(m => m[1]);

let failed = false;
const fail = (msg) => { console.log('FAIL ' + msg); failed = true; };
if (lines.length !== 250) fail(`expected 250 lines, found ${lines.length}`);

const firstMoves = {};
const lengths = {};
let castlings = 0;
const enPassant = [];
let promotions = 0;
lines.forEach((text, i) => {
  const slot = i + 1;
  firstMoves[text.slice(0, 4)] = (firstMoves[text.slice(0, 4)] || 0) + 1;
  lengths[text.length] = (lengths[text.length] || 0) + 1;
  if (text.length % 4 !== 0 || text.length < 16 || text.length > 64) fail(`slot ${slot}: length ${text.length}`);
  const game = new Chess();
  for (let p = 0; p + 4 <= text.length; p += 4) {
    const from = text.slice(p, p + 2);
    const to = text.slice(p + 2, p + 4);
    let move = null;
    try { move = game.move({ from, to }); } catch (e) { move = null; }
    if (!move) { fail(`slot ${slot}: move ${p / 4 + 1} ${from}${to} is illegal`); break; }
    if (move.flags.includes('k') || move.flags.includes('q')) castlings++;
    if (move.flags.includes('e')) enPassant.push(`slot ${slot} move ${p / 4 + 1} ${from}${to}`);
    if (move.flags.includes('p')) promotions++;
  }
});

const distinct = new Set(lines).size;
console.log('distinct lines', distinct);
console.log('first moves', JSON.stringify(firstMoves));
console.log('lengths', JSON.stringify(lengths));
console.log('castlings', castlings, 'promotions', promotions);
console.log('en passant', JSON.stringify(enPassant));

const expect = (name, got, want) => {
  if (JSON.stringify(got) !== JSON.stringify(want)) fail(`${name}: ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
};
expect('distinct lines', distinct, 236);
const sorted = (o) => Object.fromEntries(Object.entries(o).sort());
expect('first moves', sorted(firstMoves),
  sorted({ e2e4: 130, d2d4: 86, c2c4: 15, g1f3: 12, f2f4: 5, c2c3: 1, b2b3: 1 }));
expect('lengths', sorted(lengths), sorted({ 16: 2, 24: 7, 28: 2, 32: 5, 36: 4, 40: 6, 44: 3, 48: 3, 52: 2, 56: 7, 60: 2, 64: 207 }));
expect('castlings', castlings, 204);
expect('promotions', promotions, 0);
expect('en passant', enPassant, ['slot 111 move 15 e5f6']);
console.log(failed ? 'book check FAILED' : 'book check passed');
process.exit(failed ? 1 : 0);
