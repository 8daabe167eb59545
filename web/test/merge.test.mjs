// One archive from several, in Chromium: a map with its archives, given at
// once and one after another, against tarvelin-map's own run; a copy taken
// by hand, with the keyboard alone; a plain merge of a batch by each rule
// and order; and axe-core's rules with the merge shown.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { encode } from 'fast-png';
import { axeViolations, nativeCommand, nativeMap, onNewPage, until, withBrowser } from './browser.mjs';
import {
    bspBytes,
    editedPixels,
    editedTexture as texture,
    entriesOf,
    miptex,
    namedMiptex,
    wadBytes,
} from './lumps.mjs';

const shared = withBrowser();

const given = (name, buffer) => ({ name, mimeType: 'application/octet-stream', buffer });
// Two archives that disagree on WALL1 (named in other letter case in the
// later one) and agree on SKY1; a map whose key names them as a Windows
// editor writes them, and uses a texture neither holds.
const base = given('base.wad', wadBytes('WAD2', [texture('WALL1', 0), texture('SKY1', 1), texture('OLD', 2)]));
const later = given('later.wad', wadBytes('WAD2', [texture('wall1', 5), texture('FLOOR', 6), texture('SKY1', 1)]));
const face = (name) => `( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) ${name} 0 0 0 1 1`;
const mapText = (key, names = ['WALL1', 'SKY1', 'FLOOR', 'GONE']) =>
    `{\n"classname" "worldspawn"\n"wad" "${key}"\n{\n${names.map(face).join('\n')}\n}\n}\n`;
const map = given('e1m1.map', Buffer.from(mapText('C:/Quake/id1/wads/BASE.WAD;C:/Quake/id1/wads/Later.wad;gone.wad')));

const onPage = (body, options) => onNewPage(shared, options, body);

// The merge shown has ended, and the pictures of its rows are drawn.
async function merged(page) {
    await until(page, () => !/Merging/.test(document.getElementById('merge-status').textContent));
    await until(page, () => [...document.querySelectorAll('#merged tbody tr')].every((tr) => tr.dataset.picture));
}

// The archives given rebuilt as a batch, then merged into one.
async function mergedBatch(page, archives) {
    await page.setInputFiles('input#source', archives);
    await until(page, () => [...document.querySelectorAll('#archives li')].every((li) => li.dataset.status === 'done'));
    await page.click('#merge-all');
    await merged(page);
}

// The archives listed, and the line of those given and not read, if shown.
const sourcesOf = (page) =>
    page.evaluate(() => {
        const unread = document.getElementById('merge-unread');
        return {
            listed: [...document.querySelectorAll('#merge-sources li')].map((li) => li.textContent),
            unread: unread.hidden ? null : unread.textContent,
        };
    });

const rowsOf = (page) =>
    page.$$eval('#merged tbody tr', (trs) =>
        trs.map((tr) => [...tr.querySelectorAll('td')].slice(2, 5).map((td) => td.textContent.trim())),
    );

