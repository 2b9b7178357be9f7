#!/usr/bin/env python3
"""Puts the site together from the page's sources, the engine's two links and the resources:
OUT/site/ for serving, and OUT/morvane.html, the same page in one file for opening from disk."""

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
}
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


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--source', type=Path, required=True)
    parser.add_argument('--resources', type=Path, required=True)
    parser.add_argument('--engine', type=Path, required=True, help='the module, .wasm beside it')
    parser.add_argument('--engine-inline', type=Path, required=True, help='the module, .wasm inlined')
    parser.add_argument('--home-page', required=True)
    parser.add_argument('--out', type=Path, required=True)
    args = parser.parse_args()

    site = args.out / 'site'
    if site.exists():
        shutil.rmtree(site)
    (site / 'fonts').mkdir(parents=True)
    (site / 'icons').mkdir()

    shutil.copyfile(args.engine, site / 'morvane-engine.js')
    shutil.copyfile(args.engine.with_suffix('.wasm'), site / 'morvane-engine.wasm')
    for name in ['morvane.js', 'morvane.css', 'manifest.webmanifest']:
        shutil.copyfile(args.source / name, site / name)
    for name in ICONS:
        shutil.copyfile(args.resources / 'icons' / name, site / 'icons' / name)
    for name, (size, maskable) in APP_ICONS.items():
        draw_icon(args.resources / 'icons' / 'scalable.svg', size, maskable, site / 'icons' / name)
    (site / 'about.png').write_bytes(bmp_to_png(args.resources / 'About.bmp'))

    page = (args.source / 'index.html').read_text()
    page = page.replace('@HOME_PAGE@', html.escape(args.home_page, quote=True))
    page = page.replace('@HELP@', help_body((args.resources / 'Morvane.hlp').read_text()))

    # Every character of the page, its guide and its script's messages: the markup adds only
    # ASCII, which an entry may hold anyway.
    shown = ''.join(sorted(set(html.unescape(page) + (args.source / 'morvane.js').read_text()) - set('\n\t')))
    ascii_text = ''.join(map(chr, range(0x20, 0x7F)))
    for name, (font, licence, text) in FONTS.items():
        subset_font(font, ascii_text + shown if text == 'page' else text, site / 'fonts' / name)
        shutil.copyfile(licence, site / 'fonts' / (Path(name).stem + '.LICENSE.txt'))

    served = page.replace('@CSP@', csp("'self'", "'self'", "'self'", "'self'",
                                       "; connect-src 'self'; manifest-src 'self'; worker-src 'self'"))
    (site / 'index.html').write_text(served)

    # What the page needs offline; the licences and the icons only an install uses stay out.
    installing = {f'icons/{name}' for name in ICONS + list(APP_ICONS)} - {'icons/32x32.png'}
    files = sorted(name for p in site.rglob('*') if p.is_file()
                   if (name := p.relative_to(site).as_posix()) not in installing
                   if not name.endswith('.LICENSE.txt'))
    version = hashlib.sha256(b''.join((site / f).read_bytes() for f in files)).hexdigest()[:16]
    worker = (args.source / 'sw.js').read_text()
    worker = worker.replace('@VERSION@', version).replace('@FILES@', json.dumps(['./'] + files))
    (site / 'sw.js').write_text(worker)

    # One file: every script, style, picture and font inlined, the policy naming each inline
    # script and style by its hash.
    def inline_urls(css: str) -> str:
        return re.sub(r"url\('([^']+)'\)", lambda m: f"url('{data_uri(site / m.group(1))}')", css)

    style = inline_urls((site / 'morvane.css').read_text())
    engine = args.engine_inline.read_text()
    script = (site / 'morvane.js').read_text()
    one = page
    one = one.replace('<link rel="manifest" href="manifest.webmanifest">\n', '')
    one = re.sub(r'<link rel="preload"[^>]*>\n', '', one)
    one = one.replace('href="icons/32x32.png"', f'href="{data_uri(site / "icons/32x32.png")}"')
    one = one.replace('src="about.png"', f'src="{data_uri(site / "about.png")}"')
    one = one.replace('<link rel="stylesheet" href="morvane.css">', f'<style>{style}</style>')
    # The page script needs the body: the one file runs both scripts at the end of it.
    one = one.replace('<script src="morvane-engine.js" defer></script>\n', '')
    one = one.replace('<script src="morvane.js" defer></script>\n', '')
    for text in (engine, script):
        if '</script' in text.lower():
            raise ValueError('a script holds </script and cannot be inlined')
    one = one.replace('</body>', f'<script>{engine}</script>\n<script>{script}</script>\n</body>')
    # The fonts travel inside the file, so their licences do too.
    by_licence = {}
    for name, (_, licence, _) in FONTS.items():
        by_licence.setdefault(licence, []).append(name)
    licences = '\n'.join(f'{", ".join(names)}:\n\n' + Path(licence).read_text()
                         for licence, names in by_licence.items())
    if '-->' in licences:
        raise ValueError('a font licence cannot stand in an HTML comment')
    one = one.replace('</html>', f'<!-- The fonts inlined above, and their licences.\n\n{licences}-->\n</html>')
    # The module reads its inlined .wasm with a fetch of the data: address.
    one = one.replace('@CSP@', csp(f'{sha256(engine)} {sha256(script)}', sha256(style),
                                   'data:', 'data:', '; connect-src data:'))
    (args.out / 'morvane.html').write_text(one)


if __name__ == '__main__':
    main()
