#!/usr/bin/env python3
"""Writes the daily user summary fixtures of the tests (run from anywhere; needs bzip2).

daily_user_summary_equipe.txt   the current header, a GMT date, rows of several teams
                                around team 51234, and every kind of row the reader meets
daily_user_summary_ancien.txt   the older header and a PST date whose day is blank-padded
daily_user_summary_sans_entete.txt    line 2 is a row, not a header
daily_user_summary_sans_equipe.txt    no row of team 51234
*.bz2                           the first two compressed; _flux_multiples holds the first one
                                as two bzip2 streams end to end; _tronque is cut short
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
TEAM = 51234

# (name, score, wu, team) or a raw line written as is (text, or bytes that are not UTF-8).
EQUIPE = [
    ("Pierre", 9876543210123, 50000, 0),
    ("Ünïcödé Ærø", 6000000000000, 123456, TEAM),
    ("stanford_lab", 5500000000000, 4000, 7),
    ("李小龙", 5000000000, 321, TEAM),
    ("🦊 Renard", 4294967296, 4294967296, TEAM),
    ("max_team", 4294967295, 1, 4294967295),
    # A line that is no record is joined to the next one, unless the name would pass 100
    # characters: so the bad lines here have long names and are each skipped.
    "Grand" + "d" * 95 + "\t4000000000\t1\t4294967296",  # team number past 32 bits
    ("tab\tdans le nom", 3000000000, 30, TEAM),
    "\t2500000000\t25\t51234",  # empty name: skipped
    ("Égal Un", 1000000, 10, TEAM),
    ("égal ailleurs", 1000000, 11, 0),
    ("Égal Deux", 1000000, 12, TEAM),
    ("vide", 0, 0, 0),
    "Mauvais" + "s" * 93 + "\t12a\t3\t51234",  # score not a number: skipped
    "Court" + "t" * 95 + "\t999\t51234",  # two TABs only: skipped
    ("é" * 100, 900000, 9, TEAM),  # 100 characters: read
    ("x" * 101, 800000, 8, TEAM),  # 101 characters: skipped
    "Crlf\t700000\t7\t51234\r",
    ("Vemo", 650000, 6, TEAM),
    "Négatif" + "f" * 93 + "\t600000\t-3\t51234",  # wu not a number: skipped
    ("zéro ailleurs", 0, 0, 0),
    (" espacé ", 500000, 5, TEAM),
    b"Caf\xe9 latin\t450000\t4\t51234",  # not UTF-8: read as Windows-1252
    ("autre", 400000, 4, 12345),
    ("Zéro", 0, 0, TEAM),
    ("anonyme", 0, 0, 0),
]

ANCIEN = [
    ("Alpha", 9000, 90, TEAM),
    ("Bêta", 8000, 80, 3),
    ("Gamma", 7000, 70, TEAM),
]


def text_of(stamp, header, rows):
    lines = [stamp, header]
    for row in rows:
        if isinstance(row, tuple):
            row = "\t".join(str(f) for f in row)
        lines.append(row if isinstance(row, bytes) else row.encode("utf-8"))
    return b"\n".join(line if isinstance(line, bytes) else line.encode("utf-8")
                      for line in lines) + b"\n"


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def bzip2(data):
    return subprocess.run(["bzip2", "-c", "-9"], input=data, stdout=subprocess.PIPE,
                          check=True).stdout


NEW_HEADER = "name\tscore\twu\tteam"
OLD_HEADER = "name\tnewcredit\tsum(total)\tteam"

equipe = text_of("Tue Dec 22 04:49:48 GMT 2026", NEW_HEADER, EQUIPE)
ancien = text_of("Mon Dec  5 01:02:03 PST 2022", OLD_HEADER, ANCIEN)
write("daily_user_summary_equipe.txt", equipe)
write("daily_user_summary_equipe.txt.bz2", bzip2(equipe))
write("daily_user_summary_ancien.txt", ancien)
write("daily_user_summary_ancien.txt.bz2", bzip2(ancien))

half = equipe.index(b"\n", len(equipe) // 2) + 1
write("daily_user_summary_flux_multiples.txt.bz2", bzip2(equipe[:half]) + bzip2(equipe[half:]))
compressed = bzip2(equipe)
write("daily_user_summary_tronque.txt.bz2", compressed[: len(compressed) - 40])

write("daily_user_summary_sans_entete.txt",
      text_of("Tue Dec 22 04:49:48 GMT 2026", "Alpha\t9000\t90\t51234", ANCIEN))
write("daily_user_summary_sans_equipe.txt",
      text_of("Wed Dec 23 10:00:00 CDT 2026", NEW_HEADER,
              [r for r in EQUIPE if isinstance(r, tuple) and r[3] != TEAM and r[1] > 0 or
               r == ("anonyme", 0, 0, 0)]))
