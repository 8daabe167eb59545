// A batch of archives as plain data: the order they run in, their
// statuses, the archive shown, and a run again that comes first.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { countStatuses, finishItem, makeBatch, pickItem, runAgain, startNext } from '../data/batch.js';

const statuses = (batch) => batch.items.map((item) => item.status).join(' ');

test('a batch, step by step', () => {
    const batch = makeBatch(['a.wad', 'b.wad', 'c.wad']);
    const steps = [
        // [what, step, its result, statuses after it, the item shown]
        ['the first runs, shown', () => startNext(batch), 0, 'running waiting waiting', 0],
        ['it is rebuilt', () => finishItem(batch, 0, true), undefined, 'done waiting waiting', 0],
        ['the next runs, shown in its place', () => startNext(batch), 1, 'done running waiting', 1],
        ['the user picks the first', () => pickItem(batch, 0), undefined, 'done running waiting', 0],
        [
            'the second fails; the first stays shown',
            () => finishItem(batch, 1, false),
            undefined,
            'done failed waiting',
            0,
        ],
        ['the third runs, not shown', () => startNext(batch), 2, 'done failed running', 0],
        ['the first, its choice changed, runs again', () => runAgain(batch, 0), undefined, 'waiting failed running', 0],
        ['before the third, which waits again', () => startNext(batch), 0, 'running failed waiting', 0],
        ['', () => finishItem(batch, 0, true), undefined, 'done failed waiting', 0],
        ['then the third', () => startNext(batch), 2, 'done failed running', 0],
        ['', () => finishItem(batch, 2, true), undefined, 'done failed done', 0],
        ['and nothing more', () => startNext(batch), -1, 'done failed done', 0],
    ];
    for (const [what, step, result, after, shown] of steps) {
        assert.equal(step(), result, what);
        assert.equal(statuses(batch), after, what);
        assert.equal(batch.shown, shown, what);
    }
    assert.deepEqual(countStatuses(batch), { waiting: 0, running: 0, done: 2, failed: 1 });
});
