// The archive in hand in the page, in Chromium: images alone and with an
// archive, by each rule, against tarvelin-images make's own run byte for
// byte; rows renamed, moved, removed and converted with the keyboard
// alone, undone and done again, each download what the command the page
// shows writes; an image refused beside its row; and axe-core's rules
// with them shown.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { encode } from 'fast-png';
import { axeViolations, nativeCommand, nativeImages, onNewPage, until, withBrowser } from './browser.mjs';
import { editedTexture as texture, wadBytes } from './lumps.mjs';

const shared = withBrowser();

// A true-colour image of width x height whose pixels follow seed: colours
// outside any palette, as an image editor saves them.
function image(name, width, height, seed) {
    const data = Uint8Array.from({ length: width * height * 3 }, (_, i) => {
        const p = Math.floor(i / 3);
        return ((p % width) * 7 + Math.floor(p / width) * 3 + (i % 3) * 50 + seed * 40) % 256;
    });
    return { name, mimeType: 'image/png', buffer: Buffer.from(encode({ width, height, data, channels: 3, depth: 8 })) };
}
const wall = image('WALL1.png', 16, 16, 0);
const water = image('#water1.png', 64, 64, 1);
const added = image('added.png', 32, 16, 2);
const base = {
    name: 'base.wad',
    mimeType: 'application/octet-stream',
    buffer: wadBytes('WAD2', [texture('wall1', 0), texture('SKY1', 1)]),
};

const onPage = (body, options) => onNewPage(shared, options, body);

// The run shown has ended, and its rows' pictures are drawn.
async function made(page) {
    await until(page, () => !/Making/.test(document.getElementById('images-status').textContent));
    await until(page, () =>
        [...document.querySelectorAll('#made tbody tr, #made-grid .tile')].every((shown) => shown.dataset.picture),
    );
}

async function downloadOf(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('a#edited-download')]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// tarvelin-images make with the options given, the images listed in the
// byte order of their names (as the page takes them, and a folder of
// them gives them), after the archives.
function native(options, output, archives, images) {
    const names = images.map((i) => i.name).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    return nativeImages(
        ['make', ...options, output, ...archives.map((a) => a.name), ...names],
        [...archives, ...images],
    );
}

// The name in the field focused replaced with name, ended with key; then
// the run it starts, and the texture of the row the focus is in.
async function renameFocused(page, name, key) {
    await page.keyboard.press('Control+A');
    await page.keyboard.type(name);
    await page.keyboard.press(key);
    await made(page);
    return page.evaluate(() => document.activeElement?.closest('[data-texture]')?.dataset.texture);
}

const rowsOf = (page) =>
    page.$$eval('#made tbody tr', (trs) =>
        trs.map((tr) => {
            const input = tr.querySelector('input.entry-name');
            const cells = [...tr.querySelectorAll('td')].map((td) => td.textContent.trim());
            return [input ? input.value : cells[2], cells[3], cells[4], cells[5]];
        }),
    );

test("images alone make textures.wad, tarvelin-images make's archive byte for byte", async () => {
    const expected = native([], 'textures.wad', [], [wall, water, added]);
    assert.equal(expected.status, 0);
    // The same archive of the images as a folder.
    const folder = nativeImages(
        ['make', 'textures.wad', 'imgs'],
        [wall, water, added].map((i) => ({ ...i, name: `imgs/${i.name}` })),
    );
    assert.deepEqual(folder.written['textures.wad'], expected.written['textures.wad']);
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [wall, water, added]);
        await made(page);
        assert.equal(await page.textContent('#images-console'), expected.stdout);
        const { name, bytes } = await downloadOf(page);
        assert.equal(name, 'textures.wad');
        assert.deepEqual(bytes, expected.written['textures.wad']);
        assert.deepEqual(await rowsOf(page), [
            ['*water1', '64 x 64', '#water1.png', ''],
            ['WALL1', '16 x 16', 'WALL1.png', ''],
            ['added', '32 x 16', 'added.png', ''],
        ]);
        // The filter serves this table too.
        await page.fill('input#filter', 'wat');
        assert.deepEqual(
            (await rowsOf(page)).map((row) => row[0]),
            ['*water1'],
        );
    });
});

