// @ts-check
// Pictures' PNG files, which the program makes (workers/picture-out.js),
// gathered in one zip.
import { Zip, ZipPassThrough } from '../node_modules/fflate/esm/browser.js';

// The zip's bytes gathered into a Blob a few MiB at a time: the browser
// holds a Blob's bytes outside the worker's heap.
const gathered = 4 << 20;

/**
 * A zip whose members are stored as they are (a PNG is compressed
 * already), made as they are added; end gives it whole. Holds the zip
 * made so far as a Blob and what is still to be gathered into it.
 */
export function zipWriter() {
    let zip = new Blob([]);
    /** @type {Uint8Array[]} */
    let pending = [];
    let pendingBytes = 0;
    const gather = () => {
        zip = new Blob([zip, .../** @type {BlobPart[]} */ (pending)], { type: 'application/zip' });
        pending = [];
        pendingBytes = 0;
    };
    /** @type {unknown} */
    let failure = null;
    const writer = new Zip((error, chunk) => {
        if (error) failure = error;
        pending.push(chunk);
        pendingBytes += chunk.length;
        if (pendingBytes >= gathered) gather();
    });
    return {
        /**
         * @param {string} name
         * @param {Uint8Array} bytes
         */
        add(name, bytes) {
            const member = new ZipPassThrough(name);
            writer.add(member);
            member.push(bytes, true);
        },
        /** @returns {Blob} */
        end() {
            writer.end();
            if (failure) throw failure;
            gather();
            return zip;
        },
    };
}
