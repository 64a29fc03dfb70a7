// Talks to tools/regexp-probe over its JSON-lines protocol: many requests in flight on one
// process, answers matched to requests by order. A crash or a hang answers the request at the
// head of the queue with {crash: ...}; the requests behind it go on in a fresh process.
// `probeArguments` go to every process started (the probe's engine switches).
'use strict';

const { spawn, spawnSync } = require('child_process');
const readline = require('readline');

// JSON text with every code unit outside printable ASCII written as \uXXXX, lone surrogates too.
function encodeJson(value) {
  return JSON.stringify(value).replace(/[^\x20-\x7e]/g, (unit) => '\\u' + unit.charCodeAt(0).toString(16).padStart(4, '0'));
}

// Runs the probe once on no requests, so that a switch it refuses stops the run at once with
// the probe's own message instead of failing every request.
function checkProbeStarts(probePath, probeArguments = []) {
  const run = spawnSync(probePath, probeArguments, { input: '', encoding: 'utf8' });
  if (run.error) throw new Error(`${probePath} could not run: ${run.error.message}`);
  if (run.status !== 0) throw new Error(`${probePath} ${probeArguments.join(' ')} exited with ${run.status}:\n${run.stderr.trim()}`);
}

class ProbeClient {
  constructor(probePath, { answerTimeoutMs = 10000, probeArguments = [] } = {}) {
    this.probePath = probePath;
    this.probeArguments = probeArguments;
    this.answerTimeoutMs = answerTimeoutMs;
    this.pending = []; // {line, resolve}, in the order written
    this.crashes = 0;
    this.start();
  }

  start() {
    const child = spawn(this.probePath, this.probeArguments, { stdio: ['pipe', 'pipe', 'pipe'] });
    this.child = child;
    this.stderrTail = '';
    child.stderr.on('data', (chunk) => {
      this.stderrTail = (this.stderrTail + chunk.toString()).slice(-2000);
    });
    child.stdin.on('error', () => {}); // a dead probe is noticed by its exit
    const lines = readline.createInterface({ input: child.stdout, crlfDelay: Infinity });
    lines.on('line', (line) => {
      if (child !== this.child) return;
      const head = this.pending.shift();
      if (!head) return;
      let answer;
      try {
        answer = JSON.parse(line);
      } catch (error) {
        answer = { crash: 'unreadable answer: ' + line.slice(0, 200) };
      }
      head.resolve(answer);
      this.armTimer();
    });
    child.on('exit', (code, signal) => {
      if (child !== this.child) return;
      this.onDeath(`probe exited (code ${code}, signal ${signal}) ${this.stderrTail.trim()}`.trim());
    });
    child.on('error', (error) => {
      if (child !== this.child) return;
      this.onDeath('probe could not run: ' + error.message);
    });
  }

  onDeath(reason) {
    clearTimeout(this.timer);
    this.timer = undefined;
    const wasRunning = this.child;
    this.child = undefined;
    if (wasRunning) wasRunning.kill('SIGKILL');
    if (this.closing) return;
    const head = this.pending.shift();
    if (head) head.resolve({ crash: reason });
    this.crashes += 1;
    if (this.crashes > 2000) {
      for (const entry of this.pending.splice(0)) entry.resolve({ crash: 'probe keeps dying: ' + reason });
      return;
    }
    if (this.pending.length > 0) {
      this.start();
      for (const entry of this.pending) this.child.stdin.write(entry.line);
      this.armTimer();
    }
  }

  armTimer() {
    clearTimeout(this.timer);
    this.timer = undefined;
    if (this.pending.length === 0) return;
    this.timer = setTimeout(() => this.onDeath(`no answer within ${this.answerTimeoutMs} ms`), this.answerTimeoutMs);
  }

  // Resolves with the probe's answer object (or {crash: reason}).
  send(request) {
    return new Promise((resolve) => {
      if (!this.child) this.start();
      const line = encodeJson(request) + '\n';
      this.pending.push({ line, resolve });
      this.child.stdin.write(line);
      if (!this.timer) this.armTimer();
    });
  }

  // Sends a line that is not a valid request, to check that the probe answers and goes on.
  sendRaw(text) {
    return new Promise((resolve) => {
      if (!this.child) this.start();
      const line = text + '\n';
      this.pending.push({ line, resolve });
      this.child.stdin.write(line);
      if (!this.timer) this.armTimer();
    });
  }

  close() {
    this.closing = true;
    clearTimeout(this.timer);
    if (this.child) {
      this.child.stdin.end();
      const child = this.child;
      this.child = undefined;
      return new Promise((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) resolve();
        else child.on('exit', () => resolve());
      });
    }
    return Promise.resolve();
  }
}

module.exports = { ProbeClient, encodeJson, checkProbeStarts };
