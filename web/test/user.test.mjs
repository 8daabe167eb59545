// The page as a user meets it, in Chromium: several archives, a file
// edited between runs, the dialog of copies beside a batch, a keyboard,
// narrow and wide windows, names with bytes no one sees, and a reload
// during a run.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { lowerAscii } from '../data/names.js';
import { nativeRun, until, withBrowser } from './browser.mjs';
import { editedTexture as texture, entriesOf, wadBytes } from './lumps.mjs';

const shared = withBrowser();
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvelin-user-'));
after(() => fs.rmSync(folder, { recursive: true, force: true }));

// An archive whose SKY1 is repeated, each copy other pixels; edit makes
// another archive of the same names.
const texturesWad = (edit = 0) =>
    wadBytes('WAD2', [texture('WALL1', edit), texture('SKY1', edit + 1), texture('SKY1', edit + 2)]);
// One texture and 6,000 other copies of its name.
const manyDuplicates = wadBytes('WAD2', [
    texture('A', 0),
    ...Array.from({ length: 6000 }, (_, i) => ({ ...texture('A', i), name: 'A' })),
]);
const given = (name, buffer) => ({ name, mimeType: 'application/octet-stream', buffer });

/** A file of the test's own on disk, as a user's archive is. */
function onDisk(name, bytes, sub = '') {
    const file = path.join(folder, sub, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, bytes);
    return file;
}

/**
 * An archive on disk whose run takes seconds: 4,000 hunks of 16 bytes, a
 * MiB apart in a sparse file, each read of the file on its own.
 */
function slowArchive(name) {
    const count = 4000,
        gap = 1 << 20;
    const lumps = Array.from({ length: count }, (_, i) => ({
        name: `HUNK${i}`,
        type: 0x40,
        data: [],
        offset: 12 + 32 * count + i * gap,
        size: 16,
    }));
    const file = onDisk(name, wadBytes('WAD2', lumps));
    fs.truncateSync(file, 12 + 32 * count + count * gap);
    return file;
}

/** Writes other bytes into file, as a texture tool saving it again would. */
function saveAgain(file, bytes) {
    fs.writeFileSync(file, bytes);
    // A time the browser sees as a change even within its clock's tick.
    const later = new Date(Date.now() + 5000);
    fs.utimesSync(file, later, later);
}

