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
from pathlib import Path

from PIL import Image

FONTS = {
    # file in the site: (Debian's file, its licence)
    'LiberationSans-Regular.ttf': ('/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf',
                                   '/usr/share/doc/fonts-liberation/copyright'),
    'DejaVuSansMono.ttf': ('/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf',
                           '/usr/share/doc/fonts-dejavu-core/copyright'),
}
ICONS = ['16x16.png', '32x32.png', '48x48.png', '64x64.png', '128x128.png', '256x256.png',
         'scalable.svg']
MIME = {'.png': 'image/png', '.svg': 'image/svg+xml', '.ttf': 'font/ttf'}


def bmp_to_png(bmp: Path) -> bytes:
    """The BMP as a PNG: the same pixels and, for a palette picture, the same palette."""
    out = io.BytesIO()
    with Image.open(bmp) as picture:
        picture.save(out, 'PNG', optimize=True)
    return out.getvalue()


def help_body(hlp: str) -> str:
    """The guide's body, to sit inside the page's help box."""
    match = re.search(r'<body[^>]*>(.*)</body>', hlp, re.S | re.I)
    if not match:
        raise ValueError('the help file has no body')
    return match.group(1).strip()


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
    for name, (font, licence) in FONTS.items():
        shutil.copyfile(font, site / 'fonts' / name)
        shutil.copyfile(licence, site / 'fonts' / (Path(name).stem + '.LICENSE.txt'))
    for name in ICONS:
        shutil.copyfile(args.resources / 'icons' / name, site / 'icons' / name)
    (site / 'about.png').write_bytes(bmp_to_png(args.resources / 'About.bmp'))

    page = (args.source / 'index.html').read_text()
    page = page.replace('@HOME_PAGE@', html.escape(args.home_page, quote=True))
    page = page.replace('@HELP@', help_body((args.resources / 'Morvane.hlp').read_text()))

    served = page.replace('@CSP@', csp("'self'", "'self'", "'self'", "'self'",
                                       "; connect-src 'self'; manifest-src 'self'; worker-src 'self'"))
    (site / 'index.html').write_text(served)

    files = sorted(p.relative_to(site).as_posix() for p in site.rglob('*') if p.is_file())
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
    licences = '\n'.join(f'{name}:\n\n' + Path(licence).read_text()
                         for name, (_, licence) in FONTS.items())
    if '-->' in licences:
        raise ValueError('a font licence cannot stand in an HTML comment')
    one = one.replace('</html>', f'<!-- The fonts inlined above, and their licences.\n\n{licences}-->\n</html>')
    # The module reads its inlined .wasm with a fetch of the data: address.
    one = one.replace('@CSP@', csp(f'{sha256(engine)} {sha256(script)}', sha256(style),
                                   'data:', 'data:', '; connect-src data:'))
    (args.out / 'morvane.html').write_text(one)


if __name__ == '__main__':
    main()