test('with an archive, by each rule chosen with the keyboard, base-edited.wad as the command line makes it', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [base, wall, added]);
        await made(page);
        const plain = native([], 'base-edited.wad', [base], [wall, added]);
        assert.equal(await page.textContent('#images-console'), plain.stdout);
        assert.deepEqual((await downloadOf(page)).bytes, plain.written['base-edited.wad']);
        assert.deepEqual(await rowsOf(page), [
            ['WALL1', '16 x 16', 'WALL1.png', ''],
            ['SKY1', '16 x 16', 'base.wad', ''],
            ['added', '32 x 16', 'added.png', ''],
        ]);
        await page.focus('#images-fullbright');
        await page.keyboard.press('Space');
        await made(page);
        const bright = native(['--fullbright'], 'base-edited.wad', [base], [wall, added]);
        assert.deepEqual((await downloadOf(page)).bytes, bright.written['base-edited.wad']);
        await page.focus('#archive-kind');
        await page.keyboard.press('ArrowDown');
        await made(page);
        // A Quake archive among Half-Life's textures is converted, as the command line converts it.
        const hl = native(['--wad3'], 'base-edited.wad', [base], [wall, added]);
        assert.equal(hl.status, 0);
        assert.equal(await page.textContent('#images-console'), hl.stdout);
        assert.deepEqual((await downloadOf(page)).bytes, hl.written['base-edited.wad']);
        assert.equal(await page.isDisabled('#images-fullbright'), true);
    });
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [water, added]);
        await made(page);
        await page.selectOption('#archive-kind', 'wad3');
        await made(page);
        const hl = native(['--wad3'], 'textures.wad', [], [water, added]);
        assert.equal(await page.textContent('#images-console'), hl.stdout);
        assert.deepEqual((await downloadOf(page)).bytes, hl.written['textures.wad']);
        assert.match(await page.textContent('#made tbody tr:first-child .notes'), /64 x 64|^$/);
    });
});

// file dropped on the element selector names.
async function dropOn(page, selector, file) {
    const dataTransfer = await page.evaluateHandle(
        ({ name, bytes }) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([new Uint8Array(bytes)], name, { type: 'image/png' }));
            return transfer;
        },
        { name: file.name, bytes: [...file.buffer] },
    );
    await page.dispatchEvent(selector, 'drop', { dataTransfer });
}

// The archive the page offers now, and what the command it shows writes
// of the files given, byte for byte.
async function offeredAndCommanded(page, files) {
    const { name, bytes } = await downloadOf(page);
    const command = await page.textContent('code#edit-command');
    const run = nativeCommand(command, files);
    assert.equal(run.status, 0, `${command}\n${run.stdout}`);
    assert.deepEqual(bytes, run.written[name], command);
    return command;
}

test('a row renamed and another removed with the keyboard alone, each the command it shows', async () => {
    const files = [wall, water, added];
    await onPage(async (page) => {
        await page.setInputFiles('input#source', files);
        await made(page);
        await page.focus('#made tbody tr:nth-child(3) input.entry-name');
        // The focus stays on the name, in its row made anew.
        assert.equal(await renameFocused(page, 'brick', 'Tab'), 'brick');
        assert.match(await offeredAndCommanded(page, files), / --rename added=brick$/);
        await page.focus('#made tbody tr:nth-child(1) button.remove-entry');
        await page.keyboard.press('Enter');
        await made(page);
        // An image removed is no longer given.
        assert.equal(
            await offeredAndCommanded(page, files),
            'tarvelin-images make textures.wad WALL1.png added.png --rename added=brick',
        );
        assert.deepEqual(
            (await rowsOf(page)).map((row) => row[0]),
            ['WALL1', 'brick'],
        );
        // A name another texture has, letter case aside: refused beside the row, nothing made.
        await page.focus('#made tbody tr:nth-child(2) input.entry-name');
        await renameFocused(page, 'wall1', 'Tab');
        for (const nothingOffered of ['#edited-download', 'code#edit-command'])
            assert.equal(await page.isVisible(nothingOffered), false, nothingOffered);
        assert.match(await page.textContent('#images-status'), /^Not made: an edit is refused/);
        assert.match(
            await page.textContent('#made tbody tr.refused p.notes'),
            /^Error: {2}--rename "brick=wall1": another texture/,
        );
        // A name a map's text would cut at its comment: refused in the program's words.
        await page.click('#undo');
        await made(page);
        await page.focus('#made tbody tr:nth-child(2) input.entry-name');
        await renameFocused(page, 'a//b', 'Tab');
        assert.match(
            await page.textContent('#made tbody tr.refused p.notes'),
            /^Error: {2}--rename "brick=a\/\/b": the new name is no texture's: .*, and no \/\/$/,
        );
    });
});