async function onPage({ width = 1200, height = 2000, bypassCSP = false, init } = {}, body) {
    const context = await shared.browser.newContext({ viewport: { width, height }, acceptDownloads: true, bypassCSP });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    if (init) await page.addInitScript(init);
    await page.goto(`${shared.served.origin}/index.html`);
    try {
        await body(page, context);
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
}

const batchDone = (page) =>
    until(page, () =>
        [...document.querySelectorAll('#archives li')].every((li) => /done|failed/.test(li.dataset.status)),
    );

// The run shown has ended, its duplicates compared and its pictures in
// view drawn.
async function settled(page) {
    await until(page, () => {
        const status = document.getElementById('console').dataset.status;
        return status !== undefined && (status !== '0' || 'differing' in document.getElementById('summary').dataset);
    });
    await until(page, () =>
        [...document.querySelectorAll('#entries tr[data-picture="pending"]')].every(
            (tr) => tr.getBoundingClientRect().top > innerHeight || tr.getBoundingClientRect().bottom < 0,
        ),
    );
}

async function downloadOf(page, selector) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// The hunk of each entry of an archive, by name, in its order.
const hunksOf = (file) =>
    entriesOf(file).map((entry) => [entry.name, [...file.subarray(entry.offset, entry.offset + entry.size)]]);

// For every case-blind name the last copy, as map compilers read it.
function lastCopies(file) {
    const last = new Map();
    for (const [name, bytes] of hunksOf(file)) if (name) last.set(lowerAscii(name), [name, bytes]);
    return [...last.values()];
}

test('the copies shown side by side close when another archive is shown, and tick nothing of it', async () => {
    await onPage({}, async (page) => {
        const first = texturesWad(0),
            second = texturesWad(10);
        await page.setInputFiles('input#source', [given('a.wad', first), given('b.wad', second)]);
        await batchDone(page);
        await page.click('#archives li:nth-child(1) button');
        await settled(page);
        await page.click('#entries tbody tr:nth-child(2) .picture-button >> nth=0');
        await page.waitForSelector('dialog#larger[open] figure.copy');
        // A new file while the copies of a.wad's SKY1 are open.
        await page.setInputFiles('input#source', given('c.wad', second));
        await settled(page);
        assert.equal(await page.getAttribute('dialog#larger', 'open'), null);
        assert.equal(await page.getAttribute('a#download', 'data-keep'), 'first');
        assert.deepEqual((await downloadOf(page, 'a#download')).bytes, nativeRun('c.wad', second).output);
    });
});

test("while a batch runs on, the last archive's table and its copies do not stay beneath the next one's", async () => {
    await onPage({}, async (page) => {
        await page.setInputFiles('input#source', [onDisk('a.wad', texturesWad(0), 'runs-on'), slowArchive('slow.wad')]);
        await until(page, () => document.querySelector('#archives li')?.dataset.status === 'done');
        // The time a.wad's table would take to come in; its copies opened if it does.
        await new Promise((resolve) => setTimeout(resolve, 500));
        const picture = await page.$('#entries tbody tr:nth-child(2) .picture-button');
        if (picture) await picture.click();
        await batchDone(page);
        await settled(page);
        const shown = await page.textContent('#archives [aria-current="true"]');
        const open = (await page.getAttribute('dialog#larger', 'open')) !== null;
        assert.ok(!open || shown === 'a.wad', `the copies of a.wad open over ${shown}`);
    });
});

test('a rule chosen during a batch applies to every archive not ticked by hand, and the select follows', async () => {
    await onPage({}, async (page) => {
        const archives = [0, 10, 20].map((edit, k) => given(`${'abc'[k]}.wad`, texturesWad(edit)));
        await page.setInputFiles('input#source', archives);
        await page.selectOption('select#keep', 'compilers');
        await batchDone(page);
        for (const [k, archive] of archives.entries()) {
            const { bytes } = await downloadOf(page, `#archives li:nth-child(${k + 1}) a[download]`);
            assert.deepEqual(hunksOf(bytes), lastCopies(archive.buffer), archive.name);
            await page.click(`#archives li:nth-child(${k + 1}) button`);
            await settled(page);
            assert.equal(await page.inputValue('select#keep'), 'compilers', archive.name);
        }
        assert.equal(await page.textContent('#keep-scope'), 'The rule applies to every archive of the batch.');

        // b.wad by hand; then the tool's rule again, for the others.
        await page.click('#archives li:nth-child(2) button');
        await settled(page);
        await page.check('#entries input[aria-label="Keep #2 SKY1"]');
        await settled(page);
        assert.equal(
            await page.textContent('#keep-scope'),
            'The rule applies to every archive of the batch but b.wad, whose copies were ticked by hand.',
        );
        await page.click('#archives li:nth-child(1) button');
        await settled(page);
        await page.selectOption('select#keep', 'first');
        await batchDone(page);
        await settled(page);
        for (const k of [0, 2]) {
            const { bytes } = await downloadOf(page, `#archives li:nth-child(${k + 1}) a[download]`);
            assert.deepEqual(bytes, nativeRun('x.wad', archives[k].buffer).output);
        }
        const ticked = await downloadOf(page, '#archives li:nth-child(2) a[download]');
        assert.deepEqual(hunksOf(ticked.bytes), hunksOf(archives[1].buffer).slice(0, 2));
        await page.click('#archives li:nth-child(2) button');
        await settled(page);
        assert.equal(await page.inputValue('select#keep'), 'chosen');
    });
});

// The folder picker, stubbed with a folder of the origin's private file
// system.
const pickPrivateFolder = () => {
    window.showDirectoryPicker = async () =>
        (await navigator.storage.getDirectory()).getDirectoryHandle('picked', { create: true });
};

test('two archives of one name land in a folder under names of their own, and the list tells them apart', async () => {
    await onPage({ init: pickPrivateFolder }, async (page) => {
        const one = texturesWad(0),
            two = texturesWad(10);
        await page.setInputFiles('input#source', [onDisk('base.wad', one, 'd1'), onDisk('base.wad', two, 'd2')]);
        await batchDone(page);
        const buttons = await page.$$eval('#archives button', (bs) => bs.map((b) => b.textContent));
        assert.equal(new Set(buttons).size, 2, buttons.join(' / '));
        const downloads = await page.$$eval('#archives a[download]', (as) => as.map((a) => a.download));
        assert.deepEqual(downloads, ['base-rebuilt.wad', 'base-rebuilt-2.wad']);
        const asked = [];
        page.on('dialog', (dialog) => {
            asked.push(dialog.message());
            dialog.dismiss();
        });
        await page.click('#write-all');
        await until(page, () => document.getElementById('write-status').textContent !== '');
        assert.deepEqual(asked, []);
        assert.equal(await page.textContent('#write-status'), 'Written: base-rebuilt.wad, base-rebuilt-2.wad.');
        const written = await page.evaluate(async () => {
            const picked = await (await navigator.storage.getDirectory()).getDirectoryHandle('picked');
            const files = {};
            for await (const [name, handle] of picked.entries())
                files[name] = [...new Uint8Array(await (await handle.getFile()).arrayBuffer())];
            return files;
        });
        assert.deepEqual(Buffer.from(written['base-rebuilt.wad']), nativeRun('base.wad', one).output);
        assert.deepEqual(Buffer.from(written['base-rebuilt-2.wad']), nativeRun('base.wad', two).output);
    });
});

test('archives not yet run say that they wait, from the moment they are listed', async () => {
    await onPage({}, async (page) => {
        await page.setInputFiles(
            'input#source',
            ['a', 'b', 'c'].map((n) => given(`${n}.wad`, texturesWad())),
        );
        const third = await page.$eval('#archives li:nth-child(3)', (li) => [
            li.dataset.status,
            li.querySelector('.status').textContent,
        ]);
        assert.deepEqual(third, ['waiting', 'waiting']);
        await batchDone(page);
    });
});

test('a file chosen again runs on its contents now; a change of rule on a file changed since says so', async () => {
    await onPage({}, async (page) => {
        const file = onDisk('tex.wad', texturesWad(0));
        await page.setInputFiles('input#source', file);
        await settled(page);
        // The chooser is cleared, so that choosing the same file again is
        // a change the browser tells.
        assert.equal(await page.inputValue('input#source'), '');

        saveAgain(file, texturesWad(30));
        await page.selectOption('select#keep', 'compilers');
        await until(page, () => document.getElementById('console').dataset.status !== undefined);
        assert.equal(
            await page.textContent('#outcome'),
            'tex.wad could not be read any more: it was moved, changed or removed since it was chosen. ' +
                'Choose it again to rebuild it as it is now.',
        );
        assert.equal(await page.isVisible('a#download'), false);
        const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#choose-again')]);
        await chooser.setFiles(file);
        await settled(page);
        const { bytes } = await downloadOf(page, 'a#download');
        assert.deepEqual(hunksOf(bytes), lastCopies(texturesWad(30)));
        assert.equal(await page.isVisible('#choose-again'), false);
    });
});

test('a file removed during a run: the console stays, the rows show where it stopped, and the outcome says why', async () => {
    const file = slowArchive('large.wad');
    await onPage({}, async (page) => {
        await page.setInputFiles('input#source', file);
        await until(page, () => /Processing:\n\./.test(document.getElementById('console').textContent));
        fs.rmSync(file);
        await until(page, () => document.getElementById('console').dataset.status !== undefined);
        assert.equal(await page.getAttribute('#console', 'data-status'), '1');
        const marks = /Processing:\n(\.+)\nError: {2}Read from "large\.wad" failed\n$/.exec(
            await page.textContent('#console'),
        )[1].length;
        assert.match(await page.textContent('#outcome'), /^large\.wad could not be read any more/);
        // The entry whose copy failed, the last marked, found by its name.
        const stopped = `HUNK${marks - 1}`;
        await page.fill('#filter', stopped);
        assert.deepEqual(
            await page.$eval('#entries tbody tr', (tr) => [tr.dataset.fate, tr.querySelector('td.name').textContent]),
            ['stopped', stopped],
        );
    });
});

test('after the copies side by side, the focus goes back to the picture that opened them', async () => {
    await onPage({}, async (page) => {
        await page.setInputFiles('input#source', given('tex.wad', texturesWad()));
        await settled(page);
        await page.focus('#entries tbody tr:nth-child(2) .picture-button');
        await page.keyboard.press('Enter');
        await page.waitForSelector('dialog#larger[open] figure.copy');
        // To the second copy's checkbox, past the first copy's file once it is offered.
        const onSecondBox = () =>
            page.evaluate(
                () =>
                    document.activeElement.type === 'checkbox' &&
                    document.activeElement.closest('figure') === document.querySelectorAll('figure.copy')[1],
            );
        for (let i = 0; i < 3 && !(await onSecondBox()); ++i) await page.keyboard.press('Tab');
        await page.keyboard.press('Space');
        await page.keyboard.press('Escape');
        await settled(page);
        assert.equal(await page.getAttribute('a#download', 'data-keep'), 'chosen');
        const focused = () =>
            page.evaluate(() => [
                document.activeElement.className,
                document.activeElement.closest('tr')?.querySelector('td.number').textContent,
            ]);
        await until(page, () => document.activeElement?.classList.contains('picture-button'));
        assert.deepEqual(await focused(), ['picture-button', '2']);
    });
});

test('the reason a copy cannot be unticked is shown beside its box', async () => {
    // The repeated name below a dozen others: the page scrolled to it.
    const textures = [
        ...Array.from({ length: 12 }, (_, k) => texture(`T${k}`, k)),
        texture('SKY1', 1),
        texture('SKY1', 2),
    ];
    await onPage({ height: 700 }, async (page) => {
        await page.setInputFiles('input#source', given('tex.wad', wadBytes('WAD2', textures)));
        await settled(page);
        const box = page.locator('#entries input[aria-label="Keep #14 SKY1"]');
        // The table in view, so that its windowed rows reach the 14th.
        await page.$eval('#entries', (table) => table.scrollIntoView({ block: 'start' }));
        await page.waitForSelector('#entries tbody tr:nth-child(14)');
        await page.$eval('#entries tbody tr:nth-child(14)', (tr) => tr.scrollIntoView({ block: 'start' }));
        await box.check();
        // The run the tick starts has ended, its table in.
        await until(page, () => document.querySelector('a#download:not([hidden])')?.dataset.keep === 'chosen');
        await settled(page);
        await page.$eval('#entries tbody tr:nth-child(14)', (tr) => tr.scrollIntoView({ block: 'start' }));
        await box.click();
        const reason = page.locator('#entries tbody tr:nth-child(14) .keep-refusal');
        assert.match(await reason.textContent(), /^#14 SKY1 is the only copy of its name that stays/);
        // Right below the box, in view; the words above the table are not.
        const at = await box.boundingBox();
        const said = await reason.boundingBox();
        assert.ok(said.y >= at.y && said.y < at.y + 3 * at.height && said.y < 700, JSON.stringify([at, said]));
        assert.ok((await page.locator('#keep').boundingBox()).y < 0);
    });
});

test('a long comparison of duplicates does not hold the next archive back, and says how far it is', async () => {
    // 6,000 duplicates, each compared with its own reads of the file: seconds.
    await onPage({}, async (page) => {
        await page.setInputFiles('input#source', [given('many.wad', manyDuplicates), given('b.wad', texturesWad())]);
        await until(page, () => document.querySelector('#archives li:nth-child(1)').dataset.status === 'done');
        await page.click('#archives li:nth-child(1) button');
        await page.selectOption('select#show', 'differing');
        assert.match(await page.textContent('#view-status'), /^The duplicates are still being compared/);
        // The next archive is rebuilt while the first's duplicates are
        // still being compared.
        await until(page, () => document.querySelector('#archives li:nth-child(2)').dataset.status === 'done');
        assert.equal(await page.getAttribute('#summary', 'data-differing'), null);
        await until(page, () => 'differing' in document.getElementById('summary').dataset);
        assert.equal(await page.textContent('#view-status'), '');
        assert.equal(await page.textContent('#compare-status'), '');
    });
});

test('the comparison tells its progress', async () => {
    await onPage({}, async (page) => {
        await page.setInputFiles('input#source', given('many.wad', manyDuplicates));
        await until(page, () => /^Comparing/.test(document.getElementById('compare-status')?.textContent ?? ''));
        assert.match(
            await page.textContent('#compare-status'),
            /^Comparing the duplicates with the copies kept: [\d,]+ of 6,000…$/,
        );
        await settled(page);
        assert.equal(await page.textContent('#compare-status'), '');
    });
});

for (const width of [360, 390])
    test(`at ${width} pixels every column can be read beside the number and the name, and the dialog's controls are in view`, async () => {
        await onPage({ width, height: 844 }, async (page) => {
            await page.setInputFiles('input#source', given('tex.wad', texturesWad()));
            await settled(page);
            const layout = await page.evaluate(() => {
                const box = document.querySelector('.scroll');
                const tr = document.querySelector('#entries tbody tr');
                const [number, , name] = tr.cells;
                const sticky = name.getBoundingClientRect().right - box.getBoundingClientRect().left;
                const room = box.clientWidth - sticky;
                const tooWide = [...tr.cells].slice(3).filter((td) => td.getBoundingClientRect().width > room + 1);
                box.scrollLeft = box.scrollWidth;
                const inView = (td) =>
                    td.getBoundingClientRect().left >= box.getBoundingClientRect().left - 1 &&
                    td.getBoundingClientRect().right <= box.getBoundingClientRect().right + 1;
                return { tooWide: tooWide.length, number: inView(number), name: inView(name) };
            });
            assert.deepEqual(layout, { tooWide: 0, number: true, name: true });
            await page.locator('#entries tbody tr:nth-child(2)').scrollIntoViewIfNeeded();
            await settled(page);
            await page.click('#entries tbody tr:nth-child(2) .picture-button >> nth=0');
            await page.waitForSelector('dialog#larger[open] figure.copy');
            for (const selector of ['dialog#larger > button', 'dialog#larger figure.copy input'])
                assert.ok(await page.locator(selector).first().isVisible(), selector);
            const close = await page.locator('dialog#larger > button').boundingBox();
            assert.ok(close.y + close.height <= 844 && close.x + close.width <= width, JSON.stringify(close));
        });
    });

test('at 1,280 pixels a name of 16 characters leaves every column in its box', async () => {
    await onPage({ width: 1280, height: 800 }, async (page) => {
        // A duplicate, shown beside the copy kept, and a case twin.
        const long = wadBytes('WAD2', [
            texture('WWWWWWWWWWWWWWWW', 0),
            texture('WWWWWWWWWWWWWWWW', 1),
            texture('wwwwwwwwwwwwwwww', 2),
        ]);
        await page.setInputFiles('input#source', given('long.wad', long));
        await settled(page);
        const fits = await page.evaluate(() => {
            const box = document.querySelector('.scroll');
            return box.scrollWidth <= box.clientWidth;
        });
        assert.equal(fits, true);
    });
});

test('bytes no one sees in a name are shown: past printable ASCII escaped, trailing spaces marked', async () => {
    const odd = wadBytes('WAD2', [
        texture('sky', 0),
        texture('sky ', 1),
        texture('*water\x7f', 2),
        texture('back\\slash', 3),
        texture('caf\xe9', 4),
    ]);
    await onPage({}, async (page) => {
        await page.setInputFiles('input#source', given('odd.wad', odd));
        await settled(page);
        const names = await page.$$eval('#entries td.name', (tds) => tds.map((td) => td.textContent));
        assert.deepEqual(names, ['sky', 'sky␣', '*water\\x7f', 'back\\\\slash', 'caf\\xe9']);
        await page.fill('#filter', 'water');
        assert.deepEqual(await page.$$eval('#entries td.name', (tds) => tds.map((td) => td.textContent)), [
            '*water\\x7f',
        ]);
        await page.fill('#filter', '');
        await page.click('#entries tbody tr:nth-child(2) .picture-button');
        assert.equal(await page.textContent('dialog#larger .caption'), 'sky␣, 16 × 16 pixels');
        assert.match(await page.textContent('#names-hint'), /␣ marks a space at the end of a name/);
    });
});

test('a page reloaded during a run ends it and leaves no rebuilt archive behind', async () => {
    const file = slowArchive('reloaded.wad');
    await onPage({}, async (page) => {
        await page.setInputFiles('input#source', file);
        await until(page, () => /Processing:\n\./.test(document.getElementById('console').textContent));
        await page.reload();
        // Had the run gone on, its archive would stay in the folder of the
        // page that started it until the next load.
        const folders = async () => {
            for await (const name of (await navigator.storage.getDirectory()).keys())
                if (name.startsWith('rebuilt-')) return false;
            return true;
        };
        await until(page, folders);
    });
});
