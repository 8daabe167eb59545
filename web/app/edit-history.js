// @ts-check
// What the archive in hand is made of, each change a new state that can be
// undone and done again (the buttons, Ctrl+Z and Ctrl+Shift+Z).

/**
 * The archive in hand: the archives and images given, in their order; the
 * edits after they are merged; the kind made.
 * @typedef {{ archives: File[], images: File[], edits: Edit[], kind: 'wad2' | 'wad3' }} EditState
 */

/**
 * An edit as the worker takes it, with the name of the texture it
 * concerns, beside which a refusal stands.
 * @typedef {import('../data/protocol.js').Edit & { name: string }} Edit
 */

/** @type {EditState} */
export const nothing = { archives: [], images: [], edits: [], kind: 'wad2' };

/**
 * Whether a key in field goes to its own text: a name being typed keeps
 * its own undo.
 * @param {EventTarget | null} field
 */
const typing = (field) =>
    field instanceof HTMLInputElement && field.type === 'text' && field.value !== field.defaultValue;

/**
 * @param {{ undoButton: HTMLButtonElement, redoButton: HTMLButtonElement, keys: HTMLElement[] }} elements
 *     keys: where Ctrl+Z and Ctrl+Shift+Z are taken
 * @param {() => void} changed the state is another
 */
export function editHistory({ undoButton, redoButton, keys }, changed) {
    /** @type {EditState[]} */
    let past = [];
    /** @type {EditState[]} */
    let ahead = [];
    let now = nothing;

    function show() {
        undoButton.disabled = past.length === 0;
        redoButton.disabled = ahead.length === 0;
    }

    /**
     * @param {EditState[]} from
     * @param {EditState[]} to
     */
    function step(from, to) {
        const next = from.pop();
        if (!next) return;
        to.push(now);
        now = next;
        show();
        changed();
    }
    const undo = () => step(past, ahead);
    const redo = () => step(ahead, past);
    undoButton.addEventListener('click', undo);
    redoButton.addEventListener('click', redo);
    for (const part of keys)
        part.addEventListener('keydown', (event) => {
            if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'z' || typing(event.target)) return;
            event.preventDefault();
            if (event.shiftKey) redo();
            else undo();
        });
    show();

    return {
        /** The state in hand. */
        now: () => now,
        /**
         * A change made: the state it gives, which can be undone.
         * @param {Partial<EditState>} change
         */
        change(change) {
            past.push(now);
            ahead = [];
            now = { ...now, ...change };
            show();
            changed();
        },
        /**
         * A state taken in hand anew, with nothing to undo.
         * @param {EditState} state
         */
        start(state) {
            past = [];
            ahead = [];
            now = state;
            show();
            changed();
        },
        /** Nothing in hand, and nothing to undo. */
        clear() {
            past = [];
            ahead = [];
            now = nothing;
            show();
        },
    };
}
