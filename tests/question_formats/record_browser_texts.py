#!/usr/bin/env python3
"""Records what a browser shows for each fragment of fixtures/browser_texts.tsv.

Each row of that file holds a name, a fragment of HTML, the text Chromium shows for it (its
innerText, white space collapsed to single spaces and none at either end; no-break spaces are
kept), and, where the one-line text of quiz-import rightly differs from it, that line and why.
This script fills in the browser's column again and leaves the others as they are. It is run by
hand and needs Debian's headless chromium (the package chromium), which it does not install; the
tests read the file and need no browser.

Usage: tests/question_formats/record_browser_texts.py [CHROMIUM]
"""

import html
import json
import pathlib
import subprocess
import sys
import tempfile

TABLE = pathlib.Path(__file__).parent / "fixtures" / "browser_texts.tsv"
COLUMNS = ["name", "html", "browser", "line", "why"]

# Fields escape the characters a TSV cannot hold as they stand.
ESCAPES = {"\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r"}


def escaped(field):
    return "".join(ESCAPES.get(c, c) for c in field)


def unescaped(field):
    plain = {v[1]: k for k, v in ESCAPES.items()}
    out, at = [], 0
    while at < len(field):
        if field[at] == "\\" and at + 1 < len(field):
            out.append(plain[field[at + 1]])
            at += 2
        else:
            out.append(field[at])
            at += 1
    return "".join(out)


# Each fragment is parsed into a <div> of the page as innerHTML parses it (scripts on, as a
# browser that shows a Moodle page), laid out, and its innerText taken.
PAGE = """<!DOCTYPE html><meta charset="utf-8"><body><script>
const fragments = %s;
const texts = fragments.map(fragment => {
  const holder = document.createElement('div');
  document.body.appendChild(holder);
  holder.innerHTML = fragment;
  const text = holder.innerText.replace(/[ \\t\\n\\r\\f]+/g, ' ').replace(/^ | $/g, '');
  holder.remove();
  return text;
});
document.body.textContent = '';
const out = document.createElement('pre');
out.id = 'texts';
out.textContent = JSON.stringify(texts).replace(/[\\u007f-\\uffff]/g,
    c => '\\\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
document.body.appendChild(out);
</script>"""


def browser_texts(chromium, fragments):
    with tempfile.TemporaryDirectory() as folder:
        page = pathlib.Path(folder) / "fragments.html"
        # "</script>" or "<!--" in a fragment must not end or escape the page's own script.
        data = json.dumps(fragments).replace("</", "<\\/").replace("<!--", "<\\u0021--")
        page.write_text(PAGE % data, encoding="utf-8")
        dom = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom", page.as_uri()],
            check=True, capture_output=True, text=True).stdout
    start = dom.index('<pre id="texts">') + len('<pre id="texts">')
    return json.loads(html.unescape(dom[start:dom.index("</pre>", start)]))


def main():
    chromium = sys.argv[1] if len(sys.argv) > 1 else "chromium"
    lines = TABLE.read_text(encoding="utf-8").splitlines()
    assert lines[0].split("\t") == COLUMNS, "unexpected header"
    rows = [[unescaped(f) for f in line.split("\t")] for line in lines[1:]]
    texts = browser_texts(chromium, [row[1] for row in rows])
    for row, text in zip(rows, texts):
        row[2] = text
    with TABLE.open("w", encoding="utf-8", newline="\n") as table:
        table.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            table.write("\t".join(escaped(f) for f in row) + "\n")
    print(f"recorded {len(rows)} fragments in {TABLE}")


if __name__ == "__main__":
    main()
