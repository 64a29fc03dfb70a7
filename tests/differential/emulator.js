// A backtracking matcher that follows ECMAScript's pattern semantics step by step, with
// switches that give it, one by one, the behaviours the component is allowed to keep from
// PCRE2: captures kept across iterations, a repetition ending at an empty iteration,
// lookbehinds matched forward over a fixed length, ASCII-only case folding of
// backreferences. The classifier compares the component with it; it is never the reference.
'use strict';

const { parsePattern, lineTerminators } = require('./pattern-parser.js');
const { fixedLength } = require('./pattern-facts.js');

class StepLimit extends Error {}
class RejectedByModel extends Error {}

let canonicalTable;
let unitsByCanonical;

// ECMAScript's Canonicalize without the Unicode flag, for every code unit.
function canonicalize(unit) {
  if (!canonicalTable) {
    canonicalTable = new Uint16Array(0x10000);
    unitsByCanonical = new Map();
    for (let u = 0; u <= 0xffff; u++) {
      const upper = String.fromCharCode(u).toUpperCase();
      let canonical = u;
      if (upper.length === 1) {
        const candidate = upper.charCodeAt(0);
        canonical = u >= 128 && candidate < 128 ? u : candidate;
      }
      canonicalTable[u] = canonical;
      if (!unitsByCanonical.has(canonical)) unitsByCanonical.set(canonical, []);
      unitsByCanonical.get(canonical).push(u);
    }
  }
  return canonicalTable[unit];
}

const asciiFold = (unit) => (unit >= 0x61 && unit <= 0x7a ? unit - 32 : unit);
const inRanges = (ranges, unit) => ranges.some(([low, high]) => unit >= low && unit <= high);
const isWordUnit = (unit) => (unit >= 0x30 && unit <= 0x39) || (unit >= 0x41 && unit <= 0x5a) || unit === 0x5f || (unit >= 0x61 && unit <= 0x7a);

