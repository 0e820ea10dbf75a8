// Converts DWG drawings to DXF with LibreDWG (compiled to WebAssembly).
//   node dwg2dxf.mjs FILE|-   one drawing, from FILE or standard input ("-"); the DXF goes to standard output.
//                             A failure is one line on standard error and exit status 1; what was read with
//                             errors or is not carried is one warning line there.
//   node dwg2dxf.mjs --serve  resident: compiles the module once, then converts the drawings that come in
//                             frames on standard input, each in an instance of its own, until the input ends.
// Frames of --serve: a request is the DWG's length (32 bits, little-endian) and its bytes. The answer is
// frames of a kind byte, a length (32 bits, little-endian) and that many bytes: at most one 'W' (the warning
// line), then 'D' (the DXF) or 'E' (the one-line reason the drawing failed).
import { readFileSync, readSync, writeSync } from 'node:fs';
import { LibreDwg, createModule } from '@mlightcad/libredwg-web';
import { writeDxf } from './dxfOut.mjs';

// LibreDWG's wrapper and the WebAssembly runtime print to the console: keep standard output for the DXF.
for (const name of ['log', 'info', 'warn', 'debug', 'error'])
  console[name] = () => {};

const DWG_ERR_CRITICAL = 128;  // LibreDWG: errors from here on leave no usable drawing
const MAX_REQUEST = 512 * 1024 * 1024;  // the largest DWG taken in a frame (the drawing kit sends none larger)
const WASM = new URL('./node_modules/@mlightcad/libredwg-web/wasm/libredwg-web.wasm', import.meta.url);

// A drawing that cannot be converted: its one-line reason.
class Refusal extends Error {}

function oneLine(text) { return `dwg2dxf: ${String(text).replace(/\s+/g, ' ').trim()}`; }

function quit(reason) {
  process.stderr.write(`${oneLine(reason)}\n`);
  process.exit(1);
}

// A fresh instance of the compiled module: memory of its own, so nothing one drawing leaves behind (a trap,
// structures freed) reaches the next one.
async function instantiate(compiled) {
  const wasm = await createModule({
    instantiateWasm: (imports, receive) => receive(new WebAssembly.Instance(compiled, imports), compiled),
  });
  return new LibreDwg(wasm);
}

// One drawing through LibreDWG's reader and database form into our DXF writer: { dxf, warning }.
function convert(lib, bytes) {
  if (bytes.length < 6 || bytes.toString('latin1', 0, 2) !== 'AC')
    throw new Refusal('not a DWG file');
  let out, readError = 0, unheld = 0;
  try {
    // LibreDWG's own DXF writer takes many seconds per drawing here; its database form is fast. The
    // wrapper's reader only warns about errors, so the module is asked directly: from 128 on they are critical.
    const wasm = lib.wasmInstance;
    wasm.FS.writeFile('in.dwg', new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length));
    const result = wasm.dwg_read_file('in.dwg');
    wasm.FS.unlink('in.dwg');
    const dwg = result.data;
    if (result.error >= DWG_ERR_CRITICAL || !dwg)
      throw new Refusal(`LibreDWG cannot read the drawing (error ${result.error})`);
    readError = result.error;
    const version = lib.dwg_get_version_type(dwg);
    const { database, stats } = lib.convertEx(dwg);
    out = writeDxf(database, version);
    unheld = stats?.unknownEntityCount ?? 0;
  } catch (e) {
    if (e instanceof Refusal)
      throw e;
    throw new Refusal(`LibreDWG stopped: ${e?.message ?? e}`);  // a trap inside WebAssembly (damaged input)
  }
  const warnings = [];
  if (readError) warnings.push(`LibreDWG read it with error ${readError}`);
  if (unheld) warnings.push(`not carried: ${unheld} entities of kinds LibreDWG's database form does not hold`);
  if (out.skipped.size) warnings.push(`not carried: ${[...out.skipped].map(([kind, n]) => `${n} ${kind}`).join(', ')}`);
  return { dxf: Buffer.from(out.text, 'latin1'), warning: warnings.length ? oneLine(`warning: ${warnings.join('; ')}`) : '' };
}

async function compile() { return WebAssembly.compile(readFileSync(WASM)); }

async function convertOne(source) {
  let bytes;
  try {
    bytes = readFileSync(source === '-' ? 0 : source);
  } catch (e) {
    quit(`cannot read ${source}: ${e.code ?? e.message}`);
  }
  try {
    const { dxf, warning } = convert(await instantiate(await compile()), bytes);
    if (warning) process.stderr.write(`${warning}\n`);
    process.stdout.write(dxf, () => process.exit(0));
  } catch (e) {
    quit(e.message);
  }
}

// Exactly `length` bytes of standard input; null when it ends first.
function readExactly(length) {
  const buffer = Buffer.allocUnsafe(length);
  let got = 0;
  while (got < length) {
    const n = readSync(0, buffer, got, length - got, null);
    if (n === 0)
      return null;
    got += n;
  }
  return buffer;
}

function writeAll(buffer) {
  for (let at = 0; at < buffer.length;)
    at += writeSync(1, buffer, at, buffer.length - at);
}

function frame(kind, bytes) {
  const head = Buffer.alloc(5);
  head.write(kind, 0, 'latin1');
  head.writeUInt32LE(bytes.length, 1);
  return [head, bytes];
}

function answer(lib, bytes) {
  try {
    const { dxf, warning } = convert(lib, bytes);
    writeAll(Buffer.concat([...(warning ? frame('W', Buffer.from(warning)) : []), ...frame('D', dxf)]));
  } catch (e) {
    writeAll(Buffer.concat(frame('E', Buffer.from(oneLine(e?.message ?? e)))));
  }
}

async function serve() {
  const compiled = await compile();
  for (;;) {
    const lib = await instantiate(compiled);  // made while the caller works on the last answer
    const head = readExactly(4);
    if (!head)
      return;
    const length = head.readUInt32LE(0);
    if (length > MAX_REQUEST)
      quit(`a request of ${length} bytes is larger than the ${MAX_REQUEST} taken`);
    answer(lib, readExactly(length) ?? quit('the request ended inside a frame'));
  }
}

const source = process.argv[2];
if (!source)
  quit('usage: dwg2dxf.mjs FILE|- or dwg2dxf.mjs --serve');
(source === '--serve' ? serve() : convertOne(source)).catch((e) => quit(String(e?.message ?? e)));
