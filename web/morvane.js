// The window's behaviour on the page: the SOLVE command, the error report, the Help menu and
// the About and Help boxes. Every text from the engine or the user reaches the page as plain
// text (value and textContent), never as markup.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const Edit1 = $('Edit1');
  const Edit2 = $('Edit2');
  const Memo1 = $('Memo1');
  const Memo2 = $('Memo2');
  const SolveButton = $('SolveButton');
  const ErrorBox = $('ErrorBox');
  const AboutBox = $('AboutBox');
  const HelpBox = $('HelpBox');
  const menuButton = $('About1');
  const menu = $('About1Items');
  const menuItems = [$('WebSite1'), $('About2'), $('HelpFile1')];

  // The module, or null where it could not be fetched or compiled: then SOLVE is off and the
  // page says why beside it, instead of leaving the command to do nothing.
  const engine = (async () => {
    if (typeof createMorvaneEngine !== 'function') throw new Error('the module script did not load');
    return createMorvaneEngine();
  })().then((module) => {
    performance.mark('morvane-ready');
    document.documentElement.dataset.ready = 'true';
    return module;
  }, (error) => {
    console.error('Morvane:', error);
    SolveButton.disabled = true;
    SolveButton.setAttribute('aria-describedby', 'LoadError');
    $('LoadError').hidden = false;
    document.documentElement.dataset.ready = 'failed';
    return null;
  });

  function showText(memo, text) {
    memo.value = text;
    memo.scrollTop = memo.scrollHeight;
  }

  // A text with its isolates balanced: each closing it has no opening for gets one before the
  // text, each opening it leaves unclosed a closing after it. Otherwise a U+2069 in an entry
  // would end the isolate it is shown in, and what follows it would reorder the sentence.
  function balanceIsolates(text) {
    let open = 0;
    let unmatched = 0;
    for (const c of text) {
      if (c === '\u2066' || c === '\u2067' || c === '\u2068') ++open;
      else if (c === '\u2069') open > 0 ? --open : ++unmatched;
    }
    return '\u2068'.repeat(unmatched) + text + '\u2069'.repeat(open);
  }

  // Over the form, as the window's message box stands over the window: centred on the part of
  // the form on the screen, and kept on the screen.
  function standOverForm(box) {
    const form = $('Form1').getBoundingClientRect();
    const top = Math.max(form.top, 0);
    const bottom = Math.min(form.bottom, innerHeight);
    const { width, height } = box.getBoundingClientRect();
    const place = (start, size, room, own) => Math.max(0, Math.min(start + (size - own) / 2, room - own));
    box.style.left = `${place(form.left, form.width, innerWidth, width)}px`;
    box.style.top = `${place(top, Math.max(bottom - top, 0), innerHeight, height)}px`;
  }

  // Gives the focus back to where it was when `box` closes, unless it has moved elsewhere. The
  // browser delivers a close event as a task of its own: a box closed and at once opened again
  // gets the earlier close's event while it is open, and that event must neither take the
  // focus out of the box nor use up the return of the opening that follows.
  const focusBack = new Map();
  function returnFocusOnClose(box, back) {
    if (!focusBack.has(box)) {
      box.addEventListener('close', () => {
        if (box.open) return;
        const to = focusBack.get(box);
        focusBack.set(box, null);
        const focus = document.activeElement;
        if (focus === null || focus === document.body || box.contains(focus)) to?.focus();
      });
    }
    focusBack.set(box, back);
  }

  // What a screen reader hears of SOLVE, as the window tells it: the result's digits without
  // the zeros that the label says to ignore, each as a word, and their value with its sign as a
  // word, which speech would drop ("-+-, -7" is heard as "plus, seven"). Emptied first, so that
  // the same result again is said again.
  function spokenResult(digits) {
    if (digits === '???') return 'zero, 0';
    let value = 0n;  // up to (3^40 - 1) / 2, beyond a Number's exact integers
    for (const digit of digits) {
      if (!'+0-'.includes(digit)) return digits;
      value = 3n * value + (digit === '+' ? 1n : digit === '-' ? -1n : 0n);
    }
    const words = [...digits.replace(/^0+/, '')].map((d) => ({ '+': 'plus', '-': 'minus', 0: 'zero' })[d]);
    return `${words.join(' ') || 'zero'}, ${value < 0n ? `minus ${-value}` : value}`;
  }
  // The status holds data-pending while a text waits to be said, so that what was said can be
  // read once the page is quiet.
  const status = $('SolveStatus');
  let announcing = 0;
  function announce(text) {
    clearTimeout(announcing);
    status.textContent = '';
    status.toggleAttribute('data-pending', Boolean(text));
    if (!text) return;
    announcing = setTimeout(() => {
      status.removeAttribute('data-pending');
      status.textContent = text;
    }, 100);
  }

  // The text the message quotes ('...', the entry as typed) goes into a <bdi>, as text, so
  // that nothing in it can reorder the sentence around it, as in the window's error box.
  function showError(text) {
    const focused = document.activeElement;
    const first = text.indexOf("'");
    const last = text.lastIndexOf("'");
    if (first >= 0 && last > first) {
      const quoted = document.createElement('bdi');
      quoted.textContent = balanceIsolates(text.slice(first + 1, last));
      $('ErrorBoxText').replaceChildren(text.slice(0, first + 1), quoted, text.slice(last));
    } else {
      $('ErrorBoxText').textContent = text;
    }
    returnFocusOnClose(ErrorBox, focused);
    ErrorBox.showModal();
    standOverForm(ErrorBox);
  }

  async function SolveButtonClick() {
    const module = await engine;
    if (module === null) return;
    const record = module.solve(Edit1.value);
    if (record === null) return;  // an empty entry: the outputs stay as they are
    Memo1.value = Memo2.value = Edit2.value = '';
    showText(Memo1, record.working);
    showText(Memo2, record.powers);
    if (record.result !== null) Edit2.value = record.result;
    // The error box says itself when it opens.
    announce(record.error === null && record.result !== null ? spokenResult(record.result) : '');
    if (record.error !== null) showError(record.error);
  }

  const plainEnter = (e) => e.key === 'Enter' && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey;

  SolveButton.addEventListener('click', SolveButtonClick);
  for (const field of [Edit1, Edit2]) {
    field.addEventListener('keydown', (e) => {
      if (!plainEnter(e)) return;
      e.preventDefault();
      SolveButtonClick();
    });
  }
  // A button takes Enter as a click whatever the modifiers; the window's SOLVE does not.
  SolveButton.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !plainEnter(e)) e.preventDefault();
  });

  // The menu: opened by a click, or from the keyboard with F10 or Alt, then the arrows.
  let menuActive = false;
  let altAlone = false;
  let focusBeforeMenu = null;  // where the focus goes back to when the menu closes

  function activateMenuBar() {
    if (!menuActive) focusBeforeMenu = document.activeElement;
    menuActive = true;
    menuButton.focus();
  }
  function openMenu(focusItem) {
    activateMenuBar();
    menu.hidden = false;
    menuButton.setAttribute('aria-expanded', 'true');
    menuItems[focusItem].focus();
  }
  function closeMenu(restoreFocus = true) {
    const wasActive = menuActive;
    menu.hidden = true;
    menuButton.setAttribute('aria-expanded', 'false');
    menuActive = false;
    const inMenu = document.activeElement === menuButton || menu.contains(document.activeElement);
    if (wasActive && restoreFocus && inMenu) (focusBeforeMenu ?? Edit1).focus();
  }
  function choose(item) {
    closeMenu();
    ({ WebSite1: WebSite1Click, About2: About2Click, HelpFile1: HelpFile1Click })[item.id]();
  }

  menuButton.addEventListener('click', () => (menu.hidden ? openMenu(0) : closeMenu()));
  for (const item of menuItems) item.addEventListener('click', () => choose(item));

  // A modal box (the error report, the guide) takes the keys while it is up, as in the window.
  const modalOpen = () => document.querySelector('dialog:modal') !== null;

  document.addEventListener('keydown', (e) => {
    if (modalOpen()) {
      altAlone = false;
      if (e.key === 'F1') e.preventDefault();
      return;
    }
    if (e.key === 'Alt') {
      altAlone = !e.repeat;
      return;
    }
    altAlone = false;
    if (e.key === 'F10' && !e.shiftKey && !e.ctrlKey && !e.altKey) {
      e.preventDefault();
      menuActive ? closeMenu() : activateMenuBar();
      return;
    }
    if (e.key === 'F1') {
      e.preventDefault();  // the browser's own help
      if (!menu.hidden) {
        closeMenu();
        HelpFile1Click();
      }
      return;
    }
    if (!menuActive) return;
    const index = menuItems.indexOf(document.activeElement);
    switch (e.key) {
      case 'Escape':
        e.preventDefault();
        if (!menu.hidden) {
          menu.hidden = true;
          menuButton.setAttribute('aria-expanded', 'false');
          menuButton.focus();
        } else {
          closeMenu();
        }
        break;
      case 'ArrowDown':
      case 'ArrowUp': {
        e.preventDefault();
        const step = e.key === 'ArrowDown' ? 1 : menuItems.length - 1;
        if (menu.hidden) openMenu(e.key === 'ArrowDown' ? 0 : menuItems.length - 1);
        else menuItems[index < 0 ? 0 : (index + step) % menuItems.length].focus();
        break;
      }
      case 'Home':
      case 'End':
        // The first or last item of the open menu; the bar has the one item, Help.
        e.preventDefault();
        if (!menu.hidden) menuItems[e.key === 'Home' ? 0 : menuItems.length - 1].focus();
        break;
      case 'ArrowLeft':
      case 'ArrowRight':
        // To the neighbouring menu of the bar: Help is its own neighbour, so it stays open.
        e.preventDefault();
        if (!menu.hidden) menuItems[0].focus();
        break;
      case 'Enter':
      case ' ':
        e.preventDefault();
        if (index >= 0) choose(menuItems[index]);
        else if (menu.hidden) openMenu(0);
        break;
      case 'Tab':
        closeMenu(false);
        break;
      default:
        // A letter moves to the next item that starts with it.
        if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey && !menu.hidden) {
          const letter = e.key.toLowerCase();
          const next = menuItems.map((_, k) => menuItems[(Math.max(index, 0) + k + 1) % menuItems.length])
            .find((item) => item.textContent.trim().toLowerCase().startsWith(letter));
          next?.focus();
        }
        break;
    }
  });
  document.addEventListener('keyup', (e) => {
    if (e.key !== 'Alt' || !altAlone || modalOpen()) return;
    altAlone = false;
    e.preventDefault();
    menuActive ? closeMenu() : activateMenuBar();
  });
  document.addEventListener('pointerdown', (e) => {
    if (menuActive && !$('MainMenu1').contains(e.target)) closeMenu(false);
  });
  menuButton.addEventListener('blur', (e) => {
    if (menuActive && !menu.contains(e.relatedTarget) && e.relatedTarget !== null) closeMenu(false);
  });

  function WebSite1Click() {
    window.open(document.body.dataset.homePage, '_blank', 'noopener,noreferrer');
  }

  // Beside the page, not blocking it. The picture takes the focus; a click on it, Enter or
  // Space on it (its drawn OK button), or Escape anywhere in the box closes the box, and the
  // focus goes back to where it was, as a window manager's close gives it back to the window.
  function About2Click() {
    if (!AboutBox.open) returnFocusOnClose(AboutBox, document.activeElement);
    AboutBox.show();
    $('Image1').focus();
  }
  $('Image1').addEventListener('click', () => AboutBox.close());
  AboutBox.addEventListener('keydown', (e) => {
    const onPicture = e.target === $('Image1') && (e.key === 'Enter' || e.key === ' ');
    if (e.key !== 'Escape' && !onPicture) return;
    e.preventDefault();
    AboutBox.close();
  });

  function HelpFile1Click() {
    returnFocusOnClose(HelpBox, document.activeElement);
    HelpBox.showModal();
    $('HelpText').scrollTop = 0;
    $('HelpText').focus();
  }
  // The guide's contents links jump within the box, not in the page's address.
  $('HelpText').addEventListener('click', (e) => {
    const link = e.target.closest('a[href^="#"]');
    if (!link) return;
    e.preventDefault();
    const name = CSS.escape(decodeURIComponent(link.getAttribute('href').slice(1)));
    $('HelpText').querySelector(`[id="${name}"], a[name="${name}"]`)?.scrollIntoView({ block: 'start' });
  });

  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
})();