async function downloadOf(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#download')]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// The hunk the archive holds under name.
function hunkOf(wad, name) {
    const entry = entriesOf(wad).find((e) => e.name.toLowerCase() === name.toLowerCase());
    return entry && wad.subarray(entry.offset, entry.offset + entry.size);
}

test("a map's counts at the head, its missing textures one line each, their names copied", async () => {
    await onPage(async (page) => {
        await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
        await page.setInputFiles('input#source', [map, base, later]);
        await merged(page);
        // WALL1 and SKY1 from later.wad, FLOOR from later.wad: 3 found in 1 archive; GONE missing.
        assert.equal(await page.textContent('#merge-counts'), '3 found in 1 archive, 1 missing');
        const heights = await page.$$eval('#merged tbody tr', (trs) =>
            trs.map((tr) => [tr.classList.contains('missing'), tr.getBoundingClientRect().height]),
        );
        const lineHeight = await page.$eval('#merged tbody tr.missing td.name', (td) =>
            parseFloat(getComputedStyle(td).lineHeight),
        );
        for (const [missing, height] of heights)
            if (missing) assert.ok(height < 2.5 * lineHeight, `a missing row ${height} px high`);
        await page.focus('#copy-missing');
        await page.keyboard.press('Enter');
        await until(page, () => document.getElementById('copy-status').textContent !== '');
        assert.equal(await page.textContent('#copy-status'), 'Copied 1 name, one a line.');
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'GONE\n');
        // A texture two archives hold: its copies side by side in the larger view.
        await page.click('#merged tbody tr[data-texture="WALL1"] td.pictures .picture-button');
        await page.waitForSelector('dialog#larger[open] figure.copy');
        assert.deepEqual(
            await page.$$eval('dialog#larger figure.copy figcaption', (fs) => fs.map((f) => f.textContent)),
            ['WALL1, in later.wad, 16 × 16 pixels', 'WALL1, in base.wad, 16 × 16 pixels'],
        );
        await page.keyboard.press('Escape');
        // The filter serves this table too.
        await page.fill('input#filter', 'ky 1');
        await until(page, () => document.querySelectorAll('#merged tbody tr').length === 1);
        assert.equal(await page.getAttribute('#merged tbody tr', 'data-texture'), 'SKY1');
    });
    // A plain merge says how many textures, from how many archives, and copies nothing.
    await onPage(async (page) => {
        await mergedBatch(page, [base, later]);
        assert.equal(await page.textContent('#merge-counts'), '5 textures from 2 archives');
        assert.equal(await page.isVisible('#copy-missing'), false);
    });
});

test("a map with its archives, given at once or one after another, is tarvelin-map's archive", async () => {
    const native = nativeMap(map, [base, later]);
    // The archives as given, in their order; the key decides the order read.
    // The archives as given, in their order; the key decides the order
    // read, and the list follows it, as the console does.
    for (const steps of [[[map, base, later]], [[later, map], [base]]])
        await onPage(async (page) => {
            for (const files of steps) {
                await page.setInputFiles('input#source', files);
                await merged(page);
            }
            assert.equal(await page.textContent('#console'), native.stdout);
            assert.equal(await page.getAttribute('#console', 'data-status'), '1');
            assert.equal(await page.isVisible('#entries'), false);
            assert.equal(await page.isVisible('#keep'), false);
            assert.deepEqual(await sourcesOf(page), {
                listed: ['base.wad', 'later.wad', 'gone.wad: not given; drop or choose it with the map'],
                unread: null,
            });
            // The outcome says first what the archive lacks.
            assert.equal(
                await page.textContent('#outcome'),
                'Written without 1 texture the map uses: no archive given holds it (listed first below).',
            );
            // Those no archive holds first; the later archive's copy, the
            // earlier one's that differs offered beside it, in the order read.
            assert.deepEqual(await rowsOf(page), [
                ['GONE', 'No archive holds it', ''],
                ['WALL1', 'later.wad', 'Take it from base.wadTake it from later.wad'],
                ['SKY1', 'later.wad', 'The same bytes in base.wad'],
                ['FLOOR', 'later.wad', 'In no other archive'],
            ]);
            const { name, bytes } = await downloadOf(page);
            assert.equal(name, 'e1m1-textures.wad');
            assert.deepEqual(bytes, native.output);
        });
});

