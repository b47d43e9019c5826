// Prints an SWF film as JSON, read by an independent reader: node swfjson.mjs FILE
// Byte arrays are shown by their length only.
import { readFileSync } from "node:fs";
import { parseSwf } from "swf-parser";

const movie = parseSwf(readFileSync(process.argv[2]));
process.stdout.write(JSON.stringify(movie, function (key, value) {
  // The holder's own value: a Buffer has already turned itself into JSON.
  const raw = this[key];
  if (raw instanceof Uint8Array) return { byteLength: raw.length };
  if (typeof raw === "bigint") return raw.toString();
  return value;
}));