test("an archive's rows renamed, moved, removed and converted, undone and done again by keyboard alone", async () => {
    const files = [base, added];
    await onPage(async (page) => {
        await page.setInputFiles('input#source', files);
        await made(page);
        const names = async () => (await rowsOf(page)).map((row) => row[0]);
        assert.deepEqual(await names(), ['wall1', 'SKY1', 'added']);
        await page.focus('#made tbody tr:nth-child(2) input.entry-name');
        await renameFocused(page, 'sky4', 'Enter');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        // On SKY4's "Up": the focus stays on it as the row moves.
        await page.keyboard.press('Enter');
        await made(page);
        assert.equal(await page.evaluate(() => document.activeElement?.className), 'move-up');
        assert.deepEqual(await names(), ['sky4', 'wall1', 'added']);
        await offeredAndCommanded(page, files);
        await page.focus('#made tbody tr:nth-child(3) button.remove-entry');
        await page.keyboard.press('Enter');
        await made(page);
        await page.focus('#archive-kind');
        await page.selectOption('#archive-kind', 'wad3');
        await made(page);
        assert.match(
            await offeredAndCommanded(page, files),
            /^tarvelin-images make --wad3 base-edited.wad base.wad --rename SKY1=sky4 --move sky4=1$/,
        );
        // Undone twice: Quake's textures again, and the image removed given again.
        await page.focus('#made tbody tr:nth-child(1) input.entry-name');
        await page.keyboard.press('Control+Z');
        await made(page);
        await page.keyboard.press('Control+Z');
        await made(page);
        assert.equal(await page.inputValue('#archive-kind'), 'wad2');
        assert.deepEqual(await names(), ['sky4', 'wall1', 'added']);
        await page.focus('#made tbody tr:nth-child(1) input.entry-name');
        await page.keyboard.press('Control+Shift+Z');
        await made(page);
        assert.deepEqual(await names(), ['sky4', 'wall1']);
        assert.match(await offeredAndCommanded(page, files), /base\.wad --rename SKY1=sky4 --move sky4=1$/);
    });
});

test("an edit follows its liquid into Half-Life's kind and back, and reaches a name holding =", async () => {
    const liquids = {
        name: 'liquids.wad',
        mimeType: 'application/octet-stream',
        buffer: wadBytes('WAD2', [texture('*lava', 0), texture('a=b', 1), texture('wall', 2)]),
    };
    const files = [liquids, added];
    await onPage(async (page) => {
        await page.setInputFiles('input#source', files);
        await made(page);
        await page.click('#made tbody tr:nth-child(1) button.move-down');
        await made(page);
        await page.fill('#made tbody tr:nth-child(1) input.entry-name', 'c');
        await page.keyboard.press('Enter');
        await made(page);
        await page.click('#made tbody tr:nth-child(3) button.remove-entry');
        await made(page);
        await page.selectOption('#archive-kind', 'wad3');
        await made(page);
        assert.doesNotMatch(await page.textContent('#images-status'), /Not made/);
        assert.deepEqual(
            (await rowsOf(page)).map((row) => row[0]),
            ['c', '!lava', 'added'],
        );
        assert.equal(
            await offeredAndCommanded(page, files),
            "tarvelin-images make --wad3 liquids-edited.wad liquids.wad added.png --move '*lava=2' --rename a=b=c --remove wall",
        );
        // And back: the edits of Half-Life's spelling reach Quake's.
        await page.click('#made tbody tr:nth-child(2) button.move-up');
        await made(page);
        await page.selectOption('#archive-kind', 'wad2');
        await made(page);
        assert.deepEqual(
            (await rowsOf(page)).map((row) => row[0]),
            ['*lava', 'c', 'added'],
        );
        assert.match(await offeredAndCommanded(page, files), / --move '!lava=1'$/);
    });
});