test('a copy taken by hand, with the keyboard alone, is the one the download holds', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [map, base, later]);
        await merged(page);
        // From the download's link, on through the page to WALL1's other copy.
        await page.focus('a#download');
        for (let k = 0; k < 40; ++k) {
            await page.keyboard.press('Tab');
            if (await page.evaluate(() => document.activeElement?.classList.contains('take-copy'))) break;
        }
        assert.equal(await page.evaluate(() => document.activeElement.closest('tr').dataset.texture), 'WALL1');
        await page.keyboard.press('ArrowRight');
        await until(page, () => document.querySelector('#merged tr[data-ticked="yes"]'));
        await merged(page);
        assert.deepEqual((await rowsOf(page))[1], ['WALL1', 'base.wad', 'Take it from base.wadTake it from later.wad']);
        // The focus stays on the texture's copies, on the one taken.
        assert.equal(await page.evaluate(() => document.activeElement.closest('tr')?.dataset.texture), 'WALL1');
        assert.match(await page.textContent('#console'), /WALL1: "base.wad", as chosen \(also in "later.wad"\)/);
        const { bytes } = await downloadOf(page);
        assert.deepEqual(hunkOf(bytes, 'WALL1'), hunkOf(base.buffer, 'WALL1'));
        assert.deepEqual(hunkOf(bytes, 'FLOOR'), hunkOf(later.buffer, 'FLOOR'));
    });
});

test('a plain merge of a batch takes every name once, by the rule and the order of its archives', async () => {
    await onPage(async (page) => {
        await mergedBatch(page, [base, later]);
        // The batch's own lines make way for the merge.
        for (const selector of ['#entries', '#keep-scope', '#summary', '#save-pictures'])
            assert.equal(await page.isVisible(selector), false, selector);
        const names = async () => entriesOf((await downloadOf(page)).bytes).map((e) => e.name);
        // The tool's rule: each exact name's first copy, the archives in order.
        const first = await downloadOf(page);
        assert.equal(first.name, 'base-merged.wad');
        assert.deepEqual(await names(), ['WALL1', 'SKY1', 'OLD', 'wall1', 'FLOOR']);
        assert.deepEqual(hunkOf(first.bytes, 'SKY1'), hunkOf(base.buffer, 'SKY1'));
        assert.equal(
            await page.textContent('#console'),
            [
                'TARVELIN-MAP v1.0',
                'Writes one archive of every name the archives given hold, each once.',
                '',
                'Merging 2 archives, every name once: its first copy, as tarvelin keeps it',
                '  1. "base.wad"',
                '  2. "later.wad"',
                'In more than one archive, taken from the first:',
                '  SKY1: "base.wad" (also in "later.wad")',
                // The tests' textures run through every index, the fullbright ones too.
                'Problems the engines meet:',
                ...['WALL1', 'SKY1', 'OLD', 'wall1', 'FLOOR'].map(
                    (name) => `  ${name}: 31 fullbright pixels (they glow in the dark)`,
                ),
                '',
                'Finished: 5 textures from 2 archives in "base-merged.wad"',
                '',
            ].join('\n'),
        );
        // The compilers': the last archive's copy, letter case ignored.
        await page.selectOption('#keep', 'compilers');
        await merged(page);
        assert.deepEqual(await names(), ['OLD', 'wall1', 'FLOOR', 'SKY1']);
        // The order decides: later first, base's copies win.
        await page.click('#merge-sources li:nth-child(2) button[aria-label="Move later.wad up"]');
        await merged(page);
        assert.deepEqual(await page.$$eval('#merge-sources li', (lis) => lis.map((li) => li.firstChild.textContent)), [
            'later.wad',
            'base.wad',
        ]);
        const swapped = await downloadOf(page);
        assert.equal(swapped.name, 'later-merged.wad');
        assert.deepEqual(hunkOf(swapped.bytes, 'WALL1'), hunkOf(base.buffer, 'WALL1'));
        // Picking an archive of the batch shows it again, the merge gone.
        await page.click('#archives li:nth-child(1) button');
        assert.equal(await page.isVisible('#merge'), false);
        assert.equal(await page.isVisible('#entries'), true);
        await page.waitForSelector('#summary:not([hidden])');
    });
});