// switches: {keepCaptures, emptyIterationStops, forwardLookbehind, asciiBackreferenceFold}
function compileMatcher(source, flags, switches = {}) {
  const parsed = parsePattern(source);
  const groupCount = parsed.groupCount;
  let steps = 0;
  const stepLimit = 2000000;
  let input = '';

  const tick = () => {
    if (++steps > stepLimit) throw new StepLimit('step limit');
  };

  const setContains = (node, unit) => {
    let found;
    if (!flags.ignoreCase) {
      found = inRanges(node.ranges, unit);
    } else {
      canonicalize(0);
      const canonical = canonicalize(unit);
      found = unitsByCanonical.get(canonical).some((member) => inRanges(node.ranges, member));
    }
    return node.negate ? !found : found;
  };

  const isLineTerminator = (unit) => lineTerminators.includes(unit);

  // Each compiled node is (state, continuation) => state or null; state = {end, captures}.
  function compile(node, direction) {
    switch (node.type) {
      case 'disjunction': {
        const alternatives = node.alternatives.map((a) => compile(a, direction));
        return (x, c) => {
          for (const m of alternatives) {
            const r = m(x, c);
            if (r) return r;
          }
          return null;
        };
      }
      case 'alternative': {
        let terms = node.terms.map((t) => compile(t, direction));
        if (direction < 0) terms = terms.reverse();
        return terms.reduceRight((next, m) => (x, c) => m(x, (y) => next(y, c)), (x, c) => c(x));
      }
      case 'set':
        return (x, c) => {
          tick();
          const f = x.end + direction;
          if (f < 0 || f > input.length) return null;
          if (!setContains(node, input.charCodeAt(Math.min(x.end, f)))) return null;
          return c({ end: f, captures: x.captures });
        };
      case 'assertion':
        return (x, c) => {
          const e = x.end;
          let ok;
          if (node.kind === '^') ok = e === 0 || (flags.multiline && isLineTerminator(input.charCodeAt(e - 1)));
          else if (node.kind === '$') ok = e === input.length || (flags.multiline && isLineTerminator(input.charCodeAt(e)));
          else {
            const a = e > 0 && isWordUnit(input.charCodeAt(e - 1));
            const b = e < input.length && isWordUnit(input.charCodeAt(e));
            ok = node.kind === 'b' ? a !== b : a === b;
          }
          return ok ? c(x) : null;
        };
      case 'look':
        return compileLook(node);
      case 'group': {
        const m = compile(node.body, direction);
        if (node.capture === null) return m;
        return (x, c) =>
          m(x, (y) => {
            const captures = x.captures.slice();
            captures[node.capture] = direction > 0 ? [x.end, y.end] : [y.end, x.end];
            captures.length = Math.max(captures.length, y.captures.length);
            for (let k = 0; k < y.captures.length; k++) if (k !== node.capture) captures[k] = y.captures[k];
            return c({ end: y.end, captures });
          });
      }
      case 'backreference':
        return (x, c) => {
          tick();
          const span = x.captures[node.group];
          if (!span) return c(x);
          const length = span[1] - span[0];
          const f = x.end + direction * length;
          if (f < 0 || f > input.length) return null;
          const g = Math.min(x.end, f);
          for (let i = 0; i < length; i++) {
            const a = input.charCodeAt(span[0] + i);
            const b = input.charCodeAt(g + i);
            if (flags.ignoreCase) {
              const fold = switches.asciiBackreferenceFold ? asciiFold : canonicalize;
              if (fold(a) !== fold(b)) return null;
            } else if (a !== b) return null;
          }
          return c({ end: f, captures: x.captures });
        };
      case 'quantifier':
        return compileQuantifier(node, direction);
      default:
        throw new Error('unknown node ' + node.type);
    }
  }

  function compileLook(node) {
    let m;
    if (node.behind && switches.forwardLookbehind) {
      // Each top-level alternative has one length and is matched forward from that far back.
      const alternatives = node.body.alternatives.map((a) => {
        const length = fixedLength(a);
        if (length === null) throw new RejectedByModel('lookbehind of variable length');
        return { length, m: compile(a, +1) };
      });
      m = (x, c) => {
        for (const { length, m: match } of alternatives) {
          if (x.end - length < 0) continue;
          const r = match({ end: x.end - length, captures: x.captures }, (y) => (y.end === x.end ? c(y) : null));
          if (r) return r;
        }
        return null;
      };
    } else {
      m = compile(node.body, node.behind ? -1 : +1);
    }
    return (x, c) => {
      const r = m(x, (y) => y);
      if (node.negate) return r ? null : c(x);
      if (!r) return null;
      return c({ end: x.end, captures: r.captures });
    };
  }

  function compileQuantifier(node, direction) {
    const m = compile(node.body, direction);
    const isLook = node.body.type === 'look';
    const resetCaptures = (x) => {
      if (switches.keepCaptures || node.parenCount === 0) return x;
      const captures = x.captures.slice();
      for (let k = node.parenIndex + 1; k <= node.parenIndex + node.parenCount; k++) captures[k] = undefined;
      return { end: x.end, captures };
    };
    const repeat = (x, c, min, max) => {
      tick();
      if (max === 0) return c(x);
      const d = (y) => {
        if (min === 0 && y.end === x.end) {
          // A repeated assertion keeps ECMAScript's meaning: the translator gives it that.
          if (!switches.emptyIterationStops || isLook) return null;
          // An empty iteration past the minimum is kept; an unbounded repetition ends there.
          if (max === Infinity) return c(y);
        }
        return repeat(y, c, min === 0 ? 0 : min - 1, max === Infinity ? Infinity : max - 1);
      };
      const xr = resetCaptures(x);
      if (min !== 0) return m(xr, d);
      if (!node.greedy) return c(x) || m(xr, d);
      return m(xr, d) || c(x);
    };
    return (x, c) => repeat(x, c, node.min, node.max);
  }

  const matcher = compile(parsed.tree, +1);
  return {
    groupCount,
    names: parsed.names,
    // Match attempt at exactly one start position: {start, end, captures} or null.
    matchAt(text, start) {
      input = text;
      steps = 0;
      const r = matcher({ end: start, captures: [] }, (y) => y);
      return r ? { start, end: r.end, captures: r.captures } : null;
    },
  };
}

