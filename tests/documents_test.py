#!/usr/bin/env python3
"""Checks that the documents made at configure time all carry the one timing text.

Usage: documents_test.py SOURCE_DIR DOCUMENTS_DIR [--windows]

The text is cmake/documents/timing.txt in English and timing.it.txt in Italian. Each
document that tells how long the programs take must hold it whole, sentence by sentence,
and none may hold a phrase of the timing texts that came before it:

  elencora.1, fattorizza.1, README          the English fragment
  it/elencora.1, it/fattorizza.1            the Italian fragment
  README.txt / LEGGIMI.txt                  the English / the Italian fragment, where
                                            present; with --windows these two only

Text is compared with its white space run together, and a manual page first loses its
requests (lines that start with a dot) and has its escapes read as the characters they
stand for.
"""

import argparse
import os
import re
import sys

# Phrases of the earlier timing texts, which a page that kept its own copy would show.
# Their times are left out: the measured line may come to give the same ones.
LEFTOVERS = [
    "divides once per trial",
    "10 to 14 times",
    "14 to 30 times",
    "any other CPU",
    "16 divisors at once",
    "8 divisors at once",
    "about 3 times as long",
    "fa una divisione per prova",
    "che fa una divisione per ogni prova",
    "da 10 a 14 volte",
    "ogni altra CPU",
    "16 divisori alla volta",
    "8 divisori alla volta",
    "circa 3 volte tanto",
    "which has no AVX-512, on the same day",
    "che non ha AVX-512, lo stesso giorno",
]

# groff's names for the characters that the pages write as escapes.
NAMED = {
    "`a": "à", "`e": "è", "'e": "é", "`i": "ì", "`o": "ò", "`u": "ù",
    "`A": "À", "`E": "È", "'E": "É", "`I": "Ì", "`O": "Ò", "`U": "Ù",
    "lq": '"', "rq": '"', "aq": "'", "bu": "*", "em": "--", "en": "-",
}


def normalise(text):
    return " ".join(text.split())


def page_text(page):
    """The words of a manual page as a reader sees them, requests left out."""
    lines = [line for line in page.splitlines() if not line.startswith((".", "'"))]
    text = "\n".join(lines)
    # One pass, so that an escaped backslash does not start another escape.
    def escape(match):
        sequence = match.group(1)
        if sequence.startswith("("):
            return NAMED.get(sequence[1:], "")
        if sequence.startswith("f"):
            return ""
        return {"e": "\\", "-": "-", "&": "", "(": ""}.get(sequence, sequence)
    text = re.sub(r"\\(\(..|f[BIRP]|.)", escape, text)
    return normalise(text)


def sentences(fragment):
    """The fragment's sentences: each ends at a full stop that white space follows."""
    return [s for s in re.split(r"(?<=\.)\s+", normalise(fragment)) if s]


def read(path):
    with open(path, encoding="utf-8", newline="") as file:
        return file.read()


def check(name, text, fragment, failures):
    missing = [sentence for sentence in sentences(fragment) if sentence not in text]
    for sentence in missing:
        failures.append(f"{name}: lacks the sentence {sentence!r}")
    if not missing and normalise(fragment) not in text:
        failures.append(f"{name}: holds the sentences of the timing text, but not as one "
                        "passage in their order")
    lowered = text.lower()
    for phrase in LEFTOVERS:
        if phrase.lower() in lowered:
            failures.append(f"{name}: still holds an older timing text ({phrase!r})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source_dir")
    parser.add_argument("documents_dir")
    parser.add_argument("--windows", action="store_true",
                        help="the documents of the Windows zip, not the manual pages")
    args = parser.parse_args()

    fragments = os.path.join(args.source_dir, "cmake", "documents")
    english = read(os.path.join(fragments, "timing.txt"))
    italian = read(os.path.join(fragments, "timing.it.txt"))
    windows = [("README.txt", english, False), ("LEGGIMI.txt", italian, False)]
    if args.windows:
        documents = windows
    else:
        documents = [("elencora.1", english, True), ("fattorizza.1", english, True),
                     ("it/elencora.1", italian, True), ("it/fattorizza.1", italian, True),
                     ("README", english, False)]
        documents += [document for document in windows
                      if os.path.isfile(os.path.join(args.documents_dir, document[0]))]

    failures = []
    for name, fragment, is_page in documents:
        path = os.path.join(args.documents_dir, name)
        if not os.path.isfile(path):
            failures.append(f"{name}: not made (looked for {path})")
            continue
        content = read(path)
        check(name, page_text(content) if is_page else normalise(content), fragment, failures)

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        print(f"{len(failures)} failures: the documents must all take the timing text "
              f"from {fragments}")
        return 1
    print(f"{len(documents)} documents carry the timing text of {fragments}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