test("a plain merge's archive taken in hand, its download what the command it shows writes", async () => {
    await onPage(async (page) => {
        await mergedBatch(page, [base, later]);
        // Its textures drawn each in its own archive's palette: taken in hand, but no pictures saved.
        for (const [selector, shown] of [
            ['#edit-archive', true],
            ['#save-pictures', false],
            ['#engines-zip', false],
        ])
            assert.equal(await page.isVisible(selector), shown, selector);
        const merge = await downloadOf(page);
        await page.click('#edit-archive');
        await page.waitForSelector('a#edited-download:not([hidden])');
        const command = await page.textContent('code#edit-command');
        assert.equal(command, 'tarvelin-images make base-merged-edited.wad base-merged.wad');
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#edited-download')]);
        const run = nativeCommand(command, [{ name: merge.name, buffer: merge.bytes }]);
        assert.equal(run.status, 0, run.stdout);
        assert.deepEqual(fs.readFileSync(await download.path()), run.written['base-merged-edited.wad']);
    });
});

// What the page lists beside the console for maps and archives of awkward
// names: a broken map says only its fault, two archives of one name keep
// the console's two names, and a given file's own name that holds a
// Windows path is matched by its last part, as tarvelin-map matches it.
test('the archives listed are those the console lists, under its names', async () => {
    const broken = given('broken.map', Buffer.from('{\n"classname" "worldspawn"\n"wad" "base.wad"\n{\n'));
    const keyedBase = given('m.map', Buffer.from(mapText('base.wad')));
    const windowsNamed = given('I:\\Quake\\id1\\base.wad', base.buffer);
    const cases = [
        {
            files: [broken, base],
            listed: [],
            unread: null,
            console: /Error: {2}Line 4 of "broken.map": a brush never closed/,
        },
        {
            files: [keyedBase, base, later],
            listed: ['base.wad'],
            unread: "Not in the map's wad key, not read: later.wad",
            console: /Not in the map's wad key, not read: "later.wad"/,
        },
        {
            files: [keyedBase, base, { ...later, name: 'base.wad' }],
            listed: ['base.wad'],
            unread: "Not in the map's wad key, not read: base (2).wad",
            console: /Not in the map's wad key, not read: "base \(2\)\.wad"/,
        },
        {
            files: [keyedBase, windowsNamed],
            listed: ['I:\\Quake\\id1\\base.wad'],
            unread: null,
            console: nativeMap(keyedBase, [windowsNamed]).stdout,
        },
    ];
    for (const { files, listed, unread, console } of cases)
        await onPage(async (page) => {
            await page.setInputFiles('input#source', files);
            await merged(page);
            const text = await page.textContent('#console');
            if (typeof console === 'string') assert.equal(text, console);
            else assert.match(text, console);
            assert.deepEqual(await sourcesOf(page), { listed, unread });
            // How it ended, in the page's words of the program's codes: the console's last line.
            assert.equal(await page.textContent('#merge-status'), text.trimEnd().split('\n').pop());
        });
});

// How a map's archive ended, worded by the page from the program's codes,
// as the program's console words it: an archive that is no archive, two
// of other kinds, a texture no archive holds.
test("a map's archive's outcome in the program's words", async () => {
    const keyed = given('m.map', Buffer.from(mapText('base.wad;half.wad')));
    const png = given('base.wad', Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, 0, 0, 0, 0]));
    const half = given('half.wad', wadBytes('WAD3', [texture('FLOOR', 6)]));
    for (const files of [
        [keyed, png],
        [keyed, base, half],
        [keyed, base],
    ])
        await onPage(async (page) => {
            await page.setInputFiles('input#source', files);
            await merged(page);
            const expected = nativeMap(files[0], files.slice(1)).stdout;
            assert.equal(await page.textContent('#console'), expected);
            assert.equal(await page.textContent('#merge-status'), expected.trimEnd().split('\n').pop());
        });
});

// Four archives that each hold their own WALL1.
const four = ['a', 'b', 'c', 'd'].map((n, k) => given(`${n}.wad`, wadBytes('WAD2', [texture('WALL1', k)])));
const fourMap = given('four.map', Buffer.from(mapText('a.wad;b.wad;c.wad;d.wad')));
const focusedTexture = (page) => page.evaluate(() => document.activeElement?.closest('tr')?.dataset.texture);

