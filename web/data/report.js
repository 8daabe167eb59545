// @ts-check
// The program's reports read as their declaration lays them out
// (boundary.js, printed from the program's own): little-endian fields,
// texts and names a character a byte, lists as arrays of objects, columns
// as an array of each field.
import { reports } from './boundary.js';

/**
 * The report named name (a key of reports) in bytes, its fields by their
 * declared names.
 * @param {Uint8Array} bytes
 * @param {string} name
 * @returns {any}
 */
export function readReport(bytes, name) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let at = 0;
    const u32 = () => {
        at += 4;
        return view.getUint32(at - 4, true);
    };
    /** @type {Record<string, () => unknown>} */
    const scalars = {
        u8: () => bytes[at++],
        u32,
        i32: () => u32() | 0,
        text: () => {
            const length = u32();
            at += length;
            return String.fromCharCode(...bytes.subarray(at - length, at));
        },
        name: () => {
            const length = bytes[at++];
            at += length;
            // An empty name, common in damaged archives, costs no
            // conversion; apply takes the view as it is, where a copy for
            // each name would cost a million-entry listing a million arrays.
            return length
                ? String.fromCharCode.apply(
                      null,
                      /** @type {number[]} */ (/** @type {unknown} */ (bytes.subarray(at - length, at))),
                  )
                : '';
        },
        bytes: () => {
            const length = u32();
            at += length;
            return bytes.slice(at - length, at);
        },
        u32s: () => {
            const values = new Uint32Array(u32());
            for (let k = 0; k < values.length; ++k) values[k] = u32();
            return values;
        },
    };
    /** @type {Record<string, (count: number) => { [i: number]: any }>} */
    const columnOf = {
        u8: (count) => new Uint8Array(count),
        u32: (count) => new Uint32Array(count),
        name: (count) => new Array(count).fill(''),
    };
    // Each field read in place by its kind: a call for each of a million
    // entries' fields cost the page a tenth of a second.
    /** @param {import('./boundary.js').Fields} items */
    const columns = (items) => {
        const count = u32();
        const arrays = items.map(([, kind]) => columnOf[kind](count));
        const kinds = items.map(([, kind]) => kind);
        for (let i = 0; i < count; ++i)
            for (let k = 0; k < arrays.length; ++k) {
                if (kinds[k] === 'u32') {
                    arrays[k][i] = view.getUint32(at, true);
                    at += 4;
                } else if (kinds[k] === 'u8') {
                    arrays[k][i] = bytes[at++];
                } else {
                    arrays[k][i] = scalars.name();
                }
            }
        return Object.fromEntries(items.map(([field], k) => [field, arrays[k]]));
    };
    /**
     * @param {import('./boundary.js').Fields} fields
     * @returns {Record<string, unknown>}
     */
    const record = (fields) =>
        Object.fromEntries(
            fields.map(([field, kind, items = []]) => [
                field,
                kind === 'list'
                    ? Array.from({ length: u32() }, () => record(items))
                    : kind === 'columns'
                      ? columns(items)
                      : scalars[kind](),
            ]),
        );
    return record(reports[name]);
}
