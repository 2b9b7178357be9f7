#!/usr/bin/env python3
"""Puts the site together from the pages' sources, the engines' links and the resources: OUT/site/
for serving, with the window's page and the workbench; OUT/morvane.html and
OUT/morvane-workbench.html, the same pages each in one file for opening from disk."""

import argparse
import base64
import hashlib
import html
import io
import json
import re
import shutil
import subprocess
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image

LIBERATION = '/usr/share/fonts/truetype/liberation/'
FONTS = {
    # file in the site: (Debian's file, its licence, the text it is cut to: 'page' for every
    # character the page and its guide show, and the printable ASCII an entry is typed in)
    'LiberationSans-Regular.woff2': (LIBERATION + 'LiberationSans-Regular.ttf',
                                     '/usr/share/doc/fonts-liberation/copyright', 'page'),
    'LiberationSans-Bold.woff2': (LIBERATION + 'LiberationSans-Bold.ttf',
                                  '/usr/share/doc/fonts-liberation/copyright', 'page'),
    # The result field's face: its digits and the ??? of zero.
    'DejaVuSansMono.woff2': ('/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf',
                             '/usr/share/doc/fonts-dejavu-core/copyright', '0+-?'),
    # The workbench's numbers, entries and working: printable ASCII, and what marks a row that
    # is still being made.
    'DejaVuSansMono-Workbench.woff2': ('/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf',
                                       '/usr/share/doc/fonts-dejavu-core/copyright', 'ascii'),
}
# The workbench's own files; every other file of the site is the window's page's, and those the
# workbench shares with it are named in WORKBENCH_SHARED. The service worker keeps each page's
# files once that page has been visited.
WORKBENCH_ONLY = ['workbench.html', 'workbench.css', 'workbench.js', 'workbench-worker.js',
                  'workbench-engine.wasm', 'fonts/DejaVuSansMono-Workbench.woff2']
WORKBENCH_SHARED = ['speech.js', 'manifest.webmanifest', 'icons/32x32.png',
                    'fonts/LiberationSans-Regular.woff2', 'fonts/LiberationSans-Bold.woff2']
MONO_EXTRA = '\u2026'  # the ellipsis of a row still being made
ICONS = ['16x16.png', '32x32.png', '48x48.png', '64x64.png', '128x128.png', '256x256.png',
         'scalable.svg']
# Drawn here from the scalable icon for installing the site as an app: (size, maskable).
APP_ICONS = {'192x192.png': (192, False), '512x512.png': (512, False),
             'maskable-512x512.png': (512, True)}
MIME = {'.png': 'image/png', '.svg': 'image/svg+xml', '.woff2': 'font/woff2'}


def bmp_to_png(bmp: Path) -> bytes:
    """The BMP as a PNG: the same pixels and, for a palette picture, the same palette."""
    out = io.BytesIO()
    with Image.open(bmp) as picture:
        picture.save(out, 'PNG', optimize=True)
    return out.getvalue()


# The guide's sentences about the desktop's help window and About box, and what the page says
# instead: its help box has no Back or Forward, and Ctrl+W is the browser's.
PAGE_GUIDE = [
    ('<li><b>About</b> shows who made Morvane. Click the picture to close it.</li>',
     '<li><b>About</b> shows who made Morvane. Click the picture, or press Escape, to close it.</li>'),
    ('<p>In the help window, Back and Forward (or Alt+Left and Alt+Right) move through the pages you\n'
     'have seen, and Escape or Ctrl+W closes it.</p>',
     '<p>From the keyboard, F10 or Alt goes to the menu, and the arrow keys, Home and End move in it.\n'
     'Escape, or the Close button at its top right, closes this help.</p>'),
    ('<h2><a name="menu"></a>The Help menu</h2>',
     '<p>Beyond these numbers, the <a href="@WORKBENCH@">Morvane Workbench</a> converts whole numbers\n'
     'of any size into balanced ternary and back, and calculates with them, showing the working.</p>\n\n'
     '<h2><a name="menu"></a>The Help menu</h2>'),
]


