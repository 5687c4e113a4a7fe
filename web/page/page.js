/* SPDX-FileCopyrightText: The bm-visualizer developers */
/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The page around the WebAssembly core: events, canvases and dialogs. The search, the Accept
   rules, the words, the geometry and the pixels of the strips all come from the core; this
   script shows them. It follows the module's factory (createBmModule) in the one script. */

(() => {
    'use strict';

    const served = location.protocol === 'http:' || location.protocol === 'https:';
    const $ = (id) => document.getElementById(id);
    // The surfaces, in the core's order.
    const surfaceIds = ['strin', 'Image1', 'subs', 'Image2'];

    // Windows-1251 as this browser reads it: each byte's character, whether it is printable
    // (not of the "other" classes: control, format, surrogate, private use, unassigned), and
    // the way back from a character to its byte, all from the browser's own decoder.
    const decoder = new TextDecoder('windows-1251');
    const codes = [];
    const printable = [];
    const byteOf = new Map();
    for (let byte = 0; byte < 256; ++byte) {
        const c = decoder.decode(Uint8Array.of(byte));
        codes.push(c.codePointAt(0));
        printable.push(!/\p{C}/u.test(c));
        if (!byteOf.has(c)) {
            byteOf.set(c, byte);
        }
    }

    // The bytes of text, or the first character that has none.
    function encode(text) {
        const bytes = [];
        for (const c of text) {
            const byte = byteOf.get(c);
            if (byte === undefined) {
                return { bad: c };
            }
            bytes.push(byte);
        }
        return { bytes: Uint8Array.from(bytes) };
    }

    function representable(text) {
        return encode(text).bytes !== undefined;
    }

    // A file of the page's folder when the page is served; the copy built into the page when
    // it is opened from disk, where a browser refuses to read files. Null when it cannot be had.
    async function folderFile(name, page) {
        if (!served) {
            return page.builtInFile(name);
        }
        try {
            const response = await fetch(name, { cache: 'no-store' });
            return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
        } catch (error) {
            return null;
        }
    }

    // A picture file's pixels, as RGBA image data; null when it is no picture.
    async function decodePicture(bytes, type) {
        try {
            const bitmap = await createImageBitmap(new Blob([bytes], { type }), {
                colorSpaceConversion: 'none',
                premultiplyAlpha: 'none',
            });
            const canvas = document.createElement('canvas');
            canvas.width = bitmap.width;
            canvas.height = bitmap.height;
            const context = canvas.getContext('2d', { willReadFrequently: true });
            context.drawImage(bitmap, 0, 0);
            bitmap.close();
            return context.getImageData(0, 0, canvas.width, canvas.height);
        } catch (error) {
            return null;
        }
    }

    // ---- Modal boxes -------------------------------------------------------------------------

    const box = $('box');
    let boxDone = null;

    // A message box over whatever is open; resolves once it is closed. An error box has the
    // stop icon. The text's lines stand as the message breaks them.
    function showBox(text, error = false) {
        const lines = text.split('\n').map((line) => line.replaceAll('\r', ''));
        const shown = $('box-text');
        shown.replaceChildren();
        lines.forEach((line, i) => {
            if (i > 0) {
                shown.append(document.createElement('br'));
            }
            shown.append(line);
        });
        $('box-icon').hidden = !error;
        box.showModal();
        $('box-ok').focus();
        return new Promise((resolve) => {
            boxDone = resolve;
        });
    }

    function closeBox() {
        if (!box.open) {
            return;
        }
        box.close();
        const done = boxDone;
        boxDone = null;
        done?.();
    }

    $('box-ok').addEventListener('click', closeBox);
    // Escape closes a message box as OK does.
    box.addEventListener('cancel', (event) => {
        event.preventDefault();
        closeBox();
    });

    // A dialog that Escape must not close: the key is taken before it becomes a close request.
    function keepOpenOnEscape(dialog) {
        dialog.addEventListener('keydown', (event) => {
            if (event.key === 'Escape') {
                event.preventDefault();
            }
        });
        dialog.addEventListener('cancel', (event) => event.preventDefault());
    }

    // ---- Start ---------------------------------------------------------------------------------

    async function start() {
        const Module = await createBmModule();
        const page = new Module.Page();
        page.nameBytes(codes, printable);
        window.bmPage = { page, encode, representable };

        const canvases = surfaceIds.map((id) => $(id));
        const contexts = canvases.map((canvas) => canvas.getContext('2d'));
        const geometry = Module.geometry();
        const panel1 = $('Panel1');
        panel1.style.width = `${geometry.panel.width}px`;
        panel1.style.height = `${geometry.panel.height}px`;
        geometry.surfaces.forEach((place, id) => {
            canvases[id].width = place.width;
            canvases[id].height = place.height;
            canvases[id].style.left = `${place.x}px`;
            canvases[id].style.top = `${place.y}px`;
        });

        // Every bitmap pixel becomes the same square of device pixels: the largest whole factor
        // that is not above the screen's, as the desktop draws its strips.
        function fitStrips() {
            const ratio = window.devicePixelRatio || 1;
            const scale = Math.max(1, Math.floor(ratio + 1 / 64));
            geometry.surfaces.forEach((place, id) => {
                canvases[id].style.width = `${(place.width * scale) / ratio}px`;
                canvases[id].style.height = `${(place.height * scale) / ratio}px`;
            });
            matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', fitStrips, {
                once: true,
            });
        }
        fitStrips();

        const buttons = { step: $('step'), s2f: $('s2f'), exitb: $('exitb'), Button3: $('Button3') };
        // The control that had the focus before a box or dialog took it.
        let focusBefore = null;

        // What the core's surfaces show now, on the canvases; the buttons as the core has them.
        function repaint() {
            canvases.forEach((canvas, id) => {
                if (!page.changed(id)) {
                    return;
                }
                const view = page.pixels(id);
                const data = new Uint8ClampedArray(view.buffer, view.byteOffset, view.length);
                contexts[id].putImageData(new ImageData(data, canvas.width, canvas.height), 0, 0);
            });
            const enabled = page.searchEnabled();
            const focused = document.activeElement;
            const searchFocused = [focused, focusBefore].some(
                (element) => element === buttons.step || element === buttons.s2f);
            buttons.s2f.disabled = !enabled;
            buttons.step.disabled = !enabled;
            if (!enabled && searchFocused) {
                // Not on to Exit: the next useful action is Settings.
                if (focusBefore === buttons.step || focusBefore === buttons.s2f) {
                    focusBefore = buttons.Button3;
                }
                if (!box.open) {
                    buttons.Button3.focus();
                }
            }
            [0, 1].forEach((line) => {
                const strip = canvases[line === 0 ? 0 : 2];
                const words = page.stripWords(line);
                if (words) {
                    strip.setAttribute('aria-description', words);
                } else {
                    strip.removeAttribute('aria-description');
                }
                strip.textContent = page.stripText(line);
            });
        }

        // The words of a press for a screen reader: a new paragraph in the live region each
        // time, so that the same words twice are said twice, and the search state's description.
        const told = $('told');
        function announce(words) {
            if (!words) {
                return;
            }
            const said = document.createElement('p');
            said.textContent = words;
            told.replaceChildren(said);
            panel1.setAttribute('aria-description', words);
        }

        // One thing at a time, as the desktop's handlers run: a press while a box is open
        // does nothing.
        let busy = false;
        async function unlessBusy(body) {
            if (busy) {
                return;
            }
            busy = true;
            try {
                await body();
            } finally {
                busy = false;
            }
        }

        // Waits for the box of a report the core has open, then lets the core finish.
        async function acknowledged() {
            const report = page.report();
            if (report === null) {
                return null;
            }
            repaint();
            focusBefore = document.activeElement;
            await showBox(report);
            const words = page.acknowledge();
            repaint();
            focusBefore?.focus?.();
            if (focusBefore && focusBefore.disabled) {
                buttons.Button3.focus();
            }
            focusBefore = null;
            return words;
        }

        async function pressSearch(wholeRun) {
            let words = wholeRun ? page.s2fClick() : page.stepClick();
            repaint();
            if (words === null) {
                words = await acknowledged();
            }
            announce(words);
        }

        // ---- The Settings dialog ----
        const settings = $('Form2');
        const edit1 = $('Edit1');
        const edit2 = $('Edit2');
        keepOpenOnEscape(settings);
        let settingsDone = null;

        // A character without a Windows-1251 byte is refused: the box keeps its text, and a
        // paste or drop that holds one is refused whole.
        for (const edit of [edit1, edit2]) {
            let kept = { value: edit.value, start: 0, end: 0 };
            const keep = () => {
                kept = { value: edit.value, start: edit.selectionStart, end: edit.selectionEnd };
            };
            edit.addEventListener('beforeinput', (event) => {
                if (typeof event.data === 'string' && !representable(event.data)) {
                    event.preventDefault();
                }
                keep();
            });
            edit.addEventListener('input', () => {
                if (!representable(edit.value)) {
                    edit.value = kept.value;
                    edit.setSelectionRange(kept.start, kept.end);
                }
                keep();
            });
            // There is no default button: Enter in a box presses nothing.
            edit.addEventListener('keydown', (event) => {
                if (event.key === 'Enter') {
                    event.preventDefault();
                }
            });
        }

        // Once per opening, before the user can type: a random one of the first five phrases.
        async function settingsActivate() {
            const k = Module.randomPhrase();
            edit1.readOnly = true;
            try {
                if (served) {
                    page.servePhrases(await folderFile('phrases.txt', page));
                }
                const failure = page.readPhrase(!served, k);
                if (failure) {
                    await showBox(failure, true);
                    return;
                }
                edit1.value = decoder.decode(page.phrase());
            } finally {
                edit1.readOnly = false;
            }
        }

        function placeSettings() {
            // At its place, or as near to it as keeps the whole dialog in the page's view.
            const width = settings.offsetWidth;
            const height = settings.offsetHeight;
            const left = Math.max(0, Math.min(231, window.innerWidth - width));
            const top = Math.max(0, Math.min(211, window.innerHeight - height));
            settings.style.left = `${left}px`;
            settings.style.top = `${top}px`;
        }

        function Button3Click() {
            return unlessBusy(async () => {
                settings.showModal();
                placeSettings();
                edit1.focus();
                const closed = new Promise((resolve) => {
                    settingsDone = resolve;
                });
                await settingsActivate();
                const words = await closed;
                buttons.Button3.focus();
                announce(words);
            });
        }

        function closeSettings(words) {
            settings.close();
            const done = settingsDone;
            settingsDone = null;
            done?.(words);
        }

        async function Button1Click() {
            if (box.open) {
                return;
            }
            const input = encode(edit1.value);
            const search = encode(edit2.value);
            const refused = search.bad !== undefined ? ['search line', search.bad]
                : input.bad !== undefined ? ['input line', input.bad] : null;
            if (refused) {
                // A safeguard: the boxes take no such character.
                page.reset();
                repaint();
                const code = refused[1].codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
                await showBox(`The ${refused[0]} holds the character U+${code}, ` +
                              'which has no Windows-1251 code.');
                return;
            }
            const words = page.accept(input.bytes, search.bytes);
            repaint();
            if (words === null) {
                await acknowledged();
                return;
            }
            closeSettings(words);
        }

        $('Button1').addEventListener('click', Button1Click);
        // The close box changes nothing.
        $('Form2-close').addEventListener('click', () => closeSettings(null));

        // ---- The About box ----
        const about = $('Form4');
        function closeAbout() {
            about.close();
        }
        // Escape closes it, whatever the shift state; other keys do not.
        about.addEventListener('keydown', (event) => {
            if (event.key === 'Escape') {
                event.preventDefault();
                closeAbout();
            }
        });
        about.addEventListener('cancel', (event) => {
            event.preventDefault();
            closeAbout();
        });
        $('Form4-close').addEventListener('click', closeAbout);

        function N5Click() {
            return unlessBusy(async () => {
                const before = document.activeElement;
                about.showModal();
                $('Memo1').focus();
                await new Promise((resolve) => about.addEventListener('close', resolve, { once: true }));
                before?.focus?.();
            });
        }

        // ---- The end of the session ----
        function end() {
            closeMenus();
            for (const dialog of [settings, about, box]) {
                if (dialog.open) {
                    dialog.close();
                }
            }
            $('Form1').hidden = true;
            $('ended').hidden = false;
            $('restart').focus();
        }
        function exitbClick() {
            if (!busy) {
                end();
            }
        }
        $('restart').addEventListener('click', () => location.reload());
        $('Form1-close').addEventListener('click', exitbClick);

        // ---- The menu ----
        const menuButtons = [$('N1'), $('N2')];
        // Where the focus goes back to when a menu closes: where it was before the menu took it.
        let focusBeforeMenu = null;
        function closeMenus() {
            for (const button of menuButtons) {
                button.setAttribute('aria-expanded', 'false');
                $(button.getAttribute('aria-controls')).hidden = true;
            }
        }
        function itemsOf(button) {
            return [...$(button.getAttribute('aria-controls')).querySelectorAll('[role=menuitem]')];
        }
        function openMenu(button, focusItem) {
            if (!$('MainMenu1').contains(document.activeElement)) {
                focusBeforeMenu = document.activeElement;
            }
            closeMenus();
            menuButtons.forEach((b) => b.setAttribute('tabindex', b === button ? '0' : '-1'));
            button.setAttribute('aria-expanded', 'true');
            $(button.getAttribute('aria-controls')).hidden = false;
            if (focusItem) {
                itemsOf(button)[0].focus();
            } else {
                button.focus();
            }
        }
        function moveAlongBar(from, step) {
            const i = menuButtons.indexOf(from);
            const to = menuButtons[(i + step + menuButtons.length) % menuButtons.length];
            openMenu(to, true);
        }
        menuButtons.forEach((button) => {
            button.addEventListener('click', () => {
                if (button.getAttribute('aria-expanded') === 'true') {
                    closeMenus();
                } else {
                    openMenu(button, false);
                }
            });
            button.addEventListener('keydown', (event) => {
                if (['Enter', ' ', 'ArrowDown'].includes(event.key)) {
                    event.preventDefault();
                    openMenu(button, true);
                } else if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
                    event.preventDefault();
                    const i = menuButtons.indexOf(button);
                    const to = menuButtons[(i + (event.key === 'ArrowRight' ? 1 : -1) + 2) % 2];
                    menuButtons.forEach((b) => b.setAttribute('tabindex', b === to ? '0' : '-1'));
                    closeMenus();
                    to.focus();
                } else if (event.key === 'Escape') {
                    closeMenus();
                }
            });
            itemsOf(button).forEach((item) => {
                item.addEventListener('keydown', (event) => {
                    const items = itemsOf(button);
                    const i = items.indexOf(item);
                    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                        event.preventDefault();
                        const to = (i + (event.key === 'ArrowDown' ? 1 : -1) + items.length) % items.length;
                        items[to].focus();
                    } else if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
                        event.preventDefault();
                        moveAlongBar(button, event.key === 'ArrowRight' ? 1 : -1);
                    } else if (event.key === 'Escape') {
                        event.preventDefault();
                        closeMenus();
                        button.focus();
                    } else if (event.key === 'Tab') {
                        closeMenus();
                    }
                });
            });
        });
        document.addEventListener('pointerdown', (event) => {
            if (!$('MainMenu1').contains(event.target)) {
                closeMenus();
            }
        });
        // The menus' letters, and F10 for the menu bar.
        document.addEventListener('keydown', (event) => {
            if ($('Form1').hidden || busy || document.querySelector('dialog[open]')) {
                return;
            }
            const letter = event.altKey && !event.ctrlKey && !event.metaKey && event.key.length === 1
                ? event.key.toLowerCase() : null;
            if (letter === 'f' || letter === 'h') {
                event.preventDefault();
                openMenu(letter === 'f' ? menuButtons[0] : menuButtons[1], true);
            } else if (event.key === 'F10' && !event.shiftKey) {
                event.preventDefault();
                if (!$('MainMenu1').contains(document.activeElement)) {
                    focusBeforeMenu = document.activeElement;
                }
                closeMenus();
                menuButtons[0].focus();
            }
        });
        function choose(action) {
            return () => {
                closeMenus();
                (focusBeforeMenu && !focusBeforeMenu.disabled ? focusBeforeMenu : buttons.Button3).focus();
                action();
            };
        }
        $('N3').addEventListener('click', choose(exitbClick));
        $('N5').addEventListener('click', choose(N5Click));
        // Help > Help is disabled and does nothing.
        $('N4').addEventListener('click', (event) => event.preventDefault());

        buttons.step.addEventListener('click', () => unlessBusy(() => pressSearch(false)));
        buttons.s2f.addEventListener('click', () => unlessBusy(() => pressSearch(true)));
        buttons.exitb.addEventListener('click', exitbClick);
        buttons.Button3.addEventListener('click', Button3Click);

        // ---- The first activation: the glyphs, the arrow picture, reset ----
        await unlessBusy(async () => {
            const glyphBytes = await folderFile('glyphs.png', page);
            const glyphs = glyphBytes && (await decodePicture(glyphBytes, 'image/png'));
            // A decoded picture copied into the core's room for it; false when it has none.
            const handOver = (picture) => {
                const room = page.pictureBuffer(picture.width, picture.height);
                if (room.length !== picture.data.length) {
                    return false;
                }
                room.set(picture.data);
                return true;
            };
            if (!glyphs || !handOver(glyphs) || !page.takeGlyphSheet()) {
                await showBox(glyphBytes ? Module.notABitmap() : Module.cannotOpen('glyphs.png'), true);
            }
            const arrowBytes = await folderFile('arr.bmp', page);
            const arrow = arrowBytes && (await decodePicture(arrowBytes, 'image/bmp'));
            if (!arrow || !handOver(arrow)) {
                repaint();
                await showBox(arrowBytes ? Module.notABitmap() : Module.cannotOpen('arr.bmp'), true);
                return;
            }
            page.takeArrow();
            page.formActivate();
            repaint();
        });
        if (!document.activeElement || document.activeElement === document.body) {
            buttons.Button3.focus();
        }
        document.documentElement.dataset.ready = 'true';
        performance.mark('bm-ready');
        requestAnimationFrame(() => performance.mark('bm-ready-frame'));
    }

    function whenLoaded() {
        start().catch((error) => {
            document.documentElement.dataset.ready = 'failed';
            const notice = document.createElement('p');
            notice.className = 'notice';
            notice.textContent = `The visualizer could not start: ${error}`;
            document.body.prepend(notice);
        });
    }
    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', whenLoaded);
    } else {
        whenLoaded();
    }
})();
