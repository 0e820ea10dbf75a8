// Converts one DWG drawing to DXF with LibreDWG (compiled to WebAssembly): node dwg2dxf.mjs FILE|-
// The DWG comes from FILE or standard input ("-"); the DXF goes to standard output. A failure is one line
// on standard error and exit status 1; what was read with errors or is not carried is one warning line.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { LibreDwg } from '@mlightcad/libredwg-web';
import { writeDxf } from './dxfOut.mjs';

// LibreDWG's wrapper and the WebAssembly runtime print to the console: keep standard output for the DXF.
const notes = [];
for (const name of ['log', 'info', 'warn', 'debug', 'error'])
  console[name] = (...args) => notes.push(args.join(' ').trim());

const DWG_ERR_CRITICAL = 128;  // LibreDWG: errors from here on leave no usable drawing

function fail(reason) {
  process.stderr.write(`dwg2dxf: ${reason.replace(/\s+/g, ' ')}\n`);
  process.exit(1);
}

async function main() {
  const source = process.argv[2];
  if (!source)
    fail('usage: dwg2dxf.mjs FILE|-');
  let bytes;
  try {
    bytes = readFileSync(source === '-' ? 0 : source);
  } catch (e) {
    fail(`cannot read ${source}: ${e.code ?? e.message}`);
  }
  if (bytes.length < 6 || bytes.toString('latin1', 0, 2) !== 'AC')
    fail('not a DWG file');
  const lib = await LibreDwg.create(fileURLToPath(new URL('./node_modules/@mlightcad/libredwg-web/wasm/', import.meta.url)));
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
      fail(`LibreDWG cannot read the drawing (error ${result.error})`);
    readError = result.error;
    const version = lib.dwg_get_version_type(dwg);
    const { database, stats } = lib.convertEx(dwg);
    lib.dwg_free(dwg);
    out = writeDxf(database, version);
    unheld = stats?.unknownEntityCount ?? 0;
  } catch (e) {
    fail(`LibreDWG stopped: ${e.message ?? e}`);  // a trap inside WebAssembly (damaged input)
  }
  const warnings = [];
  if (readError) warnings.push(`LibreDWG read it with error ${readError}`);
  if (unheld) warnings.push(`not carried: ${unheld} entities of kinds LibreDWG's database form does not hold`);
  if (out.skipped.size) warnings.push(`not carried: ${[...out.skipped].map(([kind, n]) => `${n} ${kind}`).join(', ')}`);
  if (warnings.length) process.stderr.write(`dwg2dxf: warning: ${warnings.join('; ')}\n`);
  process.stdout.write(out.text, 'latin1', () => process.exit(0));
}

main().catch((e) => fail(String(e?.message ?? e)));