def subset_font(source: str, text: str, target: Path) -> None:
    """The face cut to the glyphs of `text`, as WOFF2; names and licence kept, hints dropped."""
    options = subset.Options()
    options.flavor = 'woff2'
    options.hinting = False
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.drop_tables += ['FFTM']  # FontForge's timestamps
    font = TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    font.flavor = 'woff2'
    font.save(target, reorderTables=False)


def draw_icon(svg: Path, size: int, maskable: bool, target: Path) -> None:
    """The scalable icon drawn by librsvg as a PNG. A maskable icon fills its square, the emblem
    within the central 70 %, inside the circle that every mask keeps."""
    inset = round(size * 0.15) if maskable else 0
    emblem = size - 2 * inset
    page = ['--page-width', str(size), '--page-height', str(size), '--left', str(inset),
            '--top', str(inset), '--background-color', '#F0F0F0'] if maskable else []
    subprocess.run(['rsvg-convert', '--width', str(emblem), '--height', str(emblem), *page,
                    '--output', str(target), str(svg)], check=True)


def help_body(hlp: str) -> str:
    """The guide's body as the page's help box shows it."""
    match = re.search(r'<body[^>]*>(.*)</body>', hlp, re.S | re.I)
    if not match:
        raise ValueError('the help file has no body')
    body = match.group(1).strip()
    for desktop, page in PAGE_GUIDE:
        if desktop not in body:
            raise ValueError(f'the guide no longer says, for the page to change: {desktop}')
        body = body.replace(desktop, page)
    return body


def csp(script: str, style: str, img: str, font: str, extra: str = '') -> str:
    return ("default-src 'none'; "
            f"script-src {script} 'wasm-unsafe-eval'; style-src {style}; img-src {img}; "
            f"font-src {font}; base-uri 'none'; form-action 'none'{extra}")


def sha256(text: str) -> str:
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def data_uri(path: Path) -> str:
    return f'data:{MIME[path.suffix]};base64,' + base64.b64encode(path.read_bytes()).decode()


def licence_comment(what: str, licences: dict) -> str:
    """An HTML comment holding `licences` ({text file: [what it covers]}), for a one-file page."""
    text = '\n'.join(f'{", ".join(names)}:\n\n' + Path(licence).read_text()
                     for licence, names in licences.items())
    if '-->' in text:
        raise ValueError('a licence cannot stand in an HTML comment')
    return f'<!-- {what}, and their licences.\n\n{text}-->\n'


def font_licences(names) -> dict:
    by_licence = {}
    for name in names:
        by_licence.setdefault(FONTS[name][1], []).append(name)
    return by_licence


