// What the page uses of the program that emscripten builds as tarvelin.js.
export interface TarvelinModule {
    ccall(name: string, returns: 'number', argTypes: string[], args: unknown[]): number;
    // Emscripten's file system, whose internals the program's plumbing hooks.
    FS: any;
    HEAP8: Int8Array;
    HEAPU32: Uint32Array;
    _fflush(stream: number): number;
    _tarvelin_judged(): number;
    _malloc(bytes: number): number;
    _free(at: number): void;
}

declare function createTarvelin(options: object): Promise<TarvelinModule>;
export default createTarvelin;
