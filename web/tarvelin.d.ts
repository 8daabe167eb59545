// What the page uses of the program that emscripten builds as tarvelin.js.
export interface TarvelinModule {
    // Emscripten's file system, whose internals the program's plumbing hooks.
    FS: any;
    HEAP8: Int8Array;
    HEAPU8: Uint8Array;
    _fflush(stream: number): number;
    // Each request's export (web/data/boundary.js): its bytes' place and count.
    [request: `_tarvelin_${string}`]: (at: number, size: number) => number;
    _malloc(bytes: number): number;
    _free(at: number): void;
}

declare function createTarvelin(options: object): Promise<TarvelinModule>;
export default createTarvelin;