test('an archive that gives nothing is named beside the archive made, with why', async () => {
    const past = {
        name: 'past.wad',
        mimeType: 'application/octet-stream',
        buffer: Buffer.from('WAD2\x02\0\0\0\x00\x01\0\0', 'latin1'),
    };
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [base, past, added]);
        await made(page);
        const expected = native([], 'base-edited.wad', [base, past], [added]);
        assert.equal(expected.status, 1);
        assert.equal(await page.textContent('#images-console'), expected.stdout);
        assert.deepEqual((await downloadOf(page)).bytes, expected.written['base-edited.wad']);
        assert.equal(
            await page.textContent('#images-status'),
            '3 textures, 1 made of images. Nothing taken from past.wad: its directory runs past its end.',
        );
        assert.equal(await page.getAttribute('#images-status', 'class'), 'failed');
    });
});

test("a row dragged to another's place moves there; an edit stands in the rows at once, their pictures kept", async () => {
    const three = {
        name: 'three.wad',
        mimeType: 'application/octet-stream',
        buffer: wadBytes('WAD2', [texture('a', 0), texture('b', 1), texture('c', 2)]),
    };
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [three]);
        await until(page, () => !document.getElementById('save-line').hidden);
        await page.click('#edit-archive');
        await made(page);
        await page.dragAndDrop('#made tbody tr:nth-child(1) .drag-handle', '#made tbody tr:nth-child(3)');
        await made(page);
        assert.deepEqual(
            (await rowsOf(page)).map((row) => row[0]),
            ['b', 'c', 'a'],
        );
        assert.equal(
            await offeredAndCommanded(page, [three]),
            'tarvelin-images make three-edited.wad three.wad --move a=3',
        );
        // Within the task of the change, while the program makes the archive.
        const atOnce = await page.evaluate(() => {
            const input = document.querySelector('#made tbody tr:nth-child(1) input.entry-name');
            const picture = input.closest('tr').querySelector('.picture-button');
            input.value = 'bee';
            input.dispatchEvent(new Event('change', { bubbles: true }));
            const row = document.querySelector('#made tbody tr:nth-child(1)');
            return {
                texture: row.dataset.texture,
                picture: row.querySelector('.picture-button') === picture,
                focused: document.activeElement === row.querySelector('input.entry-name'),
                status: document.getElementById('images-status').textContent,
                offered: !document.getElementById('edited-download').hidden,
            };
        });
        assert.deepEqual(atOnce, {
            texture: 'bee',
            picture: true,
            focused: true,
            status: 'Making the textures…',
            offered: false,
        });
        await made(page);
        assert.equal(
            await offeredAndCommanded(page, [three]),
            'tarvelin-images make three-edited.wad three.wad --move a=3 --rename b=bee',
        );
    });
});

test("as tiles, each tile renamed, moved, replaced and removed by keyboard alone, the command's bytes", async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [base]);
        await until(page, () => !document.getElementById('save-line').hidden);
        await page.click('#edit-archive');
        await made(page);
        await page.focus('#made-view');
        await page.selectOption('#made-view', 'grid');
        await made(page);
        assert.equal(await page.isVisible('#made'), false);
        await page.focus('#made-grid [data-entry="1"] input.entry-name');
        assert.equal(await renameFocused(page, 'sky4', 'Enter'), 'sky4');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        // On sky4's "Up": the focus stays on it as the tile moves.
        await page.keyboard.press('Enter');
        await made(page);
        assert.deepEqual(
            await page.evaluate(() => [
                document.activeElement?.className,
                document.activeElement?.closest('.tile')?.dataset.entry,
            ]),
            ['move-up', '0'],
        );
        await page.setInputFiles('#made-grid [data-entry="1"] input.replace-image', added);
        await made(page);
        assert.deepEqual(
            await page.$$eval('#made-grid .tile', (tiles) =>
                tiles.map((tile) => tile.querySelector('.from').textContent),
            ),
            ['base.wad', 'added.png'],
        );
        assert.equal(
            await offeredAndCommanded(page, [base, added]),
            'tarvelin-images make base-edited.wad base.wad --rename SKY1=sky4 --move sky4=1 --replace wall1=added.png',
        );
        await page.focus('#made-grid [data-entry="0"] button.remove-entry');
        await page.keyboard.press('Enter');
        await made(page);
        assert.equal(await page.evaluate(() => document.activeElement?.closest('.tile')?.dataset.texture), 'wall1');
        assert.match(await offeredAndCommanded(page, [base, added]), / --remove sky4$/);
    });
});