// RegExpBuiltinExec: the first match at or after lastIndex.
function execFrom(compiled, text, lastIndex) {
  for (let start = lastIndex; start <= text.length; start++) {
    const r = compiled.matchAt(text, start);
    if (r) return r;
  }
  return null;
}

function record(compiled, text, r) {
  const groups = [];
  for (let k = 1; k <= compiled.groupCount; k++) {
    const span = r.captures[k];
    groups.push(span ? text.slice(span[0], span[1]) : null);
  }
  return { index: r.start, length: r.end - r.start, value: text.slice(r.start, r.end), groups, spans: r.captures };
}

// Every match the component's Execute would list, in the probe's shape.
function emulateExecute(request, switches) {
  const compiled = compileMatcher(request.pattern, request, switches);
  const matches = [];
  let lastIndex = 0;
  for (;;) {
    const r = execFrom(compiled, request.input, lastIndex);
    if (!r) break;
    matches.push(record(compiled, request.input, r));
    if (!request.global) break;
    lastIndex = r.end === r.start ? r.end + 1 : r.end;
    if (lastIndex > request.input.length) break;
  }
  return { compiled, matches };
}

// ECMAScript's GetSubstitution over one match.
function substitute(template, text, match, groupCount, names) {
  let result = '';
  const position = match.index;
  const tailPosition = position + match.length;
  for (let i = 0; i < template.length; i++) {
    const c = template[i];
    if (c !== '$' || i + 1 >= template.length) {
      result += c;
      continue;
    }
    const next = template[i + 1];
    if (next === '$') {
      result += '$';
      i++;
    } else if (next === '&') {
      result += match.value;
      i++;
    } else if (next === '`') {
      result += text.slice(0, position);
      i++;
    } else if (next === "'") {
      result += text.slice(tailPosition);
      i++;
    } else if (next >= '0' && next <= '9') {
      const two = template.slice(i + 1, i + 3);
      let used = 0;
      if (/^\d\d$/.test(two) && Number(two) >= 1 && Number(two) <= groupCount) used = 2;
      else if (Number(next) >= 1 && Number(next) <= groupCount) used = 1;
      if (used === 0) {
        result += c;
        continue;
      }
      const value = match.groups[Number(template.substr(i + 1, used)) - 1];
      result += value === null ? '' : value;
      i += used;
    } else if (next === '<' && names.size > 0) {
      const close = template.indexOf('>', i + 2);
      if (close < 0) {
        result += c;
        continue;
      }
      const name = template.slice(i + 2, close);
      const group = names.get(name);
      const value = group === undefined ? null : match.groups[group - 1];
      result += value === null ? '' : value;
      i = close;
    } else {
      result += c;
    }
  }
  return result;
}

// Replace computed from a list of matches (the component's own, or the emulator's).
function replaceFromMatches(text, template, matches, groupCount, names) {
  let result = '';
  let next = 0;
  for (const match of matches) {
    result += text.slice(next, match.index) + substitute(template, text, match, groupCount, names);
    next = match.index + match.length;
  }
  return result + text.slice(next);
}

function emulate(request, switches) {
  const { compiled, matches } = emulateExecute(request, switches);
  if (request.replace !== undefined) {
    return { result: replaceFromMatches(request.input, request.replace, matches, compiled.groupCount, compiled.names) };
  }
  return { matches: matches.map(({ spans, ...rest }) => rest) };
}

module.exports = { emulate, emulateExecute, replaceFromMatches, canonicalize, StepLimit, RejectedByModel };