test('the arrow keys reach every copy of a texture in turn, the focus on the one taken', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [fourMap, ...four]);
        await merged(page);
        await page.focus('#merged tr[data-texture="WALL1"] input:checked');
        const takenNow = () => page.textContent('#merged tr[data-texture="WALL1"] td.from');
        const taken = [await takenNow()];
        for (let k = 0; k < 4; ++k) {
            await page.keyboard.press('ArrowDown');
            await until(
                page,
                (last) => document.querySelector('#merged tr[data-texture="WALL1"] td.from')?.textContent !== last,
                taken.at(-1),
            );
            await merged(page);
            assert.equal(await focusedTexture(page), 'WALL1');
            taken.push(await takenNow());
        }
        // The last archive's copy first, then each in turn from the first.
        assert.deepEqual(taken, ['d.wad', 'a.wad', 'b.wad', 'c.wad', 'd.wad']);
    });
});

test('moving an archive keeps the focus on its buttons, and closing a merge goes back to what was shown', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', four.slice(0, 3));
        await until(page, () =>
            [...document.querySelectorAll('#archives li')].every((li) => li.dataset.status === 'done'),
        );
        const before = {
            console: await page.textContent('#console'),
            rows: await page.$$eval('#entries tbody tr', (trs) => trs.length),
            download: await page.getAttribute('a#download', 'download'),
            current: await page.textContent('#archives [aria-current="true"]'),
        };
        await page.click('#merge-all');
        await merged(page);
        // c.wad up twice with Enter alone: at the top its other button takes the focus.
        await page.focus('button[aria-label="Move c.wad up"]');
        await page.keyboard.press('Enter');
        await merged(page);
        assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Move c.wad up');
        await page.keyboard.press('Enter');
        await merged(page);
        assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Move c.wad down');
        assert.deepEqual(
            (await sourcesOf(page)).listed.map((text) => text.slice(0, 5)),
            ['c.wad', 'a.wad', 'b.wad'],
        );
        await page.click('#merge-close');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'merge-all');
        await page.waitForSelector('#summary:not([hidden])');
        assert.deepEqual(
            {
                console: await page.textContent('#console'),
                rows: await page.$$eval('#entries tbody tr', (trs) => trs.length),
                download: await page.getAttribute('a#download', 'download'),
                current: await page.textContent('#archives [aria-current="true"]'),
            },
            before,
        );
        // A map's merge closed: back to choosing files.
        await page.setInputFiles('input#source', [map, base]);
        await merged(page);
        await page.click('#merge-close');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'source');
    });
});

test('a copy taken by hand in a plain merge stays taken as the archives move', async () => {
    await onPage(async (page) => {
        await mergedBatch(page, four);
        await page.check('#merged tr[data-texture="WALL1"] label:nth-child(3) input');
        await until(page, () => document.querySelector('#merged tr[data-ticked="yes"]'));
        await merged(page);
        await page.click('button[aria-label="Move d.wad up"]');
        await until(page, () =>
            document.querySelector('#merge-sources li:nth-child(3)')?.textContent.startsWith('d.wad'),
        );
        await merged(page);
        assert.equal(await page.textContent('#merged tr[data-texture="WALL1"] td.from'), 'c.wad');
        assert.equal(await page.getAttribute('#merged tr[data-texture="WALL1"]', 'data-ticked'), 'yes');
        assert.deepEqual(hunkOf((await downloadOf(page)).bytes, 'WALL1'), hunkOf(four[2].buffer, 'WALL1'));
    });
});

