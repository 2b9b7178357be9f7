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

  const engine = createMorvaneEngine().then((module) => {
    performance.mark('morvane-ready');
    document.documentElement.dataset.ready = 'true';
    return module;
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
    ErrorBox.addEventListener('close', () => focused?.focus(), { once: true });
    ErrorBox.showModal();
  }

  async function SolveButtonClick() {
    const entry = Edit1.value;
    if (entry.length === 0) return;
    const record = (await engine).solve(entry);
    Memo1.value = Memo2.value = Edit2.value = '';
    showText(Memo1, record.working);
    showText(Memo2, record.powers);
    if (record.result !== null) Edit2.value = record.result;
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
      case 'Enter':
      case ' ':
        e.preventDefault();
        if (index >= 0) choose(menuItems[index]);
        else if (menu.hidden) openMenu(0);
        break;
      case 'Tab':
        closeMenu(false);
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

  function About2Click() {
    AboutBox.show();  // beside the page, not blocking it
  }
  $('Image1').addEventListener('click', () => AboutBox.close());

  function HelpFile1Click() {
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