test('an archive shown taken in hand from its view, renamed, and its download the command it shows', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [base]);
        await until(page, () => document.querySelectorAll('#entries tr[data-picture="drawn"]').length === 2);
        await page.focus('#edit-archive');
        await page.keyboard.press('Enter');
        await made(page);
        await page.focus('#made tbody tr:nth-child(1) input.entry-name');
        assert.equal(await renameFocused(page, 'brick', 'Enter'), 'brick');
        assert.equal(
            await offeredAndCommanded(page, [base]),
            'tarvelin-images make base-edited.wad base.wad --rename wall1=brick',
        );
        // A row made of an image instead, whatever the image's name.
        await page.setInputFiles('#made tbody tr:nth-child(2) input.replace-image', added);
        await made(page);
        assert.equal(await page.evaluate(() => document.activeElement?.className), 'replace-image');
        assert.deepEqual(
            (await rowsOf(page)).map((row) => row.slice(0, 3)),
            [
                ['brick', '16 x 16', 'base.wad'],
                ['SKY1', '32 x 16', 'added.png'],
            ],
        );
        assert.equal(
            await offeredAndCommanded(page, [base, added]),
            'tarvelin-images make base-edited.wad base.wad --rename wall1=brick --replace SKY1=added.png',
        );
        await page.click('#undo');
        await made(page);
        // Or dropped on its row.
        await dropOn(page, '#made tbody tr:nth-child(2)', added);
        await made(page);
        assert.match(await page.textContent('code#edit-command'), / --replace SKY1=added\.png$/);
        await page.click('#undo');
        await made(page);
        // An image added joins it, and is undone like any change.
        await page.setInputFiles('input#add-images', added);
        await made(page);
        assert.equal(
            await offeredAndCommanded(page, [base, added]),
            'tarvelin-images make base-edited.wad base.wad added.png --rename wall1=brick',
        );
        await page.click('#undo');
        await made(page);
        assert.equal(
            await page.textContent('code#edit-command'),
            'tarvelin-images make base-edited.wad base.wad --rename wall1=brick',
        );
        // A palette chosen is given by its own name.
        const mine = { name: 'mine.lmp', mimeType: 'application/octet-stream', buffer: Buffer.alloc(768, 7) };
        await page.setInputFiles('input#palette', mine);
        await until(page, () => /--palette/.test(document.getElementById('edit-command').textContent));
        await made(page);
        assert.equal(
            await offeredAndCommanded(page, [base, mine]),
            'tarvelin-images make --palette mine.lmp base-edited.wad base.wad --rename wall1=brick',
        );
    });
});

test('every image refused marked beside its row, and the archive of the others made when asked', async () => {
    const refusedImages = [
        image('odd.png', 100, 64, 3),
        image('with space.png', 16, 16, 4),
        image('tall.png', 16, 20, 5),
    ];
    const given = [wall, ...refusedImages, added];
    const expected = native([], 'textures.wad', [], given);
    const skipped = native(['--skip-refused'], 'textures.wad', [], given);
    assert.equal(expected.status, 1);
    assert.equal(skipped.status, 1);
    // Each refusal's line, without its lead, as the program words it.
    const reasons = (stdout, lead) =>
        stdout
            .split('\n')
            .filter((line) => line.startsWith(lead))
            .map((line) => line.slice(lead.length));
    const refusedRows = (page) =>
        page.$$eval('#made tbody tr.refused', (trs) => trs.map((tr) => tr.querySelector('.notes').textContent));
    await onPage(async (page) => {
        await page.setInputFiles('input#source', given);
        await made(page);
        assert.equal(await page.textContent('#images-console'), expected.stdout);
        assert.equal(await page.isVisible('#edited-download'), false);
        assert.match(await page.textContent('#images-status'), /^Not made: 3 images are refused/);
        assert.deepEqual((await refusedRows(page)).sort(), reasons(expected.stdout, 'Error:  ').sort());
        await page.focus('#images-skip-refused');
        await page.keyboard.press('Space');
        await made(page);
        assert.equal(await page.textContent('#images-console'), skipped.stdout);
        assert.deepEqual((await downloadOf(page)).bytes, skipped.written['textures.wad']);
        assert.deepEqual((await refusedRows(page)).sort(), reasons(skipped.stdout, 'Refused:  ').sort());
    });
});

test('at 390 px the reason an image is refused stands under its row, in view', async () => {
    await onPage(
        async (page) => {
            await page.setInputFiles('input#source', [wall, image('odd.png', 100, 64, 3)]);
            await made(page);
            const box = await page.locator('#made tbody tr.refused p.notes').boundingBox();
            const row = await page.locator('#made tbody tr.refused').boundingBox();
            assert.ok(box && row && box.x >= 0 && box.x + box.width <= 390, JSON.stringify(box));
            assert.ok(box.y > row.y, "the reason stands under the row's name");
            assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
        },
        { width: 390, height: 844 },
    );
});