test('on a phone the page does not scroll sideways: paths wrap at their separators, names stay whole', async () => {
    const far = 'I:/Quake/mods/some-long-folder-name/with/textures';
    const names = ['wbrick1_3', 'metal2_4_light', 'tech04_1'];
    const key = `${far}/hexen2.wad;${far}/BASE.WAD;C:\\Quake\\id1\\nothere.wad`;
    const keyed = given('e1m1.map', Buffer.from(mapText(key, names)));
    const longNames = given(
        'base.wad',
        wadBytes(
            'WAD2',
            names.map((name, k) => texture(name, k)),
        ),
    );
    await onPage(
        async (page) => {
            await page.setInputFiles('input#source', [keyed, longNames]);
            await merged(page);
            assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
            // Each name's text on one line.
            const lines = await page.$$eval('#merged td.name', (tds) =>
                tds.map((td) => {
                    const range = document.createRange();
                    range.selectNodeContents(td.firstChild);
                    return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
                }),
            );
            assert.ok(lines.length > 0 && lines.every((n) => n === 1), String(lines));
        },
        { width: 390, height: 800 },
    );
});

test('a map dropped while textures made of images are shown opens in its own view, its archives with it', async () => {
    const data = new Uint8Array(16 * 16 * 3).fill(90);
    const png = given('WALL1.png', Buffer.from(encode({ width: 16, height: 16, data, channels: 3, depth: 8 })));
    for (const files of [[map], [map, base, later]])
        await onPage(async (page) => {
            await page.setInputFiles('input#source', [png]);
            await until(page, () => !document.getElementById('images').hidden);
            await page.setInputFiles('input#source', files);
            await merged(page);
            assert.equal(await page.isVisible('#images'), false);
            assert.equal(await page.textContent('#console'), nativeMap(map, files.slice(1)).stdout);
        });
});

test("a map's textures are drawn with their archive's own palette, as the archive's view draws them", async () => {
    const palette = { name: 'palette', type: 0x40, data: Array.from({ length: 768 }, (_, k) => [10, 200, 30][k % 3]) };
    const painted = given('painted.wad', wadBytes('WAD2', [palette, texture('WALL1', 0)]));
    const keyed = given('p.map', Buffer.from(mapText('painted.wad', ['WALL1'])));
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [keyed, painted]);
        await merged(page);
        const pixel = await page.$eval('#merged tr[data-texture="WALL1"] canvas.picture', (canvas) => [
            ...canvas.getContext('2d').getImageData(0, 0, 1, 1).data,
        ]);
        assert.deepEqual(pixel, [10, 200, 30, 255]);
    });
});

// Compiled maps: Quake's, every texture inside; Half-Life's, one texture
// inside with its palette, one left to its archive, one in none.
const quakeBsp = given(
    'e1m1.bsp',
    bspBytes(29, '{\n"classname" "worldspawn"\n}\n', [
        namedMiptex('wall', miptex(16, 16, editedPixels(0))),
        null,
        namedMiptex('floor', miptex(16, 16, editedPixels(1))),
    ]),
);
const colours = Array.from({ length: 768 }, (_, k) => (k * 7) % 256);
const hlBsp = given(
    'c1a0.bsp',
    bspBytes(30, '{\n"classname" "worldspawn"\n"wad" "\\half-life\\valve\\halflife.wad"\n}\n', [
        Buffer.concat([namedMiptex('crate', miptex(16, 16, editedPixels(2), colours)), Buffer.alloc(2)]),
        namedMiptex('sky', miptex(16, 16, editedPixels(3), colours), true),
        namedMiptex('gone', miptex(16, 16, editedPixels(4), colours), true),
    ]),
);
const halflife = given(
    'halflife.wad',
    wadBytes('WAD3', [{ ...texture('SKY', 5, 0x43), data: miptex(16, 16, editedPixels(5), colours) }]),
);

