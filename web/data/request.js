// @ts-check
// The requests of the program's exports written as their declaration lays
// them out (boundary.js, printed from the program's own): little-endian
// fields, texts UTF-8 as the program reads its paths, names a character a
// byte as the reports give them, lists a count then each item's fields.
import { requests } from './boundary.js';

const utf8 = new TextEncoder();

/**
 * The bytes of the request named name (a key of requests), its fields
 * taken from values by their declared names.
 * @param {string} name
 * @param {Record<string, any>} values
 * @returns {Uint8Array}
 */
export function writeRequest(name, values) {
    /** @type {Uint8Array[]} */
    const parts = [];
    /** @type {(value: number) => void} */
    const u32 = (value) => {
        const bytes = new Uint8Array(4);
        new DataView(bytes.buffer).setUint32(0, value, true);
        parts.push(bytes);
    };
    /** @type {(bytes: Uint8Array) => void} */
    const counted = (bytes) => {
        u32(bytes.length);
        parts.push(bytes);
    };
    /** @type {Record<string, (value: any) => void>} */
    const scalars = {
        u8: (value) => parts.push(Uint8Array.of(Number(value))),
        u32,
        i32: (value) => u32(value >>> 0),
        text: (value) => counted(utf8.encode(value)),
        name: (value) =>
            parts.push(
                Uint8Array.of(value.length),
                Uint8Array.from(value, (c) => c.charCodeAt(0)),
            ),
        bytes: counted,
        u32s: (values) => {
            const bytes = new Uint8Array(4 + 4 * values.length);
            const view = new DataView(bytes.buffer);
            view.setUint32(0, values.length, true);
            values.forEach((/** @type {number} */ v, /** @type {number} */ k) => view.setUint32(4 + 4 * k, v, true));
            parts.push(bytes);
        },
    };
    /** @type {(fields: import('./boundary.js').Fields, record: Record<string, any>) => void} */
    const write = (fields, record) => {
        for (const [field, kind, items = []] of fields) {
            const value = record[field];
            if (value === undefined) throw new Error(`the request ${name} without its ${field}`);
            if (kind !== 'list') {
                scalars[kind](value);
                continue;
            }
            u32(value.length);
            for (const item of value) write(items, item);
        }
    };
    write(requests[name], values);
    const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
        bytes.set(part, at);
        at += part.length;
    }
    return bytes;
}