// More images than the rows rendered at once.
const many = Array.from({ length: 60 }, (_, k) => image(`t${String(k).padStart(2, '0')}.png`, 16, 16, k));

test('a row moved past the rows rendered keeps the focus, and typing on renames it', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', [water, ...many]);
        await made(page);
        await page.focus('#made tbody tr:nth-child(1) input.entry-name');
        assert.equal(await renameFocused(page, 'zz', 'Enter'), 'zz');
        assert.equal(await renameFocused(page, 'zz2', 'Enter'), 'zz2');
        // The last row, out of the rows rendered, one place up.
        await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
        await until(page, () => document.querySelector('#made tbody tr[aria-rowindex="62"] button.move-up'));
        await page.focus('#made tbody tr[aria-rowindex="62"] button.move-up');
        await page.keyboard.press('Enter');
        await made(page);
        assert.equal(await page.getAttribute('#made tbody tr[aria-rowindex="61"]', 'data-texture'), 't59');
        assert.equal(
            await page.evaluate(() => document.activeElement?.closest('tr')?.getAttribute('aria-rowindex')),
            '61',
        );
    });
});

test('many images: the table is windowed, and every row can be scrolled to', async () => {
    await onPage(async (page) => {
        await page.setInputFiles('input#source', many);
        await made(page);
        assert.equal(await page.getAttribute('#made', 'aria-rowcount'), '61');
        assert.ok((await page.locator('#made tbody tr').count()) < 60);
        // The room of the rows not rendered is kept, so that the page scrolls as far as all of them.
        assert.ok((await page.$eval('#made', (table) => table.offsetHeight)) > 60 * 60);
        await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
        await until(page, () => document.querySelector('#made tbody tr[aria-rowindex="61"]') !== null);
        assert.equal(await page.getAttribute('#made tbody tr[aria-rowindex="61"]', 'data-texture'), 't59');
    });
});

test("at 390 px every row's name, edits and reason stand within the screen, the table scrolled by no one", async () => {
    await onPage(
        async (page) => {
            await page.setInputFiles('input#source', [base, wall, image('odd.png', 100, 64, 3)]);
            await made(page);
            const region = await page.$eval('#made-region', (r) => [r.scrollWidth, r.clientWidth]);
            assert.ok(region[0] <= region[1], `the table is ${region[0]} px wide in ${region[1]}`);
            const outside = await page.$$eval(
                '#made tbody tr input, #made tbody tr button, #made tbody tr p.notes, #made tbody tr canvas',
                (shown) =>
                    shown
                        .map((e) => [e.className || e.tagName, e.getBoundingClientRect()])
                        .filter(([, box]) => box.left < 0 || box.right > 390)
                        .map(([what, box]) => `${what} at ${Math.round(box.left)} to ${Math.round(box.right)}`),
            );
            assert.deepEqual(outside, []);
        },
        { width: 390, height: 844 },
    );
});

test("at 390 px nothing scrolls sideways, and the page's own console makes way", async () => {
    await onPage(
        async (page) => {
            await page.setInputFiles('input#source', [base, wall, water]);
            await made(page);
            assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
            await page.selectOption('#made-view', 'grid');
            await made(page);
            assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
            for (const selector of ['#console', '#outcome', '#entries'])
                assert.equal(await page.isVisible(selector), false, selector);
            await page.click('#images-close');
            assert.equal(await page.isVisible('#console-fold'), true);
        },
        { width: 390, height: 844 },
    );
});

for (const scheme of ['light', 'dark'])
    test(`axe-core finds nothing with images shown (${scheme})`, async () => {
        await onPage(
            async (page) => {
                await page.setInputFiles('input#source', [base, wall, image('odd.png', 100, 64, 3)]);
                await made(page);
                assert.deepEqual(await axeViolations(page), []);
                await page.click('#made tbody tr:last-child button.remove-entry');
                await made(page);
                assert.deepEqual(await axeViolations(page), []);
                await page.selectOption('#made-view', 'grid');
                await made(page);
                assert.deepEqual(await axeViolations(page), []);
            },
            { scheme, bypassCSP: true },
        );
    });