test("a compiled map's textures, in the map and in its archives, are tarvelin-map's archive", async () => {
    const cases = [
        {
            files: [quakeBsp],
            archives: [],
            rows: [
                ['wall', 'In the map'],
                ['floor', 'In the map'],
            ],
            // The texture between them the compiler found in no archive.
            counts: '2 in the map, 0 from 0 archives, 0 missing; 1 found in no archive by its compiler, and so without a name in it',
            outcome:
                /^Written: every texture the map names is in it; 1 texture its compiler found in no archive has no name in the map, and no archive can supply it\./,
        },
        {
            files: [hlBsp, halflife],
            archives: [halflife],
            rows: [
                ['gone', 'No archive holds it'],
                ['crate', 'In the map'],
                ['sky', 'halflife.wad'],
            ],
            counts: '1 in the map, 1 from 1 archive, 1 missing',
            outcome: /^Written without 1 texture/,
        },
    ];
    for (const { files, archives, rows, counts, outcome } of cases)
        await onPage(async (page) => {
            const native = nativeMap(files[0], archives);
            await page.setInputFiles('input#source', files);
            await merged(page);
            assert.equal(await page.textContent('#console'), native.stdout);
            assert.deepEqual(
                (await rowsOf(page)).map(([name, from]) => [name, from]),
                rows,
            );
            assert.equal(
                await page.$$eval('#merged tr[data-picture="drawn"]', (trs) => trs.length),
                rows.filter(([, from]) => from !== 'No archive holds it').length,
            );
            assert.equal(await page.textContent('#merge-counts'), counts);
            assert.match(await page.textContent('#outcome'), outcome);
            assert.equal(
                await page.getAttribute(`#merged tr[data-texture="${rows.at(-1)[0]}"] canvas.picture`, 'aria-label'),
                `${rows.at(-1)[0]}, in ${rows.at(-1)[1] === 'In the map' ? 'the map' : rows.at(-1)[1]}, 16 × 16 pixels`,
            );
            // With the keyboard alone, from the chooser to the download.
            await page.focus('input#source');
            for (let k = 0; k < 40 && !(await page.evaluate(() => document.activeElement?.id === 'download')); ++k)
                await page.keyboard.press('Tab');
            const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
            assert.equal(download.suggestedFilename(), files[0].name.replace('.bsp', '-textures.wad'));
            assert.deepEqual(fs.readFileSync(await download.path()), native.output);
        });
});

test("a compiled map written again is tarvelin-map's, its textures replaced, embedded or left to archives", async () => {
    const walls = given(
        'walls.wad',
        wadBytes('WAD2', [{ ...texture('WALL', 7), data: namedMiptex('WALL', miptex(16, 16, editedPixels(7))) }]),
    );
    const cases = [
        { files: [quakeBsp, walls], edit: 'replace', hidden: ['#bsp-embed', '#bsp-strip'] },
        { files: [hlBsp, halflife], edit: 'embed', hidden: [] },
        { files: [hlBsp, halflife], edit: 'strip', hidden: [] },
    ];
    for (const { files, edit, hidden } of cases)
        await onPage(async (page) => {
            const [map, ...archives] = files;
            const native = nativeMap(map, edit === 'strip' ? [] : archives, edit);
            await page.setInputFiles('input#source', files);
            await merged(page);
            for (const button of hidden) assert.equal(await page.isHidden(button), true, button);
            await page.click(`#bsp-${edit}`);
            await until(page, () => !document.getElementById('bsp-download').hidden);
            assert.equal(await page.textContent('#bsp-console'), native.stdout, edit);
            const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#bsp-download')]);
            assert.equal(download.suggestedFilename(), map.name);
            assert.deepEqual(fs.readFileSync(await download.path()), native.output, edit);
        });
});

for (const scheme of ['light', 'dark'])
    test(`axe-core finds no violation with a map's archive shown, of a source or compiled (${scheme})`, async () => {
        await onPage(
            async (page) => {
                for (const files of [
                    [map, base, later],
                    [hlBsp, halflife],
                ]) {
                    await page.setInputFiles('input#source', files);
                    await merged(page);
                    assert.deepEqual(await axeViolations(page), []);
                }
            },
            { scheme, bypassCSP: true },
        );
    });
