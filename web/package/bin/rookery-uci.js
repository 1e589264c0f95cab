#!/usr/bin/env node
// rookery-uci for node: the WebAssembly engine as a UCI engine on standard
// input and output, with the native command line (--seed N, --help,
// --version). The engine runs in a worker thread and reads its input from a
// shared ring, so stop, isready and quit reach it while it thinks.
"use strict";

const path = require("path");
const {RookeryEngine} = require(path.join(__dirname, "..", "index.js"));

const engine = new RookeryEngine({
    shared: true,
    args: process.argv.slice(2),
    onLine: (line) => process.stdout.write(line + "\n"),
    onErrorText: (line) => process.stderr.write(line + "\n"),
    onError: (error) => {
        process.stderr.write("rookery-uci: " + error.message + "\n");
        process.exitCode = 1;
    },
    onExit: (status) => {
        // Leave once standard output has taken every line.
        process.stdout.write("", () => process.exit(status === null ? process.exitCode || 1 : status));
    },
});

process.stdin.on("data", (chunk) => engine.sendBytes(chunk));
process.stdin.on("end", () => engine.endInput());
