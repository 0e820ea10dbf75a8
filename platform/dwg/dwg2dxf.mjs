// Converts DWG drawings to DXF with LibreDWG (compiled to WebAssembly).
//   node dwg2dxf.mjs FILE|-   one drawing, from FILE or standard input ("-"); the DXF goes to standard output.
//                             A failure is one line on standard error and exit status 1; what was read with
//                             errors or is not carried is one warning line there.
//   node dwg2dxf.mjs --serve  resident: compiles the module once, then converts the drawings that come in
//                             frames on standard input side by side on threads sharing the compiled module,
//                             each drawing in an instance of its own, until the input ends.
// Frames of --serve, both ways: a kind byte, the request's id and a length (both 32 bits, little-endian) and
// that many bytes. Requests: 'C' (the DWG) and 'X' (no bytes: give request id up). The answer to a request,
// under its id: at most one 'W' (the warning line), then 'D' (the DXF) or 'E' (the one-line reason the drawing
// failed). A request given up is answered 'E' unless its answer has gone already.
import { readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { Worker, isMainThread, parentPort } from 'node:worker_threads';

// LibreDWG's wrapper and the WebAssembly runtime print to the console: keep standard output for the DXF.
for (const name of ['log', 'info', 'warn', 'debug', 'error'])
  console[name] = () => {};

const DWG_ERR_CRITICAL = 128;  // LibreDWG: errors from here on leave no usable drawing
const MAX_REQUEST = 512 * 1024 * 1024;  // the largest DWG taken in a frame (the drawing kit sends none larger)
const HEAD = 9;
const WASM = new URL('./node_modules/@mlightcad/libredwg-web/wasm/libredwg-web.wasm', import.meta.url);

// A drawing that cannot be converted: its one-line reason.
class Refusal extends Error {}

function oneLine(text) { return `dwg2dxf: ${String(text).replace(/\s+/g, ' ').trim()}`; }

function quit(reason) {
  process.stderr.write(`${oneLine(reason)}\n`);
  process.exit(1);
}

// LibreDWG's module asks for 1 GiB of memory from its start, and Emscripten's runtime grows the memory as the
// heap needs. Every page a new memory is given costs the system a fault on its first touch (some 10 us each
// here: a drawing that touches 20 MiB waits 50 ms for it), and dropping a memory stops every thread of the
// process for the unmapping. So the module's bytes are changed to take its memory as an import: each thread
// keeps one memory for its drawings, and every drawing's instance gets it zeroed, as a new memory would be,
// with the module's data written into it again by the instance. The memory starts with the module's data,
// its stack and 1 MiB of heap, and grows with the heap, so that zeroing it touches little that no drawing
// touched. A memory grown past 64 MiB by a large drawing is dropped for a new one. The module is compiled as
// it is when its sections are not of the plain form expected; each instance then has memory of its own.
const HEAP_ROOM = 16;  // pages of 64 KiB past the module's data and stack
const KEPT_MEMORY = 64 * 1024 * 1024;  // a thread keeps its memory up to this size

// An unsigned LEB128 number at `at`: [value, bytes], or null past the end or over 32 bits.
function leb(bytes, at) {
  let value = 0;
  for (let n = 0; n < 5 && at + n < bytes.length; ++n) {
    value += (bytes[at + n] & 0x7f) * 2 ** (7 * n);
    if (!(bytes[at + n] & 0x80))
      return value < 2 ** 32 ? [value, n + 1] : null;
  }
  return null;
}

function lebBytes(value) {
  const out = [];
  do {
    out.push((value % 128) | (value >= 128 ? 0x80 : 0));
    value = Math.floor(value / 128);
  } while (value > 0);
  return out;
}

// The module's sections in order: { id, at (its first byte), start, end (of its contents) }, or [] for a
// module cut short.
function sections(bytes) {
  const found = [];
  for (let at = 8; at < bytes.length;) {
    const size = leb(bytes, at + 1);
    if (!size || at + 1 + size[1] + size[0] > bytes.length)
      return [];
    const start = at + 1 + size[1];
    found.push({ id: bytes[at], at, start, end: start + size[0] });
    at = start + size[0];
  }
  return found;
}

// Where the module's active data segments end (each placed by an i32.const), or null for another form.
function dataEnd(bytes, { start }) {
  const count = leb(bytes, start);
  if (!count)
    return null;
  let end = 0;
  for (let i = 0, at = start + count[1]; i < count[0]; ++i) {
    const offset = bytes[at] === 0 && bytes[at + 1] === 0x41 ? leb(bytes, at + 2) : null;
    if (!offset || bytes[at + 2 + offset[1]] !== 0x0b)
      return null;
    at += 3 + offset[1];
    const size = leb(bytes, at);
    if (!size)
      return null;
    at += size[1] + size[0];
    end = Math.max(end, offset[0] + size[0]);
  }
  return end;
}

// Where the stack starts, growing down: the first global's i32.const (Emscripten's stack pointer, placed
// after the data), or null for another form.
function stackTop(bytes, { start }) {
  const count = leb(bytes, start);
  const at = count && start + count[1];
  if (!count || count[0] < 1 || bytes[at] !== 0x7f || bytes[at + 1] !== 1 || bytes[at + 2] !== 0x41)
    return null;
  const value = leb(bytes, at + 3);
  return value && bytes[at + 3 + value[1]] === 0x0b && value[0] < 2 ** 31 ? value[0] : null;
}

// The one memory the module defines: { initial, maximum } in pages (maximum undefined when it has none), or
// null for another form.
function memoryLimits(bytes, { start, end }) {
  const count = leb(bytes, start);
  const flags = count && bytes[start + count[1]];
  if (!count || count[0] !== 1 || (flags !== 0 && flags !== 1))
    return null;
  const minimum = leb(bytes, start + count[1] + 1);
  const maximum = minimum && flags === 1 ? leb(bytes, start + count[1] + 1 + minimum[1]) : null;
  const used = count[1] + 1 + (minimum?.[1] ?? 0) + (maximum?.[1] ?? 0);
  if (!minimum || (flags === 1 && !maximum) || start + used !== end)
    return null;
  return { initial: minimum[0], maximum: maximum?.[0] };
}

// The module with its memory taken as the import env.memory of `limits`, starting at `initial` pages.
function withImportedMemory(bytes, found, limits, initial) {
  const name = (text) => [...lebBytes(text.length), ...Buffer.from(text)];
  const memory = [...name('env'), ...name('memory'), 0x02, limits.maximum === undefined ? 0 : 1, ...lebBytes(initial),
                  ...(limits.maximum === undefined ? [] : lebBytes(limits.maximum))];
  const parts = [bytes.subarray(0, 8)];
  for (const section of found) {
    if (section.id === 5)
      continue;  // the memory, now imported
    if (section.id !== 2) {
      parts.push(bytes.subarray(section.at, section.end));
      continue;
    }
    const count = leb(bytes, section.start);
    const contents = Buffer.concat([Buffer.from(lebBytes(count[0] + 1)),
                                    bytes.subarray(section.start + count[1], section.end), Buffer.from(memory)]);
    parts.push(Buffer.from([2, ...lebBytes(contents.length)]), contents);
  }
  return Buffer.concat(parts);
}

// Whether the module's embind bindings hold smart pointers, whose handles the runtime frees when they are
// collected: such a call into an instance whose drawing is done would write into the next drawing's memory.
// This module registers none (only plain classes, whose handles have no finalizer).
function keepsFinalizers(bytes, { start, end }) {
  return bytes.subarray(start, end).includes('_embind_register_smart_ptr');
}

// The module to compile and the memory its instances are to be given ({ initial, maximum }), or null when
// the module keeps its own.
function withThreadMemory(bytes) {
  const found = sections(bytes);
  const [imports, globals, memorySection, data] = [2, 6, 5, 11].map((id) => found.find((s) => s.id === id));
  const limits = memorySection && memoryLimits(bytes, memorySection);
  const end = data && dataEnd(bytes, data);
  const stack = globals && stackTop(bytes, globals);
  if (!imports || !leb(bytes, imports.start) || !limits || end === null || end === undefined || !stack
      || keepsFinalizers(bytes, imports))
    return { bytes, memory: null };
  const initial = Math.min(limits.initial, Math.ceil(Math.max(end, stack) / 65536) + HEAP_ROOM);
  return { bytes: withImportedMemory(bytes, found, limits, initial), memory: { initial, maximum: limits.maximum } };
}

// { module, memory }: the compiled module and the limits of the memory it imports (null: none).
async function compile() {
  const { bytes, memory } = withThreadMemory(readFileSync(WASM));
  return { module: await WebAssembly.compile(bytes), memory };
}

// The memory of a thread's instances: zeroed for each drawing, as a new one would be, and made anew once a
// drawing has grown it past KEPT_MEMORY.
class ThreadMemory {
  constructor(limits) {
    this.limits = limits;
    this.memory = null;
    this.used = false;
  }

  take() {
    if (!this.memory || this.memory.buffer.byteLength > KEPT_MEMORY) {
      this.memory = new WebAssembly.Memory(this.limits);
    } else if (this.used) {
      new Uint8Array(this.memory.buffer).fill(0);
    }
    this.used = true;
    return this.memory;
  }
}

// What converts a drawing with LibreDWG in a fresh instance of the compiled module (its memory zeroed or new,
// so nothing one drawing leaves behind, a trap or structures freed, reaches the next one). `compiled`: the
// result of compile() or a promise of it.
async function converter(compiled) {
  const [{ LibreDwg, createModule }, { writeDxf }, { addLeftOut }] =
    await Promise.all([import('@mlightcad/libredwg-web'), import('./dxfOut.mjs'), import('./leftOut.mjs')]);
  let memory = null;
  const instantiate = async () => {
    const { module, memory: limits } = await compiled;
    memory ??= limits && new ThreadMemory(limits);
    return new LibreDwg(await createModule({
      instantiateWasm: (imports, receive) => {
        const given = memory ? { ...imports, env: { ...imports.env, memory: memory.take() } } : imports;
        return receive(new WebAssembly.Instance(module, given), module);
      },
    }));
  };

  // One drawing through LibreDWG's reader and database form into our DXF writer: { dxf, warning }.
  function convert(lib, bytes) {
    if (bytes.length < 6 || String.fromCharCode(bytes[0], bytes[1]) !== 'AC')
      throw new Refusal('not a DWG file');
    let out, readError = 0, leftOut;
    try {
      // LibreDWG's own DXF writer takes many seconds per drawing here; its database form is fast. The
      // wrapper's reader only warns about errors, so the module is asked directly: from 128 on they are critical.
      const wasm = lib.wasmInstance;
      wasm.FS.writeFile('in.dwg', bytes);
      const result = wasm.dwg_read_file('in.dwg');
      wasm.FS.unlink('in.dwg');
      const dwg = result.data;
      if (result.error >= DWG_ERR_CRITICAL || !dwg)
        throw new Refusal(`LibreDWG cannot read the drawing (error ${result.error})`);
      readError = result.error;
      const version = lib.dwg_get_version_type(dwg);
      const { database } = lib.convertEx(dwg);
      leftOut = addLeftOut(lib, dwg, database);
      out = writeDxf(database, version);
    } catch (e) {
      if (e instanceof Refusal)
        throw e;
      throw new Refusal(`LibreDWG stopped: ${e?.message ?? e}`);  // a trap inside WebAssembly (damaged input)
    }
    const warnings = [];
    if (readError) warnings.push(`LibreDWG read it with error ${readError}`);
    for (const [kind, n] of out.skipped) leftOut.set(kind, (leftOut.get(kind) ?? 0) + n);
    if (leftOut.size) warnings.push(`not carried: ${[...leftOut].map(([kind, n]) => `${n} ${kind}`).join(', ')}`);
    // Bytes of their own (never Buffer's shared pool), so they can be handed to another thread.
    const dxf = Buffer.allocUnsafeSlow(out.text.length);
    dxf.write(out.text, 'latin1');
    return { dxf, warning: warnings.length ? oneLine(`warning: ${warnings.join('; ')}`) : '' };
  }

  let next = null;
  return {
    // Makes the next drawing's instance ahead (while the last answer is handed on).
    prepare() { next = instantiate(); },
    async convert(bytes) {
      const made = next ?? instantiate();
      next = null;
      const lib = await made.catch((e) => { throw new Refusal(`LibreDWG's module did not start: ${e?.message ?? e}`); });
      return convert(lib, bytes);
    },
  };
}

async function convertOne(source) {
  let bytes;
  try {
    bytes = readFileSync(source === '-' ? 0 : source);
  } catch (e) {
    quit(`cannot read ${source}: ${e.code ?? e.message}`);
  }
  try {
    const { dxf, warning } = await (await converter(await compile())).convert(new Uint8Array(bytes));
    if (warning) process.stderr.write(`${warning}\n`);
    process.stdout.write(dxf, () => process.exit(0));
  } catch (e) {
    quit(e.message);
  }
}

// A thread of the resident converter: the compiled module ({ compiled }), then drawing after drawing from the
// main thread, each answered with { id, dxf, warning } or { id, reason }. It starts while the main thread
// compiles the module.
async function work() {
  let received;
  const compiled = new Promise((resolve) => { received = resolve; });
  const ready = converter(compiled).then((drawings) => { drawings.prepare(); return drawings; });
  parentPort.on('message', async (message) => {
    if (message.compiled)
      return received(message.compiled);
    const { id, dwg } = message;
    const drawings = await ready;
    try {
      const { dxf, warning } = await drawings.convert(dwg);
      parentPort.postMessage({ id, dxf, warning }, [dxf.buffer]);
    } catch (e) {
      parentPort.postMessage({ id, reason: oneLine(e?.message ?? e) });
    }
    drawings.prepare();
  });
}

function head(kind, id, length) {
  const bytes = Buffer.alloc(HEAD);
  bytes.write(kind, 0, 'latin1');
  bytes.writeUInt32LE(id, 1);
  bytes.writeUInt32LE(length, 5);
  return bytes;
}

// Through node's stream, which keeps the order of what it is given and waits out a full pipe (the pipe may
// be in non-blocking mode, where a plain write would fail).
function writeAll(buffer) { process.stdout.write(buffer); }

// One answer's frames, written whole so that answers never interleave.
function answer(id, { dxf, warning, reason }) {
  const frames = [];
  if (warning) {
    const line = Buffer.from(warning);
    frames.push(head('W', id, line.length), line);
  }
  if (dxf) {
    writeAll(Buffer.concat([...frames, head('D', id, dxf.length)]));
    writeAll(dxf);
  } else {
    const line = Buffer.from(reason);
    writeAll(Buffer.concat([...frames, head('E', id, line.length), line]));
  }
}

// The threads converting, each with the request it converts; requests wait when all are busy. A request goes
// to the thread idle the longest, whose next instance is the likeliest to be made: making one takes about as
// long as reading a small drawing, so two threads are kept even for one drawing at a time. No more threads
// than the cores this process may run on: each more would add its own start and warming up of the
// wrapper's and our JavaScript, and take cores from the others. The two kept start before the module is read
// and compiled; further threads only once it is compiled, since a thread's start takes a core as long as the
// compilation does, which every drawing waits for. `compiled`: a promise of the module, handed to each thread
// once it is made.
const KEPT_THREADS = 2;
const MAX_THREADS = Math.max(KEPT_THREADS, availableParallelism());
class Threads {
  constructor(compiled) {
    this.compiled = compiled;
    this.maxThreads = KEPT_THREADS;
    compiled.then(() => {
      this.maxThreads = MAX_THREADS;
      this.dispatch();
    });
    this.idle = [];
    this.waiting = [];  // [id, dwg]
    this.converting = new Map();  // thread -> id
    this.count = 0;
    for (let i = 0; i < KEPT_THREADS; ++i)
      this.idle.push(this.start());
  }

  start() {
    const thread = new Worker(new URL(import.meta.url), { stdout: true, stderr: true });
    this.compiled.then((compiled) => thread.postMessage({ compiled }));
    thread.stdout.resume();  // nothing a thread prints may reach the frames
    thread.stderr.resume();
    ++this.count;
    let failure = '';
    thread.on('message', (message) => {
      if (this.converting.get(thread) !== message.id)
        return;  // given up meanwhile: the thread is ending
      this.converting.delete(thread);
      answer(message.id, message);
      this.idle.push(thread);
      this.dispatch();
    });
    thread.on('error', (e) => { failure = e?.message ?? String(e); });
    thread.on('exit', (code) => {
      if (!this.forget(thread))
        return;  // given up: answered already
      const id = this.converting.get(thread);
      this.converting.delete(thread);
      if (id !== undefined)
        answer(id, { reason: oneLine(`the conversion stopped: ${failure || `exit ${code}`}`) });
      this.dispatch();
    });
    return thread;
  }

  // Leaves a thread out; false when it was left out already.
  forget(thread) {
    const at = this.idle.indexOf(thread);
    if (at >= 0) this.idle.splice(at, 1);
    if (!this.converting.has(thread) && at < 0) return false;
    --this.count;
    return true;
  }

  convert(id, dwg) {
    this.waiting.push([id, dwg]);
    this.dispatch();
  }

  dispatch() {
    while (this.waiting.length) {
      const thread = this.idle.shift() ?? (this.count < this.maxThreads ? this.start() : null);
      if (!thread)
        return;
      const [id, dwg] = this.waiting.shift();
      this.converting.set(thread, id);
      thread.postMessage({ id, dwg }, [dwg.buffer]);
    }
  }

  // A request given up: dropped while it waits, its thread ended (and replaced as needed) while it converts.
  giveUp(id) {
    const waiting = this.waiting.findIndex(([w]) => w === id);
    if (waiting >= 0) {
      this.waiting.splice(waiting, 1);
    } else {
      const thread = [...this.converting].find(([, c]) => c === id)?.[0];
      if (!thread)
        return;  // answered already
      this.forget(thread);
      this.converting.delete(thread);
      thread.terminate();
      this.dispatch();
    }
    answer(id, { reason: oneLine('given up') });
  }
}

// Frames from standard input, as their bytes come: `take(chunk)` calls `onFrame(kind, id, body)` for each
// whole frame.
class Requests {
  constructor(onFrame) {
    this.onFrame = onFrame;
    this.head = Buffer.alloc(HEAD);
    this.headBytes = 0;
    this.body = null;
    this.bodyBytes = 0;
  }

  take(chunk) {
    for (let at = 0; at < chunk.length;) {
      if (this.headBytes < HEAD) {
        const n = chunk.copy(this.head, this.headBytes, at, Math.min(chunk.length, at + HEAD - this.headBytes));
        this.headBytes += n;
        at += n;
        if (this.headBytes === HEAD) this.headRead();
      } else {
        const n = chunk.copy(this.body, this.bodyBytes, at, Math.min(chunk.length, at + this.body.length - this.bodyBytes));
        this.bodyBytes += n;
        at += n;
      }
      if (this.headBytes === HEAD && this.bodyBytes === this.body.length) {
        this.headBytes = 0;
        this.onFrame(String.fromCharCode(this.head[0]), this.head.readUInt32LE(1), this.body);
      }
    }
  }

  headRead() {
    const kind = String.fromCharCode(this.head[0]), length = this.head.readUInt32LE(5);
    if (kind !== 'C' && kind !== 'X')
      quit(`a request of kind ${this.head[0]}`);
    const bound = kind === 'C' ? MAX_REQUEST : 0;
    if (length > bound)
      quit(`a request of ${length} bytes is larger than the ${bound} taken`);
    // Bytes of their own, handed to the converting thread whole.
    this.body = new Uint8Array(new ArrayBuffer(length));
    this.bodyBytes = 0;
  }
}

async function serve() {
  // The kept threads start before the module is read: a thread takes longer to start than the module to be
  // read and compiled, and the first drawing waits for both.
  let hand;
  const compiled = new Promise((resolve) => { hand = resolve; });
  compiled.catch((e) => quit(`cannot compile LibreDWG's module: ${e?.message ?? e}`));
  const threads = new Threads(compiled);
  hand(compile());
  const requests = new Requests((kind, id, body) => (kind === 'C' ? threads.convert(id, body) : threads.giveUp(id)));
  process.stdin.on('data', (chunk) => requests.take(chunk));
  process.stdin.on('end', () => {
    if (requests.headBytes)
      quit('the request ended inside a frame');
    process.exit(0);
  });
}

if (!isMainThread) {
  await work();
} else {
  const source = process.argv[2];
  if (!source)
    quit('usage: dwg2dxf.mjs FILE|- or dwg2dxf.mjs --serve');
  await (source === '--serve' ? serve() : convertOne(source)).catch((e) => quit(String(e?.message ?? e)));
}