def check_inlined(*scripts: str) -> None:
    for text in scripts:
        if '</script' in text.lower():
            raise ValueError('a script holds </script and cannot be inlined')


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--source', type=Path, required=True)
    parser.add_argument('--resources', type=Path, required=True)
    parser.add_argument('--engine', type=Path, required=True, help='the module, .wasm beside it')
    parser.add_argument('--engine-inline', type=Path, required=True, help='the module, .wasm inlined')
    parser.add_argument('--workbench', type=Path, required=True,
                        help="the workbench's module, .wasm beside it")
    parser.add_argument('--workbench-inline', type=Path, required=True,
                        help="the workbench's module, .wasm inlined")
    parser.add_argument('--gmp-licences', type=Path, required=True, help="GMP's licences")
    parser.add_argument('--home-page', required=True)
    parser.add_argument('--out', type=Path, required=True)
    args = parser.parse_args()

    site = args.out / 'site'
    if site.exists():
        shutil.rmtree(site)
    (site / 'fonts').mkdir(parents=True)
    (site / 'icons').mkdir()
    (site / 'gmp').mkdir()

    shutil.copyfile(args.engine, site / 'morvane-engine.js')
    shutil.copyfile(args.engine.with_suffix('.wasm'), site / 'morvane-engine.wasm')
    for name in ['morvane.js', 'morvane.css', 'manifest.webmanifest', 'speech.js', 'workbench.js',
                 'workbench.css']:
        shutil.copyfile(args.source / name, site / name)
    # The workbench's worker is one script: the module's, then the worker's own.
    worker_script = args.workbench.read_text() + '\n' + (args.source / 'workbench-worker.js').read_text()
    (site / 'workbench-worker.js').write_text(worker_script)
    shutil.copyfile(args.workbench.with_suffix('.wasm'), site / 'workbench-engine.wasm')
    for licence in sorted(args.gmp_licences.iterdir()):
        shutil.copyfile(licence, site / 'gmp' / licence.name)
    for name in ICONS:
        shutil.copyfile(args.resources / 'icons' / name, site / 'icons' / name)
    for name, (size, maskable) in APP_ICONS.items():
        draw_icon(args.resources / 'icons' / 'scalable.svg', size, maskable, site / 'icons' / name)
    (site / 'about.png').write_bytes(bmp_to_png(args.resources / 'About.bmp'))

    page = (args.source / 'index.html').read_text()
    page = page.replace('@HOME_PAGE@', html.escape(args.home_page, quote=True))
    page = page.replace('@HELP@', help_body((args.resources / 'Morvane.hlp').read_text()))
    bench = (args.source / 'workbench.html').read_text()

    # Every character of the pages, the guide and the scripts' messages: the markup adds only
    # ASCII, which an entry may hold anyway.
    texts = [html.unescape(page), html.unescape(bench)] + [
        (args.source / name).read_text() for name in ['morvane.js', 'workbench.js', 'speech.js']]
    shown = ''.join(sorted(set(''.join(texts)) - set('\n\t')))
    ascii_text = ''.join(map(chr, range(0x20, 0x7F)))
    cut_to = {'page': ascii_text + shown, 'ascii': ascii_text + MONO_EXTRA}
    for name, (font, licence, text) in FONTS.items():
        subset_font(font, cut_to.get(text, text), site / 'fonts' / name)
        shutil.copyfile(licence, site / 'fonts' / (Path(name).stem + '.LICENSE.txt'))

    licence_links = ('<a href="fonts/LiberationSans-Regular.LICENSE.txt">Liberation Sans</a>,\n'
                     '    <a href="fonts/DejaVuSansMono-Workbench.LICENSE.txt">DejaVu Sans Mono</a>,\n'
                     '    <a href="gmp/copyright">GNU MP</a> (<a href="gmp/COPYING.LESSERv3">LGPL 3</a>\n'
                     '    or <a href="gmp/COPYINGv2">GPL 2</a> or later)')
    served_policy = csp("'self'", "'self'", "'self'", "'self'",
                        "; connect-src 'self'; manifest-src 'self'; worker-src 'self'")
    (site / 'index.html').write_text(page.replace('@WORKBENCH@', 'workbench.html')
                                     .replace('@CSP@', served_policy))
    (site / 'workbench.html').write_text(
        bench.replace('@CSP@', served_policy).replace('@WINDOW@', './')
        .replace('@LICENCES@', licence_links).replace('@WORKER@', ''))

    # What each page needs offline; the licences and the icons only an install uses stay out.
    installing = {f'icons/{name}' for name in ICONS + list(APP_ICONS)} - {'icons/32x32.png'}
    files = sorted(name for p in site.rglob('*') if p.is_file()
                   if (name := p.relative_to(site).as_posix()) not in installing
                   if not name.endswith('.LICENSE.txt') and not name.startswith('gmp/'))
    for name in WORKBENCH_ONLY + WORKBENCH_SHARED:
        if name not in files:
            raise ValueError(f'the site has no {name}')
    groups = {'window': ['./'] + [f for f in files if f not in WORKBENCH_ONLY],
              'workbench': WORKBENCH_ONLY + WORKBENCH_SHARED + ['sw.js']}
    version = hashlib.sha256(b''.join((site / f).read_bytes() for f in files)).hexdigest()[:16]
    worker = (args.source / 'sw.js').read_text()
    worker = worker.replace('@VERSION@', version).replace('@GROUPS@', json.dumps(groups))
    (site / 'sw.js').write_text(worker)

    # One file each: every script, style, picture and font inlined, the policy naming each
    # inline script and style by its hash.
    def inline_urls(css: str) -> str:
        return re.sub(r"url\('([^']+)'\)", lambda m: f"url('{data_uri(site / m.group(1))}')", css)

    def strip_links(text: str) -> str:
        text = text.replace('<link rel="manifest" href="manifest.webmanifest">\n', '')
        text = re.sub(r'<link rel="preload"[^>]*>\n', '', text)
        return text.replace('href="icons/32x32.png"', f'href="{data_uri(site / "icons/32x32.png")}"')

    style = inline_urls((site / 'morvane.css').read_text())
    engine = args.engine_inline.read_text()
    script = (site / 'morvane.js').read_text()
    one = strip_links(page.replace('@WORKBENCH@', 'morvane-workbench.html'))
    one = one.replace('src="about.png"', f'src="{data_uri(site / "about.png")}"')
    one = one.replace('<link rel="stylesheet" href="morvane.css">', f'<style>{style}</style>')
    # The page script needs the body: the one file runs both scripts at the end of it.
    one = one.replace('<script src="morvane-engine.js" defer></script>\n', '')
    one = one.replace('<script src="morvane.js" defer></script>\n', '')
    check_inlined(engine, script)
    one = one.replace('</body>', f'<script>{engine}</script>\n<script>{script}</script>\n</body>')
    # The fonts travel inside the file, so their licences do too.
    window_fonts = ['LiberationSans-Regular.woff2', 'LiberationSans-Bold.woff2', 'DejaVuSansMono.woff2']
    one = one.replace('</html>', licence_comment('The fonts inlined above', font_licences(window_fonts)) + '</html>')
    # The module reads its inlined .wasm with a fetch of the data: address.
    one = one.replace('@CSP@', csp(f'{sha256(engine)} {sha256(script)}', sha256(style),
                                   'data:', 'data:', '; connect-src data:'))
    (args.out / 'morvane.html').write_text(one)

    # The workbench in one file: its worker is started from the text it carries, which is data
    # to the page (a script of another type is never run), and the module in it reads its
    # inlined .wasm with a fetch of the data: address.
    style = inline_urls((site / 'workbench.css').read_text())
    scripts = [(site / 'speech.js').read_text(), (site / 'workbench.js').read_text()]
    worker_text = args.workbench_inline.read_text() + '\n' + (args.source / 'workbench-worker.js').read_text()
    check_inlined(*scripts, worker_text)
    one = strip_links(bench).replace('@WINDOW@', 'morvane.html')
    one = one.replace('@LICENCES@', 'their texts are at the end of this file: Liberation Sans,\n'
                      '    DejaVu Sans Mono, GNU MP (LGPL 3 or GPL 2 or later)')
    one = one.replace('<link rel="stylesheet" href="workbench.css">', f'<style>{style}</style>')
    one = one.replace('<script src="speech.js" defer></script>\n', '')
    one = one.replace('<script src="workbench.js" defer></script>\n', '')
    one = one.replace('@WORKER@', f'<script type="text/plain" id="workbench-worker-source">{worker_text}</script>\n' +
                      ''.join(f'<script>{text}</script>\n' for text in scripts))
    bench_fonts = ['LiberationSans-Regular.woff2', 'LiberationSans-Bold.woff2', 'DejaVuSansMono-Workbench.woff2']
    licences = font_licences(bench_fonts)
    for licence in ['copyright', 'COPYING.LESSERv3', 'COPYINGv2', 'COPYINGv3']:
        licences[str(args.gmp_licences / licence)] = [f'GNU MP ({licence})']
    one = one.replace('</html>', licence_comment('The fonts and GNU MP inlined above', licences) + '</html>')
    one = one.replace('@CSP@', csp(' '.join(sha256(text) for text in scripts), sha256(style),
                                   'data:', 'data:', '; connect-src data:; worker-src blob:'))
    (args.out / 'morvane-workbench.html').write_text(one)


if __name__ == '__main__':
    main()
